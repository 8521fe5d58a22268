// Heidenhain plain language's drilling cycles 200, 203 and 205, called by M99, CYCL CALL and
// CYCL CALL PAT over PATTERN DEF's points, move by move and hole by hole.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

// The lines 0-4 of each program: the tool at X0 Y0 Z50, then the cycle's name line.
#define PLAIN_START                                                                                \
    "0 BEGIN PGM 7 MM\n1 TOOL DEF 1 L+0 R+2.5\n2 TOOL CALL 1 Z S1000\n"                            \
    "3 L X+0 Y+0 Z+50 FMAX\n"

const Case kCycles[] = {
    {"200 by M99: pecks back out to the set-up clearance, a dwell at the bottom, out to the 2nd",
     PLAIN_START "4 CYCL DEF 200 DRILLING ~\n  Q200=2 ;SET-UP CLEARANCE ~\n"
                 "  Q201=-10 ;DEPTH ~\n  Q206=150 ;FEED RATE FOR PLNGNG ~\n"
                 "  Q202=6 ;PLUNGING DEPTH ~\n  Q210=0 ;DWELL TIME AT TOP ~\n"
                 "  Q203=+0 ;SURFACE COORDINATE ~\n  Q204=20 ;2ND SET-UP CLEARANCE ~\n"
                 "  Q211=0.5 ;DWELL TIME AT DEPTH\n5 L X+10 Y+5 FMAX M99\n6 END PGM 7 MM\n",
     {{K::Break, 0, 0, 50, 3},
      {K::Rapid, 10, 5, 50, 13},
      {K::Rapid, 10, 5, 2, 13},
      {K::Feed, 10, 5, -6, 13},
      {K::Rapid, 10, 5, 2, 13},
      {K::Rapid, 10, 5, -4, 13},
      {K::Feed, 10, 5, -10, 13},
      {K::Dwell, 10, 5, -10, 13},
      {K::Rapid, 10, 5, 20, 13}},
     {}},
    {"203 by CYCL CALL: a chip break, then out at the retraction feed; plunges less by Q212",
     PLAIN_START "4 CYCL DEF 203 UNIVERSAL DRILLING Q200=2 Q201=-9 Q206=150 Q202=4 Q210=0 "
                 "Q203=+0 Q204=0 Q212=1 Q213=1 Q205=2 Q211=0 Q208=0 Q256=0.5\n"
                 "5 CYCL CALL\n",
     {{K::Break, 0, 0, 50, 3},
      {K::Rapid, 0, 0, 2, 5},
      {K::Feed, 0, 0, -4, 5},
      {K::Feed, 0, 0, -3.5, 5},
      {K::Feed, 0, 0, -7, 5},
      {K::Feed, 0, 0, 2, 5},
      {K::Rapid, 0, 0, -5, 5},
      {K::Feed, 0, 0, -9, 5},
      {K::Feed, 0, 0, 2, 5}},
     {}},
    {"205: re-entries from Q258 to Q259 above the last depth, a surface below 0, FMAX out",
     PLAIN_START "4 CYCL DEF 205 UNIVERSAL PECKING\nQ200=2\nQ201=-12\nQ206=150\nQ202=5\n"
                 "Q203=-1\nQ204=10\nQ212=1\nQ205=3\nQ258=1\nQ259=0.2\nQ257=0\nQ256=0.2\n"
                 "Q211=0\nQ379=0\nQ208=FMAX\n20 L X+1 FMAX M99\n",
     {{K::Break, 0, 0, 50, 3},
      {K::Rapid, 1, 0, 50, 20},
      {K::Rapid, 1, 0, 1, 20},
      {K::Feed, 1, 0, -6, 20},
      {K::Rapid, 1, 0, 1, 20},
      {K::Rapid, 1, 0, -5, 20},
      {K::Feed, 1, 0, -10, 20},
      {K::Rapid, 1, 0, 1, 20},
      {K::Rapid, 1, 0, -9.8, 20},
      {K::Feed, 1, 0, -13, 20},
      {K::Rapid, 1, 0, 1, 20},
      {K::Rapid, 1, 0, 9, 20}},
     {}},
    {"205: chip breaks every Q257 of a plunge, a deepened start reached at a feed",
     PLAIN_START "4 CYCL DEF 205 UNIVERSAL PECKING Q200=1 Q201=-6 Q202=10 Q203=0 Q204=0 "
                 "Q212=0 Q205=0 Q258=0 Q259=0 Q257=2 Q256=0.5 Q211=0 Q379=1 Q208=0\n"
                 "5 CYCL CALL\n",
     {{K::Break, 0, 0, 50, 3},
      {K::Rapid, 0, 0, 1, 5},
      {K::Feed, 0, 0, 0, 5},
      {K::Feed, 0, 0, -3, 5},
      {K::Feed, 0, 0, -2.5, 5},
      {K::Feed, 0, 0, -5, 5},
      {K::Feed, 0, 0, -4.5, 5},
      {K::Feed, 0, 0, -6, 5},
      {K::Feed, 0, 0, 1, 5}},
     {}},
    {"a call before any cycle, a pattern call without a pattern, a cycle not followed, depth 0",
     PLAIN_START "4 CYCL CALL\n5 CYCL DEF 200 DRILLING Q200=2 Q201=0 Q203=0\n6 CYCL CALL PAT\n"
                 "7 CYCL CALL\n8 CYCL DEF 251 RECTANGULAR POCKET\n9 CYCL CALL\n10 L X+1 M99\n",
     {{K::Break, 0, 0, 50, 3}, {K::Feed, 1, 0, 50, 10}},
     {{4, W::CycleIncomplete}, {6, W::CycleIncomplete}, {8, W::UnsupportedCycle}}},
};

