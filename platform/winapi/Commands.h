// The window system's sources of commands besides the menus themselves: accelerator tables, the
// program's message loop filter that translates them, and menu items' check marks.
#pragma once

#include "winapi/WinUser.h"

// ---- menu check marks ----------------------------------------------------------------------
#define MF_UNCHECKED 0x00000000L
// Sets or clears the item's check mark; the previous state (MF_CHECKED or MF_UNCHECKED), or -1
// when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check);

// ---- accelerators --------------------------------------------------------------------------
// An entry binds a key with its modifiers to a command: with FVIRTKEY, key is a virtual-key code
// matched against WM_KEYDOWN/WM_SYSKEYDOWN and the state of Shift, Ctrl and Alt, which must be
// exactly those the entry names; without it, key is a character code matched against WM_CHAR
// (WM_SYSCHAR with FALT).
struct HACCEL__;
using HACCEL = HACCEL__*;
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
using LPACCEL = ACCEL*;
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
// The table from the module's resources (null: none, or malformed). Tables live until destroyed.
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR tableName);
HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL accel);
// The entries of the table; the count when entries is null.
int CopyAcceleratorTableA(HACCEL accel, LPACCEL entries, int count);
// When msg is a key message that an entry of the table matches, sends hWnd WM_COMMAND with the
// entry's command in the low word and 1 in the high word (lParam 0) and returns TRUE: the
// message must then not be dispatched. FALSE otherwise, and for a disabled or invalid window.
int TranslateAcceleratorA(HWND hWnd, HACCEL accel, LPMSG msg);
#define LoadAccelerators LoadAcceleratorsA
#define TranslateAccelerator TranslateAcceleratorA

// ---- the message loop ----------------------------------------------------------------------
// Platform extension. The desktop delivers input as events, not through GetMessage, so a
// program's loop cannot look at a message before it is dispatched. The filter stands for that
// look: each key press (WM_KEYDOWN or WM_SYSKEYDOWN, hwnd the window with the keyboard focus)
// taken from the input of an enabled window is handed to it before the dialog manager or the
// focus window sees it; TRUE means it was translated and goes no further. Returns the filter
// set before.
using MESSAGELOOPFILTER = BOOL (*)(LPMSG msg);
MESSAGELOOPFILTER SetMessageLoopFilter(MESSAGELOOPFILTER filter);
