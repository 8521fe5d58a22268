// The component's styles 0..255: foreground, background, font face and size. Every style
// takes the default style's (STYLE_DEFAULT) values until one of its own is set, so a change of
// the default reaches every style that never set that value. The line-number style
// (STYLE_LINENUMBER) is born with a font and size of its own, so that a host may size the
// line-number margin before or after it sets the default font: the width it measured stays
// right. SCI_STYLECLEARALL (ClearAll) makes it follow the default like any other.
#pragma once

#include "include/EditComponent.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace vardel::editor {

using Colour = std::uint32_t; // 0x00BBGGRR

struct Style {
    Colour fore = 0x000000;
    Colour back = 0xFFFFFF;
    int size = 10; // points
    std::string font;
};

class StyleTable {
public:
    static constexpr int kCount = STYLE_MAX + 1;
    static constexpr int kDefault = STYLE_DEFAULT;
    static constexpr int kLineNumber = STYLE_LINENUMBER;
    static constexpr std::size_t kMaxFaceLength = 31;
    // The default style's values, and the line-number style's font, before a host sets any.
    static constexpr int kBuiltInSize = 10; // points
    static constexpr const char* kBuiltInFont = "Fixedsys";

    StyleTable();

    static bool IsValid(int style) { return style >= 0 && style < kCount; }

    // The effective values of a style (its own where set, else the default's). An invalid
    // number answers the default style.
    Style Get(int style) const;

    // Each answers false for an invalid style number and changes nothing.
    bool SetFore(int style, Colour colour);
    bool SetBack(int style, Colour colour);
    bool SetSize(int style, int points);
    // The face is cut to kMaxFaceLength bytes.
    bool SetFont(int style, const std::string& face);

    // Every style forgets its own values and takes the default's.
    void ClearAll();

    // Increments on every change, so that the view knows when to rebuild its fonts.
    unsigned Generation() const { return m_generation; }

private:
    struct Entry {
        Style values;
        bool hasFore = false;
        bool hasBack = false;
        bool hasSize = false;
        bool hasFont = false;
    };
    // Gives a valid style its own value of one field, which it no longer takes from the default.
    template <class T>
    bool Set(int style, T Style::*field, bool Entry::*has, std::type_identity_t<T> value);

    std::array<Entry, kCount> m_entries;
    unsigned m_generation = 0;
};

} // namespace vardel::editor
