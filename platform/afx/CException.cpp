#include "afx/CException.h"

#include "afx/AfxGlobals.h"
#include "afx/AfxStrings.h"

#include <cstring>

CException::CException() : m_bAutoDelete(TRUE) {}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CException::~CException() = default;

void CException::Delete() {
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    char text[512];
    UINT helpContext = 0;
    if (GetErrorMessage(text, sizeof text, &helpContext))
        return AfxMessageBox(text, nType, helpContext);
    if (nMessageID != 0)
        return AfxMessageBox(nMessageID, nType, helpContext);
    return AfxMessageBox(AfxPlatformString(AFX_IDP_NO_ERROR_AVAILABLE), nType, helpContext);
}

void CException::CopyErrorText(LPCTSTR text, LPTSTR lpszError, UINT nMaxError) {
    if (!lpszError || nMaxError == 0)
        return;
    std::size_t n = std::strlen(text);
    if (n >= nMaxError) {
        n = nMaxError - 1;
        // Text is UTF-8: never end inside a character (continuation bytes are 10xxxxxx).
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(lpszError, text, n);
    lpszError[n] = '\0';
}
