#include "view/Renderer.h"

#include "editor/Editor.h"
#include "view/LineLayout.h"
#include "view/TextView.h"

#include <cmath>
#include "view/VisualRows.h"

#include <algorithm>
#include <string>

namespace vardel::view {

using doc::Pos;
using editor::Colour;
using editor::StyleTable;

namespace {

// Fills a rectangle with a colour through a brush that lives for the call.
void Fill(HDC hdc, const RECT& rc, COLORREF colour) {
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

} // namespace

Colour Renderer::Blend(Colour under, Colour over, int alpha) {
    if (alpha >= 256)
        return over & 0xFFFFFF;
    alpha = std::clamp(alpha, 0, 255);
    Colour out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int u = static_cast<int>((under >> shift) & 0xFF);
        const int o = static_cast<int>((over >> shift) & 0xFF);
        const int c = (u * (255 - alpha) + o * alpha + 127) / 255;
        out |= static_cast<Colour>(c) << shift;
    }
    return out;
}

void Renderer::Paint(HDC hdc, const RECT& area) {
    editor::Editor& ed = m_view.Editor();
    const doc::Document& d = ed.Document();
    const editor::ViewSettings& s = ed.Settings();
    const editor::Style def = ed.Styles().Get(StyleTable::kDefault);
    const int lh = std::max(1, m_view.LineHeight());
    const int width = m_view.ClientWidth();
    VisualRows& rows = m_view.Rows();
    const bool wrap = rows.Wrapping();

    SetBkMode(hdc, TRANSPARENT);

    const int firstRow = std::max(0, static_cast<int>(area.top) / lh);
    const int lastRow = std::max(firstRow, (static_cast<int>(area.bottom) - 1) / lh);
    const Pos caretLine = s.caretLineVisible ? d.LineFromPosition(ed.Caret()) : -1;
    const int left = m_view.MarginsWidth();
    const int docLeft = m_view.XOffset() - TextView::kTextInset;
    // The row painted first, and whether the document reaches it.
    VisualRows::Place place = rows.Clamp(m_view.Top());
    bool exists = true;
    for (int row = 0; row < firstRow && exists; ++row)
        exists = rows.Next(place);
    std::vector<std::pair<int, Pos>> numbers;
    LineLayout layout;
    Pos laidOut = -1; // the short line laid out whole in `layout`
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = row * lh;
        const bool onCaretLine = exists && place.line == caretLine;
        const Colour rowBack =
            exists ? ed.Marks().LineBack(place.line).value_or(def.back) : def.back;
        Fill(hdc, RECT{left, y, width, y + lh},
             onCaretLine ? Blend(rowBack, s.caretLineBack, s.caretLineAlpha) : rowBack);
        if (!exists)
            continue;
        if (place.row == 0)
            numbers.emplace_back(y, place.line);
        Row drawn;
        if (wrap) {
            const VisualRows::Span span = rows.RowSpan(place);
            const Pos lineStart = d.LineStart(place.line);
            if (d.LineEndPosition(place.line) - lineStart > LineLayout::kExactLimit) {
                // A long line: one window for all its rows in view, styled in one pass.
                if (laidOut != place.line || span.start < layout.WindowStart() ||
                    span.end > layout.WindowEnd()) {
                    const VisualRows::Place lastInView{
                        place.line, static_cast<int>(std::min<long long>(
                                        rows.Count(place.line) - 1,
                                        static_cast<long long>(place.row) + lastRow - row))};
                    layout.BuildSpan(ed, m_view.Fonts(), place.line, span.start - lineStart,
                                     rows.RowSpan(lastInView).end - lineStart);
                    m_view.CountRead(layout.Bytes().size());
                    laidOut = place.line;
                }
            } else if (laidOut != place.line) {
                layout.Build(ed, m_view.Fonts(), place.line, 0, LineLayout::kMaxX);
                m_view.CountRead(layout.Bytes().size());
                laidOut = place.line;
            }
            drawn = Row{span.start, span.end, span.start, left + TextView::kTextInset, span.last};
        } else {
            layout.Build(ed, m_view.Fonts(), place.line, docLeft, docLeft + width);
            m_view.CountRead(layout.Bytes().size());
            m_view.LinePainted(layout.Width());
            drawn = Row{layout.LineStart(), layout.TextEnd(), layout.LineStart(), m_view.TextLeft(),
                        true};
        }
        PaintRow(hdc, layout, drawn, y, lh, onCaretLine, rowBack);
        exists = rows.Next(place);
    }
    // Margins last, over anything that scrolled under them.
    PaintMargins(hdc, area, lh, numbers);
    // The gap between the margins and the text belongs to the text.
    Fill(hdc, RECT{left, area.top, std::min(width, left + TextView::kTextInset), area.bottom},
         def.back);
}

