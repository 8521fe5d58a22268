#include "afx/CMemoryException.h"

#include "afx/AfxGlobals.h"
#include "afx/AfxStrings.h"

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext)
        *pnHelpContext = 0;
    CopyErrorText(AfxPlatformString(AFX_IDS_MEMORY_EXCEPTION), lpszError, nMaxError);
    return TRUE;
}

void AfxThrowMemoryException() {
    static CMemoryException s_outOfMemory(FALSE);
    throw &s_outOfMemory;
}
