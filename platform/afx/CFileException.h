// The class library's exception for a failed file operation: why it failed (m_cause), the
// system's error code (m_lOsError, -1 when there is none) and the file's name.
// Its text is string AFX_IDP_FILE_NONE + m_cause with "%1" replaced by the file's name, or by
// "an unnamed file" when the exception names none.
#pragma once

#include "afx/CException.h"
#include "afx/CString.h"

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1,
                            LPCTSTR lpszFileName = nullptr);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    // The cause for a system error code; genericException for a code the table does not know.
    static int OsErrorToException(LONG lOsError);
    // The cause for a run-time error number (errno).
    static int ErrnoToException(int nErrno);
    // Throw a new CFileException for the code, unless the code is 0 (no error).
    static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1,
                                        LPCTSTR lpszFileName = nullptr);
