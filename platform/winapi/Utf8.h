// UTF-8 and UTF-16 code units as the platform's text calls read and write them. Narrow text is
// UTF-8 here; text that is not valid UTF-8 is still drawn and measured, one replacement character
// (U+FFFD) for each byte that does not begin a valid sequence, so that every byte belongs to
// exactly one character.
#pragma once

#include <cstddef>

namespace vardel::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t cp;
    int length; // bytes (or UTF-16 units) taken, at least 1
};

// The character that begins at s (n > 0 bytes available). Overlong forms, surrogates, values
// beyond U+10FFFF, stray continuation bytes and sequences cut short are U+FFFD of length 1.
Decoded Decode(const unsigned char* s, std::size_t n);
// The character that begins at s (n > 0 units available); a lone surrogate is U+FFFD.
Decoded DecodeUtf16(const wchar_t* s, std::size_t n);
// Writes cp (a scalar value) as UTF-8; returns the byte count, 1 to 4.
int Encode(char32_t cp, char* out);
// Appends cp (a scalar value) to a string or vector of UTF-16 units (wchar_t or char16_t): one
// unit, or a surrogate pair above U+FFFF.
template <class Units> void AppendUtf16(Units& out, char32_t cp) {
    using Unit = typename Units::value_type;
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<Unit>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<Unit>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<Unit>(cp));
    }
}

} // namespace vardel::utf8
