#include "afx/CWinApp.h"

#include "afx/CException.h"
#include "afx/CMemoryException.h"
#include "afx/CUserException.h"
#include "afx/CWnd.h"
#include "winapi/Commands.h"
#include "winapi/WinBase.h"

#include <filesystem>

namespace {
CWinApp* g_pApp = nullptr;
}

namespace vardel::qt {
int RunMessageLoop();
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(lpszAppName), m_bAppNameGiven(lpszAppName != nullptr) {
    // Registers the one application object; no desktop call may happen here.
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this)
        g_pApp = nullptr;
}

void CWinApp::InitApplicationName() {
    char path[MAX_PATH * 4] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    m_strExeName = std::filesystem::path(path).stem().string();
    m_pszExeName = m_strExeName;
    if (!m_bAppNameGiven) {
        // The resources may name the application; otherwise the executable's name does.
        if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE))
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return m_nExitCode;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    m_pszProfileName = m_pszAppName;
}

void CWinApp::OnHelp() {}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
    if (dynamic_cast<CMemoryException*>(e))
        e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    else if (!dynamic_cast<CUserException*>(e))
        e->ReportError(MB_ICONSTOP);
    // A command counts as handled; any other message answers 0.
    return (pMsg && pMsg->message == WM_COMMAND) ? TRUE : 0;
}

int CWinThread::Run() {
    vardel::qt::RunMessageLoop();
    return ExitInstance();
}

int CWinThread::ExitInstance() {
    return m_nExitCode;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // A message for a window of ours: the walk ends at its top-level window, so a dialog's
    // accelerators never act on keys meant for another top-level window.
    HWND hWndTop = pMsg->hwnd;
    while (hWndTop && (::GetWindowLongPtrA(hWndTop, GWL_STYLE) & WS_CHILD))
        hWndTop = ::GetParent(hWndTop);
    return CWnd::WalkPreTranslateTree(hWndTop, pMsg);
}

namespace {
BOOL AfxPreTranslateMessage(MSG* pMsg) {
    CWinThread* pThread = AfxGetThread();
    if (!pThread || !pMsg)
        return FALSE;
    // A handler reached from here runs outside any window procedure: what it raises is
    // reported as a handler's would be.
    try {
        return pThread->PreTranslateMessage(pMsg);
    } catch (CException* e) {
        pThread->ProcessWndProcException(e, pMsg);
        e->Delete();
        return TRUE;
    }
}
} // namespace

LRESULT CWinThread::ProcessWndProcException(CException*, const MSG*) {
    return 0;
}

CWinApp* AfxGetApp() {
    return g_pApp;
}
CWinThread* AfxGetThread() {
    return g_pApp;
}

CWnd* AfxGetMainWnd() {
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return ::GetModuleHandleA(nullptr);
}
HINSTANCE AfxGetResourceHandle() {
    return ::GetModuleHandleA(nullptr);
}

LPCTSTR AfxGetAppName() {
    CWinApp* pApp = AfxGetApp();
    return (pApp && pApp->m_pszAppName) ? pApp->m_pszAppName : "";
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    // A type that names no icon gets the one that matches its buttons.
    if (!(type & MB_ICONMASK)) {
        const UINT buttons = type & MB_TYPEMASK;
        type |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION
                                                                   : MB_ICONEXCLAMATION;
    }
    CWnd* pMain = AfxGetMainWnd();
    HWND owner = pMain ? pMain->GetSafeHwnd() : nullptr;
    return ::MessageBoxA(owner, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
    CString text;
    text.LoadString(idPrompt);
    return AfxMessageBox(text, type, helpId);
}

void AfxEnableControlContainer(void*) {}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    pApp->InitApplicationName();
    ::SetMessageLoopFilter(&AfxPreTranslateMessage);
    int nResult;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd) // a main window that outlived InitInstance
            pApp->m_pMainWnd->DestroyWindow();
        nResult = pApp->ExitInstance();
    } else {
        nResult = pApp->Run();
    }
    return nResult;
}
