// How the bytes of a line decode into characters. A line is shown in one of two encodings:
// UTF-8, or GB18030, the Chinese code page (a superset of GBK: ASCII bytes, two-byte forms
// 81-FE 40-7E/80-FE and four-byte forms 81-FE 30-39 81-FE 30-39). Decoding only tells where
// characters begin and end and what they are; it never changes a byte.
//
// A byte below 0x30 (or 0xFF) is never part of a longer character in either encoding, so a
// character always begins right after one: decoding may start there as well as at a line start.
#pragma once

#include <cstddef>
#include <string_view>

namespace vardel::editor {

enum class Encoding : unsigned char { Utf8, Gb18030 };

class CharDecoder {
public:
    // Bytes of the valid character that begins at s (n > 0 bytes available), 0 when none does.
    // UTF-8: no overlong forms, surrogates or values past U+10FFFF. GB18030: the four-byte
    // forms that the standard assigns (U+0080..U+FFFF and U+10000..U+10FFFF ranges).
    static int Utf8Length(const unsigned char* s, std::size_t n);
    static int Gb18030Length(const unsigned char* s, std::size_t n);
    static int Length(Encoding e, const unsigned char* s, std::size_t n) {
        return e == Encoding::Utf8 ? Utf8Length(s, n) : Gb18030Length(s, n);
    }

    static bool IsSyncByte(unsigned char b) { return b < 0x30 || b == 0xFF; }

    // Bytes of `bytes` that begin no valid character when decoded from the start in `e` (each
    // such byte stands alone). With Edges::Cut the bytes are a window cut out of a longer line:
    // what fails only for want of bytes before or after the window is not counted. The count
    // stops at `enough`.
    enum class Edges { Whole, Cut };
    static std::size_t InvalidBytes(Encoding e, std::string_view bytes, Edges edges,
                                    std::size_t enough = static_cast<std::size_t>(-1));
    // The encoding a line is shown in: UTF-8 when its bytes are valid UTF-8, GB18030 when that
    // leaves fewer bytes undecoded, UTF-8 otherwise.
    static Encoding Choose(std::string_view bytes, Edges edges);
};

} // namespace vardel::editor
