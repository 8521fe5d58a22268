// A device context of the class library: a wrapper of a DC handle with the drawing calls the
// program uses.
#pragma once

#include "winapi/WinGdi.h"
#include "winapi/WinUser.h"

class CDC {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
    void FillRect(LPCRECT lpRect, HBRUSH hBrush) { ::FillRect(m_hDC, lpRect, hBrush); }
    BOOL TextOut(int x, int y, LPCTSTR text, int length) {
        return ::TextOutA(m_hDC, x, y, text, length);
    }
};
