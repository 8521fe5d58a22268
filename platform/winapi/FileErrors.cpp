#include "winapi/FileErrors.h"

#include "winapi/FileApi.h"
#include "winapi/FileSeam.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;
thread_local std::string t_errorPath;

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
        const std::string parent = detail::ParentOf(path);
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

const char* LastErrorPath() {
    return t_errorPath.empty() ? nullptr : t_errorPath.c_str();
}

namespace detail {

void SetErrorAbout(DWORD code, const std::string& path) {
    SetLastError(code);
    t_errorPath = path;
}

void ClearErrorPath() {
    t_errorPath.clear();
}

void SetErrorFromErrno(int error, const char* path) {
    SetLastError(ErrnoToSystemError(error, path));
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

} // namespace detail

} // namespace vardel::files
