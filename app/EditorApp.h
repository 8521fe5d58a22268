// The application: prepares the platform and runs the main window modally.
#pragma once

#include "afx/AfxWin.h"

class CEditorApp : public CWinApp {
public:
    CEditorApp();
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CEditorApp theApp;
