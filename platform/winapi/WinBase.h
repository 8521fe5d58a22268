// Process and module services: loading modules at run time, the module's own file name,
// the command line, and the process's start-up information.
// Modules are ELF shared objects. A module's attach/detach entry is the exported C function
// "VardelModuleMain" (see VARDEL_MODULE_ENTRY), called like a DLL entry point.
// Leaves out: process creation, threads other than the user-interface thread, the registry.
#pragma once

#include "winapi/WinDef.h"
#include "winapi/WinError.h"

#include <string>

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

using VardelModuleEntry = BOOL (*)(HINSTANCE hModule, DWORD reason, LPVOID reserved);
#define VARDEL_MODULE_ENTRY_NAME "VardelModuleMain"

// Loads a module by file name. A bare name is looked for only in the executable's own folder
// and then in the installed library folder, never in the current directory. A name with a
// folder part is taken as it stands. Reference-counted: the entry point sees ATTACH once.
HMODULE LoadLibraryA(LPCSTR fileName);
BOOL FreeLibrary(HMODULE hModule);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR procName);
// Null: the executable. Otherwise a loaded module by its file name.
HMODULE GetModuleHandleA(LPCSTR moduleName);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR fileName, DWORD size);

LPSTR GetCommandLineA();

#define STARTF_USESHOWWINDOW 0x00000001
struct STARTUPINFOA {
    DWORD cb = sizeof(STARTUPINFOA);
    DWORD dwFlags = 0;
    WORD wShowWindow = 0;
};
void GetStartupInfoA(STARTUPINFOA* info);

DWORD GetTickCount();

// ---- global memory (what the clipboard trades in) -------------------------------------------
// Blocks are always zero-filled; a handle is checked against the live blocks, so a freed or
// made-up handle fails instead of being dereferenced.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem); // TRUE while still locked
SIZE_T GlobalSize(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem); // null on success, the handle when it is not a live block
// The clipboard hands out plain HANDLEs, as the original does, and they go straight to these.
inline LPVOID GlobalLock(HANDLE mem) {
    return GlobalLock(static_cast<HGLOBAL>(mem));
}
inline BOOL GlobalUnlock(HANDLE mem) {
    return GlobalUnlock(static_cast<HGLOBAL>(mem));
}
inline SIZE_T GlobalSize(HANDLE mem) {
    return GlobalSize(static_cast<HGLOBAL>(mem));
}
inline HGLOBAL GlobalFree(HANDLE mem) {
    return GlobalFree(static_cast<HGLOBAL>(mem));
}

// ---- code pages ------------------------------------------------------------------------------
// The system's narrow code page is UTF-8 (65001). Conversions also know 936 (Chinese, GBK) and
// 54936 (GB18030, its superset), and other "CPnnnn" code pages the C library's iconv has.
// Wide strings are UTF-16 code units (see WCHAR); counts include the terminating zero when the
// source length is -1. A buffer too small fails with ERROR_INSUFFICIENT_BUFFER.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008 // fail (ERROR_NO_UNICODE_TRANSLATION) on invalid input
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT codePage);
// Invalid input without MB_ERR_INVALID_CHARS: U+FFFD for each byte that begins no character.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH source, int sourceLength, LPWSTR out,
                        int outLength);
// Characters the code page lacks become `defaultChar` ("?" when null) and set *usedDefault;
// for UTF-8 both must be null, and a lone surrogate becomes U+FFFD (or fails with
// WC_ERR_INVALID_CHARS).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH source, int sourceLength, LPSTR out,
                        int outLength, LPCCH defaultChar, LPBOOL usedDefault);

// Which folders LoadLibraryA searches for a bare name, in order. Tests read it; the platform's
// entry point fills it from the executable's location.
namespace vardel::modules {
void SetSearchFolders(const char* exeFolder, const char* installedFolder);
// Records the command line and the show command for GetCommandLineA and GetStartupInfoA.
void SetCommandLine(const std::string& line, WORD showCommand);
const char* ExecutableFolder();
} // namespace vardel::modules
