// The file API over the host's descriptors. Its parts, each a file of its own: FileSeam (the
// system calls the tests can make fail), FileErrors (the last error and errno's mapping),
// FileLocks (share modes as advisory locks), FileObject (what a handle names) and
// FileReplacement (a file replaced as a whole on close).
#include "winapi/FileApi.h"

#include "winapi/FileErrors.h"
#include "winapi/FileLocks.h"
#include "winapi/FileObject.h"
#include "winapi/FileReplacement.h"
#include "winapi/FileSeam.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vardel::files::detail::AcquireLocks;
using vardel::files::detail::ClearErrorPath;
using vardel::files::detail::CloseQuietly;
using vardel::files::detail::Commit;
using vardel::files::detail::Discard;
using vardel::files::detail::Fail;
using vardel::files::detail::FileObject;
using vardel::files::detail::IsReadOnly;
using vardel::files::detail::Lookup;
using vardel::files::detail::MoveInPlace;
using vardel::files::detail::NoteWritten;
using vardel::files::detail::OpenAndStat;
using vardel::files::detail::OpenForReplacement;
using vardel::files::detail::Register;
using vardel::files::detail::Reserve;
using vardel::files::detail::SetErrorAbout;
using vardel::files::detail::SetErrorFromErrno;
using vardel::files::detail::SysClose;
using vardel::files::detail::SysFsync;
using vardel::files::detail::SysRead;
using vardel::files::detail::SysSeek;
using vardel::files::detail::SysWrite;
using vardel::files::detail::Unregister;
using vardel::files::detail::Writing;

