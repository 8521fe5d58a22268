#include "winapi/Utf8.h"

namespace vardel::utf8 {

Decoded Decode(const unsigned char* s, std::size_t n) {
    const unsigned char b0 = s[0];
    if (b0 < 0x80)
        return {b0, 1};
    int length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    if (n < static_cast<std::size_t>(length))
        return {kReplacement, 1};
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return {kReplacement, 1};
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {kReplacement, 1};
    return {cp, length};
}

Decoded DecodeUtf16(const wchar_t* s, std::size_t n) {
    const auto u0 = static_cast<char32_t>(s[0]) & 0xFFFF;
    if (u0 < 0xD800 || u0 > 0xDFFF)
        return {u0, 1};
    if (u0 <= 0xDBFF && n >= 2) {
        const auto u1 = static_cast<char32_t>(s[1]) & 0xFFFF;
        if (u1 >= 0xDC00 && u1 <= 0xDFFF)
            return {0x10000 + ((u0 - 0xD800) << 10) + (u1 - 0xDC00), 2};
    }
    return {kReplacement, 1};
}

int Encode(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

} // namespace vardel::utf8
