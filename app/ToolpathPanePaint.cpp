// The toolpath pane's painting: the path from PathView's draw list, batched by pen into
// PolyPolyline calls, and around it the caret's block, the zero mark, axes, scale bar, legend,
// progress, status strip and warnings.
#include "app/ToolpathPane.h"

#include "afx/CPaintDC.h"
#include "app/EditorSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

using namespace vardel::toolpath;

namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kRapid = RGB(96, 96, 96);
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
    PaintPath(hdc, rcPlot);
    PaintHighlight(hdc);
    PaintDecorations(hdc, rcPlot);
    PaintLegend(hdc, rcPlot);
    ::RestoreDC(hdc, nSaved);
}

void CToolpathPane::PaintPath(HDC hdc, const RECT&) {
    const ToolPath& path = m_pInterpreter->Path();
    DrawList list;
    m_pathView.Draw(path, m_viewport.Query(kDrawBudget), list);

    // Batches by pen: rapids before/after the caret, and feeds per tool before/after.
    Batch rapidBefore, rapidAfter;
    std::map<std::int32_t, std::pair<Batch, Batch>> feeds; // tool -> (before, after)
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
    m_vecLegendTools.clear();
    for (const auto& [tool, pair] : feeds)
        m_vecLegendTools.push_back(tool);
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

void CToolpathPane::PaintDecorations(HDC hdc, const RECT& rcPlot) {
    // The work zero: a cross in a square. The interpreter knows no offsets' values, so the
    // machine zero coincides with it; it is labelled with both.
    const POINT zero = PointOfPath(Vec3{0, 0, 0});
    {
        CSelectedPen pen(hdc, PS_SOLID, 1, RGB(0, 0, 0));
        ::MoveToEx(hdc, zero.x - 8, zero.y, nullptr);
        ::LineTo(hdc, zero.x + 9, zero.y);
        ::MoveToEx(hdc, zero.x, zero.y - 8, nullptr);
        ::LineTo(hdc, zero.x, zero.y + 9);
        HGDIOBJ hOldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(hdc, zero.x - 4, zero.y - 4, zero.x + 5, zero.y + 5);
        ::SelectObject(hdc, hOldBrush);
    }
    Text(hdc, zero.x + 6, zero.y + 4, "W0 M0", RGB(80, 80, 80));

    // Axes: each machine axis's direction in this view, from the bottom-left corner.
    const POINT origin{rcPlot.left + 34, rcPlot.bottom - 34};
    const struct {
        Vec3 axis;
        const char* name;
        COLORREF colour;
    } axes[] = {{{1, 0, 0}, "X", RGB(200, 0, 0)},
                {{0, 1, 0}, "Y", RGB(0, 150, 0)},
                {{0, 0, 1}, "Z", RGB(0, 0, 220)}};
    for (const auto& a : axes) {
        const Vec3 d = m_viewport.Project(a.axis);
        if (std::hypot(d.x, d.y) < 0.1f)
            continue;
        const POINT tip{origin.x + static_cast<LONG>(std::lround(d.x * 24)),
                        origin.y - static_cast<LONG>(std::lround(d.y * 24))};
        CSelectedPen pen(hdc, PS_SOLID, 2, a.colour);
        ::MoveToEx(hdc, origin.x, origin.y, nullptr);
        ::LineTo(hdc, tip.x, tip.y);
        Text(hdc, tip.x + (d.x >= 0 ? 2 : -10), tip.y - (d.y >= 0 ? 14 : 0), a.name, a.colour);
    }

    // The scale bar: 1, 2 or 5 times a power of ten millimetres, 60 to 150 pixels long.
    const float pixel = m_viewport.GetPixel();
    const float target = 80 * pixel;
    const float decade = std::pow(10.0f, std::floor(std::log10(target)));
    float length = decade;
    for (const float step : {1.0f, 2.0f, 5.0f, 10.0f})
        if (step * decade <= target * 1.6f)
            length = step * decade;
    const int cx = static_cast<int>(std::lround(length / pixel));
    const int x1 = rcPlot.right - 16, x0 = x1 - cx, y = rcPlot.bottom - 16;
    {
        CSelectedPen pen(hdc, PS_SOLID, 1, kText);
        ::MoveToEx(hdc, x0, y - 4, nullptr);
        ::LineTo(hdc, x0, y);
        ::LineTo(hdc, x1, y);
        ::LineTo(hdc, x1, y - 5);
    }
    char label[32];
    std::snprintf(label, sizeof label, "%g mm", static_cast<double>(length));
    Text(hdc, x0 + (cx - TextWidth(hdc, label)) / 2, y - 17, label);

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
        std::snprintf(label, sizeof label, "解释中 %d%%", static_cast<int>(fraction * 100));
        Text(hdc, frame.left, frame.bottom + 2, label);
    }
}

