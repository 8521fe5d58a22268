// The class library's wait cursor: the hourglass shows from construction to destruction, over
// an operation that keeps the user waiting (a large save) without handling messages meanwhile.
#pragma once

#include "winapi/WinUser.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again, after something (a message box) put another one up.
    void Restore();

private:
    HCURSOR m_hPrevious;
};
