// The class library's buffered file: a CFile with the run-time's stream attached, in text mode
// unless typeBinary is given. In text mode reading turns CR LF into LF and ends at a Ctrl-Z;
// writing turns LF into CR LF (see crt/TextStream.h).
//
// Failures raise CFileException (by pointer) with the full path:
//   opening           as CFile::Open; a stream that cannot be attached: the cause of the
//                     run-time's system error code, no file name
//   GetLength         invalidFile when a position query fails, badSeek when a seek fails;
//                     genericException (ERROR_FILE_TOO_LARGE) for 2 GiB or more, which the
//                     run-time's 32-bit stream positions cannot express; the position is kept
//   Read              genericException when nothing came without the end of the text, or the
//                     stream reported an error
//   Write             genericException when the stream took fewer bytes than it was handed
//   Flush, Close      diskFull when writing out or releasing the file failed
// Leaves out: update modes (modeReadWrite), ReadString and WriteString.
#pragma once

#include "afx/CFile.h"
#include "crt/TextStream.h"

#include <memory>

class CStdioFile : public CFile {
public:
    CStdioFile();
    // Opens or raises the CFileException that Open would report.
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    ULONGLONG GetPosition() const override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    // Delivers at most nCount document bytes; 0 at once when nCount is 0.
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    // Writes out what the stream holds and releases the file; the file's path stays known.
    void Close() override;
    void Abort() override;
    // Reading in text mode: the file position of the Ctrl-Z that ended the text, -1 when none
    // did (a platform addition: the bytes after it are counted from there to GetLength).
    LONGLONG GetCtrlZPosition() const;

protected:
    std::unique_ptr<vardel::crt::TextStream> m_pStream;
};
