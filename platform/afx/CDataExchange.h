// The context of a dialog's data exchange with its controls. The platform's dialogs exchange
// nothing by themselves; the context tells the direction.
#pragma once

#include "winapi/WinDef.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};
