// The view of one editor in its window: which lines are visible, how far the text is
// scrolled, where a position stands on the screen, the caret and the scroll bars. Nothing here
// walks the document or a whole long line: the vertical range is the line count, lines are
// laid out only when they are painted or the caret stands on them, and a long line only in the
// window of it that is in view.
#pragma once

#include "core/Document.h"
#include "view/FontSet.h"
#include "view/LineLayout.h"
#include "view/ScrollBars.h"
#include "view/SystemCaret.h"
#include "winapi/WinUser.h"

namespace vardel::editor {
class Editor;
}

namespace vardel::view {

class TextView {
public:
    static constexpr int kTextInset = 2;  // pixels between the margins and the text
    static constexpr int kCaretWidth = 2; // pixels
    static constexpr int kMinScrollWidth = 2000;

    TextView(HWND hWnd, editor::Editor& editor);
    ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    HWND Window() const { return m_hWnd; }
    editor::Editor& Editor() { return m_editor; }
    FontSet& Fonts();

    // --- geometry --------------------------------------------------------------------------
    void Resize(int width, int height);
    int ClientWidth() const { return m_width; }
    int ClientHeight() const { return m_height; }
    doc::Pos TopLine() const { return m_topLine; }
    int XOffset() const { return m_xOffset; }
    int LineHeight();
    int LinesOnScreen();      // whole lines that fit, at least 1
    int MarginsWidth() const; // the margins' width in pixels
    int TextLeft() const;     // client x of document x 0
    // The layout of a line, around document x (the whole line when it is short).
    const LineLayout& Layout(doc::Pos line, int aroundX = 0);

    // --- positions -------------------------------------------------------------------------
    POINT ClientPointOf(doc::Pos pos);
    int DocumentXOf(doc::Pos pos);
    doc::Pos PositionFromPoint(int x, int y);
    doc::Pos PositionInLine(doc::Pos line, int documentX);

    // --- scrolling -------------------------------------------------------------------------
    void ScrollTo(doc::Pos topLine, int xOffset);
    void ScrollLines(int delta) { ScrollTo(m_topLine + delta, m_xOffset); }
    void EnsureCaretVisible();
    void OnScrollBar(ScrollBars::Bar bar, int code);
    doc::Pos MaxTopLine();

    // --- changes ---------------------------------------------------------------------------
    void TextChanged(const doc::Change& change);
    void SelectionChanged();
    void AppearanceChanged();

    // --- caret and focus -------------------------------------------------------------------
    void FocusChanged(bool focused);
    bool Focused() const { return m_focused; }
    void UpdateCaret();

    void Paint(HDC hdc, const RECT& area);

private:
    void InvalidateLines(doc::Pos first, doc::Pos last); // inclusive, clipped to the view
    void UpdateScrollBars();
    void WidenScrollWidth(int documentX);

    HWND m_hWnd;
    editor::Editor& m_editor;
    FontSet m_fonts;
    int m_width = 0;
    int m_height = 0;
    doc::Pos m_topLine = 0;
    int m_xOffset = 0;
    int m_scrollWidth = kMinScrollWidth;
    bool m_focused = false;
    SystemCaret m_caret;
    // The selection as last painted, to repaint only the lines it leaves or reaches.
    doc::Pos m_paintedSelStart = 0;
    doc::Pos m_paintedSelEnd = 0;
    doc::Pos m_paintedCaretLine = 0;

    // One cached layout: the line the caret or the mouse was last on.
    LineLayout m_layout;
    doc::Pos m_layoutLine = -1;
    unsigned m_textGeneration = 0;
    unsigned m_layoutGeneration = ~0u;
};

} // namespace vardel::view
