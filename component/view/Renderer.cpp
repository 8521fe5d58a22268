#include "view/Renderer.h"

#include "editor/Editor.h"
#include "view/LineLayout.h"
#include "view/TextView.h"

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

constexpr COLORREF kDefaultSelectionBack = 0xC0C0C0;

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

    SetBkMode(hdc, TRANSPARENT);

    const Pos firstRow = std::max(0, static_cast<int>(area.top) / lh);
    const Pos lastRow = std::max(firstRow, (static_cast<int>(area.bottom) - 1) / lh);
    const Pos lineCount = d.LineCount();
    const Pos caretLine = s.caretLineVisible ? d.LineFromPosition(ed.Caret()) : -1;
    const int left = m_view.MarginsWidth();
    const int docLeft = m_view.XOffset() - TextView::kTextInset;
    LineLayout layout;
    for (Pos row = firstRow; row <= lastRow; ++row) {
        const int y = row * lh;
        const long long line = static_cast<long long>(m_view.TopLine()) + row;
        const bool onCaretLine = line == caretLine;
        Fill(hdc, RECT{left, y, width, y + lh},
             onCaretLine ? Blend(def.back, s.caretLineBack, s.caretLineAlpha) : def.back);
        if (line >= lineCount)
            continue;
        layout.Build(ed, m_view.Fonts(), static_cast<Pos>(line), docLeft, docLeft + width);
        PaintLine(hdc, layout, y, lh, onCaretLine);
    }
    // Margins last, over anything that scrolled under them.
    PaintMargins(hdc, area, lh);
    // The gap between the margins and the text belongs to the text.
    Fill(hdc, RECT{left, area.top, std::min(width, left + TextView::kTextInset), area.bottom},
         def.back);
}

