// The platform's code-page conversions (MultiByteToWideChar and WideCharToMultiByte for UTF-8,
// 936 and 54936) with any input, lengths, buffer sizes and flags: no crash, no write past the
// buffer given, the count of a size query is what a conversion then writes, a buffer too small
// fails with ERROR_INSUFFICIENT_BUFFER; UTF-8 against the platform's own decoder; and round
// trips where the code page defines one.
#include "FuzzSupport.h"

#include "winapi/Utf8.h"
#include "winapi/WinBase.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kCodePages[] = {CP_UTF8, 936, 54936, CP_ACP};

// Converts with an exact-size heap buffer (or a too small one), so that a write past it is an
// overflow the address sanitizer sees. Returns the units written, -1 on failure.
template <class Out, class Call>
int Convert(Call call, int wanted, std::vector<Out>& out, int shortBy) {
    const int size = std::max(1, wanted - shortBy);
    std::unique_ptr<Out[]> buffer(new Out[static_cast<std::size_t>(size)]);
    SetLastError(0);
    const int n = call(buffer.get(), size);
    if (shortBy > 0 && wanted > 1) {
        VARDEL_VERIFY(n == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER);
        return -1;
    }
    VARDEL_VERIFY(n == wanted);
    out.assign(buffer.get(), buffer.get() + n);
    return n;
}

// The model of UTF-8 decoding: the platform's character stepping, one U+FFFD per bad byte.
std::vector<wchar_t> Utf8Model(std::string_view bytes, bool* valid) {
    std::vector<wchar_t> out;
    *valid = true;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        const vardel::utf8::Decoded d = vardel::utf8::Decode(s + i, bytes.size() - i);
        if (d.cp == vardel::utf8::kReplacement && d.length == 1)
            *valid = false;
        if (d.cp >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((d.cp - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((d.cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(d.cp));
        }
        i += static_cast<std::size_t>(d.length);
    }
    return out;
}

void CheckToWide(FuzzedDataProvider& in) {
    const UINT cp = in.PickValueInArray(kCodePages);
    const DWORD flags = in.ConsumeBool() ? MB_ERR_INVALID_CHARS : 0;
    const bool terminated = in.ConsumeBool();
    const int shortBy = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 3) : 0;
    const std::string bytes = in.ConsumeRandomLengthString(512);
    if (bytes.empty() || (terminated && bytes.find('\0') != std::string::npos))
        return;
    const int length = terminated ? -1 : static_cast<int>(bytes.size());
    SetLastError(0);
    const int wanted = MultiByteToWideChar(cp, flags, bytes.c_str(), length, nullptr, 0);
    if (wanted == 0) {
        // Only strict conversion of bad input fails.
        VARDEL_VERIFY(flags == MB_ERR_INVALID_CHARS);
        VARDEL_VERIFY(GetLastError() == ERROR_NO_UNICODE_TRANSLATION);
        VARDEL_VERIFY(MultiByteToWideChar(cp, 0, bytes.c_str(), length, nullptr, 0) > 0);
        return;
    }
    std::vector<wchar_t> wide;
    if (Convert<wchar_t>(
            [&](wchar_t* out, int size) {
                return MultiByteToWideChar(cp, flags, bytes.c_str(), length, out, size);
            },
            wanted, wide, shortBy) < 0)
        return;
    if (terminated)
        VARDEL_VERIFY(!wide.empty() && wide.back() == 0);
    for (wchar_t u : wide)
        VARDEL_VERIFY(static_cast<std::uint32_t>(u) <= 0xFFFF);
    const std::string_view text(bytes.c_str(), terminated ? bytes.size() + 1 : bytes.size());
    if (cp == CP_UTF8 || cp == CP_ACP) {
        bool valid = false;
        VARDEL_VERIFY(wide == Utf8Model(text, &valid));
        VARDEL_VERIFY(valid || flags == 0);
    }
    // Valid input goes back to the same bytes.
    if (flags == MB_ERR_INVALID_CHARS || cp == CP_UTF8 || cp == CP_ACP) {
        bool valid = true;
        if (cp == CP_UTF8 || cp == CP_ACP)
            Utf8Model(text, &valid);
        if (!valid)
            return;
        const int back = WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, nullptr);
        std::string again(static_cast<std::size_t>(back), '\0');
        VARDEL_VERIFY(WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()),
                                          again.data(), back, nullptr, nullptr) == back);
        VARDEL_VERIFY(again == text);
    }
}

