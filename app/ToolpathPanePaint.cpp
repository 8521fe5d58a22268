// The toolpath pane's painting: the path from PathView's draw list, batched by pen into
// PolyPolyline calls, and around it the caret's block, the zero mark, axes, scale bar,
// progress, the time and tool table, status strip and warnings.
#include "app/ToolpathPane.h"

#include "afx/CPaintDC.h"
#include "app/CycleTimeTexts.h"
#include "app/ComparePathOverlay.h"
#include "app/EditorSource.h"

#include "res/resource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace vardel::toolpath;

namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kRapid = RGB(96, 96, 96);
constexpr COLORREF kContour = RGB(150, 150, 150); // the programmed contour of compensated moves
constexpr COLORREF kHighlight = RGB(255, 140, 0);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kStrip = RGB(236, 236, 236);
// Feed moves: one colour per tool (tool number modulo the palette).
constexpr std::array<COLORREF, 8> kToolColours = {
    RGB(0, 90, 220),  RGB(0, 150, 60),  RGB(200, 30, 30), RGB(140, 60, 200),
    RGB(0, 150, 160), RGB(180, 110, 0), RGB(220, 0, 140), RGB(90, 90, 30),
};

COLORREF ToolColour(std::int32_t tool) {
    return kToolColours[static_cast<std::size_t>(tool < 0 ? -tool : tool) % kToolColours.size()];
}

// The path after the caret: the colour faded two thirds of the way to the background.
COLORREF Faded(COLORREF c) {
    auto mix = [](int a, int b) { return static_cast<BYTE>(a + (b - a) * 2 / 3); };
    return RGB(mix(GetRValue(c), 255), mix(GetGValue(c), 255), mix(GetBValue(c), 255));
}

// A pen selected into a DC for one scope, then deleted.
class CSelectedPen {
public:
    CSelectedPen(HDC hdc, int style, int width, COLORREF colour)
        : m_hdc(hdc), m_hPen(::CreatePen(style, width, colour)),
          m_hOld(::SelectObject(hdc, m_hPen)) {}
    ~CSelectedPen() {
        ::SelectObject(m_hdc, m_hOld);
        ::DeleteObject(m_hPen);
    }
    CSelectedPen(const CSelectedPen&) = delete;
    CSelectedPen& operator=(const CSelectedPen&) = delete;

private:
    HDC m_hdc;
    HPEN m_hPen;
    HGDIOBJ m_hOld;
};

void FillSolid(HDC hdc, const RECT& rc, COLORREF colour) {
    HBRUSH hBrush = ::CreateSolidBrush(colour);
    ::FillRect(hdc, &rc, hBrush);
    ::DeleteObject(hBrush);
}

void Text(HDC hdc, int x, int y, const char* text, COLORREF colour = kText) {
    ::SetTextColor(hdc, colour);
    ::TextOutA(hdc, x, y, text, static_cast<int>(std::strlen(text)));
}

int TextWidth(HDC hdc, const char* text) {
    SIZE size{};
    ::GetTextExtentPoint32A(hdc, text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
}

// Polylines of one pen, joined where a segment starts on the pixel the previous one ended.
struct Batch {
    std::vector<POINT> points;
    std::vector<DWORD> counts;
    void Add(POINT a, POINT b) {
        if (!counts.empty() && points.back().x == a.x && points.back().y == a.y) {
            if (a.x == b.x && a.y == b.y)
                return;
            points.push_back(b);
            ++counts.back();
            return;
        }
        points.push_back(a);
        points.push_back(b.x == a.x && b.y == a.y ? POINT{b.x + 1, b.y} : b); // a dot
        counts.push_back(2);
    }
};

// Clips the segment to a rectangle a little larger than the plot (Liang-Barsky), so that far
// points of a deep zoom never reach the pixel grid's limits. False when nothing is left.
bool Clip(float& x0, float& y0, float& x1, float& y1, float lo, float hiX, float hiY) {
    float t0 = 0, t1 = 1;
    const float dx = x1 - x0, dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    const float nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = nx0, y0 = ny0;
    return true;
}

} // namespace

