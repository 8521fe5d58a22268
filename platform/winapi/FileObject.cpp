#include "winapi/FileObject.h"

#include "winapi/FileErrors.h"
#include "winapi/FileSeam.h"

#include <cerrno>
#include <mutex>
#include <unordered_set>

namespace vardel::files::detail {

namespace {

std::mutex g_handlesMutex;
std::unordered_set<FileObject*> g_handles;

} // namespace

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

// Whole-file write permission bits: none set is the read-only attribute.
bool IsReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int OpenAndStat(const char* path, int flags, struct stat* st) {
    const int fd = OpenNonBlocking(path, flags);
    if (fd < 0) {
        const int e = errno;
        SetErrorFromErrno(e, path);
        errno = e;
        return -1;
    }
    if (::fstat(fd, st) != 0) {
        SetErrorFromErrno(errno);
        CloseQuietly(fd);
        return -1;
    }
    return fd;
}

} // namespace vardel::files::detail
