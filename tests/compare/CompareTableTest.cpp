// The comparison of two programs, as a table of pairs of programs and the differences expected,
// then the changed words of a changed line.
#include "compare/LineDiff.h"
#include "compare/WordDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardel::compare {
namespace {

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

// Numbered lines "G1 X<i> Y<i+0.5>\n" for i in [from, to).
std::string Moves(int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i)
        out += "G1 X" + std::to_string(i) + " Y" + std::to_string(i) + ".5\n";
    return out;
}

std::vector<Hunk> Diff(const std::string& left, const std::string& right, CompareMode mode,
                       std::size_t budget = 1 << 20) {
    LineTable l(left, mode);
    LineTable r(right, mode);
    while (!l.Build(7)) {
    }
    while (!r.Build(7)) {
    }
    LineMatcher match(l, r);
    LineDiff diff(match);
    while (!diff.Step(budget)) {
    }
    return diff.Hunks();
}

struct Case {
    const char* name;
    std::string left;
    std::string right;
    CompareMode mode;
    std::vector<Hunk> expected;
};

std::vector<Case> Cases() {
    const std::string body = Moves(0, 40);
    // 2,000 lines whose Y values all differ from Moves(0, 2000)'s, then 100 lines with one
    // change ten lines after the block.
    std::string rewritten;
    for (int i = 0; i < 2000; ++i)
        rewritten += "G1 X" + std::to_string(i) + " Y" + std::to_string(i) + ".7\n";
    std::string tail = Moves(2000, 2100);
    tail.replace(tail.find("X2010 "), 6, "X2010.5 ");
    const std::string block = Moves(10000, 11000); // 1,000 lines of their own
    std::string changedBlock = block;
    changedBlock.replace(changedBlock.find("X10500 "), 7, "X10500.5 ");
    return {
        {"identical", body, body, CompareMode::Nc, {}},
        {"empty against empty", "", "", CompareMode::Nc, {}},
        {"empty against one line", "", "G0 X1\n", CompareMode::Nc, {{0, 0, 0, 1}}},
        {"tolerance: 0.0009 apart is equal", "G1 X0\n", "G1 X0.0009\n", CompareMode::Nc, {}},
        {"tolerance: 0.0011 apart differs",
         "G1 X0\n",
         "G1 X0.0011\n",
         CompareMode::Nc,
         {{0, 1, 0, 1}}},
        {"tolerance: exactly 0.001 is equal", "G1 Z-1.234\n", "G1 Z-1.233\n", CompareMode::Nc, {}},
        {"tolerance: 0.0009 against 0.0011 is equal",
         "G1 Y0.0009\n",
         "G1 Y0.0011\n",
         CompareMode::Nc,
         {}},
        {"inch: 0.0001 in",
         "G20\nG1 X1.00009\nG1 X1.0002\n",
         "G20\nG1 X1\nG1 X1\n",
         CompareMode::Nc,
         {{2, 1, 2, 1}}},
        {"values a grid would split: 2.9994 against 2.9996",
         "G1 X2.9994\nG1 X2.9994\nG1 X2.9996\n",
         "G1 X2.9996\nG1 X2.9994\nG1 X2.9996\n",
         CompareMode::Nc,
         {}},
        {"non-axis words are exact",
         "G1 X1 F100\n",
         "G1 X1 F100.0001\n",
         CompareMode::Nc,
         {{0, 1, 0, 1}}},
        {"number format, case, spaces and comments",
         "G01 X3.100 Y-0.50 (roughing)\n",
         "g1x3.1y-.5 ; other comment\n",
         CompareMode::Nc,
         {}},
        {"only the block numbers differ",
         "N10 G0 X0\nN20 G1 X5\nN30 M30\n",
         "N100 G0 X0\nN110 G1 X5\nN120 M30\n",
         CompareMode::Nc,
         {}},
        {"block numbers count in text mode",
         "N10 G0 X0\nN20 G1 X5\n",
         "N100 G0 X0\nN20 G1 X5\n",
         CompareMode::Text,
         {{0, 1, 0, 1}}},
        {"text mode is exact", "G01 X3.100\n", "G1 X3.1\n", CompareMode::Text, {{0, 1, 0, 1}}},
        {"line ends: CR LF and LF count the same",
         "G0 X1\r\nG0 X2\r\n",
         "G0 X1\nG0 X2\n",
         CompareMode::Text,
         {}},
        {"inserted at the start", body, "G90\nG17\n" + body, CompareMode::Nc, {{0, 0, 0, 2}}},
        {"inserted at the end", body, body + "M5\nM30\n", CompareMode::Nc, {{40, 0, 40, 2}}},
        {"deleted at the start", "G90\nG17\n" + body, body, CompareMode::Nc, {{0, 2, 0, 0}}},
        {"deleted at the end", body + "M5\nM30\n", body, CompareMode::Nc, {{40, 2, 40, 0}}},
        {"both ends at once",
         "%\n" + body + "M30\n",
         "O100\n" + body + "M2\n%\n",
         CompareMode::Nc,
         {{0, 1, 0, 1}, {41, 1, 41, 2}}},
        // The extra line sits among identical ones: it must be found where it is, and nothing
        // else marked.
        {"repeated X0 Y0 lines",
         Repeat("X0 Y0\n", 200) + "G1 X5\n" + Repeat("X0 Y0\n", 200),
         Repeat("X0 Y0\n", 200) + "G1 X6\n" + Repeat("X0 Y0\n", 200),
         CompareMode::Nc,
         {{200, 1, 200, 1}}},
        {"repeated X0 Y0 lines, one more",
         Repeat("X0 Y0\nG1 X1\n", 100),
         Repeat("X0 Y0\nG1 X1\n", 50) + "X0 Y0\n" + Repeat("X0 Y0\nG1 X1\n", 50),
         CompareMode::Nc,
         {{100, 0, 100, 1}}},
        {"a change inside 1,000 lines moved",
         Moves(0, 50) + block + Moves(50, 3000),
         Moves(0, 50) + Moves(50, 3000) + changedBlock,
         CompareMode::Nc,
         {{50, 1000, 50, 0}, {4000, 0, 3000, 1000}}},
        {"a change inside 1,000 lines kept in place",
         Moves(0, 50) + block + Moves(50, 100),
         Moves(0, 50) + changedBlock + Moves(50, 100),
         CompareMode::Nc,
         {{550, 1, 550, 1}}},
        // The lines after the block are told apart by their values alone (their words are
        // alike), which must still anchor them.
        {"a long changed block does not swallow a difference right after it",
         Moves(0, 2000) + Moves(2000, 2100),
         rewritten + tail,
         CompareMode::Nc,
         {{0, 2000, 0, 2000}, {2010, 1, 2010, 1}}},
        {"everything differs", Moves(0, 300), Moves(500, 800), CompareMode::Nc, {{0, 300, 0, 300}}},
    };
}