void CToolpathPane::OnPaint() {
    CPaintDC dc(this);
    const HDC hdc = dc.GetSafeHdc();
    const int nSaved = ::SaveDC(hdc);
    ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(hdc, TRANSPARENT);
    const Layout layout = GetLayout();
    PaintPlot(hdc, layout.plot);
    PaintTimeTable(hdc, layout.table);
    PaintStatus(hdc, layout.status);
    PaintWarnings(hdc, layout.warnings);
    ::RestoreDC(hdc, nSaved);
}

void CToolpathPane::PaintPlot(HDC hdc, const RECT& rcPlot) {
    FillSolid(hdc, rcPlot, kBackground);
    if (!m_pInterpreter)
        return;
    const int nSaved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rcPlot.left, rcPlot.top, rcPlot.right, rcPlot.bottom);
    PaintTravel(hdc);
    PaintPath(hdc, rcPlot);
    if (m_pCompareOverlay)
        m_pCompareOverlay->Paint(
            hdc, [this](Vec3 p) { return PointOfPath(p); }, m_viewport.GetPixel());
    PaintHighlight(hdc);
    PaintDecorations(hdc, rcPlot);
    ::RestoreDC(hdc, nSaved);
}

void CToolpathPane::PaintContour(HDC hdc) {
    const ToolPath& contour = m_pInterpreter->Contour();
    if (contour.Empty())
        return;
    DrawList list;
    m_contourView.Draw(contour, m_viewport.Query(kDrawBudget), list);
    const float lo = -64, hiX = m_viewport.GetWidth() + 64.0f, hiY = m_viewport.GetHeight() + 64.0f;
    Batch batch;
    for (const Segment& s : list.segments) {
        if (s.kind == MoveKind::Break || s.kind == MoveKind::Dwell)
            continue;
        float x0, y0, x1, y1;
        m_viewport.ToPlot(s.u0, s.v0, x0, y0);
        m_viewport.ToPlot(s.u1, s.v1, x1, y1);
        if (Clip(x0, y0, x1, y1, lo, hiX, hiY))
            batch.Add({static_cast<LONG>(std::floor(x0)), static_cast<LONG>(std::floor(y0))},
                      {static_cast<LONG>(std::floor(x1)), static_cast<LONG>(std::floor(y1))});
    }
    if (batch.counts.empty())
        return;
    CSelectedPen pen(hdc, PS_DOT, 1, kContour);
    ::PolyPolyline(hdc, batch.points.data(), batch.counts.data(),
                   static_cast<DWORD>(batch.counts.size()));
}

