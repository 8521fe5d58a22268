// Inside the file services, not for other callers: the advisory locks that hold a share mode
// (see "Sharing" in FileApi.h).
#pragma once

#include "winapi/WinDef.h"

namespace vardel::files::detail {

// Takes the advisory locks for the share mode in both lock families on a descriptor opened with
// accessMode (O_RDONLY, O_WRONLY or O_RDWR). A file system that keeps no locks of a family is
// accepted as it is. Returns 0 or the system error code.
DWORD AcquireLocks(int fd, DWORD shareMode, int accessMode);

} // namespace vardel::files::detail
