// Lines shown in their own encoding on the real component: what each line shows (glyphs in the
// default font, or boxed marks, read back from the x of each position) and how Right, Left,
// Backspace, Delete and clicks step over its characters, with keys and clicks delivered to the
// focus widget as the window system delivers them. Also pixels of a GB18030 line against the
// same text in UTF-8, and programs of the corpus written in GB18030.
#include "ncview/NcViewFixture.h"
#include "support/NcCorpus.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using vardel::testing::Image;

// What one character of a line shows: its glyphs (UTF-8 here) or a mark's text.
struct Shown {
    int bytes;
    std::string glyphs;
    std::string mark;
};
Shown G(int bytes, const char* utf8) {
    return {bytes, utf8, {}};
}
Shown M(const char* mark) {
    return {1, {}, mark};
}
std::vector<Shown> Ascii(const char* text) {
    std::vector<Shown> out;
    for (const char* p = text; *p; ++p)
        out.push_back(G(1, std::string(1, *p).c_str()));
    return out;
}
std::vector<Shown> operator+(std::vector<Shown> a, const std::vector<Shown>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<Shown> shown;
};

const Case kCases[] = {
    {"ascii", "G1 X2", Ascii("G1 X2")},
    {"utf8 chinese", "(\xE5\x88\x80\xE5\x85\xB7)", {G(1, "("), G(3, "刀"), G(3, "具"), G(1, ")")}},
    {"gb18030 comment", "(\xB5\xB6\xBE\xDF T1)",
     std::vector<Shown>{G(1, "("), G(2, "刀"), G(2, "具")} + Ascii(" T1)")},
    {"gb18030 four-byte forms",
     "\x81\x30\x84\x34\x95\x32\x82\x36X",
     {G(4, "¢"), G(4, "\xF0\xA0\x80\x80"), G(1, "X")}},
    {"gb18030 two-byte form beyond the bmp",
     "(\xFE\x51)",
     {G(1, "("), G(2, "\xF0\xA0\x82\x87"), G(1, ")")}},
    {"a lone 0x81", "X1\x81", Ascii("X1") + std::vector<Shown>{M("x81")}},
    {"gb18030 with bytes that fit neither",
     "\xB5\xB6\x80\xFFG",
     {G(2, "刀"), M("x80"), M("xFF"), G(1, "G")}},
    {"utf8 with a stray byte", "(\xE5\x88\x80\xFF)", {G(1, "("), G(3, "刀"), M("xFF"), G(1, ")")}},
    {"control bytes in a gb18030 line", "\xB5\xB6\x01", {G(2, "刀"), M("SOH")}},
};

class NcEncoding : public NcView {
protected:
    void SetUp() override {
        NcView::SetUp();
        m_ctrl->Init(12, "Fixedsys");
    }
    int X(LRESULT pos) { return static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, pos)); }
    int Y(LRESULT pos) { return static_cast<int>(Send(SCI_POINTYFROMPOSITION, 0, pos)); }
    LRESULT Caret() { return Send(SCI_GETCURRENTPOS); }
    std::string Text() {
        std::string text(static_cast<std::size_t>(Send(SCI_GETLENGTH)) + 1, '\0');
        text.resize(static_cast<std::size_t>(
            Send(SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }
    int Width(const std::string& text) {
        return static_cast<int>(TextWidth(STYLE_DEFAULT, text.c_str()));
    }
    void Key(int vk) {
        vardel::testing::Key(vk);
        vardel::testing::ProcessEvents();
    }
    void Focus() {
        SetFocus(Hwnd());
        vardel::testing::ProcessEvents();
    }
};

} // namespace

TEST_F(NcEncoding, EachLineShowsAndStepsByTheCharactersOfItsEncoding) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Load(c.bytes);
        ASSERT_EQ(Text(), c.bytes) << "showing changes no byte";
        std::vector<LRESULT> bounds{0};
        for (const Shown& s : c.shown)
            bounds.push_back(bounds.back() + s.bytes);
        ASSERT_EQ(bounds.back(), static_cast<LRESULT>(c.bytes.size()));

        // What is shown: each character as wide as its glyphs or its mark.
        int x = X(0);
        for (std::size_t k = 0; k < c.shown.size(); ++k) {
            const Shown& s = c.shown[k];
            x += s.mark.empty() ? Width(s.glyphs) : Width(s.mark) + 4;
            EXPECT_EQ(X(bounds[k + 1]), x) << "after character " << k;
        }

        Focus();
        Send(SCI_GOTOPOS, 0);
        for (std::size_t k = 1; k < bounds.size(); ++k) {
            Key(VK_RIGHT);
            EXPECT_EQ(Caret(), bounds[k]) << "Right " << k;
        }
        for (std::size_t k = bounds.size() - 1; k-- > 0;) {
            Key(VK_LEFT);
            EXPECT_EQ(Caret(), bounds[k]) << "Left to " << k;
        }
        // A click in the left half of a character puts the caret before it, in the right half
        // after it. Each click follows one far away, so that no two make a double click.
        const int y = Y(0) + 3;
        const auto click = [&](int at) {
            vardel::testing::Click(Hwnd(), POINT{kWidth - 5, y + 40});
            vardel::testing::Click(Hwnd(), POINT{at, y});
            return Caret();
        };
        for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
            EXPECT_EQ(click(X(bounds[k]) + 1), bounds[k]) << "click left in " << k;
            EXPECT_EQ(click(X(bounds[k + 1]) - 1), bounds[k + 1]) << "click right in " << k;
        }

        Send(SCI_GOTOPOS, static_cast<WPARAM>(c.bytes.size()));
        for (std::size_t k = bounds.size() - 1; k-- > 0;) {
            Key(VK_BACK);
            EXPECT_EQ(Text(), c.bytes.substr(0, static_cast<std::size_t>(bounds[k])))
                << "Backspace to " << k;
        }
        Load(c.bytes);
        Focus();
        Send(SCI_GOTOPOS, 0);
        for (std::size_t k = 1; k < bounds.size(); ++k) {
            Key(VK_DELETE);
            EXPECT_EQ(Text(), c.bytes.substr(static_cast<std::size_t>(bounds[k])))
                << "Delete " << k;
        }
    }
}