void CToolpathPane::PaintPath(HDC hdc, const RECT&) {
    PaintContour(hdc); // under the tool's path
    const ToolPath& path = m_pInterpreter->Path();
    DrawList list;
    m_pathView.Draw(path, m_viewport.Query(kDrawBudget), list);

    // Batches by pen: rapids before/after the caret, and feeds per tool before/after.
    Batch rapidBefore, rapidAfter;
    std::map<std::int32_t, std::pair<Batch, Batch>> feeds; // tool -> (before, after)
    PaintHoles(hdc, list);
    const float lo = -64, hiX = m_viewport.GetWidth() + 64.0f, hiY = m_viewport.GetHeight() + 64.0f;
    std::uint32_t nLastMove = UINT32_MAX;
    std::int32_t nTool = 0;
    std::pair<Batch, Batch>* pToolBatches = nullptr; // feeds[nTool], looked up when it changes
    for (const Segment& s : list.segments) {
        if (s.kind == MoveKind::Break || s.kind == MoveKind::Dwell)
            continue;
        float x0, y0, x1, y1;
        m_viewport.ToPlot(s.u0, s.v0, x0, y0);
        m_viewport.ToPlot(s.u1, s.v1, x1, y1);
        if (!Clip(x0, y0, x1, y1, lo, hiX, hiY))
            continue;
        const POINT a{static_cast<LONG>(std::floor(x0)), static_cast<LONG>(std::floor(y0))};
        const POINT b{static_cast<LONG>(std::floor(x1)), static_cast<LONG>(std::floor(y1))};
        const bool bBefore = static_cast<long long>(s.move) <= m_nBoundaryMove;
        if (s.kind == MoveKind::Rapid) {
            (bBefore ? rapidBefore : rapidAfter).Add(a, b);
            continue;
        }
        if (s.move != nLastMove) {
            nLastMove = s.move;
            const std::int32_t nMoveTool = path.Tool(s.move);
            if (!pToolBatches || nMoveTool != nTool)
                pToolBatches = &feeds[nMoveTool];
            nTool = nMoveTool;
        }
        (bBefore ? pToolBatches->first : pToolBatches->second).Add(a, b);
    }
    auto draw = [hdc](const Batch& batch, int style, COLORREF colour) {
        if (batch.counts.empty())
            return;
        CSelectedPen pen(hdc, style, 1, colour);
        ::PolyPolyline(hdc, batch.points.data(), batch.counts.data(),
                       static_cast<DWORD>(batch.counts.size()));
    };
    // The faded path after the caret first, the path before it over it.
    draw(rapidAfter, PS_DASH, Faded(kRapid));
    for (const auto& [tool, pair] : feeds)
        draw(pair.second, PS_SOLID, Faded(ToolColour(tool)));
    draw(rapidBefore, PS_DASH, kRapid);
    for (const auto& [tool, pair] : feeds)
        draw(pair.first, PS_SOLID, ToolColour(tool));
}

void CToolpathPane::PaintHoles(HDC hdc, const DrawList& list) {
    m_vecHoleMarks.clear();
    const auto& holes = m_pInterpreter->Holes();
    if (holes.empty())
        return;
    const ToolPath& path = m_pInterpreter->Path();
    // The hole of a drawn move, by binary search: the holes' moves ascend.
    auto holeOf = [&holes](std::uint32_t move) -> const Hole* {
        std::size_t lo = 0, hi = holes.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (holes[mid].move < move)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < holes.size() && holes[lo].move == move ? &holes[lo] : nullptr;
    };
    std::uint32_t nLast = UINT32_MAX;
    std::vector<POINT> ring;
    for (const Segment& s : list.segments) {
        if (s.move == nLast || s.move >= path.Size())
            continue;
        nLast = s.move;
        const Hole* pHole = holeOf(s.move);
        if (!pHole)
            continue;
        const Vec3 bottom = path.End(s.move);
        const POINT centre = PointOfPath(bottom);
        const std::int32_t nTool = path.Tool(s.move);
        const bool bBefore = static_cast<long long>(s.move) <= m_nBoundaryMove;
        CSelectedPen pen(hdc, PS_SOLID, 1, bBefore ? ToolColour(nTool) : Faded(ToolColour(nTool)));
        ring.clear();
        constexpr int kSteps = 32;
        int nRadius = kHoleMarkRadius;
        if (pHole->diameter > 0) {
            // The tool's circle in the hole's plane, as this view sees it.
            // The plane's axes as indices of x, y, z: XY, ZX (z, x), YZ (y, z).
            const int a = pHole->plane == Plane::XY ? 0 : pHole->plane == Plane::ZX ? 2 : 1;
            const int b = pHole->plane == Plane::XY ? 1 : pHole->plane == Plane::ZX ? 0 : 2;
            const float r = pHole->diameter / 2;
            for (int k = 0; k <= kSteps; ++k) {
                const double t = 2 * std::numbers::pi * k / kSteps;
                Vec3 p = bottom;
                (&p.x)[a] += static_cast<float>(r * std::cos(t));
                (&p.x)[b] += static_cast<float>(r * std::sin(t));
                ring.push_back(PointOfPath(p));
            }
            nRadius = std::max(nRadius, static_cast<int>(r / m_viewport.GetPixel()));
        } else {
            for (int k = 0; k <= kSteps / 2; ++k) {
                const double t = 4 * std::numbers::pi * k / kSteps;
                ring.push_back({centre.x + static_cast<LONG>(std::lround(nRadius * std::cos(t))),
                                centre.y + static_cast<LONG>(std::lround(nRadius * std::sin(t)))});
            }
        }
        ::Polyline(hdc, ring.data(), static_cast<int>(ring.size()));
        m_vecHoleMarks.push_back({centre, nRadius, s.move});
    }
}

