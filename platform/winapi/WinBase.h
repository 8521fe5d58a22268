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

// Which folders LoadLibraryA searches for a bare name, in order. Tests read it; the platform's
// entry point fills it from the executable's location.
namespace vardel::modules {
void SetSearchFolders(const char* exeFolder, const char* installedFolder);
// Records the command line and the show command for GetCommandLineA and GetStartupInfoA.
void SetCommandLine(const std::string& line, WORD showCommand);
const char* ExecutableFolder();
} // namespace vardel::modules
