// Files by name, beside the handle-based file services (FileApi.h).
#pragma once

#include "winapi/WinDef.h"

// Removes the file (never a folder) at the path; FALSE with the reason in GetLastError.
BOOL DeleteFileA(LPCSTR fileName);
#define DeleteFile DeleteFileA
