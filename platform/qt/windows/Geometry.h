// Internal to the platform: a window's place, state and activation on the desktop.
#pragma once

#include "winapi/WinUser.h"

class QWidget;

namespace vardel::qt {

// Called by the frame when the desktop changed the window's state (minimised, maximised...).
void NoteWindowState(HWND hWnd, bool iconic, bool zoomed);
// Keyboard focus as the windows see it (the window whose peer has Qt's focus).
HWND FocusWindow();
// Raises a top-level widget and asks the desktop to give it the keyboard.
void Activate(QWidget& topLevel);

} // namespace vardel::qt
