// The window's scroll bars: the vertical one counts lines, the horizontal one pixels.
#pragma once

#include "winapi/WinDef.h"

namespace vardel::view {

class ScrollBars {
public:
    enum class Bar { Horizontal, Vertical };
    // Range 0..max with a page of `page` units, the thumb at pos.
    static void Set(HWND hWnd, Bar bar, int max, int page, int pos);
    // Where the user drags the thumb to; -1 when the bar cannot tell.
    static int TrackPos(HWND hWnd, Bar bar);
};

} // namespace vardel::view
