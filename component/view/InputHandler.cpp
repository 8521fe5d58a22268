#include "view/InputHandler.h"

#include "view/CodePageText.h"
#include "view/KeyBindings.h"
#include "view/TextView.h"
#include "winapi/WinBase.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vardel::view {

using doc::Pos;
using editor::Extend;

namespace {
bool Down(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}
} // namespace

InputHandler::InputHandler(TextView& view, editor::Editor& editor)
    : m_view(view), m_editor(editor) {}

// ---- keys -----------------------------------------------------------------------------------

void InputHandler::MoveVertically(int rows, Extend extend) {
    if (m_editor.DesiredX() < 0)
        m_editor.SetDesiredX(m_view.ColumnXOf(m_editor.Caret()));
    const int x = m_editor.DesiredX();
    VisualRows& visual = m_view.Rows();
    const VisualRows::Place from = visual.PlaceOf(m_editor.Caret());
    const VisualRows::Place target = visual.Step(from, rows);
    Pos pos;
    if (target == from && rows < 0)
        pos = 0; // up on the first row: to the start
    else if (target == from && rows > 0)
        pos = m_editor.Document().Length(); // down on the last row: to the end
    else
        pos = m_view.PositionInRow(target, x);
    m_editor.MoveCaret(pos, extend);
    m_editor.SetDesiredX(x); // kept across the move
}

Pos InputHandler::HomeTarget(Pos caret) {
    const doc::Document& d = m_editor.Document();
    VisualRows& visual = m_view.Rows();
    if (!visual.Wrapping())
        return d.LineStart(d.LineFromPosition(caret));
    // The row's start; pressed there again, the line's.
    const VisualRows::Place place = visual.PlaceOf(caret);
    const Pos start = visual.RowSpan(place).start;
    return caret == start ? d.LineStart(place.line) : start;
}

Pos InputHandler::EndTarget(Pos caret) {
    const doc::Document& d = m_editor.Document();
    VisualRows& visual = m_view.Rows();
    if (!visual.Wrapping())
        return d.LineEndPosition(d.LineFromPosition(caret));
    // The row's end; pressed there again, the line's.
    const VisualRows::Place place = visual.PlaceOf(caret);
    const Pos end = visual.RowEndCaret(place);
    return caret == end ? d.LineEndPosition(place.line) : end;
}

bool InputHandler::KeyDown(int vk) {
    const bool shift = Down(VK_SHIFT);
    const std::optional<KeyCommand> command = FindKeyCommand(vk, Down(VK_CONTROL), shift);
    if (!command)
        return false;
    if (!RunEditCommand(*command))
        RunMoveCommand(*command, shift ? Extend::Select : Extend::Move);
    return true;
}

bool InputHandler::RunEditCommand(KeyCommand command) {
    switch (command) {
    case KeyCommand::Undo:
        m_editor.Undo();
        return true;
    case KeyCommand::Redo:
        m_editor.Redo();
        return true;
    case KeyCommand::Cut:
        m_editor.Cut();
        return true;
    case KeyCommand::Copy:
        m_editor.Copy();
        return true;
    case KeyCommand::Paste:
        m_editor.Paste();
        return true;
    case KeyCommand::SelectAll:
        m_editor.SelectAll();
        return true;
    case KeyCommand::ZoomIn:
        m_editor.SetZoom(m_editor.Settings().zoom + 1);
        return true;
    case KeyCommand::ZoomOut:
        m_editor.SetZoom(m_editor.Settings().zoom - 1);
        return true;
    case KeyCommand::ZoomReset:
        m_editor.SetZoom(0);
        return true;
    case KeyCommand::DeleteBack:
        m_editor.DeleteBack();
        return true;
    case KeyCommand::DeleteForward:
        m_editor.DeleteForward();
        return true;
    case KeyCommand::NewLine:
        m_editor.ReplaceSelection("\n");
        return true;
    case KeyCommand::Tab:
        m_editor.ReplaceSelection("\t", editor::Editor::Merge::Typing);
        return true;
    case KeyCommand::Cancel:
        CancelMode();
        return true;
    case KeyCommand::Nothing:
        return true;
    default:
        return false;
    }
}

