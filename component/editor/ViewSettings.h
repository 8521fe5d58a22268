// What the host set up for the view besides the styles: selection colours, the caret line,
// margins, the lexer, wrapping, line-end marks and the zoom. The editor stores them; the view
// reads them when it lays out and paints.
#pragma once

#include "editor/StyleTable.h"
#include "include/EditComponent.h"

#include <array>

namespace vardel::editor {

struct ViewSettings {
    static constexpr int kMargins = SC_MAX_MARGIN + 1;
    // The selection's colours until the host sets its own.
    static constexpr Colour kDefaultSelFore = 0xFFFFFF;
    static constexpr Colour kDefaultSelBack = 0xC0C0C0;

    bool selForeSet = false;
    Colour selFore = kDefaultSelFore;
    bool selBackSet = false;
    Colour selBack = kDefaultSelBack;

    bool caretLineVisible = false;
    Colour caretLineBack = 0xFFFF00;
    int caretLineAlpha = 256; // 256: opaque, as if no alpha was set

    // Pixel widths; margin 1 exists without set-up.
    std::array<int, kMargins> marginWidth{0, 16, 0, 0, 0};

    // Markers' symbols and colours (SCI_MARKERDEFINE, SETFORE, SETBACK).
    struct MarkerLook {
        int symbol = SC_MARK_EMPTY;
        Colour fore = 0x000000;
        Colour back = 0xFFFFFF;
    };
    std::array<MarkerLook, 32> markers{};

    int lexer = SCLEX_NULL;
    int styleBits = 7;
    int wrapMode = SC_WRAP_NONE;
    bool viewEol = false;
    int zoom = 0; // points added to every style's size

    int TotalMarginWidth() const {
        int total = 0;
        for (int w : marginWidth)
            total += w;
        return total;
    }
};

} // namespace vardel::editor
