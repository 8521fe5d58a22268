// The view of one editor in its window: which rows are visible, how far the text is
// scrolled, where a position stands on the screen, the caret and the scroll bars. Nothing here
// walks the document or a whole long line: a line is laid out only when it is painted or the
// caret or the mouse reaches it, and a long line only in the window of it that is in view.
// The scroll position is a row of a line (VisualRows::Place), so that word wrap needs no
// count of the rows above it; the vertical bar's range is the line count, or with word wrap
// an estimate of the rows refined as lines are measured. With word wrap there is no
// horizontal scrolling; without it the horizontal bar spans the widest line painted so far
// (and what the caret needed), so that it shows only while some line measured is wider than
// the text area: no path measures lines only to find the widest.
#pragma once

#include "core/Document.h"
#include "view/FontSet.h"
#include "view/LineLayout.h"
#include "view/ScrollBars.h"
#include "view/SystemCaret.h"
#include "view/VisualRows.h"
#include "winapi/WinUser.h"

#include <cstdint>

namespace vardel::editor {
class Editor;
}

namespace vardel::view {

class TextView {
public:
    static constexpr int kTextInset = 2;  // pixels between the margins and the text
    static constexpr int kCaretWidth = 2; // pixels
    // Posted to the window when painting found a wider line: the horizontal bar follows
    // after the paint, since showing a bar resizes the window.
    static constexpr UINT kScrollWidthMessage = WM_APP + 0x3F01;
    // The vertical bar counts in units of rows up to this many; beyond, rows are scaled.
    static constexpr long long kMaxBarRange = 1 << 30;

    using Place = VisualRows::Place;

    TextView(HWND hWnd, editor::Editor& editor);
    ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    HWND Window() const { return m_hWnd; }
    editor::Editor& Editor() { return m_editor; }
    FontSet& Fonts();
    VisualRows& Rows() { return m_rows; }

    // --- geometry --------------------------------------------------------------------------
    void Resize(int width, int height);
    int ClientWidth() const { return m_width; }
    int ClientHeight() const { return m_height; }
    doc::Pos TopLine() const { return m_top.line; }
    Place Top() const { return m_top; }
    int XOffset() const { return m_xOffset; }
    int LineHeight();
    int LinesOnScreen();       // whole rows that fit, at least 1
    int MarginsWidth() const;  // the margins' width in pixels
    int TextLeft() const;      // client x of document x 0
    int TextAreaWidth() const; // pixels a wrapped row may fill
    // The layout of a line, around document x (the whole line when it is short).
    const LineLayout& Layout(doc::Pos line, int aroundX = 0);

    // --- positions -------------------------------------------------------------------------
    POINT ClientPointOf(doc::Pos pos);
    int DocumentXOf(doc::Pos pos);
    // The x that Up and Down keep: from the row's start when wrapping, else document x.
    int ColumnXOf(doc::Pos pos);
    doc::Pos PositionFromPoint(int x, int y);
    // The position nearest to the column x (as ColumnXOf measures it) in a row.
    doc::Pos PositionInRow(Place place, int x);

    // --- scrolling -------------------------------------------------------------------------
    void ScrollTo(doc::Pos topLine, int xOffset) { ScrollToRow(Place{topLine, 0}, xOffset); }
    void ScrollToRow(Place top, int xOffset);
    void ScrollRows(long long delta);
    void ScrollToX(int xOffset) { ScrollToRow(m_top, xOffset); }
    // As ScrollToX, but first widens the horizontal extent so that the offset is reachable
    // (a side that has not painted the widest line yet can still follow another).
    void ScrollToXReaching(int xOffset);
    void EnsureCaretVisible();
    void OnScrollBar(ScrollBars::Bar bar, int code);
    Place MaxTop();
    // The horizontal extent: document pixels the bar spans (the widest line measured since
    // the text was emptied or its fonts changed, and what the caret needed).
    int ScrollWidth() const { return m_scrollWidth; }
    // A line of this document width was painted (without word wrap).
    void LinePainted(int width);
    // Takes the widths painted since the last call into the horizontal bar.
    void ApplyPaintedWidth();

    // --- changes ---------------------------------------------------------------------------
    void TextChanged(const doc::Change& change);
    void SelectionChanged();
    // Styles, fonts, margins, zoom or the wrap mode changed: the top row's first character
    // stays at the top, and a caret that was in view stays in view.
    void AppearanceChanged();
    // Only the margins' contents changed (markers): they are painted again, nothing moves.
    void MarginsChanged();

    // --- caret and focus -------------------------------------------------------------------
    void FocusChanged(bool focused);
    bool Focused() const { return m_focused; }
    void UpdateCaret();

    void Paint(HDC hdc, const RECT& area);

    // Bytes read from the document to lay out, measure and draw since the view was made.
    std::uint64_t BytesRead() const { return m_bytesRead + m_rows.BytesRead(); }
    void CountRead(std::size_t bytes) { m_bytesRead += bytes; }

private:
    void InvalidateLines(doc::Pos first, doc::Pos last); // inclusive, clipped to the view
    // The bars' ranges, pages and thumbs from the view of now (not while a thumb is dragged).
    void UpdateScrollBars();
    void UpdateVerticalBar();
    void UpdateHorizontalBar();
    // A bar's notification carried out: rows for the vertical bar, pixels for the horizontal.
    void OnVerticalBar(int code);
    void OnHorizontalBar(int code);
    // The top row for the vertical thumb at `track`, in the range the bar was last given.
    Place PlaceAtThumb(int track);
    void WidenScrollWidth(int documentX);
    int MaxXOffset() const;
    // Forgets the widths measured, when they no longer hold (fonts, zoom or wrap changed, or
    // the text was emptied).
    void ResetScrollWidth();
    // Takes the wrap mode and text width of now; true when the rows were cut again.
    bool SyncWrap();
    bool CaretInView();
    // The top row's first position, kept across a re-wrap.
    doc::Pos TopPosition();
    // Scroll bar units per row for a range of `rows` (below 1 beyond kMaxBarRange).
    double BarScale(long long rows) const;

    HWND m_hWnd;
    editor::Editor& m_editor;
    FontSet m_fonts;
    int m_width = 0;
    int m_height = 0;
    Place m_top;
    int m_xOffset = 0;
    int m_scrollWidth = 0;
    int m_paintedWidth = 0;     // the widest line painted, not yet in m_scrollWidth
    bool m_widthPosted = false; // kScrollWidthMessage is on its way
    unsigned m_widthStyles = 0; // the styles' generation and zoom the widths were measured at
    int m_widthZoom = 0;
    bool m_focused = false;
    // The rows the vertical bar's range was last set for; kept while the thumb is dragged.
    long long m_barRows = 1;
    bool m_thumbTracking = false;
    SystemCaret m_caret;
    // The selection as last painted, to repaint only the lines it leaves or reaches.
    doc::Pos m_paintedSelStart = 0;
    doc::Pos m_paintedSelEnd = 0;
    doc::Pos m_paintedCaretLine = 0;

    VisualRows m_rows;

    // One cached layout: the line the caret or the mouse was last on.
    LineLayout m_layout;
    doc::Pos m_layoutLine = -1;
    unsigned m_textGeneration = 0;
    unsigned m_layoutGeneration = ~0u;
    std::uint64_t m_bytesRead = 0;
};

} // namespace vardel::view
