#include "winapi/FileReplacement.h"

#include "winapi/FileApi.h"
#include "winapi/FileErrors.h"
#include "winapi/FileLocks.h"
#include "winapi/FileSeam.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel::files::detail {

namespace {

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

} // namespace

FileObject* OpenForReplacement(const char* fileName, DWORD access, DWORD shareMode) {
    char resolved[PATH_MAX];
    if (!::realpath(fileName, resolved)) {
        SetErrorFromErrno(errno, fileName);
        return nullptr;
    }
    struct stat st {};
    const int targetFd = OpenAndStat(resolved, O_WRONLY, &st);
    if (targetFd < 0)
        return nullptr;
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

void Discard(FileObject* object) {
    CloseQuietly(object->fd);
    ::unlink(object->tempPath.c_str());
    CloseQuietly(object->targetFd);
}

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

} // namespace vardel::files::detail
