#include "winapi/FileReplacement.h"

#include "winapi/FileApi.h"
#include "winapi/FileErrors.h"
#include "winapi/FileLocks.h"
#include "winapi/FileSeam.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vardel::files::detail {

namespace {

// A new, empty, exclusive temporary file beside path, for its replacement.
int CreateTemporaryBeside(const std::string& path, std::string* tempPath) {
    std::string base = BaseOf(path);
    if (base.size() > 200)
        base.resize(200); // leave room for the suffix within a name's 255 bytes
    std::string name = ParentOf(path) + "/." + base + ".vardel-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        *tempPath = name;
    return fd;
}

bool IsNoRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// The names of a file's extended attributes (ACLs among them); false when they cannot be read.
bool AttributeNames(int fd, std::vector<std::string>* names) {
    names->clear();
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // a file system without them: there is nothing to copy
    std::vector<char> list(static_cast<std::size_t>(size) + 1);
    size = ::flistxattr(fd, list.data(), list.size());
    if (size < 0)
        return false;
    for (ssize_t i = 0; i < size;) {
        const std::string name(list.data() + i);
        i += static_cast<ssize_t>(name.size()) + 1;
        if (!name.empty())
            names->push_back(name);
    }
    return true;
}

// Makes the new file the same as the target in all that a rename would otherwise change:
// owner, group, permission bits, extended attributes. False when any of them cannot be given,
// which is asked here, before anything is written, rather than ignored at the end.
bool GiveIdentity(int fd, int targetFd, const struct stat& st) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 || ::fchmod(fd, st.st_mode & 07777) != 0)
        return false;
    std::vector<std::string> wanted, present;
    if (!AttributeNames(targetFd, &wanted) || !AttributeNames(fd, &present))
        return false;
    const std::set<std::string> keep(wanted.begin(), wanted.end());
    for (const std::string& name : present) // what the folder's defaults gave the new file
        if (!keep.count(name) && ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    std::vector<char> value;
    for (const std::string& name : wanted) {
        const ssize_t size = ::fgetxattr(targetFd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size) + 1);
        const ssize_t got = ::fgetxattr(targetFd, name.c_str(), value.data(), value.size());
        if (got < 0 ||
            ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    struct stat made {};
    return ::fstat(fd, &made) == 0 && made.st_uid == st.st_uid && made.st_gid == st.st_gid &&
           (made.st_mode & 07777) == (st.st_mode & 07777);
}

// Whether the target is more than its one name: a rename would split its other names off.
bool HasOtherNames(const struct stat& st) {
    return st.st_nlink > 1;
}

// Turns the object into one that writes the target itself, after its old content was backed up.
// The temporary file, if any, is copied into the target and removed. False with errno set when
// the old content cannot be kept (the object is then as it was) or the copy failed (the target
// has its old content back, and the temporary file may have lost some of the new one).
bool StartInPlace(FileObject* object) {
    auto backup =
        FileBackup::Keep(object->targetPath, object->targetStat.st_dev, object->targetStat.st_ino);
    if (!backup)
        return false;
    off_t length = 0;
    off_t position = 0;
    if (object->fd >= 0) {
        struct stat st {};
        position = ::lseek(object->fd, 0, SEEK_CUR);
        if (::fstat(object->fd, &st) != 0 || position < 0)
            return false;
        length = st.st_size;
        // From the end backwards, the temporary file cut after each piece: the file system
        // that ran out of room needs room for one piece only.
        constexpr off_t kPiece = off_t{1} << 20;
        for (off_t end = length; end > 0;) {
            const off_t start = end > kPiece ? end - kPiece : 0;
            if (!CopyBytes(object->fd, start, object->targetFd, start, end - start) ||
                ::ftruncate(object->fd, start) != 0) {
                const int e = errno;
                backup->RestoreTo(object->targetFd);
                errno = e;
                return false;
            }
            end = start;
        }
        CloseQuietly(object->fd);
        ::unlink(object->tempPath.c_str());
        object->tempPath.clear();
    }
    if (::lseek(object->targetFd, position, SEEK_SET) < 0)
        return false;
    object->fd = object->targetFd;
    object->targetFd = -1;
    object->backup = std::move(backup);
    object->end = length;
    object->writing = Writing::InPlace;
    return true;
}

// Room on the file system of the folder for length more bytes; true when it cannot tell.
bool FolderHasRoom(const std::string& folder, off_t length) {
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0)
        return true;
    const auto available = static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
    return available >= static_cast<unsigned long long>(length);
}

