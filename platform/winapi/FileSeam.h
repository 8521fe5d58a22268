// Inside the file services (FileApi.cpp and its parts), not for other callers: the host's
// system calls that the test seam (FailCall, OnCall in FileApi.h) can make fail, each retried
// on EINTR where that is safe, and small helpers over the host's descriptors and paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace vardel::files::detail {

ssize_t SysRead(int fd, void* buffer, std::size_t count);
ssize_t SysWrite(int fd, const void* buffer, std::size_t count);
int SysFsync(int fd);
// The descriptor is released whatever the outcome; a failure says that data may be lost.
int SysClose(int fd);
int SysRename(const char* from, const char* to);
off_t SysSeek(int fd, off_t offset, int whence);

// Opens without blocking on a FIFO and without becoming a terminal's controlling process, then
// makes the descriptor blocking again for reads and writes.
int OpenNonBlocking(const char* path, int flags, mode_t mode = 0666);
void CloseQuietly(int fd);
// Copies length bytes from one descriptor to another at the given offsets, leaving both file
// positions alone; false with errno set on failure (ENOSPC for a file that ended early).
bool CopyBytes(int from, off_t fromOffset, int to, off_t toOffset, off_t length);

// The folder a path names its file in ("." for a bare name, "/" at the root) and the file's name.
std::string ParentOf(std::string_view path);
std::string BaseOf(std::string_view path);

} // namespace vardel::files::detail
