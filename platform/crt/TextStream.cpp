#include "crt/TextStream.h"

#include "check/Verify.h"
#include "crt/TextConversion.h"
#include "winapi/FileApi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace vardel::crt {

namespace {

// The run-time's error number for a system error code, as the run-time derives errno from the
// code of a failed system call.
int ErrnoFromSystemError(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_SEEK:
        return ESPIPE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_READY:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
        return EIO;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        return EINVAL;
    }
}

constexpr std::size_t kMaxBlock = std::size_t{1} << 30; // one system read stays below 2 GiB

} // namespace

std::unique_ptr<TextStream> TextStream::Attach(HANDLE file, const char* mode, StreamError* error,
                                               const StreamTuning& tuning) {
    auto fail = [&](int errnoValue, DWORD osError) -> std::unique_ptr<TextStream> {
        if (error)
            *error = {errnoValue, osError};
        if (file && file != INVALID_HANDLE_VALUE)
            vardel::files::AbandonFileHandle(file);
        return nullptr;
    };
    if (!file || file == INVALID_HANDLE_VALUE)
        return fail(EBADF, ERROR_INVALID_HANDLE);
    if (!mode)
        return fail(EINVAL, ERROR_INVALID_PARAMETER);

    Direction direction;
    switch (mode[0]) {
    case 'r':
        direction = Direction::Read;
        break;
    case 'w':
        direction = Direction::Write;
        break;
    case 'a':
        direction = Direction::Append;
        break;
    default:
        return fail(EINVAL, ERROR_INVALID_PARAMETER);
    }
    Translation translation = Translation::Text;
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == 't')
            translation = Translation::Text;
        else if (*p == 'b')
            translation = Translation::Binary;
        else
            return fail(EINVAL, ERROR_INVALID_PARAMETER); // update modes are not supported
    }

    StreamTuning t = tuning;
    t.bufferSize = std::max<std::size_t>(t.bufferSize, 1);
    t.blockSize = std::clamp<std::size_t>(t.blockSize, 1, kMaxBlock);
    t.writeBufferSize = std::clamp<std::size_t>(t.writeBufferSize, 64, kMaxBlock);

    std::unique_ptr<TextStream> stream;
    try {
        stream.reset(new TextStream(file, direction, translation, t));
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM, ERROR_NOT_ENOUGH_MEMORY);
    }
    if (direction == Direction::Append && !stream->Seek(0, SeekOrigin::End)) {
        const StreamError e = stream->m_error;
        stream.reset(); // abandons the handle
        if (error)
            *error = e;
        return nullptr;
    }
    return stream;
}

TextStream::TextStream(HANDLE file, Direction direction, Translation translation,
                       const StreamTuning& tuning)
    : m_file(file), m_direction(direction), m_translation(translation), m_tuning(tuning),
      m_buffer(direction == Direction::Read ? tuning.bufferSize : tuning.writeBufferSize) {}

TextStream::~TextStream() {
    Abandon();
}

void TextStream::Fail(int errnoValue, DWORD osError) {
    m_hasError = true;
    m_error = {errnoValue, osError};
}

void TextStream::FailFromSystem() {
    const DWORD code = GetLastError();
    Fail(ErrnoFromSystemError(code), code);
}

std::ptrdiff_t TextStream::RawRead(char* dest, std::size_t count) {
    count = std::min(count, m_tuning.blockSize);
    DWORD got = 0;
    if (!ReadFile(m_file, dest, static_cast<DWORD>(count), &got, nullptr)) {
        FailFromSystem();
        return -1;
    }
    m_rawEnd = got < count;
    return static_cast<std::ptrdiff_t>(got);
}