TEST(CompareTable, FindsTheExpectedDifferences) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Diff(c.left, c.right, c.mode), c.expected);
        // In many small steps the result is the same.
        EXPECT_EQ(Diff(c.left, c.right, c.mode, 3), c.expected);
    }
}

TEST(CompareTable, EveryOtherLineDiffers) {
    // No run of equal lines is long enough to settle a difference by itself.
    std::string left;
    std::string right;
    std::vector<Hunk> expected;
    for (std::size_t i = 0; i < 3000; ++i) {
        left += "G1 X" + std::to_string(i) + "\nM8\n";
        right += "G1 X" + std::to_string(i) + ".5\nM8\n";
        expected.push_back({2 * i, 1, 2 * i, 1});
    }
    EXPECT_EQ(Diff(left, right, CompareMode::Nc), expected);
}

TEST(CompareTable, OneDifferenceInAThousandEverywhere) {
    // Scattered changes, insertions and deletions over a long program, each found alone.
    std::string left;
    std::string right;
    std::vector<Hunk> expected;
    std::size_t l = 0;
    std::size_t r = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "G1 X" + std::to_string(i % 97) + " Y" + std::to_string(i) + "\n";
        if (i % 1000 == 500) {
            left += line;
            right += "G1 X" + std::to_string(i % 97) + " Y" + std::to_string(i) + ".01\n";
            expected.push_back({l++, 1, r++, 1});
        } else if (i % 1000 == 700) {
            left += line;
            expected.push_back({l++, 1, r, 0});
        } else if (i % 1000 == 900) {
            right += line;
            expected.push_back({l, 0, r++, 1});
        } else {
            left += line;
            right += line;
            ++l;
            ++r;
        }
    }
    EXPECT_EQ(Diff(left, right, CompareMode::Nc), expected);
}