// Deep in a long GB18030 line (laid out in cells, judged on the window in view) the keys step
// over whole characters too, and the end is reached without a mark.
TEST_F(NcEncoding, ALongGb18030LineStepsByCharactersDeepInside) {
    std::string line;
    while (line.size() < 9000)
        line += "(\xB5\xB6\xBE\xDF T1) "; // 10 bytes
    Load(line);
    Focus();
    const LRESULT at = 8001; // after the "(" of a comment
    Send(SCI_GOTOPOS, at);
    const LRESULT rights[] = {at + 2, at + 4, at + 5};
    for (LRESULT expected : rights) {
        Key(VK_RIGHT);
        EXPECT_EQ(Caret(), expected);
    }
    // A click inside a character's cells puts the caret on a boundary.
    Send(SCI_GOTOPOS, at + 10);
    const int cell = X(at + 11) - X(at + 10);
    ASSERT_GT(cell, 0);
    vardel::testing::Click(Hwnd(), POINT{X(at + 11) - 1, Y(at) + 3});
    EXPECT_EQ(Caret(), at + 10) << "nearest the middle of a character: its start";
    Send(SCI_GOTOPOS, at + 5);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(Caret(), at + 2);
    Key(VK_BACK);
    EXPECT_EQ(Caret(), at);
    Key(VK_DELETE);
    EXPECT_EQ(Caret(), at);
    EXPECT_EQ(Text().substr(static_cast<std::size_t>(at) - 1, 4), "( T1");
    EXPECT_EQ(Text().size(), line.size() - 4);
}

// Text typed through the input method into a GB18030 line is written in GB18030, so that the
// line keeps one encoding; into a UTF-8 line it stays UTF-8.
TEST_F(NcEncoding, TypingIntoAGb18030LineWritesGb18030) {
    Load("(\xB5\xB6 T1)\n(\xE5\x88\x80 T2)\n");
    Focus();
    Send(SCI_GOTOPOS, 3);
    vardel::testing::InputMethodText("具");
    vardel::testing::ProcessEvents();
    Send(SCI_GOTOPOS, 14); // after the UTF-8 character of the second line
    vardel::testing::InputMethodText("具");
    vardel::testing::ProcessEvents();
    EXPECT_EQ(Text(), "(\xB5\xB6\xBE\xDF T1)\n(\xE5\x88\x80\xE5\x85\xB7 T2)\n");
    EXPECT_EQ(Caret(), 17);
    Send(SCI_GOTOPOS, 5);
    Key(VK_LEFT);
    EXPECT_EQ(Caret(), 3) << "the typed character is one character of the line";
}

