// The shell's path tests.
#include "winapi/ShellApi.h"

#include <sys/stat.h>

BOOL PathFileExistsA(LPCSTR path) {
    if (!path || !*path)
        return FALSE;
    struct stat st {};
    // Follows symbolic links: a link whose file is gone names nothing that could be opened.
    return ::stat(path, &st) == 0 ? TRUE : FALSE;
}