TEST(LineTable, NumbersLinesAsTheEditorDoes) {
    const std::string text = "a\r\nb\rc\n\rd\r\r\ne";
    LineTable t(text, CompareMode::Text);
    ASSERT_TRUE(t.Build(1 << 20));
    const std::vector<std::string_view> expected{"a", "b", "c", "", "d", "", "e"};
    ASSERT_EQ(t.LineCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(t.Line(i), expected[i]) << i;
    LineTable ended("x\n", CompareMode::Text);
    ASSERT_TRUE(ended.Build(1 << 20));
    EXPECT_EQ(ended.LineCount(), 2u); // the empty line after the last line end
}

TEST(LineTable, UnitsFromTheFirstUnitWord) {
    for (const auto& [text, units] : std::vector<std::pair<std::string, Units>>{
             {"G0 X1\n", Units::Millimetre},
             {"(G20 in a comment)\nG90 G20\nG21\n", Units::Inch},
             {"G71\nG70\n", Units::Millimetre},
             {"G020\n", Units::Inch}}) {
        LineTable t(text, CompareMode::Nc);
        ASSERT_TRUE(t.Build(1 << 20));
        EXPECT_EQ(t.ProgramUnits(), units) << text;
    }
}

struct WordCase {
    const char* left;
    const char* right;
    std::vector<std::pair<std::string, std::string>> words; // left word, right word
    std::vector<std::string> differences;
};

TEST(WordDiff, ChangedWordsAndTheirDifference) {
    const std::vector<WordCase> cases{
        {"G1 X10 Z-1.015 F200",
         "G1 X10 Z-1 F200",
         {{"Z-1.015", "Z-1"}},
         {"Z \xE2\x88\x92"
          "0.015"}},
        {"G1 X1.5 Y2",
         "G1 X1 Y2.25",
         {{"X1.5", "X1"}, {"Y2", "Y2.25"}},
         {"X +0.5", "Y \xE2\x88\x92"
                    "0.25"}},
        {"G0 X1 M8", "G0 X1", {{"M8", ""}}, {""}},
        {"G1 X1 S1000",
         "G2 X1 S1200",
         {{"G1", "G2"}, {"S1000", "S1200"}},
         {"", "S \xE2\x88\x92"
              "200"}},
        {"N10 G1 X1.0004", "N20 G1 X1", {}, {}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " | " + c.right);
        const std::string_view l(c.left);
        const std::string_view r(c.right);
        const auto changes = DiffWords(l, r, CompareMode::Nc, ToleranceOf(Units::Millimetre));
        ASSERT_EQ(changes.size(), c.words.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const WordChange& w = changes[i];
            EXPECT_EQ(l.substr(w.leftStart, w.leftEnd - w.leftStart), c.words[i].first);
            EXPECT_EQ(r.substr(w.rightStart, w.rightEnd - w.rightStart), c.words[i].second);
            EXPECT_EQ(w.difference, c.differences[i]);
        }
    }
}

} // namespace
} // namespace vardel::compare