void Renderer::PaintMargins(HDC hdc, const RECT& area, int lh,
                            const std::vector<std::pair<int, Pos>>& numbers) {
    editor::Editor& ed = m_view.Editor();
    const editor::ViewSettings& s = ed.Settings();
    const editor::Style style = ed.Styles().Get(StyleTable::kLineNumber);
    FontSet& fonts = m_view.Fonts();
    int x = 0;
    for (int margin = 0; margin < editor::ViewSettings::kMargins; ++margin) {
        const int w = s.marginWidth[static_cast<std::size_t>(margin)];
        if (w <= 0)
            continue;
        Fill(hdc, RECT{x, area.top, x + w, area.bottom}, style.back);
        if (margin == 0) {
            // Line numbers counted from 1, right-aligned, as " N " is measured by the host.
            SelectObject(hdc, fonts.Font(StyleTable::kLineNumber));
            SetTextColor(hdc, style.fore);
            // The numbers stand on the text's baseline, also in a font of another size.
            TEXTMETRICA tm;
            const int drop = GetTextMetricsA(hdc, &tm)
                                 ? std::max(0, fonts.Ascent() - static_cast<int>(tm.tmAscent))
                                 : 0;
            for (const auto& [y, line] : numbers) {
                const std::string text = " " + std::to_string(line + 1) + " ";
                const int tw = fonts.TextWidth(StyleTable::kLineNumber, text);
                const RECT rc{x, y, x + w, y + lh};
                ExtTextOutA(hdc, x + w - tw, y + drop, ETO_CLIPPED, &rc, text.data(),
                            static_cast<UINT>(text.size()), nullptr);
            }
        } else if (margin == 1 && !ed.Document().MarkersEmpty()) {
            for (const auto& [y, line] : numbers) {
                const std::uint32_t mask = ed.Document().MarkerGet(line);
                if (!mask)
                    continue;
                int top = 31; // the highest-numbered marker of the line shows
                while (!(mask >> top & 1))
                    --top;
                DrawMarker(hdc, RECT{x, y, x + w, y + lh},
                           s.markers[static_cast<std::size_t>(top)]);
            }
        }
        x += w;
    }
}

void Renderer::DrawMarker(HDC hdc, RECT rc, const editor::ViewSettings::MarkerLook& look) {
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int size = std::max(4, std::min(w, h) - 4);
    const int left = rc.left + (w - size) / 2, top = rc.top + (h - size) / 2;
    // Each shape is filled a pixel row at a time, its outline the row's two ends.
    auto span = [&](int row, int from, int to) {
        if (to <= from)
            return;
        Fill(hdc, RECT{from, row, to, row + 1}, look.fore);
        if (to - from > 2)
            Fill(hdc, RECT{from + 1, row, to - 1, row + 1}, look.back);
    };
    switch (look.symbol) {
    case SC_MARK_EMPTY:
        return;
    case SC_MARK_ROUNDRECT:
        Fill(hdc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, look.fore);
        Fill(hdc, RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2}, look.back);
        return;
    case SC_MARK_SMALLRECT:
        Fill(hdc, RECT{left, top, left + size, top + size}, look.fore);
        Fill(hdc, RECT{left + 1, top + 1, left + size - 1, top + size - 1}, look.back);
        return;
    case SC_MARK_ARROW:
        for (int r = 0; r < size; ++r) {
            const int half = size / 2, d = r < half ? r : size - 1 - r;
            span(top + r, left, left + 1 + d * 2);
        }
        return;
    default: { // SC_MARK_CIRCLE
        const double radius = size / 2.0, cx = left + radius;
        for (int r = 0; r < size; ++r) {
            const double dy = r + 0.5 - radius;
            const double dx = std::sqrt(std::max(0.0, radius * radius - dy * dy));
            span(top + r, static_cast<int>(std::lround(cx - dx)),
                 static_cast<int>(std::lround(cx + dx)));
        }
        if (size > 2) { // the top and bottom rows are outline
            Fill(hdc, RECT{left + size / 3, top, left + size - size / 3, top + 1}, look.fore);
            Fill(hdc, RECT{left + size / 3, top + size - 1, left + size - size / 3, top + size},
                 look.fore);
        }
        return;
    }
    }
}

