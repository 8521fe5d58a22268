// The platform's UTF-8 and UTF-16 decoders (the text calls' character stepping, and the
// resource readers' conversions), against each other and a plain model: any bytes decode into
// characters that cover every byte; an accepted sequence is exactly the shortest encoding of a
// scalar value, a rejected one is a byte that begins no valid sequence; both conversions agree.
#include "FuzzSupport.h"

#include "winapi/ResourceData.h"
#include "winapi/Utf8.h"

#include <string>
#include <string_view>

using vardel::utf8::Decode;
using vardel::utf8::DecodeUtf16;
using vardel::utf8::Encode;
using vardel::utf8::kReplacement;

namespace {

bool IsScalar(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// The model: the length of the valid sequence at s, 0 when there is none. A sequence is valid
// when it is the encoding that Encode writes for the value its bits carry.
int ModelLength(const unsigned char* s, std::size_t n) {
    for (int k = 1; k <= 4 && static_cast<std::size_t>(k) <= n; ++k) {
        char32_t c = k == 1 ? s[0] : s[0] & (0x7F >> k);
        for (int i = 1; i < k; ++i)
            c = (c << 6) | (s[i] & 0x3F);
        if (!IsScalar(c))
            continue;
        char bytes[4];
        if (Encode(c, bytes) == k &&
            std::string_view(bytes, static_cast<std::size_t>(k)) ==
                std::string_view(reinterpret_cast<const char*>(s), static_cast<std::size_t>(k)))
            return k;
    }
    return 0;
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

void CheckBytes(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::u16string stepped;
    std::string clean; // the bytes with each rejected byte replaced by U+FFFD
    for (std::size_t i = 0; i < n;) {
        const vardel::utf8::Decoded d = Decode(s + i, n - i);
        VARDEL_VERIFY(d.length >= 1 && d.length <= 4 &&
                      static_cast<std::size_t>(d.length) <= n - i);
        const int model = ModelLength(s + i, n - i);
        if (model == 0) {
            VARDEL_VERIFY(d.cp == kReplacement && d.length == 1);
        } else {
            VARDEL_VERIFY(d.length == model);
            VARDEL_VERIFY(IsScalar(d.cp));
            char again[4];
            VARDEL_VERIFY(Encode(d.cp, again) == d.length);
            VARDEL_VERIFY(
                std::string_view(again, 4).substr(0, static_cast<std::size_t>(d.length)) ==
                bytes.substr(i, static_cast<std::size_t>(d.length)));
        }
        AppendUtf16(stepped, d.cp);
        char out[4];
        clean.append(out, static_cast<std::size_t>(Encode(d.cp, out)));
        i += static_cast<std::size_t>(d.length);
    }
    // The resource readers' conversion agrees with stepping, and converting back gives the
    // bytes with every undecodable byte as U+FFFD.
    const std::u16string wide = vardel::resources::Utf16FromUtf8(bytes);
    VARDEL_VERIFY(wide == stepped);
    VARDEL_VERIFY(vardel::resources::Utf8FromUtf16(wide) == clean);
}

// The same bytes read as UTF-16 units: pairs decode to their value, anything else alone.
void CheckUnits(std::string_view bytes) {
    std::u16string units;
    std::wstring wide; // the text calls' wide form: one UTF-16 unit per wchar_t
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8);
        units.push_back(u);
        wide.push_back(static_cast<wchar_t>(u));
    }
    std::u16string expected; // lone surrogates as U+FFFD
    std::string utf8;
    for (std::size_t i = 0; i < wide.size();) {
        const vardel::utf8::Decoded d = DecodeUtf16(wide.data() + i, wide.size() - i);
        VARDEL_VERIFY(d.length == 1 || d.length == 2);
        VARDEL_VERIFY(IsScalar(d.cp));
        const char16_t u0 = units[i];
        if (d.length == 2) {
            VARDEL_VERIFY(u0 >= 0xD800 && u0 <= 0xDBFF);
            VARDEL_VERIFY(units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF);
        } else if (u0 < 0xD800 || u0 > 0xDFFF) {
            VARDEL_VERIFY(d.cp == u0);
        } else {
            VARDEL_VERIFY(d.cp == kReplacement);
        }
        AppendUtf16(expected, d.cp);
        char out[4];
        utf8.append(out, static_cast<std::size_t>(Encode(d.cp, out)));
        i += static_cast<std::size_t>(d.length);
    }
    VARDEL_VERIFY(vardel::resources::Utf8FromUtf16(units) == utf8);
    VARDEL_VERIFY(vardel::resources::Utf16FromUtf8(utf8) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckBytes(bytes);
    CheckUnits(bytes);
    return 0;
}
