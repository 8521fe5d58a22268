// Inside the file services, not for other callers: setting the thread's last error from a
// host errno value (mapped by ErrnoToSystemError in FileApi.h) or a system error code.
#pragma once

#include "winapi/WinDef.h"

namespace vardel::files::detail {

void SetErrorFromErrno(int error, const char* path = nullptr);
// Sets the last error to code and answers FALSE, for a failing call's return.
BOOL Fail(DWORD code);

} // namespace vardel::files::detail
