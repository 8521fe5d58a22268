// Inside the file services, not for other callers: setting the thread's last error from a
// host errno value (mapped by ErrnoToSystemError in FileApi.h) or a system error code.
#pragma once

#include "winapi/WinDef.h"

#include <string>

namespace vardel::files::detail {

void SetErrorFromErrno(int error, const char* path = nullptr);
// Sets the last error to code for a failure whose cause is another file than the one the caller
// named (the folder it lives in): vardel::files::LastErrorPath answers that path until the next
// CreateFileA.
void SetErrorAbout(DWORD code, const std::string& path);
void ClearErrorPath();
// Sets the last error to code and answers FALSE, for a failing call's return.
BOOL Fail(DWORD code);

} // namespace vardel::files::detail