void Renderer::DrawMark(HDC hdc, RECT rc, std::string_view mark, Colour box, Colour text) {
    const RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    Fill(hdc, inner, box);
    FontSet& fonts = m_view.Fonts();
    SelectObject(hdc, fonts.Font(StyleTable::kDefault));
    SetTextColor(hdc, text);
    const int tw = fonts.TextWidth(StyleTable::kDefault, mark);
    const int x = inner.left + std::max(0, (static_cast<int>(inner.right - inner.left) - tw) / 2);
    ExtTextOutA(hdc, x, rc.top, ETO_CLIPPED, &inner, mark.data(), static_cast<UINT>(mark.size()),
                nullptr);
}

// What the phases of painting one row share: the row, the settings, and the selection and line
// end worked out once.
struct Renderer::RowPaint {
    const LineLayout& layout;
    const Row& row;
    int y;
    int lh;
    bool caretLine;
    const editor::ViewSettings& s;
    const StyleTable& table;
    editor::Style def;
    Colour lineBack = 0; // the line's background: a line band's colour, else the default
    // The bytes drawn: those of the window on this row, [r0, r1); w0 is the window's start.
    Pos w0 = 0;
    Pos r0 = 0;
    Pos r1 = 0;
    // The selection on this row, [from, to), and whether it takes in the line's end.
    Pos from = 0;
    Pos to = 0;
    bool endSelected = false;
    COLORREF selBack = 0;
    std::string eolMark; // CRLF, CR or LF; empty when the row has no line end
    int eolWidth = 0;

    int X(Pos p) const { return row.left + layout.XFrom(row.origin, p); }
    std::size_t At(Pos p) const { return static_cast<std::size_t>(p - w0); }
    Colour Back(Colour c) const {
        return caretLine ? Blend(c, s.caretLineBack, s.caretLineAlpha) : c;
    }
    bool Selected(Pos p) const { return p >= from && p < to; }
};

void Renderer::PaintRow(HDC hdc, const LineLayout& layout, const Row& row, int y, int lh,
                        bool caretLine, Colour lineBack) {
    editor::Editor& ed = m_view.Editor();
    const StyleTable& table = ed.Styles();
    RowPaint p{layout,    row,           y,     lh,
               caretLine, ed.Settings(), table, table.Get(StyleTable::kDefault),
               lineBack};
    p.w0 = layout.WindowStart();
    p.r0 = std::max(p.w0, row.from);
    p.r1 = std::min(layout.WindowEnd(), row.to);
    FindSelection(p);
    PaintRunBackgrounds(hdc, p);
    PaintRangeBackgrounds(hdc, p);
    PaintSelection(hdc, p);
    PaintTextRuns(hdc, p);
    PaintLineEndMark(hdc, p);
}

void Renderer::FindSelection(RowPaint& p) {
    editor::Editor& ed = m_view.Editor();
    const editor::ViewSettings& s = p.s;
    const Pos selStart = ed.SelectionStart();
    const Pos selEnd = ed.SelectionEnd();
    const Pos lineStart = p.layout.LineStart();
    const Pos textEnd = p.layout.TextEnd();
    const doc::Document& d = ed.Document();
    p.endSelected = p.row.last && selStart <= textEnd && selEnd > textEnd;
    p.from = std::clamp(selStart, p.row.from, p.row.to);
    p.to = std::clamp(selEnd, p.row.from, p.row.to);
    p.selBack = s.selBackSet ? s.selBack : editor::ViewSettings::kDefaultSelBack;
    const Pos lineEnd = p.row.last ? d.LineStart(d.LineFromPosition(lineStart) + 1) : textEnd;
    if (lineEnd > textEnd) {
        const std::string eol = d.Text(textEnd, lineEnd - textEnd);
        p.eolMark = eol == "\r\n" ? "CRLF" : (eol == "\r" ? "CR" : "LF");
    }
    FontSet& fonts = m_view.Fonts();
    p.eolWidth = s.viewEol && !p.eolMark.empty()
                     ? fonts.TextWidth(StyleTable::kDefault, p.eolMark) + LineLayout::kMarkPadding
                     : fonts.SpaceWidth();
}

// Backgrounds of runs whose style has one of its own.
void Renderer::PaintRunBackgrounds(HDC hdc, const RowPaint& p) {
    const auto& styles = p.layout.Styles();
    for (Pos i = p.r0; i < p.r1;) {
        Pos j = i + 1;
        while (j < p.r1 && styles[p.At(j)] == styles[p.At(i)])
            ++j;
        const Colour b = p.table.Get(styles[p.At(i)]).back;
        if (b != p.def.back)
            Fill(hdc, RECT{p.X(i), p.y, p.X(j), p.y + p.lh}, p.Back(b));
        i = j;
    }
}

