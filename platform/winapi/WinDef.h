// Basic types of the window-system API that the program is written against.
// Implements the scalar and handle types, RECT/POINT/SIZE and the string aliases. The program is
// built narrow (TCHAR is char, and narrow text is UTF-8 here). Wide strings (WCHAR) hold UTF-16
// code units, as on the original system, in a wchar_t each: a character beyond U+FFFF takes a
// surrogate pair, and counts of wide characters are counts of code units.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using ATOM = WORD;

using CHAR = char;
using TCHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPINT = int*;
using SIZE_T = std::size_t;
using LPCCH = const char*;
using LPCWCH = const wchar_t*;
using WCHAR = wchar_t; // one UTF-16 code unit
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBOOL = BOOL*;
using LPDWORD = DWORD*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque. Window handles are small numbers looked up in the window table, so a
// stale handle is recognised instead of dereferenced.
#define VARDEL_DECLARE_HANDLE(name)                                                                \
    struct name##__;                                                                               \
    using name = name##__*
VARDEL_DECLARE_HANDLE(HWND);
VARDEL_DECLARE_HANDLE(HINSTANCE);
VARDEL_DECLARE_HANDLE(HICON);
VARDEL_DECLARE_HANDLE(HMENU);
VARDEL_DECLARE_HANDLE(HDC);
VARDEL_DECLARE_HANDLE(HFONT);
VARDEL_DECLARE_HANDLE(HBRUSH);
VARDEL_DECLARE_HANDLE(HPEN);
VARDEL_DECLARE_HANDLE(HBITMAP);
VARDEL_DECLARE_HANDLE(HRGN);
VARDEL_DECLARE_HANDLE(HDROP);
VARDEL_DECLARE_HANDLE(HRSRC);
VARDEL_DECLARE_HANDLE(HGLOBAL);
VARDEL_DECLARE_HANDLE(HHOOK);
VARDEL_DECLARE_HANDLE(HKEY);
#undef VARDEL_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HANDLE = void*;
using FARPROC = void (*)();

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#define MAX_PATH 260

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define MAKELONG(a, b)                                                                             \
    (static_cast<LONG>(static_cast<WORD>(a) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>((c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))

#define CALLBACK
#define WINAPI
#define APIENTRY
