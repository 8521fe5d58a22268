// Sinumerik programs: labels and the jumps to them (a loop's every pass), the structured loops
// and branches, G70/G71 as units,
// MCALL with CYCLE81-83 and the cycles called once; and the rule that takes a program for one.
// LinuxCNC's polar words where rs274 refuses them (tests/reference/ holds the rest).
#include "ToolpathTestSupport.h"

#include "toolpath/ProgramReader.h"
#include "toolpath/SinumerikFlow.h"

#include <gtest/gtest.h>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

const Case kSinumerik[] = {
    {"a loop of three passes: a label, R1 counted, IF ... GOTOB back to it",
     "; three passes\nR1=0\nG0 X0 Y0 Z0\nMARKE1:\nG1 Y=R1*10+10 F100\nR1=R1+1\n"
     "IF R1<3 GOTOB MARKE1\nM30\n",
     {{K::Break, 0, 0, 0, 2},
      {K::Feed, 0, 10, 0, 4},
      {K::Feed, 0, 20, 0, 4},
      {K::Feed, 0, 30, 0, 4}},
     {}},
    {"GOTOF over a block to a label with a block after it; GOTOC quiet, GOTO and a GOTOB the "
     "wrong way warned; a block number as the target",
     "G0 X0 Y0 Z0\nGOTOF WEITER\nG1 X99 F100\nN30 WEITER: G1 X5 F100\nGOTOC NIRGENDS\n"
     "GOTO NIRGENDS\nGOTOB ENDE\nR2=R2+1\nIF (R2==1) AND (R2<>2) GOTOB N30\nENDE:\nM30\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 5, 0, 0, 3}, {K::Feed, 5, 0, 0, 3}},
     {{5, W::UnknownLabel}, {6, W::UnknownLabel}}},
    {"WHILE, FOR, REPEAT ... UNTIL, IF ... ELSE ... ENDIF, a loop not entered, an ENDFOR alone",
     "R1=0\nG0 X0 Y0 Z0\nWHILE R1<2\nG1 X=R1+1 F100\nR1=R1+1\nENDWHILE\nFOR R2=1 TO 2\n"
     "G1 Y=R2\nENDFOR\nREPEAT\nR1=R1-1\nG1 Z=R1\nUNTIL R1<=0\nIF R1==0\nG1 X10\nELSE\n"
     "G1 X99\nENDIF\nIF R1>5\nG1 X98\nENDIF\nWHILE R1>5\nG1 X97\nENDWHILE\nENDFOR\n",
     {{K::Break, 0, 0, 0, 1},
      {K::Feed, 1, 0, 0, 3},
      {K::Feed, 2, 0, 0, 3},
      {K::Feed, 2, 1, 0, 7},
      {K::Feed, 2, 2, 0, 7},
      {K::Feed, 2, 2, 1, 11},
      {K::Feed, 2, 2, 0, 11},
      {K::Feed, 10, 2, 0, 14}},
     {{24, W::FlowMismatch}}},
    {"LOOP left by a jump; nested IFs skipped whole",
     "R3=0\nG0 X0 Y0 Z0\nLOOP\nR3=R3+1\nG1 X=R3 F100\nIF R3>=2 GOTOF AUS\nENDLOOP\nAUS:\n"
     "IF R3>5\nIF R3>6\nG1 X99\nENDIF\nELSE\nG1 Y1\nENDIF\n",
     {{K::Break, 0, 0, 0, 1}, {K::Feed, 1, 0, 0, 4}, {K::Feed, 2, 0, 0, 4}, {K::Feed, 2, 1, 0, 13}},
     {}},
    {"G70 / G700 inch, G71 / G710 metric in a Sinumerik program",
     "R1=0\nG70\nG0 X1 Y0 Z0\nG71\nG1 X1 F100\nG700 G1 X2\nG710 X3\n",
     {{K::Break, 25.4f, 0, 0, 2},
      {K::Feed, 1, 0, 0, 4},
      {K::Feed, 50.8f, 0, 0, 5},
      {K::Feed, 3, 0, 0, 6}},
     {}},
    {"MCALL CYCLE81 at every position until MCALL alone; CYCLE82 once with DPR and a dwell",
     "R2=-5\nG0 X0 Y0 Z10\nMCALL CYCLE81(10, 0, 2, R2)\nX10 Y10\nX20\nMCALL\nX30\n"
     "CYCLE82(10, 0, 2, , 3, 1)\n",
     {{K::Break, 0, 0, 10, 1},
      {K::Rapid, 10, 10, 10, 3},
      {K::Rapid, 10, 10, 2, 3},
      {K::Feed, 10, 10, -5, 3},
      {K::Rapid, 10, 10, 10, 3},
      {K::Rapid, 20, 10, 10, 4},
      {K::Rapid, 20, 10, 2, 4},
      {K::Feed, 20, 10, -5, 4},
      {K::Rapid, 20, 10, 10, 4},
      {K::Rapid, 30, 10, 10, 6},
      {K::Rapid, 30, 10, 2, 7},
      {K::Feed, 30, 10, -3, 7},
      {K::Dwell, 30, 10, -3, 7},
      {K::Rapid, 30, 10, 10, 7}},
     {}},
    {"CYCLE83 chip removal: infeeds less by DAM, out to the safety distance, back to 0.6 above",
     "G0 X0 Y0 Z10\nCYCLE83(10, 0, 1, -10, , -4, , 1, 0, 0, 1, 1)\n",
     {{K::Break, 0, 0, 10, 0},
      {K::Rapid, 0, 0, 1, 1},
      {K::Feed, 0, 0, -4, 1},
      {K::Rapid, 0, 0, 1, 1},
      {K::Rapid, 0, 0, -3.4f, 1},
      {K::Feed, 0, 0, -7, 1},
      {K::Rapid, 0, 0, 1, 1},
      {K::Rapid, 0, 0, -6.4f, 1},
      {K::Feed, 0, 0, -9, 1},
      {K::Rapid, 0, 0, 1, 1},
      {K::Rapid, 0, 0, -8.4f, 1},
      {K::Feed, 0, 0, -10, 1},
      {K::Rapid, 0, 0, 10, 1}},
     {}},
    {"CYCLE83 chip breaking: back 1 mm after each infeed",
     "G0 X0 Y0 Z10\nCYCLE83(10, 0, 1, -6, , -4, , 0, 0, 0, 1, 0)\n",
     {{K::Break, 0, 0, 10, 0},
      {K::Rapid, 0, 0, 1, 1},
      {K::Feed, 0, 0, -4, 1},
      {K::Feed, 0, 0, -3, 1},
      {K::Feed, 0, 0, -6, 1},
      {K::Rapid, 0, 0, 10, 1}},
     {}},
    {"a cycle's call without its parenthesis, a depth of 0",
     "G0 X0 Y0 Z10\nMCALL CYCLE81(10, 0, 2\nCYCLE81(10, 0, 2, 0)\n",
     {{K::Break, 0, 0, 10, 0}},
     {{1, W::BadExpression}, {2, W::CycleIncomplete}}},
    {"not a Sinumerik program: G70 is no unit, a label is no label",
     "G0 X0 Y0 Z0\nG70\nG0 X1\n",
     {{K::Break, 0, 0, 0, 0}, {K::Rapid, 1, 0, 0, 2}},
     {{1, W::UnsupportedCode}}},
    {"polar words: refused outside G17 and beside X or Y, as rs274 does",
     "G0 X0 Y0 Z0\nG1 @5 ^0 F100\nG18 G1 @4 ^90 Z1\nG17 G1 X1 @3\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 5, 0, 0, 1}, {K::Feed, 5, 0, 1, 2}, {K::Feed, 1, 0, 1, 3}},
     {{2, W::UnsupportedWord}, {3, W::UnsupportedWord}}},
};

