// The user-interface thread of the class library: its main window and its message loop.
#pragma once

#include "afx/CCmdTarget.h"

class CWnd;
class CException;

class CWinThread : public CCmdTarget {
public:
    CWnd* m_pMainWnd = nullptr;

    virtual BOOL InitInstance() { return TRUE; }
    // Runs the message loop until the program quits; returns ExitInstance's result.
    virtual int Run();
    virtual int ExitInstance();
    // Reports an exception that left a message handler and gives the message's result.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

protected:
    int m_nExitCode = 0;
};