void CToolpathPane::PaintHighlight(HDC hdc) {
    if (m_vecCaretMoves.empty())
        return;
    const ToolPath& path = m_pInterpreter->Path();
    CSelectedPen pen(hdc, PS_SOLID, 3, kHighlight);
    std::vector<Vec3> points;
    for (const std::uint32_t index : m_vecCaretMoves) {
        if (index >= path.Size() || path.Kind(index) == MoveKind::Break)
            continue;
        points.clear();
        points.push_back(path.Start(index));
        path.Flatten(index, m_viewport.GetPixel() / 2, points);
        std::vector<POINT> line;
        for (const Vec3& p : points)
            line.push_back(PointOfPath(p));
        if (line.size() == 2 && line[0].x == line[1].x && line[0].y == line[1].y)
            line[1].x += 1;
        if (line.size() >= 2)
            ::Polyline(hdc, line.data(), static_cast<int>(line.size()));
    }
}

// The zero marks: the work zero (a cross in a square, named with the offsets the path uses)
// and the machine zero (a circle with two quarters filled). Where they lie depends on whether
// the machine profile knows the work offsets' values (toolpath/Interpreter.h).
namespace {

// The machine zero's mark: a circle with its top-left and bottom-right quarters filled.
void MachineZeroMark(HDC hdc, POINT zero) {
    POINT circle[25];
    for (int i = 0; i <= 24; ++i) {
        const double a = i * 2 * 3.14159265358979 / 24;
        circle[i] = {zero.x + static_cast<LONG>(std::lround(7 * std::cos(a))),
                     zero.y + static_cast<LONG>(std::lround(7 * std::sin(a)))};
    }
    ::Polyline(hdc, circle, 25);
    const RECT quarters[] = {{zero.x - 4, zero.y - 4, zero.x, zero.y},
                             {zero.x + 1, zero.y + 1, zero.x + 5, zero.y + 5}};
    for (const RECT& q : quarters)
        FillSolid(hdc, q, RGB(0, 0, 0));
}

// The work zero's mark: a cross in a square.
void WorkZeroMark(HDC hdc, POINT zero) {
    ::MoveToEx(hdc, zero.x - 8, zero.y, nullptr);
    ::LineTo(hdc, zero.x + 9, zero.y);
    ::MoveToEx(hdc, zero.x, zero.y - 8, nullptr);
    ::LineTo(hdc, zero.x, zero.y + 9);
    ::Rectangle(hdc, zero.x - 4, zero.y - 4, zero.x + 5, zero.y + 5);
}

} // namespace

