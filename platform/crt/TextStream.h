// The run-time's buffered file stream, in text or binary mode, over a system file handle.
//
// On this platform the run-time's descriptor is the system file handle itself: the stream reads
// and writes through the system's file API, so that API's locking and its safe replacement of a
// file apply to everything written through a stream.
//
// Implements: mode strings "r", "w" and "a" with "t" (text, the default) or "b" (binary); fread-,
// fwrite-, fflush-, fseek-, ftell-, feof-, ferror- and fclose-like calls. In text mode reading
// turns CR LF into LF, keeps any other CR, and stops for good at a Ctrl-Z: every later read
// delivers nothing until a seek. The result does not depend on where the file's blocks begin and
// end. Writing turns LF into CR LF; its counts are document bytes. Leaves out: update modes
// ("r+", "w+"), formatted and character I/O, ungetc, locale and code-page conversion.
//
// Speed: a read of at least the stream's buffer size goes straight into the caller's buffer in
// large blocks, each converted in place while it is still in the cache; the stream's own buffer
// serves only small reads. Writing converts into an output buffer of a large block at a time.
//
// Room: the first write of a new content ("w") asks the file for room for its converted length
// first (ReserveFileSpace), so that a disk without room fails it before anything is written.
//
// Errors: no call throws. A failed call sets the error indicator and keeps the run-time's error
// number (errno) and the system's error code of that failure; the caller reads them.
#pragma once

#include "winapi/WinDef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vardel::crt {

// Block sizes, in bytes. Tests shrink them to reach every block boundary.
struct StreamTuning {
    std::size_t bufferSize = 64 * 1024;    // the stream's own buffer, for smaller reads; >= 1
    std::size_t blockSize = 512 * 1024;    // the most one system read takes; >= 1, < 2 GiB
    std::size_t writeBufferSize = 1 << 20; // output buffer (file bytes) for writing; >= 64
};

struct StreamError {
    int errnoValue = 0; // the run-time's error number
    DWORD osError = 0;  // the system's error code (the run-time's _doserrno)
};

enum class SeekOrigin { Begin, Current, End };

class TextStream {
public:
    // Attaches a stream to an open file handle; the stream owns the handle from then on, also
    // when the attaching fails (the handle is then abandoned). Null on failure, with *error set:
    // EINVAL for a mode string it does not know.
    static std::unique_ptr<TextStream> Attach(HANDLE file, const char* mode, StreamError* error,
                                              const StreamTuning& tuning = {});

    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    // Abandons the handle if the stream was not closed: what was not yet written out is lost and
    // a replacement in progress is not committed.
    ~TextStream();

    // Delivers at most count document bytes; fewer only at the end of the text or on an error.
    std::size_t Read(void* buffer, std::size_t count);
    // Takes count document bytes; fewer only when writing out failed.
    std::size_t Write(const void* buffer, std::size_t count);
    bool Flush();
    // Positions are file bytes. A seek drops what was read ahead, writes out what is pending,
    // and clears the end-of-file and Ctrl-Z states.
    bool Seek(std::int64_t offset, SeekOrigin origin);
    std::int64_t Tell(); // -1 on failure
    // Writes out what is pending and closes the handle (committing a replacement). The stream is
    // closed whatever the result; false when either step failed.
    bool Close();
    // Closes the handle without writing anything out or committing a replacement.
    void Abandon();

    bool AtEnd() const { return m_atEnd; }
    // The file position of the Ctrl-Z that ended the text; -1 while none was met (a seek
    // forgets it). What follows it, up to the file's end, never reached the reader.
    std::int64_t CtrlZPosition() const { return m_ctrlZPosition; }
    bool HasError() const { return m_hasError; }
    void ClearError() {
        m_hasError = false;
        m_atEnd = false;
    }
    bool IsOpen() const { return m_file != nullptr; }
    const StreamError& LastError() const { return m_error; }

private:
    enum class Direction { Read, Write, Append };
    enum class Translation { Text, Binary };

    TextStream(HANDLE file, Direction direction, Translation translation,
               const StreamTuning& tuning);

    // One system read of at most count raw bytes; -1 on error, 0 at the end of the file.
    std::ptrdiff_t RawRead(char* dest, std::size_t count);
    // Converts the raw bytes just placed at dest[0, size) in place; returns the document bytes.
    std::size_t ConvertBlock(char* dest, std::size_t size);
    bool WriteOut(const char* data, std::size_t size);
    void Fail(int errnoValue, DWORD osError);
    void CheckInvariants() const; // a failed check (check/Verify.h) when the fields disagree
    void FailFromSystem();

    HANDLE m_file = nullptr;
    Direction m_direction;
    Translation m_translation;
    StreamTuning m_tuning;
    // Reading: raw file bytes read ahead, m_buffer[m_begin, m_end). Writing: file bytes waiting
    // to be written out, m_buffer[0, m_end).
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_ctrlZ = false; // a Ctrl-Z was met: reading delivers nothing until a seek
    std::int64_t m_ctrlZPosition = -1;
    bool m_atEnd = false;
    bool m_rawEnd = false; // the last system read stopped at the end of the file
    bool m_hasError = false;
    bool m_reserved = false; // writing: the file was asked for room for the first write
    StreamError m_error;
};

} // namespace vardel::crt
