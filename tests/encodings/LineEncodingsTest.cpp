// Character boundaries of the document's lines against a plain model: each line decoded from its
// start, each character in the encoding chosen for the window it begins in. Documents are built
// from fragments of ASCII, UTF-8, GB18030 and stray bytes, edited at random with the cache
// told of each change, as the editor tells it. The seed is printed; VARDEL_SEED=<n> replays one.
#include "core/Document.h"
#include "editor/LineEncodings.h"
#include "editor/TextNavigation.h"
#include "support/LineEncodingModel.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

using vardel::doc::Pos;
using vardel::editor::CharDecoder;
using vardel::editor::Encoding;
using vardel::editor::LineEncodings;

std::string Fragment(std::mt19937& rng) {
    static const std::vector<std::string> fragments = {
        "G01 ",
        "X-1.5 ",
        "(",
        ")",
        "\t",
        "\n",
        "\r\n",
        "\r",
        "\xB5\xB6",
        "\xBE\xDF",
        "\x81\x40",
        "\x81\x30\x84\x34",
        "\x95\x32\x82\x36",
        "\xE5\x88\x80",
        "\xC2\xB7",
        "\xF0\x9F\x98\x80",
        "\x81",
        "\x80",
        "\xFF",
        "T1",
        "Y",
        "\xE5",
        "\x30\x39",
    };
    return fragments[std::uniform_int_distribution<std::size_t>(0, fragments.size() - 1)(rng)];
}

void CheckAgainstModel(vardel::doc::Document& d, LineEncodings& enc) {
    const std::string text = d.Text(0, d.Length());
    for (Pos line = 0; line < d.LineCount(); ++line) {
        const Pos start = d.LineStart(line);
        const Pos end = d.LineEndPosition(line);
        const std::vector<Pos> b = vardel::test::ModelCharBoundaries(text, start, end);
        std::size_t k = 0; // b[k] <= pos < b[k + 1]
        for (Pos pos = start; pos <= end; ++pos) {
            while (k + 1 < b.size() && b[k + 1] <= pos)
                ++k;
            ASSERT_EQ(enc.CharStart(d, pos), b[k]) << "line " << line << " pos " << pos;
            if (pos > start) {
                ASSERT_EQ(enc.CharBefore(d, pos), pos == b[k] ? b[k - 1] : b[k])
                    << "line " << line << " pos " << pos;
            }
            if (pos == b[k] && pos < end) {
                ASSERT_EQ(enc.CharAfter(d, pos), b[k + 1]) << "line " << line << " pos " << pos;
            }
        }
        ASSERT_EQ(enc.CharAfter(d, end), end);
    }
    enc.CheckInvariants();
}

} // namespace

TEST(LineEncodings, BoundariesMatchThePlainModelThroughRandomEdits) {
    const unsigned seed =
        vardel::test::RandomSeed("LineEncodings.BoundariesMatchThePlainModelThroughRandomEdits");
    std::mt19937 rng(seed);
    vardel::doc::Document d;
    LineEncodings enc;
    vardel::test::EncodingsObserver observed(d, enc);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int action = std::uniform_int_distribution<int>(0, 9)(rng);
        if (action < 6 || d.Length() == 0) {
            std::string insert;
            const int count = std::uniform_int_distribution<int>(1, 40)(rng);
            for (int i = 0; i < count; ++i)
                insert += Fragment(rng);
            // Now and then a line long enough to be judged window by window.
            if (action == 0)
                for (int i = 0; i < 1200; ++i)
                    insert += Fragment(rng) == "\n" ? "X" : Fragment(rng);
            const Pos at = std::uniform_int_distribution<Pos>(0, d.Length())(rng);
            ASSERT_TRUE(d.InsertText(at, insert.data(), static_cast<Pos>(insert.size())));
        } else {
            const Pos at = std::uniform_int_distribution<Pos>(0, d.Length() - 1)(rng);
            const Pos length =
                std::uniform_int_distribution<Pos>(1, std::min(60, d.Length() - at))(rng);
            ASSERT_TRUE(d.DeleteRange(at, length));
        }
        CheckAgainstModel(d, enc);
        if (HasFatalFailure())
            return;
    }
}

