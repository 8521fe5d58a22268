// A module that announces being attached by creating the file named in VARDEL_PLANTED_MARKER.
// Tests plant it where the platform must not look for modules.
#include "winapi/WinBase.h"

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) BOOL VardelModuleMain(HINSTANCE, DWORD reason,
                                                                        LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        if (const char* marker = std::getenv("VARDEL_PLANTED_MARKER"))
            if (FILE* f = std::fopen(marker, "w"))
                std::fclose(f);
    return TRUE;
}
