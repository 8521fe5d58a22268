#include "view/TextView.h"

#include "editor/Editor.h"
#include "view/Renderer.h"
#include "view/ScrollBars.h"

#include <algorithm>

namespace vardel::view {

using doc::Pos;

TextView::TextView(HWND hWnd, editor::Editor& editor)
    : m_hWnd(hWnd), m_editor(editor), m_caret(hWnd) {
    m_fonts.Update(editor.Styles(), editor.Settings().zoom);
}

TextView::~TextView() = default;

FontSet& TextView::Fonts() {
    m_fonts.Update(m_editor.Styles(), m_editor.Settings().zoom);
    return m_fonts;
}

// ---- geometry -------------------------------------------------------------------------------

void TextView::Resize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    ScrollTo(m_topLine, m_xOffset);
    UpdateScrollBars();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

int TextView::LineHeight() {
    return Fonts().LineHeight();
}

int TextView::LinesOnScreen() {
    return std::max(1, m_height / std::max(1, LineHeight()));
}

int TextView::MarginsWidth() const {
    return m_editor.Settings().TotalMarginWidth();
}

int TextView::TextLeft() const {
    return MarginsWidth() + kTextInset - m_xOffset;
}

const LineLayout& TextView::Layout(Pos line, int aroundX) {
    const doc::Document& d = m_editor.Document();
    line = std::clamp(line, 0, d.LineCount() - 1);
    const int span = std::max(m_width, 200);
    bool valid = m_layoutLine == line && m_layoutGeneration == m_textGeneration;
    if (valid && m_layout.CellMode()) {
        // A long line's window must cover the x asked about.
        const int left = m_layout.XOf(m_layout.WindowStart());
        const int right = m_layout.XOf(m_layout.WindowEnd());
        valid = aroundX >= left && aroundX <= right;
    }
    if (!valid) {
        m_layout.Build(m_editor, Fonts(), line,
                       LineLayout::ClampX(static_cast<long long>(aroundX) - span),
                       LineLayout::ClampX(static_cast<long long>(aroundX) + span),
                       LineLayout::Purpose::Positions);
        m_layoutLine = line;
        m_layoutGeneration = m_textGeneration;
    }
    return m_layout;
}

// ---- positions ------------------------------------------------------------------------------

int TextView::DocumentXOf(Pos pos) {
    const doc::Document& d = m_editor.Document();
    const Pos line = d.LineFromPosition(pos);
    // In cell mode the x is arithmetic; Layout only needs to know where to look.
    const Pos start = d.LineStart(line);
    const int guess = LineLayout::ClampX(static_cast<long long>(pos - start) * Fonts().CellWidth());
    return Layout(line, guess).XOf(pos);
}

POINT TextView::ClientPointOf(Pos pos) {
    const Pos line = m_editor.Document().LineFromPosition(pos);
    POINT pt;
    pt.x = TextLeft() + DocumentXOf(pos);
    pt.y = LineLayout::ClampX(static_cast<long long>(line - m_topLine) * LineHeight());
    return pt;
}

Pos TextView::PositionInLine(Pos line, int documentX) {
    return Layout(line, documentX).PositionOfX(documentX);
}

Pos TextView::PositionFromPoint(int x, int y) {
    const doc::Document& d = m_editor.Document();
    const int lh = LineHeight();
    const int row = y < 0 ? -1 - (-y - 1) / lh : y / lh;
    const long long line =
        std::clamp<long long>(static_cast<long long>(m_topLine) + row, 0, d.LineCount() - 1);
    return PositionInLine(static_cast<Pos>(line),
                          LineLayout::ClampX(static_cast<long long>(x) - TextLeft()));
}

// ---- scrolling ------------------------------------------------------------------------------

Pos TextView::MaxTopLine() {
    return std::max(0, m_editor.Document().LineCount() - LinesOnScreen());
}

void TextView::ScrollTo(Pos topLine, int xOffset) {
    topLine = std::clamp(topLine, 0, MaxTopLine());
    xOffset = std::clamp(xOffset, 0, std::min(LineLayout::kMaxX, std::max(0, m_scrollWidth)));
    if (topLine == m_topLine && xOffset == m_xOffset)
        return;
    m_topLine = topLine;
    m_xOffset = xOffset;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateScrollBars();
    UpdateCaret();
}

void TextView::EnsureCaretVisible() {
    const doc::Document& d = m_editor.Document();
    const Pos caret = m_editor.Caret();
    const Pos line = d.LineFromPosition(caret);
    const int onScreen = LinesOnScreen();
    Pos top = m_topLine;
    if (line < top)
        top = line;
    else if (line >= top + onScreen)
        top = line - onScreen + 1;
    const int x = DocumentXOf(caret);
    WidenScrollWidth(x + m_width);
    int xOffset = m_xOffset;
    const int textWidth = std::max(1, m_width - MarginsWidth() - kTextInset - kCaretWidth);
    if (x < xOffset)
        xOffset = std::max(0, x - textWidth / 3);
    else if (x > xOffset + textWidth)
        xOffset = x - textWidth + textWidth / 3;
    ScrollTo(top, xOffset);
    UpdateCaret();
}

void TextView::WidenScrollWidth(int documentX) {
    if (documentX > m_scrollWidth) {
        m_scrollWidth = documentX;
        UpdateScrollBars();
    }
}

void TextView::UpdateScrollBars() {
    ScrollBars::Set(m_hWnd, ScrollBars::Bar::Vertical,
                    std::max(0, m_editor.Document().LineCount() - 1), LinesOnScreen(), m_topLine);
    ScrollBars::Set(m_hWnd, ScrollBars::Bar::Horizontal, m_scrollWidth,
                    std::max(1, m_width - MarginsWidth()), m_xOffset);
}

void TextView::OnScrollBar(ScrollBars::Bar bar, int code) {
    const bool vertical = bar == ScrollBars::Bar::Vertical;
    const int page = vertical ? LinesOnScreen() : std::max(1, (m_width - MarginsWidth()) * 3 / 4);
    const int line = vertical ? 1 : Fonts().CellWidth() * 4;
    const long long current = vertical ? m_topLine : m_xOffset;
    long long target = current;
    switch (code) {
    case SB_LINEUP:
        target -= line;
        break;
    case SB_LINEDOWN:
        target += line;
        break;
    case SB_PAGEUP:
        target -= page;
        break;
    case SB_PAGEDOWN:
        target += page;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = vertical ? MaxTopLine() : m_scrollWidth;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        const int track = ScrollBars::TrackPos(m_hWnd, vertical ? ScrollBars::Bar::Vertical
                                                                : ScrollBars::Bar::Horizontal);
        if (track >= 0)
            target = track;
        break;
    }
    default:
        return;
    }
    target = std::clamp<long long>(target, 0, 0x7FFFFFFF);
    if (vertical)
        ScrollTo(static_cast<Pos>(target), m_xOffset);
    else
        ScrollTo(m_topLine, static_cast<int>(target));
}