void CToolpathPane::PaintLegend(HDC hdc, const RECT& rcPlot) {
    int y = rcPlot.top + (m_pInterpreter->Finished() ? 8 : 36);
    const int x = rcPlot.right - 70;
    auto row = [&](int style, COLORREF colour, const char* text) {
        {
            CSelectedPen pen(hdc, style, style == PS_DASH ? 1 : 2, colour);
            ::MoveToEx(hdc, x, y + 7, nullptr);
            ::LineTo(hdc, x + 24, y + 7);
        }
        Text(hdc, x + 28, y, text);
        y += 16;
    };
    row(PS_DASH, kRapid, "快速");
    char label[24];
    for (const std::int32_t tool : m_vecLegendTools) {
        std::snprintf(label, sizeof label, "T%d", tool);
        row(PS_SOLID, ToolColour(tool), label);
        if (y > rcPlot.bottom - 60)
            break;
    }
}

void CToolpathPane::PaintStatus(HDC hdc, const RECT& rcStatus) {
    if (rcStatus.bottom <= rcStatus.top)
        return;
    FillSolid(hdc, rcStatus, kStrip);
    char text[160];
    static constexpr const char* kViewNames[] = {"俯视 XY", "前视 XZ", "侧视 YZ", "等轴测"};
    const char* view = kViewNames[static_cast<int>(m_viewport.GetKind())];
    if (m_hoverMove && *m_hoverMove < m_pInterpreter->Path().Size()) {
        const ToolPath& path = m_pInterpreter->Path();
        const Vec3 end = path.End(*m_hoverMove);
        std::snprintf(text, sizeof text, "行 %u  X%.3f Y%.3f Z%.3f", path.Line(*m_hoverMove) + 1,
                      static_cast<double>(end.x), static_cast<double>(end.y),
                      static_cast<double>(end.z));
    } else {
        std::snprintf(text, sizeof text, "%s  %zu 段  (1-4 视图, Home 适合窗口)", view,
                      m_pInterpreter->Path().Size());
    }
    Text(hdc, rcStatus.left + 6, rcStatus.top + 3, text);
}

void CToolpathPane::PaintWarnings(HDC hdc, const RECT& rcWarnings) {
    if (rcWarnings.bottom <= rcWarnings.top)
        return;
    FillSolid(hdc, rcWarnings, RGB(255, 250, 230));
    const auto& warnings = m_pInterpreter->Warnings();
    char text[160];
    std::snprintf(text, sizeof text, "警告 %zu 条 (单击转到该行)", warnings.size());
    Text(hdc, rcWarnings.left + 6, rcWarnings.top + 1, text, RGB(150, 80, 0));
    int y = rcWarnings.top + kWarningRowHeight;
    for (std::size_t i = 0; i < warnings.size() && y < rcWarnings.bottom; ++i) {
        const std::string_view what = WarningText(warnings[i].code);
        std::snprintf(text, sizeof text, "行 %u: %.*s", warnings[i].line + 1,
                      static_cast<int>(what.size()), what.data());
        Text(hdc, rcWarnings.left + 12, y + 1, text);
        y += kWarningRowHeight;
    }
}
