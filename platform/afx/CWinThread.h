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
    // The message loop's look at a key message before it is dispatched: offers it to the
    // windows from its target up to its top-level window. TRUE when one translated it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    int m_nExitCode = 0;
};
