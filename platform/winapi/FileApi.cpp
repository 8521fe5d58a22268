#include "winapi/FileApi.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;

// ---- the test seam -------------------------------------------------------------------------

using vardel::files::testing::Call;
constexpr std::size_t kCallKinds = 6;

struct ArmedFailure {
    int countdown = 0; // calls left until the failing one; 0: not armed
    int errorNumber = 0;
};
struct ArmedAction {
    int countdown = 0; // calls left until the one the action precedes; 0: not armed
    std::function<void()> action;
};
std::mutex g_failuresMutex;
std::array<ArmedFailure, kCallKinds> g_failures;
std::array<ArmedAction, kCallKinds> g_actions;
std::atomic<bool> g_anyArmed{false};

// Runs the action armed for this call, if any, then tells whether the call is the one chosen
// to fail; *errorNumber is then its errno. The action runs outside the lock: it may use files.
bool ShouldFail(Call call, int* errorNumber) {
    if (!g_anyArmed.load(std::memory_order_relaxed))
        return false;
    std::function<void()> action;
    bool fail = false;
    {
        std::lock_guard lock(g_failuresMutex);
        ArmedAction& a = g_actions[static_cast<std::size_t>(call)];
        if (a.countdown != 0 && --a.countdown == 0)
            action = std::move(a.action);
        ArmedFailure& f = g_failures[static_cast<std::size_t>(call)];
        if (f.countdown != 0 && --f.countdown == 0) {
            *errorNumber = f.errorNumber;
            fail = true;
        }
    }
    if (action)
        action();
    return fail;
}

// ---- system calls, each through the seam ---------------------------------------------------

ssize_t SysRead(int fd, void* buffer, std::size_t count) {
    int injected = 0;
    if (ShouldFail(Call::Read, &injected)) {
        errno = injected;
        return -1;
    }
    ssize_t r;
    do
        r = ::read(fd, buffer, count);
    while (r < 0 && errno == EINTR);
    return r;
}

ssize_t SysWrite(int fd, const void* buffer, std::size_t count) {
    int injected = 0;
    if (ShouldFail(Call::Write, &injected)) {
        errno = injected;
        return -1;
    }
    ssize_t r;
    do
        r = ::write(fd, buffer, count);
    while (r < 0 && errno == EINTR);
    return r;
}

int SysFsync(int fd) {
    int injected = 0;
    if (ShouldFail(Call::Fsync, &injected)) {
        errno = injected;
        return -1;
    }
    int r;
    do
        r = ::fsync(fd);
    while (r < 0 && errno == EINTR);
    return r;
}

// The descriptor is released whatever the outcome; a failure says that data may be lost.
int SysClose(int fd) {
    int injected = 0;
    const bool fail = ShouldFail(Call::Close, &injected);
    const int r = ::close(fd);
    if (fail) {
        errno = injected;
        return -1;
    }
    if (r < 0 && errno == EINTR)
        return 0; // on Linux the descriptor is gone; EINTR is not a loss of data
    return r;
}

int SysRename(const char* from, const char* to) {
    int injected = 0;
    if (ShouldFail(Call::Rename, &injected)) {
        errno = injected;
        return -1;
    }
    return ::rename(from, to);
}

off_t SysSeek(int fd, off_t offset, int whence) {
    int injected = 0;
    if (ShouldFail(Call::Seek, &injected)) {
        errno = injected;
        return -1;
    }
    return ::lseek(fd, offset, whence);
}

// ---- file objects ----------------------------------------------------------------------------

// What a file handle points at. Invariants: fd >= 0 while the handle is open; replacing implies
// targetFd >= 0 and a temporary file at tempPath that nobody else names.
struct FileObject {
    int fd = -1;               // reads and writes go here (the new temporary file when replacing)
    DWORD access = 0;          // GENERIC_READ / GENERIC_WRITE as asked
    bool replacing = false;    // closing commits the temporary file over the target
    int targetFd = -1;         // replacing: the target, held open for its locks
    std::string targetPath;    // replacing: the file to replace, symbolic links resolved
    std::string tempPath;      // replacing: the new content
    struct stat targetStat {}; // replacing: the target's owner and permission bits
    bool failed = false;       // replacing: a write or flush failed, so never commit
};

std::mutex g_handlesMutex;
std::unordered_set<FileObject*> g_handles;

FileObject* Lookup(HANDLE handle) {
    auto* object = static_cast<FileObject*>(handle);
    std::lock_guard lock(g_handlesMutex);
    return g_handles.count(object) ? object : nullptr;
}

