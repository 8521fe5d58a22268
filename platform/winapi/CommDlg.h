// The desktop's common dialogs: the Open and Save As dialogs.
// Implements GetOpenFileNameA and GetSaveFileNameA with the fields a program fills for a single
// file; leaves out multiple selection, templates and hook procedures (a hook is accepted and
// never called).
#pragma once

#include "winapi/WinDef.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ENABLEHOOK 0x00000020
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

#define FNERR_BUFFERTOOSMALL 0x3003

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(struct HWND__*, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    struct HWND__* hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    LPCSTR lpstrFilter = nullptr; // pairs of zero-terminated strings, ended by an empty one
    LPSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;
    LPSTR lpstrFile = nullptr; // in: initial name; out: the chosen full path
    DWORD nMaxFile = 0;        // characters in lpstrFile, the terminating zero included
    LPSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};

// Shows the Open dialog modally over hwndOwner (disabled meanwhile). Non-zero when the user
// chose a name and its full path fits lpstrFile; zero when the dialog was cancelled or failed
// (CommDlgExtendedError tells which: 0 for cancelled).
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
// The Save As dialog, the same way. With OFN_OVERWRITEPROMPT a chosen name of a file that
// exists is confirmed in a message box over hwndOwner first; No shows the dialog again.
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
DWORD CommDlgExtendedError();
