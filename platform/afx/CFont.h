// A font object of the class library: a wrapper of a font handle.
// Implements creation from a point size and face, and temporary wrappers for handles that a
// window reports; leaves out the rest of the drawing-object family.
#pragma once

#include "winapi/WinGdi.h"

class CFont {
public:
    HFONT m_hObject = nullptr;

    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    operator HFONT() const { return m_hObject; }
    BOOL CreatePointFont(int nPointSize10, LPCTSTR lpszFaceName);
    BOOL DeleteObject();

    // A wrapper of hFont that lives until the current message has been handled; null for null.
    static CFont* FromHandle(HFONT hFont);

private:
    bool m_temporary = false;
    friend void AfxFreeTemporaryObjects();
};