void CToolpathPane::PaintZeroMarks(HDC hdc) {
    const ToolPath& path = m_pInterpreter->Path();
    const vardel::machine::MachineProfile& profile = GetProfile();
    const COLORREF grey = RGB(80, 80, 80);
    CSelectedPen pen(hdc, PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ hOldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    if (profile.WorkOffsetsKnown()) {
        // The path is in G54's frame: each frame it uses at its own zero, the machine zero
        // where G54's lies from it (G54's unknown: at G54's).
        const auto& g54 = profile.workOffsets[0];
        for (std::uint8_t frame = 0; frame < profile.workOffsets.size(); ++frame) {
            const auto& w = profile.workOffsets[frame];
            if (frame != 0 && !(w.known && path.UsesFrame(frame)))
                continue;
            Vec3 at{0, 0, 0};
            if (frame != 0 && g54.known)
                at = {static_cast<float>(w.origin[0] - g54.origin[0]),
                      static_cast<float>(w.origin[1] - g54.origin[1]),
                      static_cast<float>(w.origin[2] - g54.origin[2])};
            else if (frame != 0)
                at = {static_cast<float>(w.origin[0]), static_cast<float>(w.origin[1]),
                      static_cast<float>(w.origin[2])};
            const POINT zero = PointOfPath(at);
            WorkZeroMark(hdc, zero);
            const std::string label = "G" + std::to_string(54 + frame);
            Text(hdc, zero.x + 10, zero.y + 4, label.c_str(), grey);
        }
        const Vec3 machine =
            g54.known ? Vec3{static_cast<float>(-g54.origin[0]), static_cast<float>(-g54.origin[1]),
                             static_cast<float>(-g54.origin[2])}
                      : Vec3{0, 0, 0};
        const POINT zero = PointOfPath(machine);
        MachineZeroMark(hdc, zero);
        CString strLabel;
        strLabel.LoadString(IDS_MACHINE_ZERO);
        Text(hdc, zero.x + 10, zero.y + 18, strLabel, grey);
        ::SelectObject(hdc, hOldBrush);
        return;
    }
    // The offsets unknown: a machine zero apart from the work zero would invent an offset; the
    // machine zero is marked only when the path has moves in machine coordinates, at the same
    // point, labelled as lying there only because the offsets are unknown.
    const POINT zero = PointOfPath(Vec3{0, 0, 0});
    const bool bMachine = path.UsesFrame(ToolPath::kMachineFrame);
    WorkZeroMark(hdc, zero);
    if (bMachine)
        MachineZeroMark(hdc, zero);
    ::SelectObject(hdc, hOldBrush);
    std::string work;
    for (std::uint8_t frame = 0; frame < ToolPath::kMachineFrame; ++frame)
        if (path.UsesFrame(frame))
            work += (work.empty() ? "G" : "/G") + std::to_string(54 + frame);
    if (work.empty())
        work = "G54";
    const std::string label = "工件零点 " + work + (work.size() > 3 ? " (各自零点, 偏置未知)" : "");
    Text(hdc, zero.x + 10, zero.y + 4, label.c_str(), grey);
    if (bMachine)
        Text(hdc, zero.x + 10, zero.y + 18, "机床零点 (偏置未知, 画在工件零点)", grey);
}

void CToolpathPane::PaintTravel(HDC hdc) {
    // The axes' travel, in machine coordinates, drawn in the path's frame: G54's. Only when the
    // profile knows G54's zero: without it the box would stand where an invented offset put it.
    // An axis whose travel is not known lies flat at G54's 0; a box needs two axes.
    const vardel::machine::MachineProfile& profile = GetProfile();
    const auto& g54 = profile.workOffsets[0];
    if (!g54.known)
        return;
    float lo[3], hi[3];
    int nKnown = 0;
    for (int i = 0; i < 3; ++i) {
        const auto& axis = profile.axes[static_cast<std::size_t>(i)];
        const double zero = g54.origin[i];
        lo[i] = axis.TravelKnown() ? static_cast<float>(axis.min - zero) : 0.f;
        hi[i] = axis.TravelKnown() ? static_cast<float>(axis.max - zero) : 0.f;
        nKnown += axis.TravelKnown() ? 1 : 0;
    }
    if (nKnown < 2)
        return;
    auto corner = [&](int bits) {
        return PointOfPath(
            Vec3{bits & 1 ? hi[0] : lo[0], bits & 2 ? hi[1] : lo[1], bits & 4 ? hi[2] : lo[2]});
    };
    CSelectedPen pen(hdc, PS_DOT, 1, RGB(150, 150, 150));
    for (int a = 0; a < 8; ++a)
        for (int axis = 1; axis < 8; axis <<= 1)
            if (!(a & axis)) { // the edge from corner a along one axis
                const POINT p = corner(a), q = corner(a | axis);
                ::MoveToEx(hdc, p.x, p.y, nullptr);
                ::LineTo(hdc, q.x, q.y);
            }
    CString strLabel;
    strLabel.LoadString(IDS_MACHINE_TRAVEL);
    const POINT at = corner(7);
    Text(hdc, at.x + 4, at.y + 2, strLabel, RGB(120, 120, 120));
}

void CToolpathPane::PaintDecorations(HDC hdc, const RECT& rcPlot) {
    PaintZeroMarks(hdc);

    // Axes: each machine axis's direction in this view, from the bottom-left corner.
    const POINT origin{rcPlot.left + 34, rcPlot.bottom - 34};
    const struct {
        Vec3 axis;
        const char* name;
        COLORREF colour;
    } axes[] = {{{1, 0, 0}, "X", RGB(200, 0, 0)},
                {{0, 1, 0}, "Y", RGB(0, 150, 0)},
                {{0, 0, 1}, "Z", RGB(0, 0, 220)}};
    // A lathe's view says what its X is: the program's X words are diameters or radii (the
    // path itself is drawn to the radius).
    CString strLatheX;
    const bool bLathe = m_viewport.GetKind() == PathViewKind::Lathe;
    if (bLathe)
        strLatheX.LoadString(m_pInterpreter->DiameterMode() ? IDS_AXIS_X_DIAMETER
                                                            : IDS_AXIS_X_RADIUS);
    for (const auto& a : axes) {
        const Vec3 d = m_viewport.Project(a.axis);
        if (std::hypot(d.x, d.y) < 0.1f)
            continue;
        const POINT tip{origin.x + static_cast<LONG>(std::lround(d.x * 24)),
                        origin.y - static_cast<LONG>(std::lround(d.y * 24))};
        CSelectedPen pen(hdc, PS_SOLID, 2, a.colour);
        ::MoveToEx(hdc, origin.x, origin.y, nullptr);
        ::LineTo(hdc, tip.x, tip.y);
        const char* name = bLathe && a.name[0] == 'X' ? strLatheX.GetString() : a.name;
        Text(hdc, tip.x + (d.x >= 0 ? 2 : -10), tip.y - (d.y >= 0 ? 14 : 0), name, a.colour);
    }

    // The scale bar, in the program's units.
    const ScaleBar bar = GetScaleBar();
    const int x1 = rcPlot.right - 16, x0 = x1 - bar.pixels, y = rcPlot.bottom - 16;
    {
        CSelectedPen pen(hdc, PS_SOLID, 1, kText);
        ::MoveToEx(hdc, x0, y - 4, nullptr);
        ::LineTo(hdc, x0, y);
        ::LineTo(hdc, x1, y);
        ::LineTo(hdc, x1, y - 5);
    }
    Text(hdc, x0 + (bar.pixels - TextWidth(hdc, bar.label.c_str())) / 2, y - 17, bar.label.c_str());

    // Progress while the run goes on.
    if (!m_pInterpreter->Finished()) {
        const std::size_t nSize = std::max<std::size_t>(m_pSource ? m_pSource->Size() : 0, 1);
        const double fraction =
            std::min(1.0, static_cast<double>(m_pInterpreter->Offset()) / nSize);
        const RECT frame{rcPlot.left + 8, rcPlot.top + 8, rcPlot.right - 8, rcPlot.top + 16};
        FillSolid(hdc, frame, RGB(220, 220, 220));
        RECT done = frame;
        done.right = frame.left + static_cast<LONG>((frame.right - frame.left) * fraction);
        FillSolid(hdc, done, RGB(60, 160, 60));
        // The blocks executed go on counting where a program's own loop holds the bar still.
        char progress[96];
        std::snprintf(progress, sizeof progress, "解释中 %d%%  已执行 %llu 个程序段",
                      static_cast<int>(fraction * 100),
                      static_cast<unsigned long long>(m_pInterpreter->BlocksExecuted()));
        Text(hdc, frame.left, frame.bottom + 2, progress);
    }
}

void CToolpathPane::PaintTimeTable(HDC hdc, const RECT& rcTable) {
    if (rcTable.right <= rcTable.left || rcTable.bottom <= rcTable.top)
        return;
    FillSolid(hdc, rcTable, kBackground);
    if (!m_pInterpreter)
        return;
    const int nSaved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rcTable.left, rcTable.top, rcTable.right, rcTable.bottom);
    {
        CSelectedPen pen(hdc, PS_SOLID, 1, kRapid);
        ::MoveToEx(hdc, rcTable.left, rcTable.top, nullptr);
        ::LineTo(hdc, rcTable.left, rcTable.bottom);
    }
    const int x = rcTable.left + 8;
    int y = rcTable.top + 6;
    const CycleTime& time = m_pInterpreter->Time();
    for (const std::string& line :
         CCycleTimeTexts::Summary(time, m_pInterpreter->Finished(), GetCaretTime())) {
        Text(hdc, x, y, line.c_str());
        y += kTableRowHeight;
    }
    y += kTableRowHeight / 2;
    auto swatch = [&](int style, COLORREF colour) {
        CSelectedPen pen(hdc, style, style == PS_DASH ? 1 : 2, colour);
        ::MoveToEx(hdc, x, y + 7, nullptr);
        ::LineTo(hdc, x + 18, y + 7);
    };
    swatch(PS_DASH, kRapid);
    CString strRapid;
    strRapid.LoadString(IDS_TOOL_RAPID);
    Text(hdc, x + 24, y, strRapid.GetString());
    y += kTableRowHeight + 4;
    for (const CCycleTimeTexts::ToolRow& row :
         CCycleTimeTexts::Tools(time, m_pInterpreter->Path(), GetProfile(),
                                m_pInterpreter->Units() == LengthUnit::Inches ? 25.4f : 1.0f)) {
        if (y > rcTable.bottom)
            break;
        swatch(PS_SOLID, ToolColour(row.tool));
        for (const std::string& line : row.lines) {
            Text(hdc, x + 24, y, line.c_str());
            y += kTableRowHeight;
        }
        y += 4;
    }
    ::RestoreDC(hdc, nSaved);
}

