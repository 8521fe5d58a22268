// Internal to the platform: services shared by the window manager's sources.
#pragma once

#include "qt/Window.h"

class QEvent;
class QPainter;
class QWidget;

namespace vardel::qt {

// Creates the desktop connection (QApplication) if the process has none yet.
void EnsureApplication();

// Default processing of WM_SYSCOMMAND: restore, move, size, minimise, maximise, close.
void DefaultSysCommand(HWND hWnd, UINT command);
// Sends WM_SIZE with the window's current client size and state.
void SendSize(HWND hWnd);
void KillWindowTimers(HWND hWnd);
// Called by the frame when the desktop changed the window's state (minimised, maximised...).
void NoteWindowState(HWND hWnd, bool iconic, bool zoomed);

// Keyboard focus as the windows see it (the window whose peer has Qt's focus).
HWND FocusWindow();
// Raises a top-level widget and asks the desktop to give it the keyboard.
void Activate(QWidget& topLevel);

// Draws the caret over a window's painting when it belongs to hWnd and is showing.
void PaintCaret(HWND hWnd, QPainter& painter);
// A window is being destroyed: its caret goes with it.
void CaretWindowDestroyed(HWND hWnd);

// The widget whose cursor SetCursor sets: the one the pointer is over (or the capture's).
void NoteCursorWidget(QWidget* widget);
// Keeps the keyboard and mouse-button state that GetKeyState reports, from each input event.
void NoteInputState(const QEvent* event);

// The dialog manager's keys. Whether a control whose WM_GETDLGCODE answer is `code` keeps the
// key `vk` (`printable`: the key types a printable character) from its dialog.
bool ControlKeepsKey(LRESULT code, int vk, bool printable);
// Tab, Shift+Tab, Enter and Esc in the dialog hDlg, whose control hFocus (or null) has the
// focus and did not keep the key; true when the key was one of the dialog's.
bool DialogKeyboard(HWND hDlg, HWND hFocus, int vk, bool shift, bool ctrlOrAlt);
// A mnemonic typed in the dialog hDlg (the character after '&' in a label's or a button's
// text; `ch` as typed, any case): a label gives the focus to the control after it, a push button
// is pressed, a check box or radio button gets the focus and is clicked. The search starts after
// hFocus, so a repeated key goes round controls that share a mnemonic. True when one matched.
bool DialogMnemonic(HWND hDlg, HWND hFocus, char32_t ch);

// Which top-level window is blocked from input because a modal loop disabled it.
bool InputBlocked(const QWidget* target);

} // namespace vardel::qt
