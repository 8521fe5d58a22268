// Internal to the platform: what the window manager's own source offers the other peers.
#pragma once

#include "winapi/WinUser.h"

namespace vardel::qt {

// Sends WM_SIZE with the window's current client size and state.
void SendSize(HWND hWnd);

} // namespace vardel::qt
