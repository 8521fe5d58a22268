#include "app/ComparePathOverlay.h"

using namespace vardel::toolpath;

void CComparePathOverlay::Add(Side side, const Move& move) {
    std::vector<Move>& moves = m_moves[Index(side)];
    if (moves.size() >= kMaxMoves || move.kind == MoveKind::Break || move.kind == MoveKind::Dwell)
        return;
    moves.push_back(move);
}

void CComparePathOverlay::Paint(HDC hdc, const std::function<POINT(Vec3)>& toClient,
                                float pixel) const {
    std::vector<Vec3> points;
    std::vector<POINT> line;
    // The other program's first, so that where both sides' strokes fall together this
    // program's shows on top.
    for (const Side side : {Side::Right, Side::Left}) {
        HPEN hPen =
            ::CreatePen(PS_SOLID, kPenWidth, side == Side::Left ? kLeftColour : kRightColour);
        HGDIOBJ hOld = ::SelectObject(hdc, hPen);
        for (const Move& m : m_moves[Index(side)]) {
            points.assign(1, m.start);
            ToolPath::Flatten(m, pixel / 2, points);
            line.clear();
            for (const Vec3& p : points)
                line.push_back(toClient(p));
            if (line.size() == 2 && line[0].x == line[1].x && line[0].y == line[1].y)
                line[1].x += 1; // a move shorter than a pixel still shows
            ::Polyline(hdc, line.data(), static_cast<int>(line.size()));
        }
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hPen);
    }
}