// The host's byte ranges, above the styles' backgrounds.
void Renderer::PaintRangeBackgrounds(HDC hdc, const RowPaint& p) {
    for (const editor::RangeBand& r : m_view.Editor().Marks().RangesIn(p.r0, p.r1)) {
        const Pos from = std::max(r.start, p.r0);
        const Pos to = std::min(r.end, p.r1);
        Fill(hdc, RECT{p.X(from), p.y, p.X(to), p.y + p.lh}, p.Back(r.back));
    }
}

// The selection, above the caret line's tint.
void Renderer::PaintSelection(HDC hdc, const RowPaint& p) {
    if (p.to > p.from || p.endSelected) {
        const int x0 = p.X(p.from);
        int x1 = p.X(p.to);
        if (p.endSelected)
            x1 += p.eolWidth;
        Fill(hdc, RECT{std::max(x0, m_view.MarginsWidth()), p.y, x1, p.y + p.lh}, p.selBack);
    }
}

// Text in runs of one style, kind and selection state.
void Renderer::PaintTextRuns(HDC hdc, const RowPaint& p) {
    const std::string& bytes = p.layout.Bytes();
    const auto& styles = p.layout.Styles();
    const auto& kinds = p.layout.Kinds();
    FontSet& fonts = m_view.Fonts();
    for (Pos i = p.r0; i < p.r1;) {
        const LineLayout::Kind kind = kinds[p.At(i)];
        const editor::Style st = p.table.Get(styles[p.At(i)]);
        const bool sel = p.Selected(i);
        const Colour fore = sel && p.s.selForeSet ? p.s.selFore : st.fore;
        if (kind == LineLayout::Kind::Tab) {
            ++i;
            continue;
        }
        if (kind == LineLayout::Kind::Mark) {
            const RECT rc{p.X(i), p.y, p.X(i + 1), p.y + p.lh};
            DrawMark(hdc, rc, LineLayout::MarkText(static_cast<unsigned char>(bytes[p.At(i)])),
                     fore, sel ? p.selBack : p.Back(st.back));
            ++i;
            continue;
        }
        Pos j = i + 1;
        while (j < p.r1 && kinds[p.At(j)] == LineLayout::Kind::Text &&
               styles[p.At(j)] == styles[p.At(i)] && p.Selected(j) == sel)
            ++j;
        SelectObject(hdc, fonts.Font(styles[p.At(i)]));
        DrawText(hdc, p.layout, p.row, i, j, p.y, fore);
        i = j;
    }
}

// The line end's mark after the text.
void Renderer::PaintLineEndMark(HDC hdc, const RowPaint& p) {
    if (!p.s.viewEol || p.eolMark.empty())
        return;
    const int x = p.X(p.layout.TextEnd());
    const Colour fore = p.endSelected && p.s.selForeSet ? p.s.selFore : p.def.fore;
    DrawMark(hdc, RECT{x, p.y, x + p.eolWidth, p.y + p.lh}, p.eolMark, fore,
             p.endSelected ? p.selBack : p.Back(p.lineBack));
}

void Renderer::DrawText(HDC hdc, const LineLayout& layout, const Row& row, Pos from, Pos to, int y,
                        unsigned colour) {
    SetTextColor(hdc, colour);
    const auto X = [&](Pos p) { return row.left + layout.XFrom(row.origin, p); };
    const auto draw = [&](Pos a, Pos b) {
        const std::wstring_view glyphs = layout.Glyphs(a, b);
        ExtTextOutW(hdc, X(a), y, 0, nullptr, glyphs.data(), static_cast<UINT>(glyphs.size()),
                    nullptr);
    };
    if (!layout.CellMode()) {
        draw(from, to);
        return;
    }
    // A long line: ASCII runs fill their cells exactly in a fixed-pitch font; any other
    // character is drawn alone at its first cell.
    const std::string& bytes = layout.Bytes();
    const Pos w0 = layout.WindowStart();
    const auto ascii = [&](Pos p) {
        const auto i = static_cast<std::size_t>(p - w0);
        return static_cast<unsigned char>(bytes[i]) < 0x80 && layout.IsCharStart(i) &&
               (i + 1 >= bytes.size() || layout.IsCharStart(i + 1));
    };
    Pos i = from;
    while (i < to) {
        Pos j = i + 1;
        if (ascii(i)) {
            while (j < to && ascii(j))
                ++j;
        } else {
            while (j < to && !layout.IsCharStart(static_cast<std::size_t>(j - w0)))
                ++j;
        }
        draw(i, j);
        i = j;
    }
}

} // namespace vardel::view
