// Heidenhain plain language beyond straight moves and arcs: labels called and repeated, Q
// parameters set by FN 0-4 and formulas and used as coordinates, FN 9-12 jumps, lines without
// block numbers after BEGIN PGM, CT tangent arcs, and the cycles that shift or turn the datum.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

const Case kPlain[] = {
    {"a section repeated, a subprogram called once and with REP, a label that is not there",
     "0 BEGIN PGM 1 MM\n1 L X+0 Y+0 Z+0 FMAX\n2 LBL 1\n3 L IX+1 F100\n4 CALL LBL 1 REP 2\n"
     "5 CALL LBL 5\n6 CALL LBL 5 REP 1\n7 CALL LBL 9\n8 L Z+5 FMAX M30\n9 LBL 5\n10 L IY+1\n"
     "11 LBL 0\n12 END PGM 1 MM\n",
     {{K::Break, 0, 0, 0, 1},
      {K::Feed, 1, 0, 0, 3},
      {K::Feed, 2, 0, 0, 3},
      {K::Feed, 3, 0, 0, 3},
      {K::Feed, 3, 1, 0, 10},
      {K::Feed, 3, 2, 0, 10},
      {K::Feed, 3, 3, 0, 10},
      {K::Rapid, 3, 3, 5, 8}},
     {{7, W::UnknownLabel}}},
    {"Q parameters: FN 0-4, a formula, as coordinates; FN 11/12 jumps; lines without numbers",
     "BEGIN PGM 2 MM\nFN 0: Q1 = +10\nFN 1: Q2 = +Q1 + +5\nFN 2: Q3 = +Q2 - 20\n"
     "FN 3: Q4 = +Q1 * -Q3\nFN 4: Q5 = +Q4 DIV +Q1\nQ6 = (Q1 + Q5) * 2 ; a formula\n"
     "L X+Q1 Y-Q3 Z+0 FMAX\nL X+Q6 IY+Q5 F100\nFN 11: IF +Q2 GT +Q1 GOTO LBL 3\nL X+99\n"
     "LBL 3\nFN 12: IF +Q2 LT +Q1 GOTO LBL 3\nFN 4: Q7 = +Q1 DIV +0\nL Z-Q5\nEND PGM 2 MM\n",
     {{K::Break, 10, 5, 0, 7}, {K::Feed, 30, 10, 0, 8}, {K::Feed, 30, 10, -5, 14}},
     {{13, W::BadExpression}}},
    {"CT tangent to a straight move, then to an arc (straight ahead); datum shift and rotation",
     "0 BEGIN PGM 3 MM\n1 CYCL DEF 7.0 DATUM SHIFT\n2 CYCL DEF 7.1 X+10\n3 CYCL DEF 7.2 Y+5\n"
     "4 L X+0 Y+0 Z+0 FMAX\n5 L X+10 F100\n6 CT X+20 Y+10\n7 CT X+20 Y+30\n"
     "8 CYCL DEF 10.0 ROTATION\n9 CYCL DEF 10.1 ROT+90\n10 L X+10 Y+0\n"
     "11 CYCL DEF 252 CIRCULAR POCKET\n12 CYCL DEF 252.1 Q200=2\n",
     {{K::Break, 10, 5, 0, 4},
      {K::Feed, 20, 5, 0, 5},
      {K::ArcCcwXY, 30, 15, 0, 6},
      {K::Feed, 30, 35, 0, 7},
      {K::Feed, 10, 15, 0, 10}},
     {{11, W::UnsupportedCycle}}},
    {"the datum shift moves the program's points, not M91's machine coordinates; IX adds",
     "0 BEGIN PGM 6 MM\n1 CYCL DEF 7.0 DATUM SHIFT\n2 CYCL DEF 7.3 Z+5\n3 L X+0 Y+0 Z+0 FMAX\n"
     "4 L Z-10 FMAX M91\n5 L IZ+1 FMAX\n6 CYCL DEF 7.1 IX+2\n7 L X+0 FMAX\n",
     {{K::Break, 0, 0, 5, 3},
      {K::Rapid, 0, 0, -10, 4},
      {K::Rapid, 0, 0, -9, 5},
      {K::Rapid, 2, 0, -9, 7}},
     {}},
    {"CT without a move before it",
     "0 BEGIN PGM 4 MM\n1 CT X+1 Y+1\n",
     {{K::Break, 1, 1, 0, 1}},
     {{1, W::ArcUndefined}}},
    {"an unnumbered plain-language line is G code unless BEGIN PGM came first",
     "G0 X0 Y0 Z0\nL X+10\n",
     {{K::Break, 0, 0, 0, 0}},
     {{1, W::UnsupportedWord}}},
};

TEST(PlainLanguage, LabelsParametersTangentsAndCycles) {
    for (const Case& c : kPlain)
        Compare(c, Interpret(c.program));
    const Result r = Interpret(kPlain[2].program);
    ASSERT_EQ(r.moves.size(), 5u);
    EXPECT_NEAR(r.moves[2].centre.x, 20, 1e-3); // tangent to +X at (20, 5), through (30, 15)
    EXPECT_NEAR(r.moves[2].centre.y, 15, 1e-3);
}

// A section repeat left by a jump forward ends there, and the program goes on after the label;
// a jump back to a label runs the lines after it again.
TEST(PlainLanguage, JumpOutOfARepeatedSection) {
    const Result r = Interpret("BEGIN PGM 5 MM\nL X+0 Y+0 Z+0 FMAX\nFN 0: Q1 = 0\nLBL 1\n"
                               "FN 1: Q1 = +Q1 + +1\nL X+Q1 F100\nFN 11: IF +Q1 GT +2 GOTO LBL 2\n"
                               "CALL LBL 1 REP 20/20\nLBL 2\nLBL 4\nL IY+1\n"
                               "FN 12: IF +Q1 LT +6 GOTO LBL 5\nCALL LBL 4 REP 1\nLBL 5\n"
                               "FN 1: Q1 = +Q1 + +1\nFN 12: IF +Q1 LT +5 GOTO LBL 4\n"
                               "END PGM 5 MM\n");
    ASSERT_EQ(r.moves.size(), 6u) << Describe(r);
    EXPECT_EQ(r.moves[3].end.x, 3);
    EXPECT_EQ(r.moves[3].end.y, 0);
    EXPECT_EQ(r.moves[5].end.y, 2); // LBL 4's body: once at Q1 = 3, once at Q1 = 4
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
}

} // namespace
} // namespace vardel::toolpath::test
