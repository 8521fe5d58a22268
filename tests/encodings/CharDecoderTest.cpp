// The decoder of a line's characters, alone: lengths of characters in both encodings, which
// encoding a line is shown in, and agreement with the system's own GB18030 conversion.
#include "editor/CharDecoder.h"
#include "winapi/WinBase.h"

#include <gtest/gtest.h>

#include <string>

using vardel::editor::CharDecoder;
using vardel::editor::Encoding;

namespace {

int Len(Encoding e, const std::string& s) {
    return CharDecoder::Length(e, reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

} // namespace

TEST(CharDecoder, LengthsOfTheFirstCharacterInEachEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        int utf8;
        int gb18030;
    } cases[] = {
        {"ascii", "G", 1, 1},
        {"nul", std::string(1, '\0'), 1, 1},
        {"utf8 two", "\xC2\xB7", 2, 2},       // GB18030 reads C2 B7 as one two-byte form
        {"utf8 three", "\xE5\x88\x80", 3, 2}, // and E5 88 as another
        {"utf8 four", "\xF0\x9F\x98\x80", 4, 2},
        {"gb two", "\xB5\xB6", 0, 2},
        {"gb two, ascii trail", "\x81\x40", 0, 2},
        {"gb four, bmp", "\x81\x30\x84\x34", 0, 4},
        {"gb four, last bmp", "\x84\x31\xA4\x39", 0, 4},
        {"gb four, unassigned after the bmp", "\x84\x31\xA5\x30", 0, 0},
        {"gb four, first supplementary", "\x90\x30\x81\x30", 0, 4},
        {"gb four, last supplementary", "\xE3\x32\x9A\x35", 0, 4},
        {"gb four, past U+10FFFF", "\xE3\x32\x9A\x36", 0, 0},
        {"gb four cut short", "\x81\x30\x84", 0, 0},
        {"lone lead", "\x81", 0, 0},
        {"lead before space", "\x81 ", 0, 0},
        {"0x80", "\x80", 0, 0},
        {"0xFF", "\xFF\x40", 0, 0},
        {"overlong utf8", "\xC0\xAF", 0, 2},
        {"utf8 surrogate", "\xED\xA0\x80", 0, 2},
        {"utf8 past U+10FFFF", "\xF4\x90\x80\x80", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Len(Encoding::Utf8, c.bytes), c.utf8);
        EXPECT_EQ(Len(Encoding::Gb18030, c.bytes), c.gb18030);
    }
}

TEST(CharDecoder, ALineIsShownInTheEncodingThatDecodesMoreOfIt) {
    struct Case {
        const char* name;
        std::string bytes;
        Encoding expected;
    } cases[] = {
        {"ascii", "G01 X10 Y-2.5", Encoding::Utf8},
        {"utf8 chinese comment", "G0 (\xE5\x88\x80\xE5\x85\xB7 T1)", Encoding::Utf8},
        {"gb18030 chinese comment", "G0 (\xB5\xB6\xBE\xDF T1)", Encoding::Gb18030},
        {"gb18030 four-byte forms", "(\x81\x30\x84\x34\x95\x32\x82\x36)", Encoding::Gb18030},
        {"a lone 0x81: neither, shown as UTF-8", "X1\x81", Encoding::Utf8},
        {"mostly utf8 with one stray byte", "(\xE5\x88\x80\xE5\x85\xB7\xE5\x88\x80\xFF)",
         Encoding::Utf8},
        {"mixed invalid bytes, some gb", "\xB5\xB6\x80\xFF", Encoding::Gb18030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharDecoder::Choose(c.bytes, CharDecoder::Edges::Whole), c.expected);
    }
    // A window cut out of a long line forgives a character cut at either edge.
    const std::string cut = "\x88\x80 G1 X1 \xE5\x88";
    EXPECT_EQ(CharDecoder::InvalidBytes(Encoding::Utf8, cut, CharDecoder::Edges::Whole), 4u);
    EXPECT_EQ(CharDecoder::InvalidBytes(Encoding::Utf8, cut, CharDecoder::Edges::Cut), 0u);
}

// Whatever the system's code page 54936 converts as one character, the decoder takes whole:
// every two-byte form, and the four-byte forms at a stride through their whole range.
TEST(CharDecoder, AgreesWithTheSystemsGb18030Conversion) {
    const auto converts = [](const unsigned char* s, int n) {
        wchar_t out[4];
        return MultiByteToWideChar(54936, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(s), n,
                                   out, 4);
    };
    int checked = 0;
    for (int a = 0x81; a <= 0xFE; ++a)
        for (int b = 0x40; b <= 0xFE; ++b) {
            const unsigned char s[2] = {static_cast<unsigned char>(a),
                                        static_cast<unsigned char>(b)};
            // A few two-byte forms stand for characters beyond the BMP (a surrogate pair).
            const int units = converts(s, 2);
            ASSERT_EQ(CharDecoder::Gb18030Length(s, 2), units > 0 ? 2 : 0)
                << std::hex << a << " " << b;
            ++checked;
        }
    for (long index = 0; index < 126L * 10 * 126 * 10; index += 97) {
        const unsigned char s[4] = {static_cast<unsigned char>(0x81 + index / 12600),
                                    static_cast<unsigned char>(0x30 + index / 1260 % 10),
                                    static_cast<unsigned char>(0x81 + index / 10 % 126),
                                    static_cast<unsigned char>(0x30 + index % 10)};
        const int units = converts(s, 4);
        if (units > 0) {
            ASSERT_EQ(CharDecoder::Gb18030Length(s, 4), 4) << "index " << index;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20000);
}
