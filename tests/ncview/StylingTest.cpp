// Styles through the component's messages: the NC lexer's styles at any position, the same as
// the lexer gives a whole line, also deep inside a long line and after edits in it; no lexer,
// no styles; and every real program of the corpus loads, styles without errors and is drawn.
#include "ncview/NcViewFixture.h"
#include "support/NcCorpus.h"
#include "support/TempDir.h"

#include "lexer/NcLexer.h"
#include "support/RandomSeed.h"

#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using vardel::lex::NcLexer;
using vardel::lex::NcStyle;

namespace {

class NcStyling : public NcView {
protected:
    void SetUp() override {
        NcView::SetUp();
        m_ctrl->Init(12, "Fixedsys");
    }
    std::string Text() {
        std::string text(static_cast<std::size_t>(Send(SCI_GETLENGTH)) + 1, '\0');
        text.resize(static_cast<std::size_t>(
            Send(SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }
    int StyleAt(std::size_t pos) { return static_cast<int>(Send(SCI_GETSTYLEAT, pos)); }
};

std::vector<unsigned char> Expected(const std::string& text) {
    std::vector<unsigned char> styles(text.size());
    NcLexer::StyleText(text, styles);
    return styles;
}

} // namespace

TEST_F(NcStyling, StyleOfAPositionIsTheLexersAnywhere) {
    Load("%\nO1000 (PART)\nN10 G01 X-.5 Y 2. F1200.\nIF[#1005EQ0]GOTO0003\n");
    const std::string text = Text();
    const auto expected = Expected(text);
    for (std::size_t i = 0; i < text.size(); ++i)
        ASSERT_EQ(StyleAt(i), expected[i]) << "at " << i;
    EXPECT_EQ(StyleAt(text.find("G01")), static_cast<int>(NcStyle::GCode));
    EXPECT_EQ(StyleAt(text.find("(PART)")), static_cast<int>(NcStyle::Comment));
    // Asked byte by byte, then again after an edit that turns those bytes into a comment: the
    // styles are the new text's at once.
    const std::size_t last = text.find("IF[");
    for (std::size_t i = last; i < text.size(); ++i)
        ASSERT_EQ(StyleAt(i), expected[i]) << "at " << i;
    Send(SCI_GOTOPOS, last);
    Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("("));
    const std::string edited = Text();
    const auto restyled = Expected(edited);
    for (std::size_t i = edited.size() - 2; i > last; --i)
        ASSERT_EQ(StyleAt(i), restyled[i]) << "after the edit, at " << i;
    Send(SCI_UNDO);
    // Outside the document: 0, and forcing styling of any range is answered.
    EXPECT_EQ(StyleAt(text.size() + 5), 0);
    EXPECT_EQ(Send(SCI_COLOURISE, 0, static_cast<LPARAM>(-1)), static_cast<LRESULT>(text.size()));
    EXPECT_EQ(Send(SCI_COLOURISE, static_cast<WPARAM>(-7), 3), 3);

    // Without the lexer every byte is in style 0.
    Send(SCI_SETLEXER, SCLEX_NULL);
    EXPECT_EQ(StyleAt(text.find("G01")), 0);
}

TEST_F(NcStyling, DeepInsideALongLineAndAfterEditsInIt) {
    // One line of 600 KiB of NC words with comments, so that states resume mid-token.
    std::string line;
    const char* words[] = {"G01 ", "X-1.25 ", "(C OMMENT) ", "#[#1+2] ", "F1200. ", "M3 "};
    std::mt19937 rng(7);
    while (line.size() < 600 * 1024)
        line += words[rng() % 6];
    Load("G0\n" + line + "\nM30\n");
    std::string text = Text();
    auto expected = Expected(text);
    const unsigned seed =
        vardel::test::RandomSeed("NcStyling.DeepInsideALongLineAndAfterEditsInIt");
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 pick(seed);
    const auto check = [&] {
        for (std::size_t pos :
             {text.size() - 6, text.size() / 2, std::size_t{70000}, std::size_t{5}})
            ASSERT_EQ(StyleAt(pos), expected[pos]) << "at " << pos;
        for (int i = 0; i < 50; ++i) {
            const std::size_t pos = pick() % text.size();
            ASSERT_EQ(StyleAt(pos), expected[pos]) << "at " << pos;
        }
    };
    check();
    // An edit in the middle opens a comment that runs to the end of the line; one near the
    // start closes nothing. Styles after each edit are the lexer's again.
    for (std::size_t at : {std::size_t{300000}, std::size_t{1000}, std::size_t{599000}}) {
        Send(SCI_GOTOPOS, at);
        Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("(OPEN"));
        text = Text();
        expected = Expected(text);
        check();
    }
}

TEST_F(NcStyling, EveryProgramOfTheCorpusLoadsStylesAndIsDrawn) {
    const fs::path corpus = VARDEL_NC_CORPUS;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no NC corpus at " << corpus;
    int programs = 0;
    const vardel::test::TempDir dir;
    for (const fs::path& program : vardel::test::NcCorpusPrograms(corpus)) {
        SCOPED_TRACE(program.string());
        ++programs;
        ASSERT_TRUE(m_ctrl->LoadFile(vardel::test::PrivateCopy(program, dir.path()).c_str()));
        const std::string text = Text();
        const auto expected = Expected(text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int style = StyleAt(i);
            ASSERT_EQ(style, expected[i]) << "at " << i;
            ASSERT_NE(style, static_cast<int>(NcStyle::Unknown)) << "at " << i;
            ASSERT_NE(style, static_cast<int>(NcStyle::Unclosed)) << "at " << i;
        }
        // Drawn at its start and at its end: coloured text on white.
        for (LRESULT pos : {LRESULT{0}, Send(SCI_GETLENGTH)}) {
            Send(SCI_GOTOPOS, static_cast<WPARAM>(pos));
            const vardel::testing::Image img = Capture();
            int coloured = 0;
            for (int y = 0; y < img.height; y += 2)
                for (int x = 40; x < img.width; x += 2) {
                    const std::uint32_t c = img.Rgb(x, y);
                    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                    coloured += std::max({r, g, b}) - std::min({r, g, b}) > 100 ? 1 : 0;
                }
            EXPECT_GT(coloured, 0) << "nothing coloured drawn at " << pos;
        }
    }
    EXPECT_GT(programs, 0);
}
