#include "afx/CFile.h"

#include "winapi/FileApi.h"

#include <cstring>
#include <exception>

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile)
    : m_hFile(hFile), m_bCloseOnDelete(hFile != hFileNull),
      m_uncaughtAtOpen(std::uncaught_exceptions()) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    if (m_hFile == hFileNull || !m_bCloseOnDelete)
        return;
    if (IsUnwinding())
        vardel::files::AbandonFileHandle(m_hFile);
    else
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
}

bool CFile::IsUnwinding() const {
    return std::uncaught_exceptions() > m_uncaughtAtOpen;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull)
        Abort();
    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    m_strFileName.Empty();
    nOpenFlags &= ~static_cast<UINT>(typeBinary);

    auto fail = [&](LONG osError, LPCTSTR name) {
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(osError);
            pError->m_lOsError = osError;
            pError->m_strFileName = name;
        }
        return FALSE;
    };

    // The path and its full form must fit MAX_PATH. Such a failure names the path as given: a
    // report that says only "No error occurred." would leave the user guessing.
    if (!lpszFileName || !*lpszFileName)
        return fail(ERROR_INVALID_NAME, lpszFileName);
    if (::strnlen(lpszFileName, MAX_PATH) >= MAX_PATH)
        return fail(ERROR_FILENAME_EXCED_RANGE, lpszFileName);
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(lpszFileName, MAX_PATH, full, nullptr);
    if (n == 0) {
        const LONG code = static_cast<LONG>(GetLastError());
        if (pError) { // an unusable current folder is still a path that does not resolve
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = code;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    if (n >= MAX_PATH)
        return fail(ERROR_FILENAME_EXCED_RANGE, lpszFileName);

    DWORD access = 0;
    switch (nOpenFlags & 3) {
    case modeRead:
        access = GENERIC_READ;
        break;
    case modeWrite:
        access = GENERIC_WRITE;
        break;
    case modeReadWrite:
        access = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER, lpszFileName);
    }
    DWORD share = 0;
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive:
        share = 0;
        break;
    case shareDenyWrite:
        share = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        share = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER, lpszFileName);
    }
    DWORD disposition = OPEN_EXISTING;
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    HANDLE h = CreateFileA(lpszFileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A folder that refused a new file is named itself: the file is not the obstacle.
        const char* about = vardel::files::LastErrorPath();
        return fail(static_cast<LONG>(GetLastError()), about ? about : lpszFileName);
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    m_strFileName = full;
    m_uncaughtAtOpen = std::uncaught_exceptions();
    return TRUE;
}

CString CFile::GetFilePath() const {
    return m_strFileName;
}

CString CFile::GetFileName() const {
    const int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::SetFilePath(LPCTSTR lpszNewName) {
    m_strFileName = lpszNewName;
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (nFrom > end)
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    LARGE_INTEGER distance{};
    distance.QuadPart = lOff;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(m_hFile, distance, &position, nFrom))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::SeekToBegin() {
    Seek(0, begin);
}

ULONGLONG CFile::SeekToEnd() {
    return Seek(0, end);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    if (written != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::Flush() {
    if (m_hFile == hFileNull)
        return;
    if (!FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Close() {
    BOOL ok = TRUE;
    if (m_hFile != hFileNull)
        ok = CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (!ok)
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Abort() {
    if (m_hFile != hFileNull)
        vardel::files::AbandonFileHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}
