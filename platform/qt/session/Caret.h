// Internal to the platform: the one caret of the desktop session, drawn over its window.
#pragma once

#include "winapi/WinUser.h"

class QPainter;

namespace vardel::qt {

// Draws the caret over a window's painting when it belongs to hWnd and is showing.
void PaintCaret(HWND hWnd, QPainter& painter);

} // namespace vardel::qt
