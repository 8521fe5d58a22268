#include "app/EditorApp.h"

#include "app/EditorDlg.h"

BEGIN_MESSAGE_MAP(CEditorApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CEditorApp::CEditorApp() : CWinApp(nullptr) {}

CEditorApp theApp;

BOOL CEditorApp::InitInstance() {
    InitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer(nullptr);
    SetRegistryKey("应用程序向导生成的本地应用程序");

    CEditorDlg dlg(nullptr);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog has ended: no message loop of the application's own follows.
    return FALSE;
}