// Asks the file system for the blocks of [0, length) of fd without changing its size: 0, ENOSPC
// (or EDQUOT), or another errno when it cannot reserve at all.
int ReserveBlocks(int fd, off_t length) {
    if (length <= 0)
        return 0;
    int r;
    do
        r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

} // namespace

FileObject* OpenForReplacement(const char* fileName, DWORD access, DWORD shareMode) {
    char resolved[PATH_MAX];
    if (!::realpath(fileName, resolved)) {
        SetErrorFromErrno(errno, fileName);
        return nullptr;
    }
    const int accessMode = (access & GENERIC_READ) ? O_RDWR : O_WRONLY;
    struct stat st {};
    const int targetFd = OpenAndStat(resolved, accessMode, &st);
    if (targetFd < 0)
        return nullptr;
    if (IsReadOnly(st)) {
        CloseQuietly(targetFd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (const DWORD e = AcquireLocks(targetFd, shareMode, accessMode); e != ERROR_SUCCESS) {
        CloseQuietly(targetFd);
        SetLastError(e);
        return nullptr;
    }
    auto* object = new FileObject;
    object->access = access;
    object->writing = Writing::Replacing;
    object->targetFd = targetFd;
    object->targetPath = resolved;
    object->targetStat = st;

    // A new file takes the target's place only when it can be the same file in every respect
    // but its content; otherwise the target is written in place.
    object->fd = CreateTemporaryBeside(resolved, &object->tempPath);
    const int createError = errno;
    const bool replaceable =
        object->fd >= 0 && !HasOtherNames(st) && GiveIdentity(object->fd, targetFd, st);
    if (replaceable || StartInPlace(object))
        return object;
    if (object->fd >= 0)
        return object; // the old content cannot be kept aside: replace, the safe way, after all
    // Neither way: the folder refused the new file, and the old content cannot be kept.
    SetErrorAbout(ErrnoToSystemError(createError), ParentOf(resolved));
    CloseQuietly(targetFd);
    delete object;
    return nullptr;
}

void Discard(FileObject* object) {
    if (object->writing == Writing::InPlace) {
        object->backup->RestoreTo(object->fd);
        object->backup.reset();
        CloseQuietly(object->fd);
        object->fd = -1;
        return;
    }
    CloseQuietly(object->fd);
    object->fd = -1;
    ::unlink(object->tempPath.c_str());
    CloseQuietly(object->targetFd);
    object->targetFd = -1;
}

bool MoveInPlace(FileObject* object) {
    return object->writing == Writing::Replacing && StartInPlace(object);
}

void NoteWritten(FileObject* object) {
    if (object->writing != Writing::InPlace)
        return;
    const off_t position = ::lseek(object->fd, 0, SEEK_CUR);
    if (position > object->end)
        object->end = position;
}

DWORD Reserve(FileObject* object, off_t length) {
    if (object->writing == Writing::Replacing) {
        // The file system's count of free blocks, not a reservation: blocks reserved ahead are
        // written as "unwritten" extents, whose conversion costs a large save a good part of
        // its time. A write that still runs out of room goes on in place (WriteFile).
        if (FolderHasRoom(object->targetPath, length) || !MoveInPlace(object))
            return ERROR_SUCCESS;
    }
    if (object->writing != Writing::InPlace)
        return ERROR_SUCCESS;
    if (IsNoRoom(ReserveBlocks(object->fd, length))) {
        object->failed = true; // nothing of the target was touched; it must stay so
        return ERROR_DISK_FULL;
    }
    return ERROR_SUCCESS;
}

DWORD Commit(FileObject* object) {
    if (object->writing == Writing::InPlace) {
        const int fd = object->fd;
        if (::ftruncate(fd, object->end) != 0 || SysFsync(fd) != 0) {
            const int e = errno;
            Discard(object);
            return vardel::files::ErrnoToSystemError(e);
        }
        object->backup.reset(); // the new content is on the disk: the old one may go
        object->fd = -1;
        if (SysClose(fd) != 0)
            return vardel::files::ErrnoToSystemError(errno);
        return ERROR_SUCCESS;
    }
    // Again, after the writes: a write by someone without the right to keep them clears the
    // set-user and set-group bits.
    if (::fchmod(object->fd, object->targetStat.st_mode & 07777) != 0 ||
        SysFsync(object->fd) != 0) {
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
    // The last close of the old file frees its blocks, which for a large file takes as long as
    // writing a good part of it; nobody waits for that, so it happens beside the caller. The
    // locks go with the close: they were the old content's, which no name leads to any more.
    std::thread([fd = object->targetFd] { CloseQuietly(fd); }).detach();
    object->targetFd = -1;
    return ERROR_SUCCESS;
}

} // namespace vardel::files::detail
