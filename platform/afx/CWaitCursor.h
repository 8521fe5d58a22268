// The wait cursor for the length of a scope: shown by the constructor, the cursor before it
// put back by the destructor. For operations that keep the user-interface thread busy.
#pragma once

#include "winapi/WinUser.h"

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again, after something (a message box) changed the cursor.
    void Restore();

private:
    HCURSOR m_hPrevious;
};
