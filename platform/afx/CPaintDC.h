// The device context of one paint message: BeginPaint on construction, EndPaint on
// destruction.
#pragma once

#include "afx/CDC.h"

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};
