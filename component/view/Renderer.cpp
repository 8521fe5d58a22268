#include "view/Renderer.h"

#include "editor/Editor.h"
#include "view/LineLayout.h"
#include "view/TextView.h"

#include <algorithm>

namespace vardel::view {

using doc::Pos;

namespace {

// Fills a rectangle with a colour through a brush that lives for the call.
void Fill(HDC hdc, const RECT& rc, COLORREF colour) {
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

bool IsControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

constexpr COLORREF kDefaultSelectionBack = 0xC0C0C0;

} // namespace

void Renderer::Paint(HDC hdc, const RECT& area) {
    editor::Editor& ed = m_view.Editor();
    const doc::Document& d = ed.Document();
    const editor::Style def = ed.Styles().Get(0);
    const int lh = std::max(1, m_view.LineHeight());
    const int width = m_view.ClientWidth();

    SelectObject(hdc, m_view.Fonts().Font(0));
    SetBkMode(hdc, TRANSPARENT);

    const Pos firstRow = std::max(0, static_cast<int>(area.top) / lh);
    const Pos lastRow = std::max(firstRow, (static_cast<int>(area.bottom) - 1) / lh);
    const Pos lineCount = d.LineCount();
    const int left = m_view.MarginsWidth();
    const int docLeft = m_view.XOffset() - TextView::kTextInset;
    LineLayout layout;
    for (Pos row = firstRow; row <= lastRow; ++row) {
        const int y = row * lh;
        const long long line = static_cast<long long>(m_view.TopLine()) + row;
        RECT rc{left, y, width, y + lh};
        Fill(hdc, rc, def.back);
        if (line >= lineCount)
            continue;
        layout.Build(d, m_view.Fonts(), static_cast<Pos>(line), docLeft, docLeft + width);
        PaintLine(hdc, layout, y, lh);
    }

    // Margins last, over anything that scrolled under them: blank, in the line-number style's
    // background.
    const editor::Style numbers = ed.Styles().Get(editor::StyleTable::kLineNumber);
    Fill(hdc, RECT{0, area.top, left, area.bottom}, numbers.back);
    // The gap between the margins and the text belongs to the text.
    Fill(hdc, RECT{left, area.top, std::min(width, left + TextView::kTextInset), area.bottom},
         def.back);
}

void Renderer::PaintLine(HDC hdc, const LineLayout& layout, int y, int lh) {
    editor::Editor& ed = m_view.Editor();
    const editor::ViewSettings& s = ed.Settings();
    const editor::Style def = ed.Styles().Get(0);
    const int textLeft = m_view.TextLeft();

    // Selection background.
    const Pos selStart = ed.SelectionStart();
    const Pos selEnd = ed.SelectionEnd();
    const Pos lineStart = layout.LineStart();
    const Pos textEnd = layout.TextEnd();
    const bool endSelected = selStart <= textEnd && selEnd > textEnd;
    const Pos from = std::clamp(selStart, lineStart, textEnd);
    const Pos to = std::clamp(selEnd, lineStart, textEnd);
    const COLORREF selBack = s.selBackSet ? s.selBack : kDefaultSelectionBack;
    if (to > from || endSelected) {
        int x0 = textLeft + layout.XOf(from);
        int x1 = textLeft + layout.XOf(to);
        if (endSelected)
            x1 += m_view.Fonts().SpaceWidth(); // the line end, shown as a space's width
        Fill(hdc, RECT{std::max(x0, m_view.MarginsWidth()), y, x1, y + lh}, selBack);
    }

    // Text: the window's bytes in runs, cut at the selection's ends and at control bytes.
    const Pos w0 = layout.WindowStart();
    const Pos w1 = layout.WindowEnd();
    const std::string& bytes = layout.Bytes();
    const COLORREF selFore = s.selForeSet ? s.selFore : def.fore;
    Pos i = w0;
    while (i < w1) {
        if (IsControl(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i - w0)]))) {
            ++i;
            continue;
        }
        Pos j = i;
        while (j < w1 &&
               !IsControl(static_cast<unsigned char>(bytes[static_cast<std::size_t>(j - w0)])))
            ++j;
        // [i, j) is printable; split at the selection.
        Pos cuts[4] = {i, std::clamp(from, i, j), std::clamp(to, i, j), j};
        for (int k = 0; k < 3; ++k) {
            if (cuts[k + 1] <= cuts[k])
                continue;
            const bool selected = cuts[k] >= from && cuts[k + 1] <= to && to > from;
            DrawText(hdc, layout, cuts[k], cuts[k + 1], y, selected ? selFore : def.fore);
        }
        i = j;
    }
}

void Renderer::DrawText(HDC hdc, const LineLayout& layout, int from, int to, int y,
                        unsigned colour) {
    SetTextColor(hdc, colour);
    const std::string& bytes = layout.Bytes();
    const Pos w0 = layout.WindowStart();
    const int textLeft = m_view.TextLeft();
    if (!layout.CellMode()) {
        ExtTextOutA(hdc, textLeft + layout.XOf(from), y, 0, nullptr, bytes.data() + (from - w0),
                    static_cast<UINT>(to - from), nullptr);
        return;
    }
    // A long line: ASCII runs fill their cells exactly in a fixed-pitch font; any other
    // character is drawn alone at its first cell.
    Pos i = from;
    while (i < to) {
        Pos j = i;
        while (j < to && static_cast<unsigned char>(bytes[static_cast<std::size_t>(j - w0)]) < 0x80)
            ++j;
        if (j > i) {
            ExtTextOutA(hdc, textLeft + layout.XOf(i), y, 0, nullptr, bytes.data() + (i - w0),
                        static_cast<UINT>(j - i), nullptr);
            i = j;
            continue;
        }
        j = i + 1;
        while (j < to &&
               (static_cast<unsigned char>(bytes[static_cast<std::size_t>(j - w0)]) & 0xC0) == 0x80)
            ++j;
        ExtTextOutA(hdc, textLeft + layout.XOf(i), y, 0, nullptr, bytes.data() + (i - w0),
                    static_cast<UINT>(j - i), nullptr);
        i = j;
    }
}

} // namespace vardel::view