// The program's units: millimetres per unit and the unit's name.
static std::pair<float, const char*> ProgramUnit(const Interpreter& interpreter) {
    return interpreter.Units() == LengthUnit::Inches ? std::pair{25.4f, "in"}
                                                     : std::pair{1.0f, "mm"};
}

CToolpathPane::ScaleBar CToolpathPane::GetScaleBar() const {
    // 1, 2 or 5 times a power of ten program units, near 80 pixels long (60 to 150).
    const auto [mmPerUnit, name] = ProgramUnit(*m_pInterpreter);
    const float pixel = m_viewport.GetPixel() / mmPerUnit; // program units a pixel
    const float target = 80 * pixel;
    const float decade = std::pow(10.0f, std::floor(std::log10(target)));
    ScaleBar bar;
    bar.length = decade;
    for (const float step : {1.0f, 2.0f, 5.0f, 10.0f})
        if (step * decade <= target * 1.6f)
            bar.length = step * decade;
    bar.pixels = static_cast<int>(std::lround(bar.length / pixel));
    char label[32];
    std::snprintf(label, sizeof label, "%g %s", static_cast<double>(bar.length), name);
    bar.label = label;
    return bar;
}

std::vector<std::string> CToolpathPane::GetStatusTexts() const {
    char text[160];
    std::vector<std::string> texts;
    const ToolPath& path = m_pInterpreter->Path();
    if (m_hoverMove && *m_hoverMove < path.Size()) {
        const auto [mmPerUnit, name] = ProgramUnit(*m_pInterpreter);
        const Vec3 end = path.End(*m_hoverMove);
        const int digits = mmPerUnit == 1.0f ? 3 : 4;
        char line[32], point[128];
        std::snprintf(line, sizeof line, "行 %u", path.Line(*m_hoverMove) + 1);
        if (m_viewport.GetKind() == PathViewKind::Lathe) {
            // X as the program writes it: a diameter in diameter programming.
            const double x = end.x / mmPerUnit * (m_pInterpreter->DiameterMode() ? 2.0 : 1.0);
            std::snprintf(point, sizeof point, "X%.*f Z%.*f", digits, x, digits,
                          static_cast<double>(end.z / mmPerUnit));
        } else {
            std::snprintf(point, sizeof point, "X%.*f Y%.*f Z%.*f", digits,
                          static_cast<double>(end.x / mmPerUnit), digits,
                          static_cast<double>(end.y / mmPerUnit), digits,
                          static_cast<double>(end.z / mmPerUnit));
        }
        std::snprintf(text, sizeof text, "%s  %s %s", line, point, name);
        texts.emplace_back(text);
        std::snprintf(text, sizeof text, "%s  %s", line, point);
        texts.emplace_back(text);
        texts.emplace_back(point);
        texts.emplace_back(line);
        // The move's time first: what hovering asks.
        const std::string timing = CCycleTimeTexts::MoveTime(m_pInterpreter->Time(), *m_hoverMove);
        for (std::string& t : texts)
            t = timing + "  " + t;
    } else {
        static constexpr const char* kViewNames[] = {"俯视 XY", "前视 XZ", "侧视 YZ", "等轴测"};
        CString strName;
        const auto kind = m_viewport.GetKind();
        if (kind == PathViewKind::Lathe)
            strName.LoadString(IDS_VIEW_LATHE);
        const char* view =
            kind == PathViewKind::Lathe ? strName.GetString() : kViewNames[static_cast<int>(kind)];
        std::snprintf(text, sizeof text, "%s  %zu 段", view, path.Size());
        texts.push_back(std::string(text) + "  (1-5 视图, Home 适合窗口)");
        texts.emplace_back(text);
        texts.emplace_back(view);
    }
    return texts;
}

