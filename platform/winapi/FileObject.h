// Inside the file services, not for other callers: what a file handle points at, and the table
// of open handles.
#pragma once

#include "winapi/WinDef.h"

#include <string>

#include <sys/stat.h>

namespace vardel::files::detail {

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

// The open object a handle names, or null when it names none.
FileObject* Lookup(HANDLE handle);
HANDLE Register(FileObject* object);
// Takes the handle out of the table and answers its object (null when it named none).
FileObject* Unregister(HANDLE handle);

// Whole-file write permission bits: none set is the read-only attribute.
bool IsReadOnly(const struct stat& st);

// Opens path (OpenNonBlocking) and reads the status of what it opened into *st: the descriptor,
// or -1 with the last error set (naming the path when the open failed) and nothing left open.
int OpenAndStat(const char* path, int flags, struct stat* st);

} // namespace vardel::files::detail
