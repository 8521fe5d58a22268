// The interpreter as tables: a few lines of NC, the moves they make and the warnings, with lines.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

const Case kMotion[] = {
    {"first rapid breaks, then moves join",
     "G21 G90 G17\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX10 Y5\nG0 Z5\n",
     {{K::Break, 0, 0, 5, 1},
      {K::Feed, 0, 0, -1, 2},
      {K::Feed, 10, 5, -1, 3},
      {K::Rapid, 10, 5, 5, 4}},
     {}},
    {"a cut from an unknown start",
     "G1 X10 F100\nG1 X20\n",
     {{K::Break, 10, 0, 0, 0}, {K::Feed, 20, 0, 0, 1}},
     {{0, W::UnknownStart}}},
    {"incremental and back",
     "G0 X1 Y1 Z1\nG91 G1 X2 Y-1\nZ-0.5\nG90 X0\n",
     {{K::Break, 1, 1, 1, 0},
      {K::Feed, 3, 0, 1, 1},
      {K::Feed, 3, 0, 0.5f, 2},
      {K::Feed, 0, 0, 0.5f, 3}},
     {}},
    {"units switch",
     "G20 G0 X0 Y0 Z0\nG1 X1\nG21 X1\nG20 G91 Y0.5\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 25.4f, 0, 0, 1},
      {K::Feed, 1, 0, 0, 2},
      {K::Feed, 1, 12.7f, 0, 3}},
     {}},
    {"words without spaces, block delete, comments, CR LF",
     "N10G0X0Y0Z0\r\n/N20 G1 X5 (CUT) Y1 ; the rest is a comment X99\r\n(only a comment)\r\n%\r\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 5, 1, 0, 1}},
     {}},
    {"a 2-D program never names Z",
     "G0 X0 Y0\nG1 X5\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 5, 0, 0, 1}},
     {}},
    {"tool, offsets, machine moves, reference return, dwell",
     "T3 M6\nG55 G0 X0 Y0 Z0\nG53 G0 Z0\nG28 G91 Z10\nG90 G4 P1\n",
     {{K::Break, 0, 0, 0, 1},
      {K::Rapid, 0, 0, 0, 2},
      {K::Rapid, 0, 0, 10, 3},
      {K::Rapid, 0, 0, 0, 3},
      {K::Dwell, 0, 0, 0, 4}},
     {}},
    {"G92 moves the position without motion",
     "G0 X5 Y5 Z5\nG92 X0 Y0\nG1 X1\n",
     {{K::Break, 5, 5, 5, 0}, {K::Break, 0, 0, 5, 1}, {K::Feed, 1, 0, 5, 2}},
     {}},
    {"warnings with their lines",
     "G0 X0 Y0 Z0 A10\nG51 X0 Y0 P2\n#1=[1+\nG2 X5 Y5\nM98 P7777\nG0 X1\n",
     {{K::Break, 0, 0, 0, 0}, {K::Break, 5, 5, 0, 3}, {K::Rapid, 1, 5, 0, 5}},
     {{0, W::UnsupportedWord},
      {1, W::UnsupportedCode},
      {2, W::BadExpression},
      {3, W::ArcUndefined},
      {4, W::UnknownLabel}}},
};

