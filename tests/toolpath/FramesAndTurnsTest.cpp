// The program's own coordinate changes (G52 shift, G68 rotation), arcs of several turns (P), the
// canned cycles that move off the wall or feed out, and the lathe recognised from the program.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

const Case kFrames[] = {
    {"G52 shifts from the work zero; G52 with zeros and G52 alone cancel",
     "G0 X0 Y0 Z0\nG52 X10 Y5\nG1 X1 Y1 F100\nG91 X1\nG90 G52 X0 Y0 Z0\nX1\nG52 Z-2\nG0 Z1\n"
     "G52\nY0\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 11, 6, 0, 2},
      {K::Feed, 12, 6, 0, 3},
      {K::Feed, 1, 6, 0, 5},
      {K::Rapid, 1, 6, -1, 7},
      {K::Rapid, 1, 0, -1, 9}},
     {}},
    {"G52 shifts a drilling cycle's hole and its levels",
     "G0 X0 Y0 Z10\nG52 X10 Z-1\nG99 G81 X1 Y2 Z-3 R2\n",
     {{K::Break, 0, 0, 10, 0},
      {K::Rapid, 11, 2, 10, 2},
      {K::Rapid, 11, 2, 1, 2},
      {K::Feed, 11, 2, -4, 2},
      {K::Rapid, 11, 2, 1, 2}},
     {}},
    {"G68 turns moves and arcs about its centre; G91 steps in the turned frame; G69 cancels",
     "G0 X0 Y0 Z0\nG68 X5 Y0 R90\nG1 X10 Y0 F100\nG3 X0 Y0 I-5 J0\nG91 G1 X1\nG90 G69 X0 Y0\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 5, 5, 0, 2},
      {K::ArcCcwXY, 5, -5, 0, 3},
      {K::Feed, 5, -4, 0, 4},
      {K::Feed, 0, 0, 0, 5}},
     {}},
    {"G68 without a centre turns about the position; without R the machine decides",
     "G0 X2 Y3 Z0\nG68 R180\nG1 X3 Y3 F100\nG69 G68\nX3\n",
     {{K::Break, 2, 3, 0, 0}, {K::Feed, 1, 3, 0, 2}, {K::Feed, 3, 3, 0, 4}},
     {{3, W::MachineSetting}}},
    {"G92 names program coordinates: under G52 the moves after it keep their lengths",
     "G0 X0 Y0 Z0\nG52 X10\nG92 X0\nG1 X1 F100\n",
     {{K::Break, 0, 0, 0, 0}, {K::Break, 10, 0, 0, 2}, {K::Feed, 11, 0, 0, 3}},
     {}},
    {"G68 in G18 turns the ZX plane",
     "G18 G0 X0 Y0 Z0\nG68 X0 Z0 R90\nG1 Z10 F100\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 10, 0, 0, 2}},
     {}},
};

TEST(FramesAndTurns, ShiftAndRotation) {
    for (const Case& c : kFrames)
        Compare(c, Interpret(c.program));
    // The turned arc keeps its centre on the turned circle and goes round the turned way.
    const Result r = Interpret(kFrames[2].program);
    ASSERT_EQ(r.moves.size(), 5u);
    EXPECT_NEAR(r.moves[2].centre.x, 5, 1e-3);
    EXPECT_NEAR(r.moves[2].centre.y, 0, 1e-3);
    std::vector<Vec3> points;
    ToolPath::Flatten(r.moves[2], 0.01f, points);
    // Counter-clockwise from (5, 5) to (5, -5) passes (0, 0); clockwise would pass (10, 0).
    float least = 1e9f, most = -1e9f;
    for (const Vec3& p : points)
        least = std::min(least, p.x), most = std::max(most, p.x);
    EXPECT_NEAR(least, 0, 0.02);
    EXPECT_LE(most, 5.001f);
}