std::string CToolpathPane::GetStatusText() const {
    return GetStatusTexts().front();
}

// The longest of the status texts that fits the strip's width; the shortest, cut off, when
// none does.
static std::string FitStatusText(HDC hdc, const std::vector<std::string>& texts, int cxAvail) {
    for (const std::string& text : texts)
        if (TextWidth(hdc, text.c_str()) <= cxAvail)
            return text;
    return texts.back();
}

std::string CToolpathPane::GetShownStatusText() const {
    const Layout layout = GetLayout();
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ hOld = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    std::string text = FitStatusText(hdc, GetStatusTexts(),
                                     layout.status.right - layout.status.left - 2 * kStatusPadX);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(m_hWnd, hdc);
    return text;
}

void CToolpathPane::PaintStatus(HDC hdc, const RECT& rcStatus) {
    if (rcStatus.bottom <= rcStatus.top)
        return;
    FillSolid(hdc, rcStatus, kStrip);
    const std::string text =
        FitStatusText(hdc, GetStatusTexts(), rcStatus.right - rcStatus.left - 2 * kStatusPadX);
    Text(hdc, rcStatus.left + kStatusPadX, rcStatus.top + 3, text.c_str());
}

// The warnings strip's header row; the rows are the list's (CWarningList).
void CToolpathPane::PaintWarnings(HDC hdc, const RECT& rcWarnings) {
    if (rcWarnings.bottom <= rcWarnings.top)
        return;
    RECT rcHeader = rcWarnings;
    rcHeader.bottom = std::min(rcWarnings.bottom, rcWarnings.top + kWarningRowHeight);
    FillSolid(hdc, rcHeader, RGB(255, 250, 230));
    char text[200];
    CString strFormat, strFilter;
    strFormat.LoadString(IDS_PROBLEMS_HEADER);
    const auto filter = m_warningList.GetSeverityFilter();
    strFilter.LoadString(filter == vardel::machine::Severity::Error     ? IDS_FILTER_ERRORS
                         : filter == vardel::machine::Severity::Warning ? IDS_FILTER_WARNINGS
                                                                        : IDS_FILTER_ALL);
    const std::string count = std::to_string(m_pInterpreter->Warnings().size());
    CString strText;
    strText.Format(strFormat, count.c_str(), static_cast<LPCTSTR>(strFilter));
    std::snprintf(text, sizeof text, "%s", static_cast<LPCTSTR>(strText));
    Text(hdc, rcWarnings.left + 6, rcWarnings.top + 1, text, RGB(150, 80, 0));
}
