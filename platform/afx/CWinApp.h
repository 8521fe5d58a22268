// The application object of the class library. A program has exactly one, constructed during
// static initialisation; its constructor must not touch the desktop, which does not exist yet.
// Implements the start-up and end that a dialog-based program uses, the application's name,
// icons and strings from its resources, and the reporting of exceptions that left handlers;
// leaves out document templates, the profile (registry or INI) and help.
#pragma once

#include "afx/CWinThread.h"

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;

    // The application icon at the system's large-icon size; the handle is shared.
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    // Names the key under which per-user settings would be kept. Nothing is read or written.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;

    // Called by the entry point before InitInstance.
    void InitApplicationName();

protected:
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bAppNameGiven;
    CString m_strAppName;
    CString m_strExeName;
    CString m_strRegistryKey;
};

// The entry of the class library: names the application, runs InitInstance, then Run or
// ExitInstance. Called by the platform's entry point with the desktop set up.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