void InputHandler::RunMoveCommand(KeyCommand command, Extend extend) {
    const auto nav = m_editor.Navigation();
    const Pos caret = m_editor.Caret();
    const bool collapse = extend == Extend::Move && !m_editor.SelectionEmpty();
    switch (command) {
    case KeyCommand::CharLeft:
        m_editor.MoveCaret(collapse ? m_editor.SelectionStart() : nav.CharBefore(caret), extend);
        return;
    case KeyCommand::CharRight:
        m_editor.MoveCaret(collapse ? m_editor.SelectionEnd() : nav.CharAfter(caret), extend);
        return;
    case KeyCommand::WordLeft:
        m_editor.MoveCaret(nav.WordStartBefore(caret), extend);
        return;
    case KeyCommand::WordRight:
        m_editor.MoveCaret(nav.WordStartAfter(caret), extend);
        return;
    case KeyCommand::RowUp:
    case KeyCommand::RowDown:
        MoveVertically(command == KeyCommand::RowUp ? -1 : 1, extend);
        return;
    case KeyCommand::ScrollUp:
    case KeyCommand::ScrollDown:
        m_view.ScrollRows(command == KeyCommand::ScrollUp ? -1 : 1);
        return;
    case KeyCommand::PageUp:
    case KeyCommand::PageDown: {
        const int page = std::max(1, m_view.LinesOnScreen() - 1);
        const int delta = command == KeyCommand::PageUp ? -page : page;
        m_view.ScrollRows(delta);
        MoveVertically(delta, extend);
        return;
    }
    case KeyCommand::Home:
        m_editor.MoveCaret(HomeTarget(caret), extend);
        return;
    case KeyCommand::End:
        m_editor.MoveCaret(EndTarget(caret), extend);
        return;
    case KeyCommand::DocumentStart:
        m_editor.MoveCaret(0, extend);
        return;
    case KeyCommand::DocumentEnd:
        m_editor.MoveCaret(m_editor.Document().Length(), extend);
        return;
    default:
        return;
    }
}

void InputHandler::Text(std::string_view utf8) {
    if (utf8.empty())
        return;
    // Control characters arrive as keys; text from the input method is inserted as it is.
    std::string text;
    text.reserve(utf8.size());
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            text.push_back(c);
    if (text.empty())
        return;
    // Characters are written in the encoding of the line they go into, or on a line of ASCII
    // only in the document's, so that the file stays in the encoding its programs read.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; }) &&
        m_editor.InsertEncoding(m_editor.SelectionStart()) == editor::Encoding::Gb18030)
        text = Gb18030FromUtf8(text);
    const DWORD now = GetTickCount();
    if (m_lastTyping && now - m_lastTyping > kTypingPauseMs)
        m_editor.BreakTyping();
    m_lastTyping = now;
    m_editor.ReplaceSelection(text, editor::Editor::Merge::Typing);
}

// ---- mouse ----------------------------------------------------------------------------------

void InputHandler::ButtonDown(int x, int y, WPARAM keys) {
    SetFocus(m_view.Window());
    if (x < m_view.MarginsWidth()) {
        SelectLineAt(y, keys);
        return;
    }
    const Pos pos = m_view.PositionFromPoint(x, y);
    const Extend extend = (keys & MK_SHIFT) ? Extend::Select : Extend::Move;
    m_editor.MoveCaret(pos, extend);
    m_editor.ChooseCaretX();
    m_dragging = true;
    m_wordDrag = false;
    m_lastMouse = POINT{x, y};
    SetCapture(m_view.Window());
}

void InputHandler::SelectLineAt(int y, WPARAM keys) {
    // A click in the margins selects the line beside it with its line end; Shift+click extends
    // the selection to that line's end.
    const doc::Document& d = m_editor.Document();
    const Pos line = d.LineFromPosition(m_view.PositionFromPoint(m_view.MarginsWidth(), y));
    const Pos start = d.LineStart(line);
    const Pos end = d.LineStart(line + 1);
    if (keys & MK_SHIFT) {
        const Pos anchor = m_editor.Anchor();
        m_editor.SetSelection(anchor, end > anchor ? end : start);
    } else {
        m_editor.SetSelection(start, end);
    }
    m_editor.ChooseCaretX();
}

