// Internal to the platform: icon groups (RT_GROUP_ICON) and icon images (RT_ICON).
//
// A group is a GRPICONDIR (reserved 0, type 1, count) and `count` packed 14-byte entries
// (width, height, colour count, reserved, planes, bit count, bytes in resource, RT_ICON id).
// An image is a DIB: a BITMAPINFOHEADER whose height counts the colour bits and the mask
// together, the palette (up to 8 bits per pixel), the colour (XOR) bits and the 1-bit AND mask,
// rows bottom-up, each row padded to a DWORD.
#pragma once

#include "winapi/ResourceData.h"

#include <cstdint>
#include <vector>

namespace vardel::resources {

struct IconGroupEntry {
    int width = 0; // pixels; 0 in the entry means 256
    int height = 0;
    std::uint8_t colorCount = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInRes = 0;
    std::uint16_t id = 0; // the RT_ICON resource
};

Parsed<std::vector<IconGroupEntry>> ParseIconGroup(Bytes data);

// One decoded image: 32-bit 0xAARRGGBB pixels, rows top-down, colour not premultiplied by
// alpha (the layout of QImage::Format_ARGB32). Masked-out pixels are 0x00000000.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // of the source image
    std::vector<std::uint32_t> argb;

    std::uint32_t Pixel(int x, int y) const {
        return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
};

// Decodes an uncompressed DIB icon image of 1, 4, 8, 24 or 32 bits per pixel. A 32-bit image
// with any non-zero alpha takes its alpha from the pixels, every other from the AND mask.
// Compressed (PNG) images are refused.
Parsed<IconImage> DecodeIconImage(Bytes data);

} // namespace vardel::resources
