#include "winapi/FileLocks.h"

#include "winapi/FileApi.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace {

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

} // namespace

namespace vardel::files::detail {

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

} // namespace vardel::files::detail
