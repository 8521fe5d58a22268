// Inside the file services, not for other callers: what a file handle points at, and the table
// of open handles.
#pragma once

#include "winapi/FileBackup.h"
#include "winapi/WinDef.h"

#include <memory>
#include <string>

#include <sys/stat.h>

namespace vardel::files::detail {

// How a handle opened over an existing file with CREATE_ALWAYS or TRUNCATE_EXISTING writes.
enum class Writing {
    Direct,    // any other handle: reads and writes go to the file itself
    Replacing, // into a new file beside the target, renamed over it on close
    InPlace,   // into the target itself, its old content kept in a backup until the close
};

// What a file handle points at. Invariants: fd >= 0 while the handle is open; Replacing implies
// targetFd >= 0 and a temporary file at tempPath that nobody else names; InPlace implies that fd
// is the target and backup holds its old content.
struct FileObject {
    int fd = -1;      // reads and writes go here (the new temporary file when replacing)
    DWORD access = 0; // GENERIC_READ / GENERIC_WRITE as asked
    Writing writing = Writing::Direct;
    int targetFd = -1;         // replacing: the target, held open for its locks
    std::string targetPath;    // replacing, in place: the file written, symbolic links resolved
    std::string tempPath;      // replacing: the new content
    struct stat targetStat {}; // replacing, in place: the target as it was opened
    std::unique_ptr<FileBackup> backup; // in place: the old content until the commit
    off_t end = 0;                      // in place: the length of the new content so far
    bool failed = false; // replacing, in place: a write or flush failed, so never commit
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
