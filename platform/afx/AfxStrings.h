// The class library's own texts: the messages of its exceptions and the name it gives a file
// without one. They belong to the platform, not to a program's resources (English only).
#pragma once

#include "winapi/WinDef.h"

#define AFX_IDP_NO_ERROR_AVAILABLE 0xF020

// The text of one of the class library's string numbers (AFX_IDS_UNNAMED_FILE,
// AFX_IDP_NO_ERROR_AVAILABLE, AFX_IDS_MEMORY_EXCEPTION, AFX_IDP_FILE_NONE + a file exception's
// cause), or null for a number it does not own. The texts live as long as the process.
LPCTSTR AfxPlatformString(UINT id);