std::size_t TextStream::ConvertBlock(char* dest, std::size_t size) {
    const InPlaceResult r = CrLfToLfInPlace(dest, size);
    std::size_t n = r.length;
    if (r.stoppedAtCtrlZ) {
        // The block's bytes end where the file position stands, less what is still read
        // ahead: asked of the system only here, once per stream at most.
        LARGE_INTEGER zero{};
        LARGE_INTEGER position{};
        if (SetFilePointerEx(m_file, zero, &position, FILE_CURRENT))
            m_ctrlZPosition = position.QuadPart - static_cast<std::int64_t>(m_end - m_begin) -
                              static_cast<std::int64_t>(size) +
                              static_cast<std::int64_t>(r.ctrlZAt);
        else
            FailFromSystem();
        m_ctrlZ = true;
        m_atEnd = true;
        m_begin = m_end = 0;
        return n;
    }
    if (!r.pendingCr)
        return n;
    // The block ends in a CR: the next byte of the file decides it. It comes from what was
    // read ahead, or is read now and kept as read-ahead unless it is the LF of the pair.
    int next = -1;
    if (m_begin < m_end) {
        next = static_cast<unsigned char>(m_buffer[m_begin]);
    } else if (!m_rawEnd) {
        char c = 0;
        if (RawRead(&c, 1) == 1) {
            m_buffer[0] = c;
            m_begin = 0;
            m_end = 1;
            next = static_cast<unsigned char>(c);
        }
    }
    if (next == kLf) {
        ++m_begin;
        dest[n++] = kLf;
    } else {
        dest[n++] = kCr; // followed by another byte, by nothing, or by a failed read
    }
    return n;
}

void TextStream::CheckInvariants() const {
    VARDEL_VERIFY(m_begin <= m_end && m_end <= m_buffer.size());
    VARDEL_VERIFY(m_direction == Direction::Read || m_begin == 0);
    VARDEL_VERIFY(!m_ctrlZ || m_begin == m_end); // nothing is read ahead past a Ctrl-Z
}

std::size_t TextStream::Read(void* buffer, std::size_t count) {
    CheckInvariants();
    if (!m_file || m_direction != Direction::Read) {
        Fail(EBADF, ERROR_ACCESS_DENIED);
        return 0;
    }
    char* const out = static_cast<char*>(buffer);
    std::size_t delivered = 0;
    while (delivered < count) {
        if (m_ctrlZ) {
            m_atEnd = true;
            break;
        }
        char* const dest = out + delivered;
        const std::size_t space = count - delivered;
        std::size_t raw = 0;
        if (m_begin < m_end) {
            raw = std::min(space, m_end - m_begin);
            std::memcpy(dest, m_buffer.data() + m_begin, raw);
            m_begin += raw;
        } else if (space >= m_tuning.bufferSize) {
            // Large reads go straight into the caller's buffer and are converted there.
            const std::ptrdiff_t got = RawRead(dest, space);
            if (got <= 0) {
                m_atEnd = got == 0;
                break;
            }
            raw = static_cast<std::size_t>(got);
        } else {
            const std::ptrdiff_t got = RawRead(m_buffer.data(), m_buffer.size());
            if (got <= 0) {
                m_atEnd = got == 0;
                break;
            }
            m_begin = 0;
            m_end = static_cast<std::size_t>(got);
            continue;
        }
        if (m_translation == Translation::Binary) {
            delivered += raw;
            continue;
        }
        const bool hadError = m_hasError;
        delivered += ConvertBlock(dest, raw);
        if (m_hasError && !hadError)
            break;
    }
    CheckInvariants();
    return delivered;
}