void InputHandler::DoubleClick(int x, int y) {
    if (x < m_view.MarginsWidth())
        return; // the first click selected the line already
    const Pos pos = m_view.PositionFromPoint(x, y);
    Pos start = pos;
    Pos end = pos;
    m_editor.Navigation().WordAround(pos, &start, &end);
    m_editor.SetSelection(start, end);
    m_wordDrag = true;
    m_wordAnchorStart = start;
    m_wordAnchorEnd = end;
    m_dragging = true;
    SetCapture(m_view.Window());
}

void InputHandler::DragTo(int x, int y) {
    const Pos pos = m_view.PositionFromPoint(x, y);
    if (!m_wordDrag) {
        m_editor.MoveCaret(pos, Extend::Select);
        return;
    }
    Pos start = pos;
    Pos end = pos;
    m_editor.Navigation().WordAround(pos, &start, &end);
    if (pos < m_wordAnchorStart)
        m_editor.SetSelection(m_wordAnchorEnd, start);
    else
        m_editor.SetSelection(m_wordAnchorStart, std::max(end, m_wordAnchorEnd));
}

void InputHandler::MouseMove(int x, int y, WPARAM keys) {
    if (!m_dragging)
        return;
    if (!(keys & MK_LBUTTON)) {
        CancelMode();
        return;
    }
    m_lastMouse = POINT{x, y};
    DragTo(x, y);
    const bool outside = y < 0 || y >= m_view.ClientHeight() || x < m_view.MarginsWidth() ||
                         x >= m_view.ClientWidth();
    if (outside)
        StartAutoScroll();
    else
        StopAutoScroll();
}

void InputHandler::Timer(UINT_PTR id) {
    if (id != kAutoScrollTimer)
        return;
    if (!m_dragging) {
        StopAutoScroll();
        return;
    }
    // Scroll towards the mouse, a line (or a few cells) a tick, and extend the selection.
    const POINT p = m_lastMouse;
    if (p.y < 0)
        m_view.ScrollRows(-1);
    else if (p.y >= m_view.ClientHeight())
        m_view.ScrollRows(1);
    const int step = m_view.Fonts().CellWidth() * 4;
    if (p.x < m_view.MarginsWidth())
        m_view.ScrollToX(m_view.XOffset() - step);
    else if (p.x >= m_view.ClientWidth())
        m_view.ScrollToX(m_view.XOffset() + step);
    DragTo(p.x, p.y);
}

void InputHandler::ButtonUp(int x, int y) {
    if (!m_dragging)
        return;
    DragTo(x, y);
    CancelMode();
}

void InputHandler::CancelMode() {
    const bool wasDragging = m_dragging;
    m_dragging = false;
    m_wordDrag = false;
    StopAutoScroll();
    if (wasDragging && GetCapture() == m_view.Window())
        ReleaseCapture();
}

void InputHandler::CaptureLost() {
    m_dragging = false;
    m_wordDrag = false;
    StopAutoScroll();
}

// The timer runs only while the mouse is outside during a drag; moves do not restart it.
void InputHandler::StartAutoScroll() {
    if (!m_autoScrolling)
        m_autoScrolling = SetTimer(m_view.Window(), kAutoScrollTimer, kAutoScrollMs, nullptr) != 0;
}

void InputHandler::StopAutoScroll() {
    if (m_autoScrolling)
        KillTimer(m_view.Window(), kAutoScrollTimer);
    m_autoScrolling = false;
}

void InputHandler::Wheel(int delta, WPARAM keys) {
    if (keys & MK_CONTROL) {
        // Ctrl+wheel zooms: a point a notch, away from the user zooming in.
        m_zoomRemainder += delta;
        const int notches = m_zoomRemainder / WHEEL_DELTA;
        m_zoomRemainder -= notches * WHEEL_DELTA;
        if (notches)
            m_editor.SetZoom(m_editor.Settings().zoom + notches);
        return;
    }
    UINT linesPerNotch = 3;
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / WHEEL_DELTA;
    m_wheelRemainder -= notches * WHEEL_DELTA;
    if (notches)
        m_view.ScrollRows(-notches * static_cast<int>(linesPerNotch));
}

} // namespace vardel::view