HANDLE Register(FileObject* object) {
    std::lock_guard lock(g_handlesMutex);
    g_handles.insert(object);
    return object;
}

FileObject* Unregister(HANDLE handle) {
    auto* object = static_cast<FileObject*>(handle);
    std::lock_guard lock(g_handlesMutex);
    return g_handles.erase(object) ? object : nullptr;
}

void SetErrorFromErrno(int error, const char* path = nullptr) {
    SetLastError(vardel::files::ErrnoToSystemError(error, path));
}

std::string ParentOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string BaseOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// ---- sharing -----------------------------------------------------------------------------

enum class LockStrength { None, Shared, Exclusive };

LockStrength StrengthFor(DWORD shareMode) {
    if ((shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE)) == 0)
        return LockStrength::Exclusive;
    if (shareMode & FILE_SHARE_WRITE)
        return LockStrength::None;
    return LockStrength::Shared;
}

bool IsLockConflict(int error) {
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

// Takes the advisory locks for the share mode in both lock families on a descriptor opened with
// accessMode (O_RDONLY, O_WRONLY or O_RDWR). A file system that keeps no locks of a family is
// accepted as it is. Returns 0 or the system error code.
DWORD AcquireLocks(int fd, DWORD shareMode, int accessMode) {
    const bool readable = accessMode != O_WRONLY;
    const bool writable = accessMode != O_RDONLY;
    const LockStrength strength = StrengthFor(shareMode);
    if (strength == LockStrength::None)
        return ERROR_SUCCESS;

    if (::flock(fd, (strength == LockStrength::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return ERROR_SHARING_VIOLATION;
        if (errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP)
            return vardel::files::ErrnoToSystemError(errno);
    }

    // Record locks: a write lock needs a descriptor open for writing and a read lock one open
    // for reading. Without the right kind, ask whether anybody holds a conflicting lock.
    struct flock lock {};
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file, however long it grows
    const bool wantWrite = strength == LockStrength::Exclusive;
    if (wantWrite ? writable : readable) {
        lock.l_type = wantWrite ? F_WRLCK : F_RDLCK;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            if (IsLockConflict(errno))
                return ERROR_SHARING_VIOLATION;
            if (errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP)
                return vardel::files::ErrnoToSystemError(errno);
        }
        return ERROR_SUCCESS;
    }
    if (readable) { // exclusive on a read-only descriptor: hold a read lock, refuse any reader
        lock.l_type = F_RDLCK;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 && IsLockConflict(errno))
            return ERROR_SHARING_VIOLATION;
    }
    struct flock probe {};
    probe.l_whence = SEEK_SET;
    probe.l_type = wantWrite ? F_WRLCK : F_RDLCK;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        return ERROR_SHARING_VIOLATION;
    return ERROR_SUCCESS;
}

// Whole-file write permission bits: none set is the read-only attribute.
bool IsReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int OpenFlagsFor(DWORD access) {
    const bool r = access & GENERIC_READ;
    const bool w = access & GENERIC_WRITE;
    return (r && w) ? O_RDWR : w ? O_WRONLY : O_RDONLY;
}

// Opens without blocking on a FIFO and without becoming a terminal's controlling process, then
// makes the descriptor blocking again for reads and writes.
int OpenNonBlocking(const char* path, int flags, mode_t mode = 0666) {
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl >= 0)
            ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    return fd;
}

void CloseQuietly(int fd) {
    if (fd >= 0)
        ::close(fd);
}

// A new, empty, exclusive temporary file beside path, for its replacement.
int CreateTemporaryBeside(const std::string& path, std::string* tempPath) {
    std::string base = BaseOf(path);
    if (base.size() > 200)
        base.resize(200); // leave room for the suffix within a name's 255 bytes
    std::string name = ParentOf(path) + "/." + base + ".vardel-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0)
        *tempPath = buffer.data();
    return fd;
}