const Case kCycles[] = {
    {"G81 with G99 then G98",
     "G0 X0 Y0 Z10\nG99 G81 X5 Y5 Z-3 R2 F100\nX10\nG98 X15\nG80\nG0 X0\n",
     {{K::Break, 0, 0, 10, 0},
      {K::Rapid, 5, 5, 10, 1},
      {K::Rapid, 5, 5, 2, 1},
      {K::Feed, 5, 5, -3, 1},
      {K::Rapid, 5, 5, 2, 1},
      {K::Rapid, 10, 5, 2, 2},
      {K::Feed, 10, 5, -3, 2},
      {K::Rapid, 10, 5, 2, 2},
      {K::Rapid, 15, 5, 2, 3},
      {K::Feed, 15, 5, -3, 3},
      {K::Rapid, 15, 5, 10, 3},
      {K::Rapid, 0, 5, 10, 5}},
     {}},
    {"G83 pecks back to R",
     "G0 X0 Y0 Z5\nG98 G83 X1 Y0 Z-5 R1 Q2 F100\n",
     {{K::Break, 0, 0, 5, 0},
      {K::Rapid, 1, 0, 5, 1},
      {K::Rapid, 1, 0, 1, 1},
      {K::Feed, 1, 0, -1, 1},
      {K::Rapid, 1, 0, 1, 1},
      {K::Rapid, 1, 0, -0.5f, 1},
      {K::Feed, 1, 0, -3, 1},
      {K::Rapid, 1, 0, 1, 1},
      {K::Rapid, 1, 0, -2.5f, 1},
      {K::Feed, 1, 0, -5, 1},
      {K::Rapid, 1, 0, 5, 1}},
     {}},
    {"G73 chip breaking, G82 dwell, G85 feeds out",
     "G0 X0 Y0 Z5\nG99 G73 Z-3 R1 Q2\nG82 X1 Z-1 R1 P100\nG85 X2 Z-1 R1\n",
     {{K::Break, 0, 0, 5, 0},
      {K::Rapid, 0, 0, 1, 1},
      {K::Feed, 0, 0, -1, 1},
      {K::Rapid, 0, 0, -0.5f, 1},
      {K::Feed, 0, 0, -3, 1},
      {K::Rapid, 0, 0, 1, 1},
      {K::Rapid, 1, 0, 1, 2},
      {K::Feed, 1, 0, -1, 2},
      {K::Dwell, 1, 0, -1, 2},
      {K::Rapid, 1, 0, 1, 2},
      {K::Rapid, 2, 0, 1, 3},
      {K::Feed, 2, 0, -1, 3},
      {K::Feed, 2, 0, 1, 3}},
     {}},
    {"repeats in G91",
     "G0 X0 Y0 Z5\nG91 G99 G81 X10 Z-3 R-3 K3\n",
     {{K::Break, 0, 0, 5, 0},
      {K::Rapid, 10, 0, 5, 1},
      {K::Rapid, 10, 0, 2, 1},
      {K::Feed, 10, 0, -1, 1},
      {K::Rapid, 10, 0, 2, 1},
      {K::Rapid, 20, 0, 2, 1},
      {K::Feed, 20, 0, -1, 1},
      {K::Rapid, 20, 0, 2, 1},
      {K::Rapid, 30, 0, 2, 1},
      {K::Feed, 30, 0, -1, 1},
      {K::Rapid, 30, 0, 2, 1}},
     {}},
    {"a cycle without R",
     "G0 X0 Y0 Z5\nG81 X1 Z-1\n",
     {{K::Break, 0, 0, 5, 0}},
     {{1, W::CycleIncomplete}}},
};

