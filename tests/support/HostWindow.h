// A top-level window for a control under test to sit in, of the tests' own class (its procedure
// DefWindowProcA, registered on first use). The caller destroys it, after the control.
#pragma once

#include "winapi/WinUser.h"

namespace vardel::test {

// Null when the window could not be made.
HWND CreateHostWindow(int width, int height);

} // namespace vardel::test
