// Code-page conversions: UTF-8 (the system's code page), 936 and 54936, with their error paths.
#include "winapi/WinBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Wide {
    std::vector<wchar_t> units;
    int result = 0;
    DWORD error = 0;
};

Wide ToWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
    Wide w;
    SetLastError(0);
    const int n =
        MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    w.units.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    w.result = n ? MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()),
                                       w.units.data(), n)
                 : 0;
    w.error = GetLastError();
    return w;
}

std::string ToNarrow(UINT cp, const std::vector<wchar_t>& units, BOOL* usedDefault = nullptr) {
    const int n = WideCharToMultiByte(cp, 0, units.data(), static_cast<int>(units.size()), nullptr,
                                      0, nullptr, usedDefault);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, units.data(), static_cast<int>(units.size()), out.data(), n, nullptr,
                        usedDefault);
    return out;
}

} // namespace

TEST(CodePages, DecodeUtf8Gb2312AndGb18030) {
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    struct Case {
        UINT cp;
        std::string bytes;
        std::vector<wchar_t> units;
    };
    const Case cases[] = {
        {CP_UTF8, "a中😀", {L'a', 0x4E2D, 0xD83D, 0xDE00}},
        {CP_ACP, "é", {0xE9}},
        {936, "\xD6\xD0\xCE\xC4", {0x4E2D, 0x6587}},
        {936, "\x80", {0x20AC}}, // the code page's euro sign
        {54936, "\xD6\xD0\xCE\xC4", {0x4E2D, 0x6587}},
        {54936, "\x94\x39\xFC\x36", {0xD83D, 0xDE00}}, // four bytes, beyond the BMP
        // Invalid input without the strict flag: U+FFFD per byte that begins nothing.
        {CP_UTF8, "\xC3(\xE4\xB8", {0xFFFD, L'(', 0xFFFD, 0xFFFD}},
        {CP_UTF8, "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // an encoded surrogate
        {CP_UTF8, "\xEF\xBF\xBD", {0xFFFD}},                 // a real replacement character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const Wide w = ToWide(c.cp, c.bytes);
        EXPECT_EQ(w.units, c.units);
        EXPECT_EQ(w.result, static_cast<int>(c.units.size()));
        // Strict: the same succeeds only when nothing was replaced.
        const bool clean = c.bytes != "\xC3(\xE4\xB8" && c.bytes != "\xED\xA0\x80";
        const Wide strict = ToWide(c.cp, c.bytes, MB_ERR_INVALID_CHARS);
        EXPECT_EQ(strict.result != 0, clean);
        if (!clean) {
            EXPECT_EQ(strict.error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
        }
    }
    // A GB18030 four-byte sequence is not GBK.
    EXPECT_EQ(ToWide(936, "\x94\x39\xFC\x36").units.front(), 0xFFFD);
    EXPECT_EQ(ToWide(936, "\x94\x39\xFC\x36", MB_ERR_INVALID_CHARS).result, 0);
}

TEST(CodePages, EncodeWithDefaultsForWhatACodePageLacks) {
    const std::vector<wchar_t> text = {L'X', 0x4E2D, 0xD83D, 0xDE00};
    EXPECT_EQ(ToNarrow(CP_UTF8, text), "X中😀");
    EXPECT_EQ(ToNarrow(54936, text), "X\xD6\xD0\x94\x39\xFC\x36");
    BOOL used = FALSE;
    EXPECT_EQ(ToNarrow(936, text, &used), "X\xD6\xD0?");
    EXPECT_TRUE(used);
    used = TRUE;
    EXPECT_EQ(ToNarrow(936, {L'X'}, &used), "X");
    EXPECT_FALSE(used);
    // A tag character (U+E0000), which the system's converter for 936 drops without a word:
    // the default, as for any character 936 lacks; GB18030 has a form for it.
    used = FALSE;
    EXPECT_EQ(ToNarrow(936, {0xDB40, 0xDC00, L'X'}, &used), "?X");
    EXPECT_TRUE(used);
    EXPECT_EQ(ToNarrow(54936, {0xDB40, 0xDC00}), "\xD3\x36\x95\x38");

    // A lone surrogate: U+FFFD, or a failure when asked to be strict.
    const wchar_t lone[] = {L'a', 0xD800, L'b'};
    char out[16] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, out, sizeof out, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(out, 5), "a\xEF\xBF\xBD"
                                   "b");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, out, sizeof out, nullptr,
                                  nullptr),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePages, LengthsBuffersAndBadArguments) {
    wchar_t buf[8];
    // -1: up to and including the terminating zero.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "中a", -1, buf, 8), 3);
    EXPECT_EQ(buf[2], L'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "中a", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", 6, buf, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    struct Bad {
        const char* what;
        int result;
    };
    const Bad bad[] = {
        {"null source", MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, buf, 8)},
        {"zero length", MultiByteToWideChar(CP_UTF8, 0, "abc", 0, buf, 8)},
        {"length below -1", MultiByteToWideChar(CP_UTF8, 0, "abc", -2, buf, 8)},
        {"null buffer with a size", MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 8)},
        {"unknown code page", MultiByteToWideChar(12345, 0, "abc", 3, buf, 8)},
        {"default char for UTF-8",
         WideCharToMultiByte(CP_UTF8, 0, L"a", 1, reinterpret_cast<char*>(buf), 8, "?", nullptr)},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(b.result, 0) << b.what;
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0x1000, "a", 1, buf, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_TRUE(IsValidCodePage(936));
    EXPECT_TRUE(IsValidCodePage(54936));
    EXPECT_FALSE(IsValidCodePage(12345));
}
