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

    // What a bar's notification (its SB_* code) asks of the view, the same for both bars.
    struct Request {
        enum class Kind {
            None,    // a code the view does not act on
            By,      // scroll by `by` of the bar's units (back when negative)
            ToStart, // to the top, or the left edge
            ToEnd,   // to the last screen, or the right edge
            ToThumb, // to where the thumb is dragged or was dropped (TrackPos)
            Ended,   // the user let go of the bar
        };
        Kind kind = Kind::None;
        long long by = 0;
    };
    // The request of `code`, where an arrow moves by `line` units and a click beside the thumb
    // by `page`.
    static Request RequestOf(int code, long long line, long long page);
};

} // namespace vardel::view