bool TextStream::WriteOut(const char* data, std::size_t size) {
    if (m_direction == Direction::Append) {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(m_file, zero, nullptr, FILE_END)) {
            FailFromSystem();
            return false;
        }
    }
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min(size, kMaxBlock));
        DWORD written = 0;
        if (!WriteFile(m_file, data, piece, &written, nullptr)) {
            FailFromSystem();
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

std::size_t TextStream::Write(const void* buffer, std::size_t count) {
    CheckInvariants();
    if (!m_file || m_direction == Direction::Read) {
        Fail(EBADF, ERROR_ACCESS_DENIED);
        return 0;
    }
    const char* const in = static_cast<const char*>(buffer);
    if (!m_reserved && m_direction == Direction::Write && m_end == 0) {
        m_reserved = true;
        const std::size_t fileBytes =
            count + (m_translation == Translation::Text ? CountLf(in, count) : 0);
        if (!vardel::files::ReserveFileSpace(m_file, fileBytes) &&
            GetLastError() == ERROR_DISK_FULL) {
            FailFromSystem();
            return 0;
        }
    }
    std::size_t taken = 0;
    std::size_t writtenOut = 0; // document bytes known to have reached the file
    while (taken < count) {
        if (m_end == m_buffer.size()) {
            const bool ok = WriteOut(m_buffer.data(), m_end);
            m_end = 0;
            if (!ok)
                return writtenOut;
            writtenOut = taken;
        }
        char* const dest = m_buffer.data() + m_end;
        const std::size_t room = m_buffer.size() - m_end;
        if (m_translation == Translation::Binary) {
            const std::size_t n = std::min(room, count - taken);
            std::memcpy(dest, in + taken, n);
            taken += n;
            m_end += n;
            continue;
        }
        const ExpandResult r = LfToCrLf(in + taken, count - taken, dest, room);
        taken += r.consumed;
        m_end += r.produced;
        if (r.consumed == 0 || (r.produced < room && taken < count)) {
            // Only a CR LF that does not fit stops the conversion early: write out and go on.
            const bool ok = WriteOut(m_buffer.data(), m_end);
            m_end = 0;
            if (!ok)
                return writtenOut;
            writtenOut = taken;
        }
    }
    return taken;
}

bool TextStream::Flush() {
    if (!m_file) {
        Fail(EBADF, ERROR_INVALID_HANDLE);
        return false;
    }
    if (m_direction == Direction::Read || m_end == 0)
        return true;
    const bool ok = WriteOut(m_buffer.data(), m_end);
    m_end = 0;
    return ok;
}

bool TextStream::Seek(std::int64_t offset, SeekOrigin origin) {
    if (!m_file) {
        Fail(EBADF, ERROR_INVALID_HANDLE);
        return false;
    }
    if (m_direction != Direction::Read) {
        if (!Flush())
            return false;
    } else {
        if (origin == SeekOrigin::Current)
            offset -= static_cast<std::int64_t>(m_end - m_begin);
        m_begin = m_end = 0;
    }
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    const DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                         : origin == SeekOrigin::Current ? FILE_CURRENT
                                                         : FILE_END;
    if (!SetFilePointerEx(m_file, distance, nullptr, method)) {
        FailFromSystem();
        return false;
    }
    m_ctrlZ = false;
    m_ctrlZPosition = -1;
    m_atEnd = false;
    m_rawEnd = false;
    return true;
}

std::int64_t TextStream::Tell() {
    if (!m_file) {
        Fail(EBADF, ERROR_INVALID_HANDLE);
        return -1;
    }
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(m_file, zero, &position, FILE_CURRENT)) {
        FailFromSystem();
        return -1;
    }
    if (m_direction == Direction::Read)
        return position.QuadPart - static_cast<std::int64_t>(m_end - m_begin);
    return position.QuadPart + static_cast<std::int64_t>(m_end);
}

bool TextStream::Close() {
    if (!m_file) {
        Fail(EBADF, ERROR_INVALID_HANDLE);
        return false;
    }
    bool ok = Flush();
    HANDLE file = m_file;
    m_file = nullptr;
    m_begin = m_end = 0;
    if (!CloseHandle(file)) {
        if (ok)
            FailFromSystem();
        ok = false;
    }
    return ok;
}

void TextStream::Abandon() {
    if (!m_file)
        return;
    HANDLE file = m_file;
    m_file = nullptr;
    m_begin = m_end = 0;
    vardel::files::AbandonFileHandle(file);
}

} // namespace vardel::crt
