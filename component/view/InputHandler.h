// Keys, typed text, the mouse and the wheel of one editor window, turned into editing
// operations and caret moves. Keys run the commands their bindings name (KeyBindings.h); Ctrl
// with the wheel zooms. A click in the margins selects
// a line. A drag that leaves the window scrolls on a timer while the mouse stays outside.
#pragma once

#include "core/Document.h"
#include "editor/Editor.h"
#include "view/KeyBindings.h"
#include "winapi/WinUser.h"

#include <string_view>

namespace vardel::view {

class TextView;

class InputHandler {
public:
    static constexpr UINT_PTR kAutoScrollTimer = 1;
    static constexpr UINT kAutoScrollMs = 50;
    // A pause in typing longer than this starts a new undo step.
    static constexpr DWORD kTypingPauseMs = 2000;

    InputHandler(TextView& view, editor::Editor& editor);

    // Each answers whether it used the message.
    bool KeyDown(int virtualKey);
    void Text(std::string_view utf8);
    void ButtonDown(int x, int y, WPARAM keys);
    void DoubleClick(int x, int y);
    void MouseMove(int x, int y, WPARAM keys);
    void ButtonUp(int x, int y);
    void Wheel(int delta, WPARAM keys);
    void Timer(UINT_PTR id);
    void CaptureLost();
    // Ends a drag selection (SCI_CANCEL, loss of capture).
    void CancelMode();
    bool Dragging() const { return m_dragging; }

private:
    // The commands of the key table (KeyBindings.h): those that edit, zoom or cancel, answering
    // false for a caret move or scroll, which RunMoveCommand runs.
    bool RunEditCommand(KeyCommand command);
    void RunMoveCommand(KeyCommand command, editor::Extend extend);
    // Up and Down by rows (lines, or the rows of wrapped lines), keeping the caret's column x.
    void MoveVertically(int rows, editor::Extend extend);
    // Home and End: the line's start and end, or with word wrap the row's, and the line's on a
    // second press.
    doc::Pos HomeTarget(doc::Pos caret);
    doc::Pos EndTarget(doc::Pos caret);
    void DragTo(int x, int y);
    void SelectLineAt(int y, WPARAM keys);
    void StartAutoScroll();
    void StopAutoScroll();

    TextView& m_view;
    editor::Editor& m_editor;
    bool m_dragging = false;
    bool m_autoScrolling = false;
    bool m_wordDrag = false; // a drag that began with a double click extends by words
    doc::Pos m_wordAnchorStart = 0;
    doc::Pos m_wordAnchorEnd = 0;
    POINT m_lastMouse{};
    DWORD m_lastTyping = 0;
    int m_wheelRemainder = 0;
    int m_zoomRemainder = 0;
};

} // namespace vardel::view
