#include "afx/CFileDialog.h"

#include "afx/CWinApp.h"
#include "afx/CWnd.h"

#include <cstring>

namespace {
UINT_PTR CALLBACK AfxCommDlgProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd) {
    m_ofn.lStructSize = dwSize ? dwSize : sizeof(OPENFILENAMEA);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrDefExt = lpszDefExt;
    m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = AfxCommDlgProc;
    m_ofn.hInstance = AfxGetResourceHandle();
    if (lpszFileName)
        std::snprintf(m_szFileName, sizeof m_szFileName, "%s", lpszFileName);
    if (lpszFilter) {
        // "Text|*.txt||" becomes "Text\0*.txt\0\0".
        m_strFilter = lpszFilter;
        char* p = m_strFilter.GetBuffer();
        for (int i = 0; i < m_strFilter.GetLength(); ++i)
            if (p[i] == '|')
                p[i] = '\0';
        m_ofn.lpstrFilter = p;
    }
}

INT_PTR CFileDialog::DoModal() {
    // No parent given: the application's main window owns the dialog.
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    m_ofn.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}
