// Internal to the platform: standard menu templates (RT_MENU).
//
// A MENUITEMTEMPLATEHEADER (version 0, offset to the first item), then the items: a pop-up is a
// WORD of flags with MF_POPUP and its text, followed by its own items; a command is a WORD of
// flags, a WORD id and its text. MF_END marks the last item of each level. A separator is a
// command with no flags, id 0 and an empty text.
#pragma once

#include "winapi/ResourceData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vardel::resources {

inline constexpr std::uint16_t kMenuGrayed = 0x0001;
inline constexpr std::uint16_t kMenuDisabled = 0x0002;
inline constexpr std::uint16_t kMenuChecked = 0x0008;
inline constexpr std::uint16_t kMenuPopup = 0x0010;
inline constexpr std::uint16_t kMenuEnd = 0x0080;

struct MenuItem {
    std::uint16_t flags = 0;        // as in the template, MF_END included
    std::uint16_t id = 0;           // commands only
    std::string text;               // UTF-8; '&' marks the mnemonic
    std::vector<MenuItem> children; // pop-ups only

    bool IsPopup() const { return (flags & kMenuPopup) != 0; }
    bool IsLast() const { return (flags & kMenuEnd) != 0; }
    bool IsSeparator() const {
        return !IsPopup() && (flags & ~kMenuEnd) == 0 && id == 0 && text.empty();
    }
};

struct MenuTemplate {
    std::vector<MenuItem> items; // the menu bar's entries
};

// Extended menu templates (MENUEX, version 1) are refused.
Parsed<MenuTemplate> ParseMenuTemplate(Bytes data);

} // namespace vardel::resources
