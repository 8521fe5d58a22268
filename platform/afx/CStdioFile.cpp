#include "afx/CStdioFile.h"

#include "winapi/FileApi.h"

#include <limits>

using vardel::crt::SeekOrigin;
using vardel::crt::StreamError;
using vardel::crt::TextStream;

namespace {

// Closing writes out the last block and puts the new content in place; a failure there is
// reported as a full disk, unless the system named another obstacle (the folder refused the
// rename, somebody locked the file meanwhile), which is then reported as what it is.
int CloseFailureCause(LONG osError) {
    switch (osError) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return CFileException::OsErrorToException(osError);
    default:
        return CFileException::diskFull;
    }
}

} // namespace

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
    if (!m_pStream)
        return;
    if (m_bCloseOnDelete && !IsUnwinding())
        m_pStream->Close(); // a destructor reports nothing
    else
        m_pStream->Abandon();
    m_pStream.reset();
    m_hFile = hFileNull; // the stream owned it
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_pStream)
        Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError))
        return FALSE;

    char mode[4] = {};
    int i = 0;
    if (nOpenFlags & modeCreate)
        mode[i++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
    else if (nOpenFlags & (modeWrite | modeReadWrite))
        mode[i++] = 'a';
    else
        mode[i++] = 'r';
    if (nOpenFlags & modeReadWrite)
        mode[i++] = '+';
    mode[i++] = (nOpenFlags & typeBinary) ? 'b' : 't';

    StreamError error;
    m_pStream = TextStream::Attach(m_hFile, mode, &error);
    if (!m_pStream) {
        m_hFile = hFileNull; // the failed attach released the handle
        m_bCloseOnDelete = FALSE;
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(error.osError));
            pError->m_lOsError = static_cast<LONG>(error.osError);
            pError->m_strFileName.Empty();
        }
        return FALSE;
    }
    return TRUE;
}

ULONGLONG CStdioFile::GetPosition() const {
    const std::int64_t position = m_pStream ? m_pStream->Tell() : -1;
    if (position < 0)
        AfxThrowFileException(CFileException::invalidFile,
                              m_pStream ? static_cast<LONG>(m_pStream->LastError().osError)
                                        : ERROR_INVALID_HANDLE,
                              m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    const SeekOrigin origin = nFrom == begin     ? SeekOrigin::Begin
                              : nFrom == current ? SeekOrigin::Current
                                                 : SeekOrigin::End;
    if (!m_pStream || nFrom > end || !m_pStream->Seek(lOff, origin))
        AfxThrowFileException(CFileException::badSeek,
                              m_pStream ? static_cast<LONG>(m_pStream->LastError().osError)
                                        : ERROR_INVALID_HANDLE,
                              m_strFileName);
    return GetPosition();
}

ULONGLONG CStdioFile::GetLength() const {
    const auto osError = [this] {
        return m_pStream ? static_cast<LONG>(m_pStream->LastError().osError) : ERROR_INVALID_HANDLE;
    };
    TextStream* stream = m_pStream.get();
    const std::int64_t current = stream ? stream->Tell() : -1;
    if (current < 0)
        AfxThrowFileException(CFileException::invalidFile, osError(), m_strFileName);
    if (!stream->Seek(0, SeekOrigin::End))
        AfxThrowFileException(CFileException::badSeek, osError(), m_strFileName);
    const std::int64_t length = stream->Tell();
    if (length < 0)
        AfxThrowFileException(CFileException::invalidFile, osError(), m_strFileName);
    if (!stream->Seek(current, SeekOrigin::Begin))
        AfxThrowFileException(CFileException::badSeek, osError(), m_strFileName);
    // The stream's positions are 32-bit: a longer file would be measured short and then read
    // only in part. Refuse it whole, with a code that says why.
    if (length > std::numeric_limits<LONG>::max())
        AfxThrowFileException(CFileException::genericException, ERROR_FILE_TOO_LARGE,
                              m_strFileName);
    return static_cast<ULONGLONG>(length);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return 0;
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const std::size_t n = m_pStream->Read(lpBuf, nCount);
    const LONG osError = static_cast<LONG>(m_pStream->LastError().osError);
    if (n == 0 && !m_pStream->AtEnd())
        AfxThrowFileException(CFileException::genericException, osError, m_strFileName);
    if (m_pStream->HasError()) {
        m_pStream->ClearError();
        AfxThrowFileException(CFileException::genericException, osError, m_strFileName);
    }
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (m_pStream->Write(lpBuf, nCount) != nCount) {
        const auto osError = static_cast<LONG>(m_pStream->LastError().osError);
        // A disk without room for the text is said so: the file was left as it was.
        const bool full = osError == ERROR_DISK_FULL || osError == ERROR_HANDLE_DISK_FULL;
        AfxThrowFileException(full ? CFileException::diskFull : CFileException::genericException,
                              osError, m_strFileName);
    }
}

void CStdioFile::Flush() {
    if (m_pStream && !m_pStream->Flush())
        AfxThrowFileException(CFileException::diskFull,
                              static_cast<LONG>(m_pStream->LastError().osError), m_strFileName);
}

void CStdioFile::Close() {
    bool ok = true;
    LONG osError = 0;
    if (m_pStream) {
        ok = m_pStream->Close();
        osError = static_cast<LONG>(m_pStream->LastError().osError);
        m_pStream.reset();
    }
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (!ok)
        AfxThrowFileException(CloseFailureCause(osError), osError, m_strFileName);
}

LONGLONG CStdioFile::GetCtrlZPosition() const {
    return m_pStream ? m_pStream->CtrlZPosition() : -1;
}

void CStdioFile::Abort() {
    if (m_pStream) {
        m_pStream->Abandon();
        m_pStream.reset();
    }
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}
