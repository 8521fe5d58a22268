#include "afx/AfxStrings.h"

#include "afx/AfxGlobals.h"

#include <array>

namespace {

// The file exception texts, indexed by cause; "%1" stands for the file's name.
constexpr std::array<LPCTSTR, 15> kFileTexts = {
    "No error occurred.",
    "An unknown error occurred while accessing %1.",
    "%1 was not found.",
    "%1 contains an invalid path.",
    "%1 could not be opened because there are too many open files.",
    "Access to %1 was denied.",
    "An invalid file handle was associated with %1.",
    "%1 could not be removed because it is the current directory.",
    "%1 could not be created because the directory is full.",
    "Seek failed on %1",
    "A hardware I/O error was reported while accessing %1.",
    "A sharing violation occurred while accessing %1.",
    "A locking violation occurred while accessing %1.",
    "Disk full while accessing %1.",
    "An attempt was made to access %1 past its end.",
};

} // namespace

LPCTSTR AfxPlatformString(UINT id) {
    switch (id) {
    case AFX_IDS_UNNAMED_FILE:
        return "an unnamed file";
    case AFX_IDP_NO_ERROR_AVAILABLE:
        return "No error message is available.";
    case AFX_IDS_MEMORY_EXCEPTION:
        return "Out of memory.";
    default:
        if (id >= AFX_IDP_FILE_NONE && id < AFX_IDP_FILE_NONE + kFileTexts.size())
            return kFileTexts[id - AFX_IDP_FILE_NONE];
        return nullptr;
    }
}