const Case kTurns[] = {
    {"P3 full circle with Z: three turns, each a move",
     "G0 X10 Y0 Z0\nG3 X10 Y0 Z-3 I-10 P3 F100\n",
     {{K::Break, 10, 0, 0, 0},
      {K::ArcCcwXY, 10, 0, -1, 1},
      {K::ArcCcwXY, 10, 0, -2, 1},
      {K::ArcCcwXY, 10, 0, -3, 1}},
     {}},
    {"P2 three-quarter arc: a full turn first, Z in proportion to the angle",
     "G0 X10 Y0 Z-3\nG2 X0 Y10 Z-5 I-10 P2 F100\n",
     {{K::Break, 10, 0, -3, 0},
      {K::ArcCwXY, 10, 0, -3 - 2 * 360.0f / 630.0f, 1},
      {K::ArcCwXY, 0, 10, -5, 1}},
     {}},
    {"P1 is the plain arc; P that is no whole number of turns is warned about",
     "G0 X10 Y0 Z0\nG3 X-10 Y0 R10 P1\nG3 X10 Y0 R10 P0.5\n",
     {{K::Break, 10, 0, 0, 0}, {K::ArcCcwXY, -10, 0, 0, 1}, {K::ArcCcwXY, 10, 0, 0, 2}},
     {{2, W::UnsupportedWord}}},
};

TEST(FramesAndTurns, ArcTurns) {
    for (const Case& c : kTurns)
        Compare(c, Interpret(c.program));
    const Result r = Interpret(kTurns[1].program);
    ASSERT_EQ(r.moves.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) { // every turn around the one centre, on its circle
        EXPECT_NEAR(r.moves[i].centre.x, 0, 1e-3);
        EXPECT_NEAR(r.moves[i].centre.y, 0, 1e-3);
        std::vector<Vec3> points;
        ToolPath::Flatten(r.moves[i], 0.01f, points);
        ASSERT_GT(points.size(), 8u) << "a turn is drawn as a circle, not a point";
        for (const Vec3& p : points)
            EXPECT_NEAR(PlaneDistance(r.moves[i], p), 10, 0.02);
    }
}

// Extra turns are work like blocks: a loop of many-turn arcs meets the block limit as soon.
// So are the moves of canned cycles.
TEST(FramesAndTurns, TurnsCountTowardsTheBlockLimit) {
    InterpreterOptions options;
    options.minBlockLimit = 1000;
    const Result r = Interpret("N1 G0 X10 Y0 Z0\nG3 X10 Y0 I-10 P1000\nGOTO 1\n", options);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings.back().code, W::TooManyBlocks);
    EXPECT_LE(r.moves.size(), 2100u);
    // So are a canned cycle's moves: one block of many repeats of fine pecks.
    const Result c =
        Interpret("G0 X0 Y0 Z5\nG91 G99 G83 X1 Z-1000 R-1 Q0.001 K100000\nG0 X1\n", options);
    ASSERT_FALSE(c.warnings.empty());
    EXPECT_EQ(c.warnings.back().code, W::TooManyBlocks);
    EXPECT_LE(c.moves.size(), 2100u);
}

