// Questions about a window's pixels as the test driver captures them (Image: 0xRRGGBB).
// Header-only: only the suites that capture windows include it.
#pragma once

#include "testing/Desktop.h"
#include "winapi/WinDef.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace vardel::test {

// The pixels inside rc (clipped to the image) for which pred holds.
inline int CountIn(const vardel::testing::Image& img, RECT rc,
                   const std::function<bool(std::uint32_t)>& pred) {
    int n = 0;
    for (int y = std::max<LONG>(0, rc.top); y < std::min<LONG>(img.height, rc.bottom); ++y)
        for (int x = std::max<LONG>(0, rc.left); x < std::min<LONG>(img.width, rc.right); ++x)
            n += pred(img.Rgb(x, y)) ? 1 : 0;
    return n;
}

// Each of red, green and blue below 100: text's ink or a dark fill.
inline bool Dark(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) < 100 && ((rgb >> 8) & 0xFF) < 100 && (rgb & 0xFF) < 100;
}

} // namespace vardel::test