TEST(Sinumerik, FlowUnitsAndCycles) {
    for (const Case& c : kSinumerik)
        Compare(c, Interpret(c.program));
}

// The holes of a modal call are marked, one per position.
TEST(Sinumerik, ModalCallMarksEachHole) {
    NcBufferSource source("G0 X0 Y0 Z10\nMCALL CYCLE81(10, 0, 2, -5)\nX10\nX20\nY5\nMCALL\n");
    Interpreter interpreter(source);
    interpreter.RunToEnd();
    ASSERT_EQ(interpreter.Holes().size(), 3u);
    const Move last = interpreter.Path().At(interpreter.Holes()[2].move);
    EXPECT_NEAR(last.end.x, 20, 1e-4);
    EXPECT_NEAR(last.end.y, 5, 1e-4);
    EXPECT_NEAR(last.end.z, -5, 1e-4);
}

TEST(Sinumerik, DetectorTakesSinumerikProgramsOnly) {
    const struct {
        const char* program;
        bool sinumerik;
    } cases[] = {
        {"N10 G0 X0\nN20 MARKE1: G1 X1\n", true},
        {"G0 X0\nR1=5\n", true},
        {"G0 X0\nG1 X=R1 ; R parameter\n", false},
        {"G17 G90\nCYCLE81(10, 0, 2, -5)\n", true},
        {"MCALL CYCLE82(10, 0, 2, -5, , 1)\n", true},
        {"PROC CYCLE32(REAL VELO)\n", true},
        {"G0 X0\nIF R1>2 GOTOF ENDE\n", true},
        {"O1000\nG71 U2 R1\nG71 P10 Q20 U0.5 W0.1 F0.2\nGOTO 10\n(NOTE: X)\n", false},
        {"0 BEGIN PGM 1 MM\n1 LBL 1\n2 FN 0: Q1 = +1\n", false},
        {"G0 X0\n#1=2 (R1=3)\n", false},
    };
    for (const auto& c : cases) {
        NcBufferSource source(c.program);
        ProgramReader reader(source);
        std::size_t scanned = 0;
        EXPECT_EQ(SinumerikFlow::IsSinumerikProgram(reader, scanned), c.sinumerik) << c.program;
        EXPECT_GT(scanned, 0u);
    }
}

} // namespace
} // namespace vardel::toolpath::test