void Renderer::PaintMargins(HDC hdc, const RECT& area, int lh) {
    editor::Editor& ed = m_view.Editor();
    const editor::ViewSettings& s = ed.Settings();
    const editor::Style numbers = ed.Styles().Get(StyleTable::kLineNumber);
    const Pos lineCount = ed.Document().LineCount();
    FontSet& fonts = m_view.Fonts();
    int x = 0;
    for (int margin = 0; margin < editor::ViewSettings::kMargins; ++margin) {
        const int w = s.marginWidth[static_cast<std::size_t>(margin)];
        if (w <= 0)
            continue;
        Fill(hdc, RECT{x, area.top, x + w, area.bottom}, numbers.back);
        if (margin == 0) {
            // Line numbers counted from 1, right-aligned, as " N " is measured by the host.
            SelectObject(hdc, fonts.Font(StyleTable::kLineNumber));
            SetTextColor(hdc, numbers.fore);
            const int firstRow = std::max(0, static_cast<int>(area.top) / lh);
            const int lastRow = std::max(firstRow, (static_cast<int>(area.bottom) - 1) / lh);
            for (int row = firstRow; row <= lastRow; ++row) {
                const long long line = static_cast<long long>(m_view.TopLine()) + row;
                if (line >= lineCount)
                    break;
                const std::string text = " " + std::to_string(line + 1) + " ";
                const int tw = fonts.TextWidth(StyleTable::kLineNumber, text);
                const RECT rc{x, row * lh, x + w, row * lh + lh};
                ExtTextOutA(hdc, x + w - tw, row * lh, ETO_CLIPPED, &rc, text.data(),
                            static_cast<UINT>(text.size()), nullptr);
            }
        }
        x += w;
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

void Renderer::PaintLine(HDC hdc, const LineLayout& layout, int y, int lh, bool caretLine) {
    editor::Editor& ed = m_view.Editor();
    const editor::ViewSettings& s = ed.Settings();
    const StyleTable& table = ed.Styles();
    const editor::Style def = table.Get(StyleTable::kDefault);
    const int textLeft = m_view.TextLeft();
    const auto back = [&](Colour c) {
        return caretLine ? Blend(c, s.caretLineBack, s.caretLineAlpha) : c;
    };

    const Pos w0 = layout.WindowStart();
    const Pos w1 = layout.WindowEnd();
    const std::string& bytes = layout.Bytes();
    const auto& styles = layout.Styles();
    const auto& kinds = layout.Kinds();
    const auto at = [&](Pos p) { return static_cast<std::size_t>(p - w0); };

    // Backgrounds of runs whose style has one of its own.
    for (Pos i = w0; i < w1;) {
        Pos j = i + 1;
        while (j < w1 && styles[at(j)] == styles[at(i)])
            ++j;
        const Colour b = table.Get(styles[at(i)]).back;
        if (b != def.back)
            Fill(hdc, RECT{textLeft + layout.XOf(i), y, textLeft + layout.XOf(j), y + lh}, back(b));
        i = j;
    }

    // The selection, above the caret line's tint.
    const Pos selStart = ed.SelectionStart();
    const Pos selEnd = ed.SelectionEnd();
    const Pos lineStart = layout.LineStart();
    const Pos textEnd = layout.TextEnd();
    const doc::Document& d = ed.Document();
    const Pos lineEnd = d.LineStart(d.LineFromPosition(lineStart) + 1);
    const bool endSelected = selStart <= textEnd && selEnd > textEnd;
    const Pos from = std::clamp(selStart, lineStart, textEnd);
    const Pos to = std::clamp(selEnd, lineStart, textEnd);
    const COLORREF selBack = s.selBackSet ? s.selBack : kDefaultSelectionBack;
    std::string eolMark;
    if (lineEnd > textEnd) {
        const std::string eol = d.Text(textEnd, lineEnd - textEnd);
        eolMark = eol == "\r\n" ? "CRLF" : (eol == "\r" ? "CR" : "LF");
    }
    FontSet& fonts = m_view.Fonts();
    const int eolWidth =
        s.viewEol && !eolMark.empty()
            ? fonts.TextWidth(StyleTable::kDefault, eolMark) + LineLayout::kMarkPadding
            : fonts.SpaceWidth();
    if (to > from || endSelected) {
        const int x0 = textLeft + layout.XOf(from);
        int x1 = textLeft + layout.XOf(to);
        if (endSelected)
            x1 += eolWidth;
        Fill(hdc, RECT{std::max(x0, m_view.MarginsWidth()), y, x1, y + lh}, selBack);
    }
    const auto selected = [&](Pos p) { return p >= from && p < to; };

    // Text in runs of one style, kind and selection state.
    for (Pos i = w0; i < w1;) {
        const LineLayout::Kind kind = kinds[at(i)];
        const editor::Style st = table.Get(styles[at(i)]);
        const bool sel = selected(i);
        const Colour fore = sel && s.selForeSet ? s.selFore : st.fore;
        if (kind == LineLayout::Kind::Tab) {
            ++i;
            continue;
        }
        if (kind == LineLayout::Kind::Mark) {
            const RECT rc{textLeft + layout.XOf(i), y, textLeft + layout.XOf(i + 1), y + lh};
            DrawMark(hdc, rc, LineLayout::MarkText(static_cast<unsigned char>(bytes[at(i)])), fore,
                     sel ? selBack : back(st.back));
            ++i;
            continue;
        }
        Pos j = i + 1;
        while (j < w1 && kinds[at(j)] == LineLayout::Kind::Text && styles[at(j)] == styles[at(i)] &&
               selected(j) == sel)
            ++j;
        SelectObject(hdc, fonts.Font(styles[at(i)]));
        DrawText(hdc, layout, i, j, y, fore);
        i = j;
    }

    // The line end's mark after the text.
    if (s.viewEol && !eolMark.empty()) {
        const int x = textLeft + layout.XOf(textEnd);
        const Colour fore = endSelected && s.selForeSet ? s.selFore : def.fore;
        DrawMark(hdc, RECT{x, y, x + eolWidth, y + lh}, eolMark, fore,
                 endSelected ? selBack : back(def.back));
    }
}

void Renderer::DrawText(HDC hdc, const LineLayout& layout, int from, int to, int y,
                        unsigned colour) {
    SetTextColor(hdc, colour);
    const int textLeft = m_view.TextLeft();
    const auto draw = [&](Pos a, Pos b) {
        const std::wstring_view glyphs = layout.Glyphs(a, b);
        ExtTextOutW(hdc, textLeft + layout.XOf(a), y, 0, nullptr, glyphs.data(),
                    static_cast<UINT>(glyphs.size()), nullptr);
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