namespace {

int OpenFlagsFor(DWORD access) {
    const bool r = access & GENERIC_READ;
    const bool w = access & GENERIC_WRITE;
    return (r && w) ? O_RDWR : w ? O_WRONLY : O_RDONLY;
}

// The full path of the folder that holds fileName (for a failure that lies in the folder).
std::string FolderOf(const char* fileName) {
    char full[PATH_MAX];
    const DWORD n = GetFullPathNameA(fileName, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return vardel::files::detail::ParentOf(fileName);
    return vardel::files::detail::ParentOf(full);
}

} // namespace

namespace vardel::files {

BOOL ReserveFileSpace(HANDLE handle, ULONGLONG length) {
    FileObject* object = Lookup(handle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (!(object->access & GENERIC_WRITE))
        return Fail(ERROR_ACCESS_DENIED);
    const DWORD e = Reserve(object, static_cast<off_t>(length));
    return e == ERROR_SUCCESS ? TRUE : Fail(e);
}

BOOL AbandonFileHandle(HANDLE handle) {
    FileObject* object = Unregister(handle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (object->writing != Writing::Direct) {
        Discard(object);
        delete object;
        return TRUE;
    }
    const int r = SysClose(object->fd);
    const int e = errno;
    delete object;
    if (r != 0)
        return Fail(ErrnoToSystemError(e));
    return TRUE;
}

} // namespace vardel::files

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    ClearErrorPath();
    if (!fileName || !*fileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    struct stat st {};
    const bool exists = ::stat(fileName, &st) == 0;
    if (!exists && errno != ENOENT) {
        SetErrorFromErrno(errno, fileName);
        return INVALID_HANDLE_VALUE;
    }
    if (exists && S_ISDIR(st.st_mode)) { // a folder is never a file
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (exists && creationDisposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    if (!exists &&
        (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING)) {
        SetErrorFromErrno(ENOENT, fileName);
        return INVALID_HANDLE_VALUE;
    }

    const bool writable = desiredAccess & GENERIC_WRITE;
    const bool emptying =
        creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    // Emptying a file and then writing it leaves it empty or half-written when anything fails
    // on the way; a regular file is therefore replaced as a whole, on close, instead.
    if (exists && emptying && S_ISREG(st.st_mode)) {
        FileObject* object = OpenForReplacement(fileName, desiredAccess, shareMode);
        return object ? Register(object) : INVALID_HANDLE_VALUE;
    }

    int flags = OpenFlagsFor(desiredAccess);
    if (!exists)
        flags |= O_CREAT | O_EXCL; // if it appeared meanwhile, the open fails rather than clobbers
    else if (emptying)
        flags |= O_TRUNC; // a device or FIFO: nothing to replace
    struct stat opened {};
    const int fd = OpenAndStat(fileName, flags, &opened);
    if (fd < 0) {
        const int e = errno;
        if (!exists && (e == EACCES || e == EPERM || e == EROFS)) // the folder takes no new file
            SetErrorAbout(GetLastError(), FolderOf(fileName));
        return INVALID_HANDLE_VALUE;
    }
    if (S_ISDIR(opened.st_mode) || (exists && writable && IsReadOnly(opened))) {
        CloseQuietly(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (const DWORD e = AcquireLocks(fd, shareMode, flags & O_ACCMODE); e != ERROR_SUCCESS) {
        CloseQuietly(fd);
        if (!exists)
            ::unlink(fileName);
        SetLastError(e);
        return INVALID_HANDLE_VALUE;
    }
    auto* object = new FileObject;
    object->fd = fd;
    object->access = desiredAccess;
    return Register(object);
}

BOOL CloseHandle(HANDLE handle) {
    FileObject* object = Unregister(handle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (object->writing != Writing::Direct) {
        if (object->failed) {
            Discard(object);
            delete object;
            return Fail(ERROR_WRITE_FAULT); // the content is incomplete; the target stays
        }
        const DWORD e = Commit(object);
        delete object;
        return e == ERROR_SUCCESS ? TRUE : Fail(e);
    }
    const int r = SysClose(object->fd);
    const int e = errno;
    delete object;
    return r == 0 ? TRUE : Fail(vardel::files::ErrnoToSystemError(e));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
    if (bytesRead)
        *bytesRead = 0;
    FileObject* object = Lookup(file);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (!(object->access & GENERIC_READ))
        return Fail(ERROR_ACCESS_DENIED);
    auto* p = static_cast<char*>(buffer);
    DWORD total = 0;
    while (total < bytesToRead) {
        const ssize_t r = SysRead(object->fd, p + total, bytesToRead - total);
        if (r < 0) {
            if (bytesRead)
                *bytesRead = total;
            SetErrorFromErrno(errno);
            return FALSE;
        }
        if (r == 0)
            break;
        total += static_cast<DWORD>(r);
    }
    if (bytesRead)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED) {
    if (bytesWritten)
        *bytesWritten = 0;
    FileObject* object = Lookup(file);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (!(object->access & GENERIC_WRITE))
        return Fail(ERROR_ACCESS_DENIED);
    const auto* p = static_cast<const char*>(buffer);
    DWORD total = 0;
    while (total < bytesToWrite) {
        const ssize_t r = SysWrite(object->fd, p + total, bytesToWrite - total);
        if (r <= 0) {
            const int e = r < 0 ? errno : ENOSPC;
            // No room for the second copy: the target itself may still have it.
            if ((e == ENOSPC || e == EDQUOT) && MoveInPlace(object))
                continue;
            object->failed = true;
            if (bytesWritten)
                *bytesWritten = total;
            SetErrorFromErrno(e);
            return FALSE;
        }
        total += static_cast<DWORD>(r);
    }
    NoteWritten(object);
    if (bytesWritten)
        *bytesWritten = total;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize) {
    FileObject* object = Lookup(file);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    struct stat st {};
    if (::fstat(object->fd, &st) != 0)
        return Fail(vardel::files::ErrnoToSystemError(errno));
    if (fileSize)
        fileSize->QuadPart = st.st_size;
    return TRUE;
}

namespace {

// 100-ns ticks since 1601 for a host time (seconds and nanoseconds since 1970).
FILETIME FileTimeOf(const struct timespec& t) {
    constexpr std::uint64_t kEpochDifference = 11644473600ULL; // seconds from 1601 to 1970
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ULL +
        static_cast<std::uint64_t>(t.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
    FileObject* object = Lookup(file);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (!info)
        return Fail(ERROR_INVALID_PARAMETER);
    struct stat st {};
    if (::fstat(object->fd, &st) != 0)
        return Fail(vardel::files::ErrnoToSystemError(errno));
    *info = {};
    info->dwFileAttributes = IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    info->ftCreationTime = FileTimeOf(st.st_ctim);
    info->ftLastAccessTime = FileTimeOf(st.st_atim);
    info->ftLastWriteTime = FileTimeOf(st.st_mtim);
    const auto device = static_cast<std::uint64_t>(st.st_dev);
    info->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    info->nFileSizeLow = static_cast<DWORD>(size);
    info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    const auto index = static_cast<std::uint64_t>(st.st_ino);
    info->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    info->nFileIndexLow = static_cast<DWORD>(index);
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    if (fileSizeHigh)
        *fileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
    SetLastError(ERROR_SUCCESS); // a low part of 0xFFFFFFFF is then not a failure
    return static_cast<DWORD>(size.QuadPart);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer,
                      DWORD moveMethod) {
    FileObject* object = Lookup(file);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    int whence;
    switch (moveMethod) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const off_t r = SysSeek(object->fd, static_cast<off_t>(distanceToMove.QuadPart), whence);
    if (r < 0)
        return Fail(errno == EINVAL ? ERROR_NEGATIVE_SEEK
                                    : vardel::files::ErrnoToSystemError(errno));
    if (newFilePointer)
        newFilePointer->QuadPart = r;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod) {
    LARGE_INTEGER distance{};
    if (distanceToMoveHigh)
        distance.QuadPart =
            (static_cast<LONGLONG>(*distanceToMoveHigh) << 32) | static_cast<DWORD>(distanceToMove);
    else
        distance.QuadPart = distanceToMove;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, distance, &position, moveMethod))
        return INVALID_SET_FILE_POINTER;
    if (distanceToMoveHigh)
        *distanceToMoveHigh = static_cast<LONG>(position.QuadPart >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position.QuadPart);
}

BOOL FlushFileBuffers(HANDLE file) {
    FileObject* object = Lookup(file);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (SysFsync(object->fd) != 0) {
        const int e = errno;
        if (e != EINVAL && e != EROFS) { // not a file that can be synchronised: nothing to do
            object->failed = true;
            return Fail(vardel::files::ErrnoToSystemError(e));
        }
    }
    return TRUE;
}

namespace {

// The absolute form of a path by its text alone: ".", ".." and repeated slashes removed.
std::string NormalisedText(std::string_view full) {
    std::vector<std::string_view> parts;
    std::string_view rest(full);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const auto& part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

// The absolute path the system opens for full (already absolute): its folder resolved as the
// system walks it, symbolic links and then "..", so that "link/../x" is the x beside the link's
// target; the last component is kept as it is written, so that a symbolic link to a file keeps
// its own name. A folder that does not exist is worked out from the text.
std::string SystemPath(const std::string& full) {
    std::string_view text(full);
    while (text.size() > 1 && text.back() == '/')
        text.remove_suffix(1);
    const auto slash = text.find_last_of('/');
    const std::string_view last = text.substr(slash + 1);
    const bool wholeIsFolder = last.empty() || last == "." || last == ".." || full.back() == '/';
    const std::string folder(wholeIsFolder ? text : text.substr(0, slash == 0 ? 1 : slash));
    char resolved[PATH_MAX];
    if (!::realpath(folder.c_str(), resolved))
        return NormalisedText(full);
    std::string result = resolved;
    if (!wholeIsFolder) {
        if (result.back() != '/')
            result += '/';
        result += last;
    }
    return result;
}

} // namespace

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (!fileName || !*fileName)
        return Fail(ERROR_INVALID_NAME);
    std::string full;
    if (fileName[0] != '/') {
        std::vector<char> cwd(PATH_MAX);
        while (!::getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE)
                return Fail(vardel::files::ErrnoToSystemError(errno));
            cwd.resize(cwd.size() * 2);
        }
        full = cwd.data();
        full += '/';
    }
    full += fileName;

    std::string result = SystemPath(full);
    const std::string_view given(fileName);
    if (given.back() == '/' && result.back() != '/')
        result += '/';

    const auto length = static_cast<DWORD>(result.size());
    if (!buffer || bufferLength <= length)
        return length + 1;
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    if (filePart) {
        const auto slash = result.find_last_of('/');
        *filePart = slash + 1 < result.size() ? buffer + slash + 1 : nullptr;
    }
    return length;
}
