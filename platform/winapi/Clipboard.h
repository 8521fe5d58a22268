// The clipboard and the global memory blocks that carry its data, as the window system's API
// has them. Narrow text (CF_TEXT) is UTF-8 on this platform; the exact bytes of what the
// program put there come back to it unchanged, also where they are not UTF-8.
// Implements CF_TEXT only; leaves out other formats, delayed rendering, clipboard viewers and
// the sequence number.
#pragma once

#include "winapi/WinDef.h"

using SIZE_T = std::size_t;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
// A block of bytes, zero-filled; locking answers its first byte. Blocks not handed to the
// clipboard are the caller's to free.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block); // null when freed, the block when it was not one

#define CF_TEXT 1
// One owner at a time: OpenClipboard fails while it is open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes the block: the clipboard frees it. Answers the block, or null on failure.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own block, valid until the clipboard is closed or emptied.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
