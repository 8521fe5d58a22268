// The class library's binary file over a system file handle.
// Implements opening (with the share and creation flags), reading, writing, seeking, measuring,
// closing and aborting; every failure but a failed Open(..., pError) raises a CFileException
// (thrown by pointer). Leaves out: duplication, locking ranges, renaming and removing files by
// name, file status, and typeText (only CStdioFile reads text).
//
// Paths: at most MAX_PATH - 1 characters, the given path and its full form both. A path that is
// longer, or that cannot be made a full path (the current folder has gone), fails as badPath
// with the path as given.
//
// Closing: Close() commits a file being replaced (modeCreate on an existing file; see the system
// file API) and raises if that fails. The destructor closes what is still open without raising:
// when the object goes away because an exception is on its way, it does not commit a replacement
// (the target keeps its old content); otherwise it commits and ignores a failure.
#pragma once

#include "afx/CFileException.h"
#include "afx/CString.h"
#include "winapi/WinDef.h"

class CFile {
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    // Takes over an open handle; the object closes it.
    explicit CFile(HANDLE hFile);
    // Opens or raises the CFileException that Open would report.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // FALSE on failure, with the reason in *pError when given; never raises. The cause comes
    // from the system's error code, the file name is the path as given.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // The full path of the file (kept after Close), and its last component.
    virtual CString GetFilePath() const;
    virtual CString GetFileName() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin();
    ULONGLONG SeekToEnd();
    virtual ULONGLONG GetLength() const;

    // Returns the bytes read: fewer than nCount only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();
    virtual void Close();
    // Closes without raising anything; a replacement in progress is dropped.
    virtual void Abort();

    HANDLE m_hFile;

protected:
    // The exception count when the file was opened; more at destruction means unwinding.
    bool IsUnwinding() const;

    BOOL m_bCloseOnDelete;
    CString m_strFileName;
    int m_uncaughtAtOpen = 0;
};
