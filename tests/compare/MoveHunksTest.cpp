// Hunks of moves as hunks of the lines that made them: lines made out of order by a loop or a
// subprogram, hunks that meet or cross once they are lines, a side without moves, and moves
// whose lines lie past the program.
#include "compare/MoveHunks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vardel::compare;

TEST(MoveHunks, LinesOfTheMovesMergedUntilTheyStandApart) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> left, right; // the line of each move
        std::size_t leftLines, rightLines;
        std::vector<Hunk> moves, expected;
    } cases[] = {
        {"one move each, its line",
         {0, 1, 2, 3},
         {0, 1, 2, 3},
         5,
         5,
         {{2, 1, 2, 1}},
         {{2, 1, 2, 1}}},
        // A loop on the right makes moves 1..4 from lines 2 and 3, twice: its second pass
        // differs, so the hunk spans the loop's lines.
        {"a loop's second pass",
         {0, 1, 2, 3, 4},
         {0, 2, 3, 2, 3},
         6,
         5,
         {{3, 2, 3, 2}},
         {{3, 2, 2, 2}}},
        // Two differences apart among the moves whose lines stand the other way round on the
        // right (a subprogram written after the main program): one hunk.
        {"crossing on the right",
         {0, 1, 2, 3, 4, 5},
         {5, 6, 2, 3, 4, 0},
         7,
         8,
         {{0, 1, 0, 1}, {5, 1, 5, 1}},
         {{0, 6, 0, 6}}},
        {"touching once they are lines",
         {0, 1, 2, 2, 3},
         {0, 1, 2, 2, 3},
         4,
         4,
         {{1, 1, 1, 1}, {3, 1, 3, 1}},
         {{1, 2, 1, 2}}},
        {"moves added at the end stand at the end of the other",
         {0, 1},
         {0, 1, 2, 3},
         2,
         4,
         {{2, 0, 2, 2}},
         {{2, 0, 2, 2}}},
        {"moves past the program's lines are clamped",
         {0, 1, 9},
         {0, 1, 2},
         3,
         3,
         {{2, 1, 2, 1}, {7, 3, 7, 3}},
         {{3, 0, 2, 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinesOfMoves(c.moves, {c.left, c.leftLines}, {c.right, c.rightLines}), c.expected)
            << c.name;
    }
}
