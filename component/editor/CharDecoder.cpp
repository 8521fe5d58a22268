#include "editor/CharDecoder.h"

namespace vardel::editor {

namespace {
// Linear index of a GB18030 four-byte form (0 for 81 30 81 30), and the ranges assigned:
// the BMP from U+0080 up to 84 31 A4 39, the supplementary planes from 90 30 81 30 on.
constexpr long kLastBmpIndex = 39419;
constexpr long kFirstSupplementaryIndex = 189000;
constexpr long kLastSupplementaryIndex = kFirstSupplementaryIndex + 0x10FFFF - 0x10000;

long FourByteIndex(const unsigned char* s) {
    return (s[0] - 0x81L) * 12600 + (s[1] - 0x30L) * 1260 + (s[2] - 0x81L) * 10 + (s[3] - 0x30L);
}
bool InRange(unsigned char b, unsigned char lo, unsigned char hi) {
    return b >= lo && b <= hi;
}
} // namespace

int CharDecoder::Utf8Length(const unsigned char* s, std::size_t n) {
    const unsigned char b = s[0];
    if (b < 0x80)
        return 1;
    int length;
    char32_t min;
    if (InRange(b, 0xC2, 0xDF)) {
        length = 2;
        min = 0x80;
    } else if (InRange(b, 0xE0, 0xEF)) {
        length = 3;
        min = 0x800;
    } else if (InRange(b, 0xF0, 0xF4)) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (n < static_cast<std::size_t>(length))
        return 0;
    char32_t cp = b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

int CharDecoder::Gb18030Length(const unsigned char* s, std::size_t n) {
    const unsigned char b = s[0];
    if (b < 0x80)
        return 1;
    if (b == 0x80 || b == 0xFF || n < 2)
        return 0;
    if (InRange(s[1], 0x40, 0x7E) || InRange(s[1], 0x80, 0xFE))
        return 2;
    if (!InRange(s[1], 0x30, 0x39) || n < 4 || !InRange(s[2], 0x81, 0xFE) ||
        !InRange(s[3], 0x30, 0x39))
        return 0;
    const long index = FourByteIndex(s);
    if (index <= kLastBmpIndex ||
        (index >= kFirstSupplementaryIndex && index <= kLastSupplementaryIndex))
        return 4;
    return 0;
}

std::size_t CharDecoder::InvalidBytes(Encoding e, std::string_view bytes, Edges edges,
                                      std::size_t enough) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // A character is at most 4 bytes long: only its first 3 bytes can stand before a window, and
    // a character cut by the window's end begins in its last 3 bytes.
    const std::size_t head = edges == Edges::Cut ? 3 : 0;
    std::size_t invalid = 0;
    for (std::size_t i = 0; i < n;) {
        if (s[i] < 0x80) { // a character of its own in either encoding
            ++i;
            continue;
        }
        const int length = Length(e, s + i, n - i);
        if (length > 0) {
            i += static_cast<std::size_t>(length);
            continue;
        }
        if ((edges == Edges::Whole || (i >= head && n - i > 3)) && ++invalid >= enough)
            return invalid;
        ++i;
    }
    return invalid;
}

Encoding CharDecoder::Choose(std::string_view bytes, Edges edges) {
    // GB18030 wins when it leaves fewer bytes undecoded than UTF-8 does: UTF-8's count stops
    // as soon as it passes GB18030's.
    const std::size_t gb18030 = InvalidBytes(Encoding::Gb18030, bytes, edges);
    return InvalidBytes(Encoding::Utf8, bytes, edges, gb18030 + 1) > gb18030 ? Encoding::Gb18030
                                                                             : Encoding::Utf8;
}

} // namespace vardel::editor
