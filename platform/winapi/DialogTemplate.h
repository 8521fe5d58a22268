// Internal to the platform: dialog box templates (RT_DIALOG), both forms.
//
// DLGTEMPLATEEX: dlgVer 1, signature 0xFFFF, help id, extended style, style, item count, x, y,
// cx, cy, menu, class, title, and when the style has DS_SETFONT the font (point size, weight,
// italic, character set, typeface); then each item DWORD-aligned: help id, extended style,
// style, x, y, cx, cy, id (DWORD), class, title, creation data (a WORD count and the bytes).
// DLGTEMPLATE: style, extended style, item count, x, y, cx, cy, menu, class, title, and with
// DS_SETFONT the point size and typeface; each item: style, extended style, x, y, cx, cy,
// id (WORD), class, title, creation data.
#pragma once

#include "winapi/ResourceData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vardel::resources {

// Ordinals of the predefined control classes in a template.
inline constexpr std::uint16_t kClassButton = 0x80;
inline constexpr std::uint16_t kClassEdit = 0x81;
inline constexpr std::uint16_t kClassStatic = 0x82;
inline constexpr std::uint16_t kClassListBox = 0x83;
inline constexpr std::uint16_t kClassScrollBar = 0x84;
inline constexpr std::uint16_t kClassComboBox = 0x85;

struct DialogItem {
    std::uint32_t helpId = 0; // always 0 in the plain form
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    // Signed: IDC_STATIC is -1. A plain template's WORD id is sign-extended.
    std::int32_t id = 0;
    NameOrOrdinal windowClass; // an ordinal (kClass*) or a class name
    NameOrOrdinal title;       // a text, or an ordinal (the icon of a static control)
    std::vector<std::byte> creationData;

    // The class name: "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox" for the
    // predefined ordinals, the name for a named class, "" for an unknown ordinal.
    std::string ClassName() const;
};

struct DialogTemplate {
    bool extended = false;     // DLGTEMPLATEEX
    std::uint16_t version = 0; // dlgVer (1) of the extended form
    std::uint32_t helpId = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    NameOrOrdinal menu;        // empty: no menu
    NameOrOrdinal windowClass; // empty: the standard dialog class
    std::string title;

    bool hasFont = false; // the style has DS_SETFONT
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0; // extended form only
    bool italic = false;      // extended form only
    std::uint8_t charset = 0; // extended form only
    std::string typeface;

    std::vector<DialogItem> items;
};

Parsed<DialogTemplate> ParseDialogTemplate(Bytes data);

} // namespace vardel::resources
