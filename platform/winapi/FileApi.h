// The system's file services: opening, reading, writing, measuring and closing files through
// handles, full path names, and the mapping of the host's errno values to system error codes.
//
// Implements: CreateFileA (access GENERIC_READ / GENERIC_WRITE, the share modes, every creation
// disposition), CloseHandle for file handles, ReadFile, WriteFile, GetFileSize(Ex),
// SetFilePointer(Ex), FlushFileBuffers, GetFileInformationByHandle and GetFullPathNameA.
// Synchronous only: the OVERLAPPED arguments must be null. Leaves out: security attributes
// (ignored), templates, attributes other than FILE_ATTRIBUTE_NORMAL, file times, directories as
// handles, wide ("W") entry points.
//
// Sharing. A handle opened with share mode 0 holds an exclusive advisory lock for as long as it
// is open, in both of the host's lock families: flock(2) and fcntl record locks (as an open file
// description lock). A file that another holder has locked in either family, another Vardel
// included, refuses the open with ERROR_SHARING_VIOLATION. FILE_SHARE_READ alone takes shared
// locks (others may read and share, nobody may take an exclusive lock); a share mode that lets
// others write takes no lock. Programs that take no advisory locks are not seen.
//
// The read-only attribute. A file with none of its write permission bits set is read-only: it
// refuses an open for writing with ERROR_ACCESS_DENIED even for the superuser, who ignores
// permission bits otherwise. An immutable or append-only file refuses it too.
//
// Replacing a file. CREATE_ALWAYS or TRUNCATE_EXISTING with write access on a file that exists
// does not empty the file: the handle writes a new temporary file beside it (in the folder of the
// file that a symbolic link names, so the link is kept) while the target stays locked and
// untouched. CloseHandle flushes the new file to the disk and renames it over the target. If
// anything fails on the way (a write, the flush, the close, the rename), or the handle is closed
// with AbandonFileHandle, the target keeps its old content and the temporary file is removed.
//
// Writing in place. The rename would make the target another file where the new file cannot be
// made the same: the target has other hard links; the process cannot give the new file the
// target's owner, group, permission bits or extended attributes (ACLs among them); the folder
// refuses a new file; or the file system has no room for a second copy (ReserveFileSpace, or a
// write that runs out of room). The handle then writes the target itself, from its start, after
// copying the old content to a backup: a file of mode 0600 beside it, else in the user's cache
// folder ($XDG_CACHE_HOME or ~/.cache, under "vardel"), else memory. CloseHandle cuts the target
// to the new length and flushes it, then removes the backup; a failure on the way, or
// AbandonFileHandle, writes the old content back. The inode, links, owner, group, mode and
// attributes stay those of the target. A failure that lies in the folder (creating a file in it)
// names the folder: LastErrorPath.
#pragma once

#include "winapi/WinDef.h"
#include "winapi/WinError.h"

#include <functional>

#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223L
#endif

#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL

#define FILE_SHARE_READ 0x00000001UL
#define FILE_SHARE_WRITE 0x00000002UL
#define FILE_SHARE_DELETE 0x00000004UL

#define CREATE_NEW 1UL
#define CREATE_ALWAYS 2UL
#define OPEN_EXISTING 3UL
#define OPEN_ALWAYS 4UL
#define TRUNCATE_EXISTING 5UL

#define FILE_ATTRIBUTE_READONLY 0x00000001UL
#define FILE_ATTRIBUTE_NORMAL 0x00000080UL

#define FILE_BEGIN 0UL
#define FILE_CURRENT 1UL
#define FILE_END 2UL

#define INVALID_FILE_SIZE 0xFFFFFFFFUL
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFUL

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;
using PLONG = LONG*;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// INVALID_HANDLE_VALUE on failure, with the reason in GetLastError.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
#define CreateFile CreateFileA

// Closes a file handle; for a replacement, commits it (see above). FALSE when the handle is not
// an open file handle (ERROR_INVALID_HANDLE) or the commit failed; the handle is gone either way.
BOOL CloseHandle(HANDLE handle);

// Reads until bytesToRead bytes arrived or the end of the file; *bytesRead is 0 at the end.
// FALSE only when nothing could be read because of an error.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped);
// Writes all bytes or fails; *bytesWritten says how many reached the file before the failure.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER fileSize);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distanceToMove, PLARGE_INTEGER newFilePointer,
                      DWORD moveMethod);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod);
BOOL FlushFileBuffers(HANDLE file);

// Times in 100-nanosecond units since 1601-01-01 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime; // the host keeps none: the time of the last change of status
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;
// What the system knows of an open file. The volume serial number and the file index together
// name the file: two handles with the same pair are open on the same file. A handle opened with
// no access (desiredAccess 0) serves for this query. A handle that replaces a file describes
// the new file it writes, which takes the target's place on close (one that writes in place, the
// target).
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);

// The absolute path of fileName against the current folder, as the system resolves it when the
// file is opened: the folder part with its symbolic links followed before each "..", so that
// "link/../x.nc" names the x.nc beside the link's target; the last component as written, so that
// a symbolic link to a file keeps its own name. A folder that does not exist is worked out from
// the text alone (".", ".." and repeated slashes removed). A trailing slash is kept. Returns the
// length copied (without the terminating zero), or the size needed (with it) when bufferLength is
// too small, or 0 with GetLastError on failure (for example when the current folder no longer
// exists). *filePart, if asked for, points at the last component in buffer, or is null when the
// path ends in a slash.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
#define GetFullPathName GetFullPathNameA

namespace vardel::files {

// Platform extension: reserves room for a content of length bytes from the start of a file opened
// for writing, before it is written; the run-time's stream calls it before the first write of a
// new content. A replacement without room for its second copy goes on writing in place. TRUE
// when the room is there, or when the file system cannot reserve it (the writes then tell);
// FALSE with ERROR_DISK_FULL when the file has no room even in place: nothing was written then,
// and the handle will not commit.
BOOL ReserveFileSpace(HANDLE handle, ULONGLONG length);

// Platform extension: the path that the last failure of CreateFileA on this thread is about when
// it is not the path the caller gave (the folder that refused a new file), else null.
const char* LastErrorPath();

// Platform extension: closes a handle without committing a replacement in progress; the target
// keeps its old content. Same as CloseHandle for any other file handle.
BOOL AbandonFileHandle(HANDLE handle);

// The system error code for a host errno value. ENOENT needs the path to tell a missing file
// (ERROR_FILE_NOT_FOUND) from a missing folder on the way (ERROR_PATH_NOT_FOUND).
DWORD ErrnoToSystemError(int error, const char* path = nullptr);

// Test seam: makes a chosen system call of the file services fail, so that every failure path
// can be reached on a real file system. Arming is global; the platform's own code never arms.
namespace testing {
enum class Call { Read, Write, Fsync, Close, Rename, Seek };
// The occurrence-th call of that kind from now on (1 = the next one) fails with errorNumber,
// without being made (a close is made all the same, so that nothing leaks). A later arming of
// the same kind replaces an earlier one.
void FailCall(Call call, int occurrence, int errorNumber);
// Runs action just before the occurrence-th call of that kind from now on, which is then made
// as usual (or fails, when FailCall chose it): to change a file between measuring and reading,
// or between two reads. A later arming of the same kind replaces an earlier one.
void OnCall(Call call, int occurrence, std::function<void()> action);
// Disarms every failure and action.
void ClearFailures();
} // namespace testing

} // namespace vardel::files
