// Files by name: removing one.
#include "winapi/FileNames.h"
#include "winapi/FileApi.h"
#include "winapi/WinBase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

BOOL DeleteFileA(LPCSTR fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat st;
    if (::lstat(fileName, &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(fileName) != 0) {
        SetLastError(vardel::files::ErrnoToSystemError(errno, fileName));
        return FALSE;
    }
    return TRUE;
}