const Case kFlow[] = {
    {"M98 with repeats, M99 returns",
     "G0 X0 Y0 Z0\nM98 P100 L2\nM30\nO100\nG91 G1 X1\nM99\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 1, 0, 0, 4}, {K::Feed, 2, 0, 0, 4}},
     {}},
    {"M98 P with the count in front, label with a colon",
     "G0 X0 Y0 Z0\nM98 P20100\nM30\n:100\nG91 G1 Y1\nM99\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 0, 1, 0, 4}, {K::Feed, 0, 2, 0, 4}},
     {}},
    {"WHILE DO END",
     "G0 X0 Y0 Z0\n#1=1\nWHILE [#1 LE 3] DO1\nG1 X#1\n#1=#1+1\nEND1\nG0 Z5\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 1, 0, 0, 3},
      {K::Feed, 2, 0, 0, 3},
      {K::Feed, 3, 0, 0, 3},
      {K::Rapid, 3, 0, 5, 6}},
     {}},
    {"IF GOTO, IF THEN, functions",
     "G0 X0 Y0 Z0\n#2=5\nIF [#2 GT 3] GOTO 10\nG1 X99\nN10 G1 X[#2*2]\nIF [#2 EQ 5] THEN #3=7\n"
     "G1 Y#3\nG1 Z[SQRT[16]+ABS[-1]-ROUND[0.4]+ATAN[1]/[1]-45+SIN[90]+FIX[2.7]-2]\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 10, 0, 0, 4},
      {K::Feed, 10, 7, 0, 6},
      {K::Feed, 10, 7, 6, 7}},
     {}},
    {"G65 passes arguments as locals",
     "G0 X0 Y0 Z0\n#24=9\nG65 P9000 X4 Y2\nG1 Z-1 X#24\nM30\nO9000\nG1 X#24 Y#25\nM99\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 4, 2, 0, 6}, {K::Feed, 9, 2, -1, 3}},
     {}},
    {"o-words: sub, while, if, repeat, do",
     "G0 X0 Y0 Z0\n"
     "o100 sub\n  G1 X[#1] Y[#2]\no100 endsub\n"
     "o100 call [3] [4]\n"
     "#<count> = 0\n"
     "o200 while [#<count> LT 2]\n  #<count> = [#<count> + 1]\n  G1 Z[-#<count>]\no200 endwhile\n"
     "o300 if [#<count> EQ 1]\n  G1 X100\no300 elseif [#<count> EQ 2]\n  G1 X200\no300 else\n"
     "  G1 X300\no300 endif\n"
     "o400 repeat [2]\n  G91 G1 Y1\no400 endrepeat\nG90\n"
     "o500 do\n  G1 X[#<count>*10]\n  #<count> = [#<count> - 1]\no500 while [#<count> GT 0]\n"
     "M2\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 3, 4, 0, 2},
      {K::Feed, 3, 4, -1, 8},
      {K::Feed, 3, 4, -2, 8},
      {K::Feed, 200, 4, -2, 13},
      {K::Feed, 200, 5, -2, 18},
      {K::Feed, 200, 6, -2, 18},
      {K::Feed, 20, 6, -2, 22},
      {K::Feed, 10, 6, -2, 22}},
     {}},
    {"o-word return and break",
     "G0 X0 Y0 Z0\no<side> sub\no1 if [#1 GT 5]\no<side> return\no1 endif\nG1 X#1\no<side> endsub\n"
     "o<side> call [9]\no<side> call [2]\n"
     "o2 while [1]\nG1 Y1\no2 break\no2 endwhile\nG1 Z1\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 2, 0, 0, 5},
      {K::Feed, 2, 1, 0, 10},
      {K::Feed, 2, 1, 1, 13}},
     {}},
    {"ENDn without its WHILE",
     "G0 X0 Y0 Z0\nEND2\nG1 X1\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 1, 0, 0, 2}},
     {{1, W::FlowMismatch}}},
};

TEST(InterpreterTable, Motion) {
    for (const Case& c : kMotion)
        Compare(c, Interpret(c.program));
}

TEST(InterpreterTable, CannedCycles) {
    for (const Case& c : kCycles)
        Compare(c, Interpret(c.program));
}

TEST(InterpreterTable, SubprogramsAndMacroFlow) {
    for (const Case& c : kFlow)
        Compare(c, Interpret(c.program));
}

TEST(InterpreterTable, ToolAndFrameFollowTheMoves) {
    const Result r = Interpret("T3 M6\nG55 G0 X0 Y0 Z0\nT4\nG53 G0 Z0\nM6\nG28 G91 Z10\n");
    ASSERT_EQ(r.moves.size(), 4u) << Describe(r);
    EXPECT_EQ(r.moves[0].tool, 3);
    EXPECT_EQ(r.moves[0].frame, 1); // G55
    EXPECT_EQ(r.moves[1].tool, 3);  // T4 waits for M6
    EXPECT_EQ(r.moves[1].frame, ToolPath::kMachineFrame);
    EXPECT_EQ(r.moves[2].tool, 4);
    EXPECT_EQ(r.moves[2].frame, 1);
    EXPECT_EQ(r.moves[3].frame, ToolPath::kMachineFrame);
}

TEST(InterpreterTable, EndlessLoopStopsWithAWarning) {
    InterpreterOptions options;
    options.minBlockLimit = 1000;
    const Result r = Interpret("N1 G0 X0 Y0 Z0\nG91 X1\nGOTO 1\n", options);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings.back().code, W::TooManyBlocks);
    EXPECT_LE(r.moves.size(), 1001u);
    // o-word loops are held the same way.
    const Result o = Interpret("G0 X0 Y0 Z0\no1 while [1]\nG91 G1 X1\no1 endwhile\n", options);
    ASSERT_FALSE(o.warnings.empty());
    EXPECT_EQ(o.warnings.back().code, W::TooManyBlocks);
}

} // namespace
} // namespace vardel::toolpath::test

