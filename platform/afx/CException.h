// The class library's exception base class.
// Exceptions are thrown by pointer (throw new CFileException(...)) and caught as CException*;
// whoever catches one calls Delete() when done with it. Implements the text and report calls;
// leaves out run-time class information and help contexts (always 0).
#pragma once

#include "winapi/WinUser.h"

using PUINT = UINT*;

class CException {
public:
    CException();
    // bAutoDelete: whether Delete() frees the object (TRUE for one made with new).
    explicit CException(BOOL bAutoDelete);
    virtual ~CException();

    // Frees an exception made with new; does nothing for one that lives elsewhere.
    void Delete();

    // Copies the exception's text into lpszError, at most nMaxError chars with the terminating
    // zero (cut at a character boundary). FALSE, and an empty text, when it has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);

    // Shows the text (fetched into 512 chars) in the application's message box with the given
    // type. Without a text: string nMessageID, or "No error message is available." for 0.
    // Returns the box's result.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

protected:
    // Copies text into a caller's buffer the way GetErrorMessage promises.
    static void CopyErrorText(LPCTSTR text, LPTSTR lpszError, UINT nMaxError);

    BOOL m_bAutoDelete;
};