// Bytes read back strictly; empty when they do not convert.
std::wstring ReadBack(UINT cp, const std::vector<char>& bytes) {
    const int n = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(units), L'\0');
    VARDEL_VERIFY(
        MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes.data(), n, out.data(), units) == units);
    return out;
}

void CheckToBytes(FuzzedDataProvider& in) {
    const UINT cp = in.PickValueInArray(kCodePages);
    const bool utf8 = cp == CP_UTF8 || cp == CP_ACP;
    const DWORD flags = utf8 && in.ConsumeBool() ? WC_ERR_INVALID_CHARS : 0;
    const int shortBy = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 3) : 0;
    std::wstring wide;
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(1, 256);
    for (std::size_t i = 0; i < count && in.remaining_bytes() >= 2; ++i)
        wide.push_back(static_cast<wchar_t>(in.ConsumeIntegral<std::uint16_t>()));
    if (wide.empty())
        return;
    const char* defaultChar = !utf8 && in.ConsumeBool() ? "#" : nullptr;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int length = static_cast<int>(wide.size());
    SetLastError(0);
    const int wanted =
        WideCharToMultiByte(cp, flags, wide.data(), length, nullptr, 0, defaultChar, used);
    bool lone = false;
    for (std::size_t i = 0; i < wide.size();) {
        const vardel::utf8::Decoded d = vardel::utf8::DecodeUtf16(wide.data() + i, wide.size() - i);
        lone = lone || (d.cp == vardel::utf8::kReplacement && wide[i] != 0xFFFD);
        i += static_cast<std::size_t>(d.length);
    }
    if (wanted == 0) {
        VARDEL_VERIFY(flags == WC_ERR_INVALID_CHARS && lone);
        VARDEL_VERIFY(GetLastError() == ERROR_NO_UNICODE_TRANSLATION);
        return;
    }
    std::vector<char> bytes;
    if (Convert<char>(
            [&](char* out, int size) {
                return WideCharToMultiByte(cp, flags, wide.data(), length, out, size, defaultChar,
                                           used);
            },
            wanted, bytes, shortBy) < 0)
        return;
    if (lone)
        return;
    if (utf8) {
        // Every character has a form in UTF-8, and reading it back gives the same units.
        VARDEL_VERIFY(ReadBack(cp, bytes) == wide);
        return;
    }
    // 936 and 54936: the text converts character by character. A character the code page has
    // goes there and back; one it lacks becomes the default and says so. (The system's GB18030
    // lacks a few private-use characters whose bytes it reads as standard ones, U+E78D for one.)
    std::string pieces;
    bool anyDefault = false;
    for (std::size_t i = 0; i < wide.size();) {
        const vardel::utf8::Decoded d = vardel::utf8::DecodeUtf16(wide.data() + i, wide.size() - i);
        const int units = d.length;
        BOOL alone = FALSE;
        char one[16];
        const int n = WideCharToMultiByte(cp, 0, wide.data() + i, units, one, sizeof one,
                                          defaultChar, &alone);
        VARDEL_VERIFY(n > 0);
        pieces.append(one, static_cast<std::size_t>(n));
        anyDefault = anyDefault || alone;
        if (!alone)
            VARDEL_VERIFY(ReadBack(cp, std::vector<char>(one, one + n)) ==
                          wide.substr(i, static_cast<std::size_t>(units)));
        i += static_cast<std::size_t>(units);
    }
    VARDEL_VERIFY(std::string(bytes.begin(), bytes.end()) == pieces);
    VARDEL_VERIFY(static_cast<bool>(usedDefault) == anyDefault);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool())
        CheckToWide(in);
    else
        CheckToBytes(in);
    return 0;
}