namespace vardel::toolpath::test {
namespace {

const Case kDialects[] = {
    {"Heidenhain plain language",
     "0 BEGIN PGM 11 MM\n1 BLK FORM 0.1 Z X+0 Y+0 Z-10\n2 TOOL CALL 5 Z S3000\n"
     "3 L X+10 Y+0 Z+2 FMAX\n4 L Z-1 F100\n5 CC X+0 Y+0\n6 C X+0 Y-10 DR-\n"
     "7 CR X-10 Y+0 R+10 DR-\n8 L IX+5 IY+5\n9 CT X+0 Y+0\n10 END PGM 11 MM\n11 L X+99\n",
     {{K::Break, 10, 0, 2, 3},
      {K::Feed, 10, 0, -1, 4},
      {K::ArcCwXY, 0, -10, -1, 6},
      {K::ArcCwXY, -10, 0, -1, 7},
      {K::Feed, -5, 5, -1, 8},
      {K::ArcCwXY, 0, 0, -1, 9}},
     {}},
    {"Heidenhain RND and CHF at right-angle corners",
     "0 BEGIN PGM 3 MM\n1 L X+0 Y+0 Z+0 FMAX\n2 L X+10 F100\n3 RND R2\n4 L Y+10\n5 CHF 1\n"
     "6 L X+0\n",
     {{K::Break, 0, 0, 0, 1},
      {K::Feed, 8, 0, 0, 2},
      {K::ArcCcwXY, 10, 2, 0, 3},
      {K::Feed, 10, 9, 0, 4},
      {K::Feed, 9, 10, 0, 5},
      {K::Feed, 0, 10, 0, 6}},
     {}},
    {"Heidenhain in inches",
     "0 BEGIN PGM 2 INCH\n1 L X+1 Y+0 Z+0 FMAX\n2 L X+2\n",
     {{K::Break, 25.4f, 0, 0, 1}, {K::Feed, 50.8f, 0, 0, 2}},
     {}},
};

TEST(InterpreterTable, Dialects) {
    for (const Case& c : kDialects)
        Compare(c, Interpret(c.program));
    // The arcs of the Heidenhain program lie on their circles, the CR one clockwise around
    // (0, 0) from (0, -10) to (-10, 0).
    const Result r = Interpret(kDialects[0].program);
    ASSERT_GE(r.moves.size(), 4u);
    EXPECT_NEAR(r.moves[2].centre.x, 0, 1e-3);
    EXPECT_NEAR(r.moves[3].centre.x, 0, 1e-3);
    EXPECT_NEAR(r.moves[3].centre.y, 0, 1e-3);
    const Result rounded = Interpret(kDialects[1].program);
    ASSERT_EQ(rounded.moves.size(), 6u);
    EXPECT_NEAR(rounded.moves[2].centre.x, 8, 1e-3); // tangent to both sides, radius 2
    EXPECT_NEAR(rounded.moves[2].centre.y, 2, 1e-3);
}

} // namespace
} // namespace vardel::toolpath::test

namespace vardel::toolpath::test {
namespace {

TEST(InterpreterTable, SinumerikParametersAndRadius) {
    const Case c{"Sinumerik R parameters, X=, CR=",
                 "N10 G0 X0 Y0 Z0 ; start\nR1=10 R2=(R1+2)*2\nN20 G1 X=R1 Y=R2/4\n"
                 "N30 G2 X=R1+10 Y=6 CR=(R1/2)\nN40 G1 X=R9+\n",
                 {{K::Break, 0, 0, 0, 0}, {K::Feed, 10, 6, 0, 2}, {K::ArcCwXY, 20, 6, 0, 3}},
                 {{4, W::BadExpression}}};
    Compare(c, Interpret(c.program));
    const Result r = Interpret(c.program);
    ASSERT_EQ(r.moves.size(), 3u);
    EXPECT_NEAR(r.moves[2].centre.x, 15, 1e-3);
    EXPECT_NEAR(r.moves[2].centre.y, 6, 1e-3);
}

} // namespace
} // namespace vardel::toolpath::test