TEST(HeidenhainCycles, DrillingCyclesMoveByMove) {
    for (const Case& c : kCycles)
        Compare(c, Interpret(c.program));
}

struct Hole2 {
    float x, y, z;
};

std::vector<Hole2> HolesOf(const std::string& program, float* diameter = nullptr) {
    NcBufferSource source(program);
    Interpreter interpreter(source);
    interpreter.RunToEnd();
    std::vector<Hole2> out;
    for (const Hole& h : interpreter.Holes()) {
        const Move m = interpreter.Path().At(h.move);
        out.push_back({m.end.x, m.end.y, m.end.z});
        if (diameter)
            *diameter = h.diameter;
    }
    EXPECT_EQ(interpreter.Path().Violation(), "");
    return out;
}

// CYCL CALL PAT drills at each point of the pattern: points (one counted from the one before,
// one on a higher surface), a row, a grid, a frame, circles; between them at the higher of the
// tool's height at the call and the 2nd set-up clearance, never sideways below it.
TEST(HeidenhainCycles, PatternCallDrillsEveryPoint) {
    const std::string cycle = "0 BEGIN PGM 8 MM\n1 TOOL DEF 3 R+4\n2 TOOL CALL 3 Z\n"
                              "3 L X+0 Y+0 Z+5 FMAX\n"
                              "4 CYCL DEF 200 DRILLING Q200=2 Q201=-3 Q202=3 Q203=0 Q204=10\n";
    const struct {
        const char* pattern;
        std::vector<Hole2> holes;
    } cases[] = {
        {"PATTERN DEF ~\n POS1 (X+10 Y+5 Z+0) ~\n POS2 (IX+5 Z+2)\n", {{10, 5, -3}, {15, 5, -1}}},
        {"PATTERN DEF ROW1 (X+0 Y+0 D+10 NUM3 ROT+90 Z+0)\n",
         {{0, 0, -3}, {0, 10, -3}, {0, 20, -3}}},
        {"PATTERN DEF PAT1 (X+0 Y+0 DX+10 DY+5 NUMX2 NUMY2 ROT+0 ROTX+0 ROTY+0 Z+0)\n",
         {{0, 0, -3}, {10, 0, -3}, {0, 5, -3}, {10, 5, -3}}},
        {"PATTERN DEF FRAME1 (X+0 Y+0 DX+1 DY+1 NUMX3 NUMY3 ROT+0 ROTX+0 ROTY+0 Z+0)\n",
         {{0, 0, -3},
          {1, 0, -3},
          {2, 0, -3},
          {0, 1, -3},
          {2, 1, -3},
          {0, 2, -3},
          {1, 2, -3},
          {2, 2, -3}}},
        {"PATTERN DEF CIRC1 (X+10 Y+10 D+20 START+0 NUM4 Z+0)\n",
         {{20, 10, -3}, {10, 20, -3}, {0, 10, -3}, {10, 0, -3}}},
        {"PATTERN DEF PITCHCIRC1 (X+0 Y+0 D+20 START+90 STEP+90 NUM2 Z+0)\n",
         {{0, 10, -3}, {-10, 0, -3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string program = cycle + c.pattern + "CYCL CALL PAT\nEND PGM 8 MM\n";
        float diameter = 0;
        const auto holes = HolesOf(program, &diameter);
        ASSERT_EQ(holes.size(), c.holes.size());
        for (std::size_t i = 0; i < holes.size(); ++i) {
            EXPECT_NEAR(holes[i].x, c.holes[i].x, 1e-4) << i;
            EXPECT_NEAR(holes[i].y, c.holes[i].y, 1e-4) << i;
            EXPECT_NEAR(holes[i].z, c.holes[i].z, 1e-4) << i;
        }
        EXPECT_FLOAT_EQ(diameter, 8);
        // Every sideways move between the holes is at the safe height, Z10 (Z12 over the
        // point on its higher surface).
        const Result r = Interpret(program);
        for (const Move& m : r.moves)
            if (m.kind == K::Rapid && (m.start.x != m.end.x || m.start.y != m.end.y) && m.line > 3)
                EXPECT_GE(m.end.z, 10 - 1e-4);
    }
}

// Datum shift moves the holes and the surface; a pattern call in inches.
TEST(HeidenhainCycles, PatternsFollowTheDatumShiftAndUnits) {
    const auto holes =
        HolesOf("0 BEGIN PGM 9 INCH\n1 CYCL DEF 7.0 DATUM SHIFT\n2 CYCL DEF 7.1 X+1\n"
                "3 CYCL DEF 7.3 Z+1\n4 L X+0 Y+0 Z+2 FMAX\n"
                "5 CYCL DEF 200 DRILLING Q200=0.1 Q201=-0.5 Q202=1 Q203=0 Q204=1\n"
                "6 PATTERN DEF POS1 (X+1 Y+1 Z+0)\n7 CYCL CALL PAT\n8 L X+2 M99\n");
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_NEAR(holes[0].x, 2 * 25.4, 1e-3);
    EXPECT_NEAR(holes[0].y, 25.4, 1e-3);
    EXPECT_NEAR(holes[0].z, 0.5 * 25.4, 1e-3);
    EXPECT_NEAR(holes[1].x, 3 * 25.4, 1e-3);
}

} // namespace
} // namespace vardel::toolpath::test
