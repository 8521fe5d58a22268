// Shell services: dropped files and path tests.
// Implements the drop handle that the platform builds for WM_DROPFILES and the queries on it;
// leaves out the rest of the shell.
#pragma once

#include "winapi/WinDef.h"

// Index 0xFFFFFFFF asks for the number of files. With a null buffer the answer is the length
// of the path (without the terminating zero); otherwise the number of characters copied, the
// path cut to fit bufferSize - 1 and always zero-terminated.
UINT DragQueryFileA(HDROP hDrop, UINT file, LPSTR buffer, UINT bufferSize);
BOOL DragQueryPoint(HDROP hDrop, POINT* pt);
void DragFinish(HDROP hDrop);
void DragAcceptFiles(struct HWND__* hWnd, BOOL accept);

// TRUE when a file or a folder exists at the path (relative paths against the current folder).
BOOL PathFileExistsA(LPCSTR path);