// Opens an existing regular file for replacement: the target is checked for writing and locked,
// the content goes to a new temporary file. Returns the object or null with the error set.
FileObject* OpenForReplacement(const char* fileName, DWORD access, DWORD shareMode) {
    char resolved[PATH_MAX];
    if (!::realpath(fileName, resolved)) {
        SetErrorFromErrno(errno, fileName);
        return nullptr;
    }
    const int targetFd = OpenNonBlocking(resolved, O_WRONLY);
    if (targetFd < 0) {
        SetErrorFromErrno(errno, resolved);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(targetFd, &st) != 0) {
        SetErrorFromErrno(errno);
        CloseQuietly(targetFd);
        return nullptr;
    }
    if (IsReadOnly(st)) {
        CloseQuietly(targetFd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (const DWORD e = AcquireLocks(targetFd, shareMode, O_WRONLY); e != ERROR_SUCCESS) {
        CloseQuietly(targetFd);
        SetLastError(e);
        return nullptr;
    }
    std::string tempPath;
    const int fd = CreateTemporaryBeside(resolved, &tempPath);
    if (fd < 0) {
        SetErrorFromErrno(errno);
        CloseQuietly(targetFd);
        return nullptr;
    }
    auto* object = new FileObject;
    object->fd = fd;
    object->access = access;
    object->replacing = true;
    object->targetFd = targetFd;
    object->targetPath = resolved;
    object->tempPath = std::move(tempPath);
    object->targetStat = st;
    return object;
}

// Drops a replacement: the temporary file goes, the target is left as it was.
void Discard(FileObject* object) {
    CloseQuietly(object->fd);
    ::unlink(object->tempPath.c_str());
    CloseQuietly(object->targetFd);
}

// Puts the new content in the target's place. The target keeps its old content unless the
// rename succeeded. Returns 0 or the system error code.
DWORD Commit(FileObject* object) {
    const struct stat& st = object->targetStat;
    // A superuser's save keeps the owner; others cannot give files away and need not.
    if (::fchown(object->fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) {
        const int e = errno;
        Discard(object);
        return vardel::files::ErrnoToSystemError(e);
    }
    if (::fchmod(object->fd, st.st_mode & 07777) != 0 || SysFsync(object->fd) != 0) {
        const int e = errno;
        Discard(object);
        return vardel::files::ErrnoToSystemError(e);
    }
    const int fd = object->fd;
    object->fd = -1;
    if (SysClose(fd) != 0 || SysRename(object->tempPath.c_str(), object->targetPath.c_str()) != 0) {
        const int e = errno;
        Discard(object);
        return vardel::files::ErrnoToSystemError(e);
    }
    // Make the rename itself durable; the content is already safe, so this is best effort.
    const int dir =
        ::open(ParentOf(object->targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    CloseQuietly(object->targetFd); // releases the locks on the old content
    return ERROR_SUCCESS;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

} // namespace

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD error) {
    t_lastError = error;
}

namespace vardel::files {

DWORD ErrnoToSystemError(int error, const char* path) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT: {
        if (!path || !*path)
            return ERROR_FILE_NOT_FOUND;
        struct stat st {};
        const std::string parent = ParentOf(path);
        return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                       : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EWOULDBLOCK:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EDEADLK:
    case ENOLCK:
        return ERROR_LOCK_VIOLATION;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EIO:
        return ERROR_GEN_FAILURE;
    case ENXIO:
    case ENODEV:
        return ERROR_NOT_READY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ESPIPE:
        return ERROR_SEEK;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EFBIG:
    case EOVERFLOW:
        return ERROR_FILE_TOO_LARGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

BOOL AbandonFileHandle(HANDLE handle) {
    FileObject* object = Unregister(handle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (object->replacing) {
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

namespace testing {

void FailCall(Call call, int occurrence, int errorNumber) {
    std::lock_guard lock(g_failuresMutex);
    g_failures[static_cast<std::size_t>(call)] = {std::max(occurrence, 0), errorNumber};
    g_anyArmed.store(true, std::memory_order_relaxed);
}

void OnCall(Call call, int occurrence, std::function<void()> action) {
    std::lock_guard lock(g_failuresMutex);
    g_actions[static_cast<std::size_t>(call)] = {std::max(occurrence, 0), std::move(action)};
    g_anyArmed.store(true, std::memory_order_relaxed);
}

void ClearFailures() {
    std::lock_guard lock(g_failuresMutex);
    g_failures = {};
    g_actions = {};
    g_anyArmed.store(false, std::memory_order_relaxed);
}

} // namespace testing

} // namespace vardel::files

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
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
    const int fd = OpenNonBlocking(fileName, flags);
    if (fd < 0) {
        SetErrorFromErrno(errno, fileName);
        return INVALID_HANDLE_VALUE;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        SetErrorFromErrno(errno);
        CloseQuietly(fd);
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
    if (object->replacing) {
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
            object->failed = true;
            if (bytesWritten)
                *bytesWritten = total;
            SetErrorFromErrno(e);
            return FALSE;
        }
        total += static_cast<DWORD>(r);
    }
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
    const std::string_view given(fileName);
    const bool trailingSlash = given.back() == '/';
    if (result.empty() || trailingSlash)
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
