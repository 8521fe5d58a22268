// Internal to the platform: what a menu handle holds. Menus are plain data; the desktop side
// builds its menu bar and pop-ups from them each time they are shown, so a change made with
// AppendMenu and friends is seen the next time the menu opens.
#pragma once

#include "winapi/WinDef.h"

#include <string>
#include <vector>

struct HMENU__ {
    struct Item {
        UINT flags = 0;   // MF_* bits (MF_POPUP, MF_SEPARATOR, MF_GRAYED, ...)
        UINT_PTR id = 0;  // command id, or the sub-menu handle for MF_POPUP
        std::string text; // UTF-8, '&' marks the mnemonic, '\t' starts the shortcut text
        HMENU subMenu = nullptr;
    };
    bool popup = false;
    std::vector<Item> items;
};

namespace vardel::menus {
// The menu behind a handle, or null when the handle names no live menu.
HMENU__* Lookup(HMENU menu);
} // namespace vardel::menus
