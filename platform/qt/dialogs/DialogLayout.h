// Internal to the platform: a dialog template in the form the dialog manager builds from.
#pragma once

#include "winapi/WinDef.h"

#include <string>
#include <vector>

namespace vardel::qt {

struct DialogItemLayout {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    DWORD id = 0;
    std::string className; // "BUTTON", "EDIT", "STATIC", ... or a registered class
    std::string text;      // UTF-8
    WORD iconId = 0;       // an ordinal title (the icon of an icon control)
};

struct DialogLayout {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units; cx, cy size the client area
    WORD menuId = 0;
    std::string menuName;
    std::string className;
    std::string title;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    std::string face;
    std::vector<DialogItemLayout> items;
};

// Parses a binary template (DLGTEMPLATE or DLGTEMPLATEEX) that lies inside a resource handed
// out by LockResource. False for a pointer outside any resource or a malformed template.
bool ParseDialogLayout(const void* tmpl, DialogLayout& out);

} // namespace vardel::qt
