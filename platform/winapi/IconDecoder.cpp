// Icon groups and DIB icon images into ARGB pixels.
#include "winapi/IconDecoder.h"
#include "winapi/ResourceReader.h"

#include <cstring>

namespace vardel::resources {

namespace {

constexpr int kMaxSide = 1024;

std::size_t RowBytes(std::size_t width, std::size_t bits) {
    return (width * bits + 31) / 32 * 4;
}

unsigned ByteAt(Bytes b, std::size_t i) {
    return std::to_integer<unsigned>(b[i]);
}

} // namespace

Parsed<std::vector<IconGroupEntry>> ParseIconGroup(Bytes data) {
    ResourceReader r(data);
    const std::uint16_t reserved = r.U16();
    const std::uint16_t type = r.U16();
    const std::uint16_t count = r.U16();
    if (!r)
        return r.Truncated("icon group header");
    if (reserved != 0 || type != 1)
        return ParseError{"icon group: not an icon directory (type " + std::to_string(type) + ")"};
    std::vector<IconGroupEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        IconGroupEntry e;
        const std::uint8_t w = r.U8();
        const std::uint8_t h = r.U8();
        e.width = w ? w : 256;
        e.height = h ? h : 256;
        e.colorCount = r.U8();
        r.Skip(1);
        e.planes = r.U16();
        e.bitCount = r.U16();
        e.bytesInRes = r.U32();
        e.id = r.U16();
        if (!r)
            return r.Truncated("icon group entry " + std::to_string(i));
        entries.push_back(e);
    }
    return entries;
}

Parsed<IconImage> DecodeIconImage(Bytes data) {
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
    if (data.size() >= 4 && std::memcmp(data.data(), kPng, 4) == 0)
        return ParseError{"icon image: PNG images are not supported"};

    ResourceReader r(data);
    const std::uint32_t headerSize = r.U32();
    const std::int32_t width = r.I32();
    const std::int32_t doubledHeight = r.I32();
    const std::uint16_t planes = r.U16();
    const std::uint16_t bits = r.U16();
    const std::uint32_t compression = r.U32();
    r.Skip(12); // image size, resolution
    const std::uint32_t colorsUsed = r.U32();
    if (!r)
        return r.Truncated("icon image header");
    if (headerSize < 40 || headerSize > data.size())
        return ParseError{"icon image: bad header size " + std::to_string(headerSize)};
    if (width <= 0 || width > kMaxSide || doubledHeight <= 0 || doubledHeight > 2 * kMaxSide ||
        doubledHeight % 2 != 0)
        return ParseError{"icon image: bad size " + std::to_string(width) + " x " +
                          std::to_string(doubledHeight) + "/2"};
    if (planes != 1 || compression != 0)
        return ParseError{"icon image: compressed or multi-plane bitmaps are not supported"};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return ParseError{"icon image: unsupported depth " + std::to_string(bits)};

    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(doubledHeight / 2);
    std::size_t paletteSize = 0;
    if (bits <= 8) {
        paletteSize = colorsUsed ? colorsUsed : (std::size_t{1} << bits);
        if (paletteSize > (std::size_t{1} << bits))
            return ParseError{"icon image: palette of " + std::to_string(colorsUsed) +
                              " colours for " + std::to_string(bits) + " bits"};
    }

    ResourceReader body(data, headerSize);
    const Bytes palette = body.Take(paletteSize * 4);
    const Bytes colour = body.Take(RowBytes(w, bits) * h);
    if (!body)
        return body.Truncated("icon image colour bits");
    // A 32-bit image may leave out its mask.
    const Bytes mask = body.Take(RowBytes(w, 1) * h);
    if (!body && bits != 32)
        return body.Truncated("icon image mask");

    IconImage image;
    image.width = width;
    image.height = static_cast<int>(h);
    image.bitsPerPixel = bits;
    image.argb.assign(w * h, 0);

    bool alphaInPixels = false;
    const std::size_t colourRow = RowBytes(w, bits);
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t row = (h - 1 - y) * colourRow; // bottom-up
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t pixel = 0;
            if (bits <= 8) {
                const std::size_t bit = x * bits;
                const unsigned byte = ByteAt(colour, row + bit / 8);
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index < paletteSize) {
                    const std::size_t p = index * 4; // B, G, R, reserved
                    pixel = 0xFF000000u | (ByteAt(palette, p + 2) << 16) |
                            (ByteAt(palette, p + 1) << 8) | ByteAt(palette, p);
                } else {
                    pixel = 0xFF000000u; // an index past a short palette: black
                }
            } else if (bits == 24) {
                const std::size_t p = row + x * 3;
                pixel = 0xFF000000u | (ByteAt(colour, p + 2) << 16) | (ByteAt(colour, p + 1) << 8) |
                        ByteAt(colour, p);
            } else {
                const std::size_t p = row + x * 4;
                const unsigned alpha = ByteAt(colour, p + 3);
                alphaInPixels = alphaInPixels || alpha != 0;
                pixel = (alpha << 24) | (ByteAt(colour, p + 2) << 16) |
                        (ByteAt(colour, p + 1) << 8) | ByteAt(colour, p);
            }
            image.argb[y * w + x] = pixel;
        }
    }

    if (!alphaInPixels) {
        const std::size_t maskRow = RowBytes(w, 1);
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                auto& pixel = image.argb[y * w + x];
                bool transparent = false;
                if (!mask.empty()) {
                    const unsigned byte = ByteAt(mask, (h - 1 - y) * maskRow + x / 8);
                    transparent = (byte >> (7 - x % 8)) & 1;
                }
                pixel = transparent ? 0 : (pixel | 0xFF000000u);
            }
        }
    }
    return image;
}

} // namespace vardel::resources
