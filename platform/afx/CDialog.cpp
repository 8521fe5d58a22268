#include "afx/CDialog.h"

#include "afx/CDataExchange.h"
#include "afx/CWinApp.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) {
    // Everything reaches the object through AfxWndProc first; what it leaves to the dialog
    // manager needs no further handling here.
    return FALSE;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    if (m_hWnd)
        DestroyWindow();
}

INT_PTR CDialog::DoModal() {
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, RT_DIALOG);
    const void* tmpl = hResource ? ::LockResource(::LoadResource(hInst, hResource)) : nullptr;
    if (!tmpl)
        return -1;

    // The owner: the given parent, else the main window (unless that is this dialog).
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND hWndOwner = (pOwner && pOwner != this) ? pOwner->GetSafeHwnd() : nullptr;
    while (hWndOwner && (::GetWindowLongPtrA(hWndOwner, GWL_STYLE) & WS_CHILD))
        hWndOwner = ::GetParent(hWndOwner);
    const HWND hWndFocus = ::GetFocus();
    const bool enableOwner = hWndOwner && ::IsWindowEnabled(hWndOwner);
    if (enableOwner)
        ::EnableWindow(hWndOwner, FALSE);

    m_nModalResult = -1;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, tmpl, hWndOwner, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd && ::IsWindow(hWnd)) {
        ::ShowWindow(hWnd, SW_SHOWNORMAL);
        m_nModalResult = static_cast<int>(::RunModalLoop(hWnd));
    } else if (m_hWnd && !::IsWindow(m_hWnd)) {
        Detach();
    }
    if (enableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
    if (hWndOwner && ::IsWindow(hWndOwner))
        ::SetActiveWindow(hWndOwner);
    DestroyWindow();
    if (hWndFocus && ::IsWindow(hWndFocus))
        ::SetFocus(hWndFocus);
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint() {
    Default();
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // Commands go to the dialog first, then to the application.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (HIWORD(static_cast<UINT>(nCode)) != 0 && static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI)
        return FALSE; // notifications stay with the window
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