// A decision is dropped when its line changes, and those below move with added lines: a line
// that became GB18030 by an edit is stepped over as GB18030 at once.
TEST(LineEncodings, AnEditChangesTheDecisionOfItsLineAndTheLinesBelow) {
    vardel::doc::Document d;
    LineEncodings enc;
    vardel::test::EncodingsObserver observed(d, enc);
    const std::string text = "(\xB5\xB6)\nX\xBE\n";
    ASSERT_TRUE(d.InsertText(0, text.data(), static_cast<Pos>(text.size())));
    EXPECT_EQ(enc.At(d, 0, 0), Encoding::Gb18030);
    EXPECT_EQ(enc.At(d, 1, 5), Encoding::Utf8); // "X\xBE": a lone byte either way
    EXPECT_EQ(enc.CharAfter(d, 6), 7);
    ASSERT_TRUE(d.InsertText(7, "\xDF", 1)); // "X\xBE\xDF": now one GB18030 character
    EXPECT_EQ(enc.At(d, 1, 5), Encoding::Gb18030);
    EXPECT_EQ(enc.CharAfter(d, 6), 8);
    // A line inserted above: the old line 1 is line 2 now, judged afresh.
    ASSERT_TRUE(d.InsertText(0, "G1\n", 3));
    EXPECT_EQ(enc.At(d, 2, 8), Encoding::Gb18030);
    EXPECT_EQ(enc.CharBefore(d, 11), 9);
    ASSERT_TRUE(d.DeleteRange(0, 3));
    EXPECT_EQ(enc.At(d, 0, 0), Encoding::Gb18030);
    EXPECT_EQ(enc.At(d, 1, 5), Encoding::Gb18030);
    enc.CheckInvariants();
}

// Far inside a long line the decision is made on the window around the position: a GB18030
// comment deep in a 100 KiB line of ASCII reads as GB18030 there, without the rest deciding.
TEST(LineEncodings, ALongLineIsJudgedWindowByWindow) {
    vardel::doc::Document d;
    LineEncodings enc;
    vardel::test::EncodingsObserver observed(d, enc);
    std::string line(100 * 1024, 'X');
    const Pos at = 70 * 1024 + 10;
    line.replace(static_cast<std::size_t>(at), 6, "(\xB5\xB6\xBE\xDF)");
    line.replace(1000, 3, "\xE5\x88\x80"); // UTF-8 near the start
    ASSERT_TRUE(d.InsertText(0, line.data(), static_cast<Pos>(line.size())));
    EXPECT_EQ(enc.At(d, 0, at), Encoding::Gb18030);
    EXPECT_EQ(enc.At(d, 0, 1000), Encoding::Utf8);
    EXPECT_EQ(enc.CharAfter(d, at + 1), at + 3);
    EXPECT_EQ(enc.CharBefore(d, at + 5), at + 3);
    EXPECT_EQ(enc.CharStart(d, at + 4), at + 3);
    EXPECT_EQ(enc.CharAfter(d, 1000), 1003);
    EXPECT_LE(enc.CachedDecisions(), 3u); // no window but those asked about
}

// Found by fuzzing: "\n(\xB5" inserted after a lone CR adds no line (CR LF is one line end) but
// moves "(\xB5" onto the start of the next line, whose decision must go with its old text.
TEST(LineEncodings, InsertionAfterALoneCrChangesTheNextLineWithoutAddingOne) {
    vardel::doc::Document d;
    LineEncodings enc;
    vardel::test::EncodingsObserver observed(d, enc);
    const std::string text = "(G1)\rX1\x81\n";
    ASSERT_TRUE(d.InsertText(0, text.data(), static_cast<Pos>(text.size())));
    EXPECT_EQ(enc.At(d, 1, 5), Encoding::Utf8); // "X1\x81": a lone byte either way
    const Pos lines = d.LineCount();
    ASSERT_TRUE(d.InsertText(5, "\n(\xB5", 3));
    ASSERT_EQ(d.LineCount(), lines);
    ASSERT_EQ(d.Text(d.LineStart(1), 5), "(\xB5X1\x81");
    EXPECT_EQ(enc.At(d, 1, d.LineStart(1)), Encoding::Gb18030);
    EXPECT_EQ(enc.CharAfter(d, d.LineStart(1) + 1), d.LineStart(1) + 3)
        << "\\xB5 X is one character";
}

// Word steps (Ctrl+Left/Right, a double click's word) end on character boundaries, also where a
// GB18030 character's second byte is ASCII punctuation.
TEST(LineEncodings, WordStepsEndOnCharacterBoundaries) {
    vardel::doc::Document d;
    LineEncodings enc;
    vardel::test::EncodingsObserver observed(d, enc);
    const std::string text = "X\x81\x5B Y\n"; // "\x81[" is one character
    ASSERT_TRUE(d.InsertText(0, text.data(), static_cast<Pos>(text.size())));
    const vardel::editor::TextNavigation nav(d, enc);
    EXPECT_EQ(nav.WordStartAfter(0), 3);
    EXPECT_EQ(nav.WordStartBefore(3), 1);
    Pos start = -1, end = -1;
    nav.WordAround(1, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(nav.CharAfter(1), 3);
    EXPECT_EQ(nav.CharBefore(3), 1);
}