// Copied with Ctrl+C from a GB18030 line, other programs read the Chinese text the line shows,
// and a paste in the editor gives back the line's own bytes. Text from another program pasted
// with Ctrl+V into a GB18030 line is written in GB18030, and so is it into a line of ASCII
// only when the document's non-ASCII lines are GB18030.
TEST_F(NcEncoding, TheClipboardCarriesWhatGb18030LinesShow) {
    using vardel::testing::Modifiers;
    const std::string gbLine = "(\xB5\xB6\xBE\xDF T1)\n";
    Load(gbLine + "G1 X2 (\xE5\x88\x80)\n");
    Focus();
    Send(SCI_SETSEL, 0, static_cast<LPARAM>(gbLine.size() + 10)); // up to the second line's ")"
    vardel::testing::Key('C', Modifiers::Control);
    vardel::testing::ProcessEvents();
    EXPECT_EQ(vardel::testing::ClipboardText(), "(刀具 T1)\nG1 X2 (刀");
    Send(SCI_GOTOPOS, static_cast<WPARAM>(Send(SCI_GETLENGTH)));
    vardel::testing::Key('V', Modifiers::Control);
    vardel::testing::ProcessEvents();
    EXPECT_EQ(Text(), gbLine + "G1 X2 (\xE5\x88\x80)\n" + gbLine + "G1 X2 (\xE5\x88\x80");

    Load(gbLine + "G1 X2\n");
    Focus();
    vardel::testing::SetClipboardText("刀");
    Send(SCI_GOTOPOS, 1);
    vardel::testing::Key('V', Modifiers::Control);
    Send(SCI_GOTOPOS, static_cast<WPARAM>(Send(SCI_GETLENGTH) - 1));
    vardel::testing::Key('V', Modifiers::Control);
    vardel::testing::ProcessEvents();
    EXPECT_EQ(Text(), "(\xB5\xB6\xB5\xB6\xBE\xDF T1)\nG1 X2\xB5\xB6\n");
}

// A line in GB18030 is drawn exactly as the same text in UTF-8: same glyphs at the same places.
TEST_F(NcEncoding, AGb18030LineIsDrawnAsTheSameTextInUtf8) {
    Load("(\xB5\xB6\xBE\xDF T1)\n(\xE5\x88\x80\xE5\x85\xB7 T1)\nX1\x81\x81\x81\n\n");
    Send(SCI_GOTOPOS, Send(SCI_GETLENGTH));
    const Image img = Capture();
    const int lh = static_cast<int>(Send(SCI_TEXTHEIGHT));
    const int left = static_cast<int>(Send(SCI_GETMARGINWIDTHN, 0) + Send(SCI_GETMARGINWIDTHN, 1));
    const auto rowsDiffer = [&](int a, int b) {
        int differ = 0;
        for (int y = 0; y < lh; ++y)
            for (int x = left; x < img.width; ++x)
                differ += img.Rgb(x, a * lh + y) != img.Rgb(x, b * lh + y) ? 1 : 0;
        return differ;
    };
    int ink = 0;
    for (int y = 0; y < lh; ++y)
        for (int x = left; x < img.width; ++x)
            ink += img.Rgb(x, y) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(ink, 50) << "the GB18030 line is drawn";
    EXPECT_EQ(rowsDiffer(0, 1), 0) << "GB18030 and UTF-8 rows differ";
    EXPECT_GT(rowsDiffer(0, 2), 0) << "the comparison sees a difference where there is one";
}

// Programs of the corpus with Chinese comments, written in GB18030 as a Chinese desktop saves
// them, look exactly as their UTF-8 originals: every character decoded, no mark anywhere.
TEST_F(NcEncoding, CorpusProgramsWrittenInGb18030LookAsTheirOriginals) {
    const fs::path corpus = VARDEL_NC_CORPUS;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no NC corpus at " << corpus;
    int converted = 0;
    const vardel::test::TempDir dir;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string utf8 = ss.str();
        const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii || utf8.find('\x1A') != std::string::npos)
            continue;
        const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                              static_cast<int>(utf8.size()), nullptr, 0);
        if (units <= 0)
            continue; // not UTF-8: a program in another encoding already
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            units);
        std::string gb(static_cast<std::size_t>(units) * 4, '\0');
        BOOL lossy = FALSE;
        const int n = WideCharToMultiByte(54936, 0, wide.data(), units, gb.data(),
                                          static_cast<int>(gb.size()), nullptr, &lossy);
        ASSERT_GT(n, 0);
        ASSERT_FALSE(lossy);
        gb.resize(static_cast<std::size_t>(n));
        SCOPED_TRACE(entry.path().string());
        ++converted;

        ASSERT_TRUE(m_ctrl->LoadFile(vardel::test::PrivateCopy(entry.path(), dir.path()).c_str()));
        const Image original = Capture();
        Load(gb);
        const Image shown = Capture();
        ASSERT_EQ(shown.width, original.width);
        ASSERT_EQ(shown.height, original.height);
        EXPECT_EQ(shown.argb, original.argb) << "the GB18030 program does not look as the original";
    }
    EXPECT_GT(converted, 0) << "the corpus holds programs with Chinese text";
}
