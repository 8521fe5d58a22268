#include "view/TextView.h"

#include "editor/Editor.h"
#include "view/Renderer.h"
#include "view/ScrollBars.h"

#include <algorithm>
#include <cmath>

namespace vardel::view {

using doc::Pos;

TextView::TextView(HWND hWnd, editor::Editor& editor)
    : m_hWnd(hWnd), m_editor(editor), m_caret(hWnd), m_rows(editor, *this) {
    m_fonts.Update(editor.Styles(), editor.Settings().zoom);
    m_widthStyles = editor.Styles().Generation();
    m_widthZoom = editor.Settings().zoom;
}

TextView::~TextView() = default;

FontSet& TextView::Fonts() {
    m_fonts.Update(m_editor.Styles(), m_editor.Settings().zoom);
    return m_fonts;
}

// ---- geometry -------------------------------------------------------------------------------

void TextView::Resize(int width, int height) {
    const Pos topPos = TopPosition();
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    if (SyncWrap())
        m_top = m_rows.PlaceOf(topPos);
    ScrollToRow(m_top, m_xOffset);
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

int TextView::TextAreaWidth() const {
    return std::max(1, m_width - MarginsWidth() - kTextInset - kCaretWidth);
}

bool TextView::SyncWrap() {
    return m_rows.Configure(m_editor.Settings().wrapMode != 0, TextAreaWidth());
}

Pos TextView::TopPosition() {
    return m_rows.RowSpan(m_top).start;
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
        CountRead(m_layout.Bytes().size());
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

int TextView::ColumnXOf(Pos pos) {
    return m_rows.Wrapping() ? m_rows.XInRow(pos) : DocumentXOf(pos);
}

POINT TextView::ClientPointOf(Pos pos) {
    const Place place = m_rows.PlaceOf(pos);
    // Exact for a few screens around the view; further away the rows are estimated.
    const long long rows = m_rows.Distance(m_top, place, 3 * LinesOnScreen());
    POINT pt;
    pt.x = TextLeft() + ColumnXOf(pos);
    pt.y = LineLayout::ClampX(rows * LineHeight());
    return pt;
}

Pos TextView::PositionInRow(Place place, int x) {
    if (m_rows.Wrapping())
        return m_rows.PositionInRow(place, x);
    return Layout(place.line, x).PositionOfX(x);
}

Pos TextView::PositionFromPoint(int x, int y) {
    const int lh = LineHeight();
    const int row = y < 0 ? -1 - (-y - 1) / lh : y / lh;
    return PositionInRow(m_rows.Step(m_top, row),
                         LineLayout::ClampX(static_cast<long long>(x) - TextLeft()));
}

// ---- scrolling ------------------------------------------------------------------------------

TextView::Place TextView::MaxTop() {
    if (!m_rows.Wrapping())
        return Place{std::max(0, m_editor.Document().LineCount() - LinesOnScreen()), 0};
    return m_rows.Step(m_rows.Last(), -(LinesOnScreen() - 1));
}

void TextView::ScrollToRow(Place top, int xOffset) {
    top = m_rows.Clamp(top);
    // Every line holds a row at least: only a top this near the end can be past the last one.
    if (top.line + LinesOnScreen() >= m_editor.Document().LineCount())
        top = std::min(top, MaxTop());
    xOffset = std::clamp(xOffset, 0, MaxXOffset());
    if (top == m_top && xOffset == m_xOffset)
        return;
    m_top = top;
    m_xOffset = xOffset;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateScrollBars();
    UpdateCaret();
}

void TextView::ScrollRows(long long delta) {
    ScrollToRow(m_rows.Step(m_top, delta), m_xOffset);
}

void TextView::EnsureCaretVisible() {
    const Pos caret = m_editor.Caret();
    const Place place = m_rows.PlaceOf(caret);
    const int onScreen = LinesOnScreen();
    Place top = m_top;
    if (place < top)
        top = place;
    else if (m_rows.Distance(top, place, onScreen) >= onScreen)
        top = m_rows.Step(place, -(onScreen - 1));
    int xOffset = 0;
    if (!m_rows.Wrapping()) {
        const int x = DocumentXOf(caret);
        xOffset = m_xOffset;
        const int textWidth = TextAreaWidth();
        if (x < xOffset)
            xOffset = std::max(0, x - textWidth / 3);
        else if (x > xOffset + textWidth)
            xOffset = x - textWidth + textWidth / 3;
        // The bar reaches as far as the caret, and the view that shows it.
        WidenScrollWidth(std::max(x, xOffset > 0 ? xOffset + textWidth : 0));
    }
    ScrollToRow(top, xOffset);
    UpdateCaret();
}

void TextView::WidenScrollWidth(int documentX) {
    documentX = std::min(documentX, LineLayout::kMaxX);
    if (documentX > m_scrollWidth) {
        m_scrollWidth = documentX;
        UpdateScrollBars();
    }
}

void TextView::ScrollToXReaching(int xOffset) {
    if (!m_rows.Wrapping() && xOffset > 0)
        WidenScrollWidth(std::min(xOffset, LineLayout::kMaxX) + TextAreaWidth());
    ScrollToX(xOffset);
}

int TextView::MaxXOffset() const {
    if (m_rows.Wrapping())
        return 0;
    return std::clamp(m_scrollWidth - TextAreaWidth(), 0, LineLayout::kMaxX);
}

void TextView::ResetScrollWidth() {
    m_scrollWidth = 0;
    m_paintedWidth = 0;
    m_widthStyles = m_editor.Styles().Generation();
    m_widthZoom = m_editor.Settings().zoom;
}

void TextView::LinePainted(int width) {
    if (width <= m_scrollWidth || width <= m_paintedWidth)
        return;
    m_paintedWidth = width;
    if (!m_widthPosted)
        m_widthPosted = PostMessageA(m_hWnd, kScrollWidthMessage, 0, 0) != FALSE;
}

void TextView::ApplyPaintedWidth() {
    m_widthPosted = false;
    const int width = m_paintedWidth;
    m_paintedWidth = 0;
    if (!m_rows.Wrapping())
        WidenScrollWidth(width);
}

double TextView::BarScale(long long rows) const {
    return rows > kMaxBarRange ? static_cast<double>(kMaxBarRange) / static_cast<double>(rows)
                               : 1.0;
}

// The bars follow the view; each bar's notification is decoded once (ScrollBars::RequestOf)
// and carried out in the bar's own units: rows for the vertical bar, pixels for the other.

void TextView::UpdateScrollBars() {
    if (m_thumbTracking)
        return; // the range stays what the user drags the thumb along
    UpdateVerticalBar();
    UpdateHorizontalBar();
}

void TextView::UpdateVerticalBar() {
    const int page = LinesOnScreen();
    m_barRows = m_rows.EstimatedRows();
    const double scale = BarScale(m_barRows);
    const auto units = [scale](long long rows) {
        return static_cast<int>(std::llround(static_cast<double>(rows) * scale));
    };
    const int max = std::max(0, units(m_barRows - 1));
    int pos = units(m_rows.EstimatedIndex(m_top));
    // At the end the thumb is at the end, whatever the estimate says of the rows above.
    if (m_rows.Wrapping() && m_top.line + page >= m_editor.Document().LineCount() &&
        m_top >= MaxTop())
        pos = std::max(0, max - page + 1);
    ScrollBars::Set(m_hWnd, ScrollBars::Bar::Vertical, max, page, pos);
}

void TextView::UpdateHorizontalBar() {
    // A range no wider than its page hides the bar.
    if (m_rows.Wrapping())
        ScrollBars::Set(m_hWnd, ScrollBars::Bar::Horizontal, 0, 1, 0);
    else
        ScrollBars::Set(m_hWnd, ScrollBars::Bar::Horizontal, std::max(0, m_scrollWidth - 1),
                        TextAreaWidth(), m_xOffset);
}

void TextView::OnScrollBar(ScrollBars::Bar bar, int code) {
    if (bar == ScrollBars::Bar::Vertical)
        OnVerticalBar(code);
    else
        OnHorizontalBar(code);
}

void TextView::OnVerticalBar(int code) {
    using Kind = ScrollBars::Request::Kind;
    // Only a drag of the thumb keeps the range still; anything else ends one.
    m_thumbTracking = code == SB_THUMBTRACK;
    const ScrollBars::Request request = ScrollBars::RequestOf(code, 1, LinesOnScreen());
    switch (request.kind) {
    case Kind::By:
        ScrollRows(request.by);
        return;
    case Kind::ToStart:
        ScrollToRow(Place{}, m_xOffset);
        return;
    case Kind::ToEnd:
        ScrollToRow(MaxTop(), m_xOffset);
        return;
    case Kind::ToThumb: {
        const int track = ScrollBars::TrackPos(m_hWnd, ScrollBars::Bar::Vertical);
        if (track >= 0)
            ScrollToRow(PlaceAtThumb(track), m_xOffset);
        return;
    }
    case Kind::Ended:
        UpdateScrollBars();
        return;
    case Kind::None:
        return;
    }
}

TextView::Place TextView::PlaceAtThumb(int track) {
    // The thumb's place along the range it was given is a fraction of the rows, which maps to
    // a line (and a row of it) by the estimate of now.
    const double barRows = static_cast<double>(std::max(1LL, m_barRows));
    const double index = std::floor(track / BarScale(m_barRows));
    if (m_rows.Wrapping() && index + LinesOnScreen() >= barRows)
        return MaxTop();
    const double rows = static_cast<double>(m_rows.EstimatedRows());
    return m_rows.PlaceAtIndex(std::llround(index * rows / barRows));
}

void TextView::OnHorizontalBar(int code) {
    using Kind = ScrollBars::Request::Kind;
    const ScrollBars::Request request =
        ScrollBars::RequestOf(code, Fonts().CellWidth() * 4, std::max(1, TextAreaWidth() * 3 / 4));
    long long target = m_xOffset;
    switch (request.kind) {
    case Kind::By:
        target += request.by;
        break;
    case Kind::ToStart:
        target = 0;
        break;
    case Kind::ToEnd:
        target = MaxXOffset();
        break;
    case Kind::ToThumb: {
        const int track = ScrollBars::TrackPos(m_hWnd, ScrollBars::Bar::Horizontal);
        if (track >= 0)
            target = track;
        break;
    }
    case Kind::Ended:
    case Kind::None:
        return;
    }
    ScrollToX(static_cast<int>(std::clamp<long long>(target, 0, 0x7FFFFFFF)));
}

// ---- changes --------------------------------------------------------------------------------

void TextView::InvalidateLines(Pos first, Pos last) {
    const Pos top = m_top.line;
    const int onScreen = LinesOnScreen() + 1; // the partly visible row included
    if (last < top || first > top + onScreen || first > last)
        return;
    const int lh = LineHeight();
    const auto yOf = [&](Pos line) {
        if (line <= top)
            return 0LL;
        return std::min<long long>(m_rows.Distance(m_top, Place{line, 0}, onScreen), onScreen) * lh;
    };
    const long long y0 = yOf(first);
    const long long y1 = last + 1 >= m_editor.Document().LineCount() ? m_height : yOf(last + 1);
    if (y0 >= m_height || y1 <= y0)
        return;
    RECT rc{0, static_cast<LONG>(y0), m_width,
            static_cast<LONG>(std::min<long long>(y1, m_height))};
    InvalidateRect(m_hWnd, &rc, FALSE);
}

void TextView::TextChanged(const doc::Change& change) {
    ++m_textGeneration;
    const doc::Document& d = m_editor.Document();
    const Pos line = d.LineFromPosition(change.position);
    const int rowsBefore = m_rows.KnownCount(line);
    m_rows.TextChanged(change);
    if (d.Length() == 0 && m_scrollWidth > 0) {
        // No line is left of those measured (a new text is coming, as a load does).
        ResetScrollWidth();
        m_xOffset = 0;
        InvalidateRect(m_hWnd, nullptr, FALSE);
        UpdateScrollBars();
    }
    // A line in view whose rows came or went moves the rows below it.
    const bool inView = line >= m_top.line && line <= m_top.line + LinesOnScreen();
    const bool sameRows = !m_rows.Wrapping() || !inView || rowsBefore == m_rows.Count(line);
    // A replacement may span lines without changing their number.
    const Pos lastLine = change.kind == doc::ChangeKind::Replace
                             ? d.LineFromPosition(change.position + change.length)
                             : line;
    if (change.linesAdded == 0 && sameRows && lastLine == line) {
        InvalidateLines(line, line);
        return;
    }
    InvalidateLines(line, d.LineCount() - 1);
    // Keep the top row in the document.
    m_top = m_rows.Clamp(m_top);
    if (m_top.line + LinesOnScreen() >= d.LineCount())
        m_top = std::min(m_top, MaxTop());
    UpdateScrollBars();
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

bool TextView::CaretInView() {
    const Place place = m_rows.PlaceOf(m_editor.Caret());
    const long long rows = m_rows.Distance(m_top, place, LinesOnScreen());
    return rows >= 0 && rows < LinesOnScreen();
}

void TextView::MarginsChanged() {
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    rc.right = std::min<LONG>(rc.right, MarginsWidth());
    InvalidateRect(m_hWnd, &rc, FALSE);
}

void TextView::AppearanceChanged() {
    ++m_textGeneration;
    // Where the top and the caret stood, in the rows as they were.
    const bool caretWasInView = CaretInView();
    const Pos topPos = TopPosition();
    Fonts();
    m_rows.Forget();
    const bool wrapped = m_rows.Wrapping();
    SyncWrap();
    // Widths measured in other fonts, or in another mode, no longer hold.
    if (m_widthStyles != m_editor.Styles().Generation() ||
        m_widthZoom != m_editor.Settings().zoom || wrapped != m_rows.Wrapping())
        ResetScrollWidth();
    m_top = m_rows.PlaceOf(topPos);
    ScrollToRow(m_top, m_xOffset);
    UpdateScrollBars();
    if (m_caret.Exists())
        m_caret.Create(kCaretWidth, LineHeight()); // the line height may have changed
    if (caretWasInView)
        EnsureCaretVisible();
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
    const Place place = m_rows.PlaceOf(m_editor.Caret());
    const long long rows = m_rows.Distance(m_top, place, LinesOnScreen() + 1);
    if (rows < 0 || rows > LinesOnScreen()) {
        m_caret.MoveTo(-100, -100); // out of view
        return;
    }
    POINT pt = ClientPointOf(m_editor.Caret());
    if (m_rows.Wrapping()) // after spaces that hang past the edge: at the edge
        pt.x = std::min<LONG>(pt.x, std::max(MarginsWidth(), m_width - kCaretWidth));
    m_caret.MoveTo(pt.x < MarginsWidth() ? -100 : pt.x, pt.y);
}

void TextView::Paint(HDC hdc, const RECT& area) {
    Renderer(*this).Paint(hdc, area);
}

} // namespace vardel::view
