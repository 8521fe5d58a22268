// Internal to the platform: what an icon handle (HICON) holds. No Qt: the desktop side draws
// from these pixels.
//
// An icon loaded from a module's resources carries every image of its group, in the group's
// order, decoded to non-premultiplied ARGB (see IconImage), so that the drawing side can pick
// the size it needs. A stock icon (IDI_*, loaded with a null instance) carries no images, only
// which one it is; the drawing side draws those itself. Handles are shared and live as long as
// the process: LoadIconA hands out the same handle for the same icon every time.
#pragma once

#include "winapi/IconDecoder.h"
#include "winapi/WinDef.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

struct HICON__ {
    // The IDI_* number of a stock icon (32512 IDI_APPLICATION ... 32516 IDI_ASTERISK), or 0.
    std::uint16_t stockId = 0;
    std::vector<vardel::resources::IconImage> images;

    bool IsStock() const { return stockId != 0; }

    // The image to draw at `size` pixels: the smallest that is at least that size (else the
    // largest), the deepest colour among equal sizes. Null for a stock icon.
    const vardel::resources::IconImage* ImageFor(int size) const {
        const vardel::resources::IconImage* best = nullptr;
        auto better = [size](const vardel::resources::IconImage& a,
                             const vardel::resources::IconImage& b) {
            const bool aFits = a.width >= size;
            const bool bFits = b.width >= size;
            if (aFits != bFits)
                return aFits;
            if (a.width != b.width)
                return aFits ? a.width < b.width : a.width > b.width;
            return a.bitsPerPixel > b.bitsPerPixel;
        };
        for (const auto& image : images)
            if (!best || better(image, *best))
                best = &image;
        return best;
    }
};