// ---- changes --------------------------------------------------------------------------------

void TextView::InvalidateLines(Pos first, Pos last) {
    const Pos top = m_topLine;
    const Pos bottom = m_topLine + LinesOnScreen(); // the partly visible line included
    first = std::max(first, top);
    last = std::min(last, bottom);
    if (first > last)
        return;
    const int lh = LineHeight();
    RECT rc{0, (first - top) * lh, m_width, (last - top + 1) * lh};
    InvalidateRect(m_hWnd, &rc, FALSE);
}

void TextView::TextChanged(const doc::Change& change) {
    ++m_textGeneration;
    const doc::Document& d = m_editor.Document();
    const Pos line = d.LineFromPosition(change.position);
    if (change.linesAdded == 0) {
        InvalidateLines(line, line);
    } else {
        InvalidateLines(line, m_topLine + LinesOnScreen());
        // Keep the top line in the document.
        if (m_topLine > MaxTopLine())
            m_topLine = MaxTopLine();
        UpdateScrollBars();
    }
}

void TextView::SelectionChanged() {
    const doc::Document& d = m_editor.Document();
    const Pos oldFirst = d.LineFromPosition(m_paintedSelStart);
    const Pos oldLast = d.LineFromPosition(m_paintedSelEnd);
    const Pos newFirst = d.LineFromPosition(m_editor.SelectionStart());
    const Pos newLast = d.LineFromPosition(m_editor.SelectionEnd());
    if (m_paintedSelStart != m_paintedSelEnd)
        InvalidateLines(oldFirst, oldLast);
    if (!m_editor.SelectionEmpty())
        InvalidateLines(newFirst, newLast);
    m_paintedSelStart = m_editor.SelectionStart();
    m_paintedSelEnd = m_editor.SelectionEnd();
    // The tint of the caret's line moves with it.
    const Pos caretLine = d.LineFromPosition(m_editor.Caret());
    if (m_editor.Settings().caretLineVisible && caretLine != m_paintedCaretLine) {
        InvalidateLines(m_paintedCaretLine, m_paintedCaretLine);
        InvalidateLines(caretLine, caretLine);
    }
    m_paintedCaretLine = caretLine;
    UpdateCaret();
}

void TextView::AppearanceChanged() {
    ++m_textGeneration;
    Fonts();
    ScrollTo(m_topLine, m_xOffset);
    UpdateScrollBars();
    if (m_caret.Exists())
        m_caret.Create(kCaretWidth, LineHeight()); // the line height may have changed
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// ---- caret ----------------------------------------------------------------------------------

void TextView::FocusChanged(bool focused) {
    m_focused = focused;
    if (focused) {
        m_caret.Create(kCaretWidth, LineHeight());
        UpdateCaret();
    } else {
        m_caret.Destroy();
    }
}

void TextView::UpdateCaret() {
    if (!m_caret.Exists())
        return;
    const doc::Document& d = m_editor.Document();
    const Pos line = d.LineFromPosition(m_editor.Caret());
    if (line < m_topLine || line > m_topLine + LinesOnScreen()) {
        m_caret.MoveTo(-100, -100); // out of view
        return;
    }
    const POINT pt = ClientPointOf(m_editor.Caret());
    m_caret.MoveTo(pt.x < MarginsWidth() ? -100 : pt.x, pt.y);
}

void TextView::Paint(HDC hdc, const RECT& area) {
    Renderer(*this).Paint(hdc, area);
}

} // namespace vardel::view
