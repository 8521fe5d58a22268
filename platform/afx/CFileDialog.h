// The class library's file dialog: fills the Open or Save As dialog's fields and runs it.
// Implements both for one file; leaves out multiple selection.
#pragma once

#include "afx/CString.h"
#include "winapi/CommDlg.h"

class CWnd;

class CFileDialog {
public:
    // The class always adds OFN_ENABLEHOOK and OFN_EXPLORER to the flags; dwSize 0 lets it
    // choose the structure's size.
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr, DWORD dwSize = 0);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when a name was chosen, IDCANCEL when the dialog was cancelled or failed.
    virtual INT_PTR DoModal();
    CString GetPathName() const;

    OPENFILENAMEA m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CWnd* m_pParentWnd;
    CString m_strFilter; // the filter with '|' turned into zeros
    char m_szFileName[MAX_PATH] = {};
};