const Case kCycles[] = {
    {"G74 and G84 tap: feed in, dwell, feed out all the way to the clear level (G98: initial)",
     "G0 X0 Y0 Z10\nG98 G74 X1 Z-5 R2 P100\nG99 G84 X2\n",
     {{K::Break, 0, 0, 10, 0},
      {K::Rapid, 1, 0, 10, 1},
      {K::Rapid, 1, 0, 2, 1},
      {K::Feed, 1, 0, -5, 1},
      {K::Dwell, 1, 0, -5, 1},
      {K::Feed, 1, 0, 10, 1},
      {K::Rapid, 2, 0, 10, 2},
      {K::Rapid, 2, 0, 2, 2},
      {K::Feed, 2, 0, -5, 2},
      {K::Dwell, 2, 0, -5, 2},
      {K::Feed, 2, 0, 2, 2}},
     {}},
    {"G76 leaves the wall by Q at the bottom (towards -X), warned once",
     "G0 X0 Y0 Z10\nG98 G76 X5 Y5 Z-4 R1 Q0.5\nX8\n",
     {{K::Break, 0, 0, 10, 0},
      {K::Rapid, 5, 5, 10, 1},
      {K::Rapid, 5, 5, 1, 1},
      {K::Feed, 5, 5, -4, 1},
      {K::Rapid, 4.5f, 5, -4, 1},
      {K::Rapid, 4.5f, 5, 10, 1},
      {K::Rapid, 5, 5, 10, 1},
      {K::Rapid, 8, 5, 10, 2},
      {K::Rapid, 8, 5, 1, 2},
      {K::Feed, 8, 5, -4, 2},
      {K::Rapid, 7.5f, 5, -4, 2},
      {K::Rapid, 7.5f, 5, 10, 2},
      {K::Rapid, 8, 5, 10, 2}},
     {{1, W::MachineSetting}}},
    {"G87 back bores: down off the wall to R below, cut up to Z, back to the initial level",
     "G0 X0 Y0 Z20\nG99 G87 X5 Y0 Z-2 R-10 Q1 P50\n",
     {{K::Break, 0, 0, 20, 0},
      {K::Rapid, 5, 0, 20, 1},
      {K::Rapid, 4, 0, 20, 1},
      {K::Rapid, 4, 0, -10, 1},
      {K::Rapid, 5, 0, -10, 1},
      {K::Feed, 5, 0, -2, 1},
      {K::Dwell, 5, 0, -2, 1},
      {K::Rapid, 4, 0, -2, 1},
      {K::Rapid, 4, 0, 20, 1},
      {K::Rapid, 5, 0, 20, 1}},
     {{1, W::MachineSetting}}},
    {"G86 rapid out, G88 dwell then out, G89 dwell then feed out",
     "G0 X0 Y0 Z5\nG99 G86 Z-2 R1\nG88 X1 P10\nG89 X2\n",
     {{K::Break, 0, 0, 5, 0},
      {K::Rapid, 0, 0, 1, 1},
      {K::Feed, 0, 0, -2, 1},
      {K::Rapid, 0, 0, 1, 1},
      {K::Rapid, 1, 0, 1, 2},
      {K::Feed, 1, 0, -2, 2},
      {K::Dwell, 1, 0, -2, 2},
      {K::Rapid, 1, 0, 1, 2},
      {K::Rapid, 2, 0, 1, 3},
      {K::Feed, 2, 0, -2, 3},
      {K::Dwell, 2, 0, -2, 3},
      {K::Feed, 2, 0, 1, 3}},
     {}},
};

TEST(FramesAndTurns, CannedCyclesOffTheWallAndFeedingOut) {
    for (const Case& c : kCycles)
        Compare(c, Interpret(c.program));
}

// The machine left to the program (the default): a lathe only when the program says so.
const Case kMachines[] = {
    {"U W words without Y: a lathe's, X a diameter",
     "G21 G99\nT0101\nG96 S200 M3\nG0 X50 Z2\nG1 U-10 W-5 F0.2\n",
     {{K::Break, 25, 0, 2, 3}, {K::Feed, 20, 0, -3, 4}},
     {}},
    {"the same with a Y word stays a mill's",
     "G21\nG0 X50 Y0 Z2\nG1 U-10 W-5 F0.2\n",
     {{K::Break, 50, 0, 2, 1}},
     {{2, W::UnsupportedWord}, {2, W::UnsupportedWord}}},
    {"G18 with G96: a lathe's", "G18 G96 S100 M3\nG0 X40 Z0\n", {{K::Break, 20, 0, 0, 1}}, {}},
    {"G18 alone is a mill's", "G18\nG0 X40 Z0\n", {{K::Break, 40, 0, 0, 1}}, {}},
    {"a turning cycle with P and Q: a lathe's, its cycles turning and not drilling",
     "G0 X40 Z2\nG71 U2 R1\nG71 P10 Q20 U0.5 W0.1\nG74 R1\nG0 X50\n",
     {{K::Break, 20, 0, 2, 0}, {K::Rapid, 25, 0, 2, 4}},
     {{2, W::UnknownLabel}}},
};

TEST(FramesAndTurns, LatheOnlyWhenTheProgramSaysSo) {
    for (const Case& c : kMachines)
        Compare(c, Interpret(c.program));
    // Asked for a mill, the lathe's program stays a mill's.
    InterpreterOptions mill;
    mill.machine = InterpreterOptions::Machine::Mill;
    const Result r = Interpret(kMachines[0].program, mill);
    ASSERT_FALSE(r.moves.empty());
    EXPECT_NEAR(r.moves[0].end.x, 50, 1e-3);
}

} // namespace
} // namespace vardel::toolpath::test
