// The small edits as tables of lines before and after, over all lines and over a range; each
// edit applied twice where it is its own inverse.
#include "ncedit/ChoppySource.h"

#include "ncedit/BlockEdits.h"

#include <gtest/gtest.h>

namespace {

using namespace vardel::ncedit;

std::string Edited(EditList (*edit)(TextSource&, LineRange), std::string_view text,
                   LineRange lines = {}) {
    vardel::test::ChoppySource choppy(text, 2);
    const std::string viaWindows = edit(choppy, lines).AppliedTo(text);
    StringSource whole(text);
    const std::string result = edit(whole, lines).AppliedTo(text);
    EXPECT_EQ(viaWindows, result);
    return result;
}

struct Row {
    const char* before;
    const char* after;
};

TEST(BlockEdits, ToggleBlockDeleteAddsToEveryBlockUnlessAllHaveOne) {
    const Row rows[] = {
        {"N10 G0\n  G1 X1\n/N30 X2\n", "/N10 G0\n  /G1 X1\n/N30 X2\n"},
        {"/N10 G0\n  /2G1 X1\n", "N10 G0\n  G1 X1\n"},
        {"%\nO1000\n(NOTE)\n\nSTART:\nG0\n", "%\nO1000\n(NOTE)\n\nSTART:\n/G0\n"},
        {"(NOTE)\n\n", "(NOTE)\n\n"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Edited(ToggleBlockDelete, r.before), r.after) << r.before;
    EXPECT_EQ(Edited(ToggleBlockDelete, Edited(ToggleBlockDelete, "G0\r\nG1\r\n")), "G0\r\nG1\r\n");
}

TEST(BlockEdits, ToggleBlockDeleteOverALineRange) {
    EXPECT_EQ(Edited(ToggleBlockDelete, "G0\n/G1\nG2\nG3\n", {1, 2}), "G0\n/G1\n/G2\nG3\n");
    EXPECT_EQ(Edited(ToggleBlockDelete, "G0\n/G1\n/G2\nG3\n", {1, 2}), "G0\nG1\nG2\nG3\n");
}

TEST(BlockEdits, RemoveSpacesBetweenWordsOnly) {
    const Row rows[] = {
        {"N10 G0  X1.5\tY-2 \n", "N10G0X1.5Y-2 \n"},
        {"  G1 X1 (KEEP THESE) Y2 ; AND THESE\n", "  G1X1 (KEEP THESE) Y2 ; AND THESE\n"},
        {"IF [#1 GT 2] GOTO 10\n", "IF [#1 GT 2] GOTO10\n"},
        {"( ONLY A COMMENT )\n%\nO1000 (A B)\n", "( ONLY A COMMENT )\n%\nO1000 (A B)\n"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Edited(RemoveSpaces, r.before), r.after) << r.before;
}

TEST(BlockEdits, InsertSpacesBeforeEachWord) {
    const Row rows[] = {
        {"N10G0X1.5Y-2\n", "N10 G0 X1.5 Y-2\n"},
        {"G1 X1.Y2(C3D4)Z5\n", "G1 X1. Y2(C3D4)Z5\n"},
        {"IF[#1GT2]GOTO10\n#1=#2+1M3\n", "IF[#1GT2] GOTO10\n#1=#2+1 M3\n"},
        {"G0 X1\nO1000\n", "G0 X1\nO1000\n"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Edited(InsertSpaces, r.before), r.after) << r.before;
    EXPECT_EQ(Edited(RemoveSpaces, Edited(InsertSpaces, "N1G1X2Y3\n")), "N1G1X2Y3\n");
}

} // namespace
