// Cutter radius compensation: the entry as each control makes it, outside corners rounded on
// the tool, inside corners at the offsets' intersection, arcs grown and shrunk, the exit, gouges
// warned; the radius from G10, G41.1's D or the machine's tool table, and a single warning when
// it is not known; the programmed contour kept beside the path. (LinuxCNC's own answers for the
// same rules are in tests/reference/.)
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

InterpreterOptions Fanuc() {
    InterpreterOptions o;
    o.dialect = InterpreterOptions::Dialect::Fanuc;
    o.machine = InterpreterOptions::Machine::Mill;
    return o;
}

const Case kFanucCases[] = {
    // Start-up type A: the entry ends offset perpendicular to the next move's start.
    {"G41 entry, an inside corner, the exit",
     "G10 L12 P1 R2\nG0 X-10 Y-10 Z0\nG41 D1 G1 X0 Y0 F100\nX20\nY20\nG40 X30 Y30\n",
     {{K::Break, -10, -10, 0, 1},
      {K::Feed, 0, 2, 0, 2},
      {K::Feed, 18, 2, 0, 3},
      {K::Feed, 18, 20, 0, 4},
      {K::Feed, 30, 30, 0, 5}},
     {}},
    {"G42 round the outside of a square: an arc of the radius at each corner",
     "G10 L12 P1 R2\nG0 X0 Y-10 Z0\nG42 D1 G1 X0 Y0 F100\nX20\nY20\nG40 X30 Y30\n",
     {{K::Break, 0, -10, 0, 1},
      {K::Feed, 0, -2, 0, 2},
      {K::Feed, 20, -2, 0, 3},
      {K::ArcCcwXY, 22, 0, 0, 3},
      {K::Feed, 22, 20, 0, 4},
      {K::Feed, 30, 30, 0, 5}},
     {}},
    // G41 along a CCW arc: the tool inside it, on a radius 2 less; a line tangent to it is
    // no corner.
    {"an arc shrinks on the tool's side and grows on the other",
     "G10 L12 P1 R2\nG0 X0 Y-10 Z0\nG41 D1 G1 X0 Y0 F100\nX10\nG3 X10 Y20 R10\nG2 X10 Y40 R10\n"
     "G40 G1 X0 Y40\n",
     {{K::Break, 0, -10, 0, 1},
      {K::Feed, 0, 2, 0, 2},
      {K::Feed, 10, 2, 0, 3},
      {K::ArcCcwXY, 10, 18, 0, 4},
      {K::ArcCwXY, 10, 42, 0, 5},
      {K::Feed, 0, 40, 0, 6}},
     {}},
    // A Z move between two moves of the plane waits for the corner; a dwell too.
    {"moves along Z are made at the corner",
     "G10 L12 P1 R2\nG0 X0 Y-10 Z5\nG41 D1 G1 X0 Y0 F100\nX20\nG1 Z-1\nG4 P1\nY20\nG40 X30\n",
     {{K::Break, 0, -10, 5, 1},
      {K::Feed, 0, 2, 5, 2},
      {K::Feed, 18, 2, 5, 3},
      {K::Feed, 18, 2, -1, 4},
      {K::Dwell, 18, 2, -1, 5},
      {K::Feed, 18, 20, -1, 6},
      {K::Feed, 30, 20, -1, 7}},
     {}},
    // A step of 2 under a radius of 3: the tool cannot reach into it.
    {"an inside step narrower than the tool is a gouge",
     "G10 L12 P1 R3\nG0 X0 Y-20 Z0\nG41 D1 G1 X0 Y0 F100\nX50\nY2\nX0\nG40 X0 Y-20\n",
     {{K::Break, 0, -20, 0, 1},
      {K::Feed, 0, 3, 0, 2},
      {K::Feed, 47, 3, 0, 3},
      {K::Feed, 47, -1, 0, 4},
      {K::Feed, 0, -1, 0, 5},
      {K::Feed, 0, -20, 0, 6}},
     {{4, W::Gouge}}},
    // Drawn as the offset of its chord, as near as the tool goes.
    {"an inside arc smaller than the tool is a gouge",
     "G10 L12 P1 R3\nG0 X0 Y-20 Z0\nG41 D1 G1 X0 Y0 F100\nX20\nG3 X20 Y4 R2\nG1 X0\nG40 Y-20\n",
     {{K::Break, 0, -20, 0, 1},
      {K::Feed, 0, 3, 0, 2},
      {K::Feed, 17, 3, 0, 3},
      {K::Feed, 17, 1, 0, 4},
      {K::Feed, 0, 1, 0, 5},
      {K::Feed, 0, -20, 0, 6}},
     {{4, W::Gouge}}},
    {"without a known radius: the programmed path and one warning naming the block",
     "G0 X0 Y0 Z0\nG41 D7 G1 X10 F100\nY10\nX0\nG40 Y0\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Feed, 10, 0, 0, 1},
      {K::Feed, 10, 10, 0, 2},
      {K::Feed, 0, 10, 0, 3},
      {K::Feed, 0, 0, 0, 4}},
     {{1, W::UnknownRadius}}},
    // A D word alone changes the radius: the contour goes on from where the tool is.
    {"a new D while the offset is in force",
     "G10 L12 P1 R2\nG10 L12 P2 R1\nG0 X0 Y-10 Z0\nG41 D1 G1 X0 Y0 F100\nX20\nD2 X40\n"
     "G40 X50 Y-10\n",
     {{K::Break, 0, -10, 0, 2},
      {K::Feed, 0, 2, 0, 3},
      {K::Feed, 20, 2, 0, 4},
      {K::Feed, 40, 1, 0, 5},
      {K::Feed, 50, -10, 0, 6}},
     {}},
    {"D0 is no offset",
     "G0 X0 Y0 Z0\nG41 D0 G1 X10 F100\nG40 Y10\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 10, 0, 0, 1}, {K::Feed, 10, 10, 0, 2}},
     {}},
    // A cycle under compensation: the contour ends on its offset, the holes are drilled where
    // programmed, and the next move enters the contour again.
    {"a canned cycle suspends the offset",
     "G10 L12 P1 R2\nG0 X0 Y-10 Z5\nG41 D1 G1 X0 Y0 F100\nX20\nG81 X30 Y0 Z-1 R1\nG80\n"
     "G1 X40 Y0\nX50\nG40 X60\n",
     {{K::Break, 0, -10, 5, 1},
      {K::Feed, 0, 2, 5, 2},
      {K::Feed, 20, 2, 5, 3},
      {K::Rapid, 30, 0, 5, 4},
      {K::Rapid, 30, 0, 1, 4},
      {K::Feed, 30, 0, -1, 4},
      {K::Rapid, 30, 0, 5, 4},
      {K::Feed, 40, 2, 5, 6},
      {K::Feed, 50, 2, 5, 7},
      {K::Feed, 60, 0, 5, 8}},
     {}},
};

TEST(CutterCompensation, FanucCases) {
    for (const Case& c : kFanucCases)
        Compare(c, Interpret(c.program, Fanuc()));
}

// LinuxCNC's G41.1 D is the diameter; its entry ends perpendicular to itself and turns the
// corner (here an outside one: an arc); an arc entry is an arc from the tool.
TEST(CutterCompensation, LinuxCncEntryTurnsTheCorner) {
    InterpreterOptions o = Fanuc();
    o.dialect = InterpreterOptions::Dialect::LinuxCnc;
    const Case c{"G41.1 D6",
                 "G0 X-20 Y-20 Z5\nG41.1 D6 G1 X0 Y0 F100\nX50\nG40 G0 X60 Y-20\nM2\n",
                 {{K::Break, -20, -20, 5, 0},
                  {K::Feed, -2.12132f, 2.12132f, 5, 1},
                  {K::ArcCwXY, 0, 3, 5, 1},
                  {K::Feed, 50, 3, 5, 2},
                  {K::Rapid, 60, -20, 5, 3}},
                 {}};
    Compare(c, Interpret(c.program, o));
    // An arc as the entry: from the tool with the arc's own direction, round a centre moved
    // along its radius, onto the offset where it meets the next move's (rs274's answer).
    const Case arc{"an arc entry",
                   "G0 X0 Y0 Z0\nG41.1 D4\nG2 X20 Y0 R10 F100\nG1 X30\nG40 G1 X40 Y-10\nM2\n",
                   {{K::Break, 0, 0, 0, 0},
                    {K::ArcCwXY, 21.8167f, 2, 0, 2},
                    {K::Feed, 30, 2, 0, 3},
                    {K::Feed, 40, -10, 0, 4}},
                   {}};
    const Result r = Interpret(arc.program, o);
    Compare(arc, r);
    ASSERT_EQ(r.moves.size(), 4u);
    EXPECT_NEAR(r.moves[1].centre.x, 11, 1e-4);
}

// The machine's tool table gives the radius when the program does not; G10 in the program
// overrides it.
TEST(CutterCompensation, RadiusFromTheMachinesToolTable) {
    InterpreterOptions o = Fanuc();
    o.profile.tools = {{1, 4.0, 0, ""}, {2, 10.0, 0, ""}};
    const std::string contour = "G0 X0 Y-10 Z0\nG41 D1 G1 X0 Y0 F100\nX20\nG40 Y-10\n";
    Result r = Interpret(contour, o);
    ASSERT_EQ(r.moves.size(), 4u) << Describe(r);
    EXPECT_NEAR(r.moves[2].end.y, 2, 1e-4);
    r = Interpret("G10 L12 P1 R1\n" + contour, o);
    ASSERT_EQ(r.moves.size(), 4u) << Describe(r);
    EXPECT_NEAR(r.moves[2].end.y, 1, 1e-4);
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
}

// The programmed contour is kept apart from the path, move for move with the compensated
// stretches, and goes back with the path after an edit.
TEST(CutterCompensation, TheProgrammedContourIsKeptBesideThePath) {
    const std::string program = "G10 L12 P1 R2\nG0 X0 Y-10 Z0\nG42 D1 G1 X0 Y0 F100\nX20\n"
                                "Y20\nG40 X30 Y30\nG0 X100\nG42 D1 G1 X110\nG40 X120\n";
    NcBufferSource source(program);
    InterpreterOptions o = Fanuc();
    o.checkpointBlocks = 2;
    Interpreter interpreter(source, o);
    interpreter.RunToEnd();
    const ToolPath& contour = interpreter.Contour();
    EXPECT_EQ(contour.Violation(), "");
    const struct {
        K kind;
        float x, y;
    } expected[] = {{K::Feed, 0, 0},
                    {K::Feed, 20, 0},
                    {K::Feed, 20, 20},
                    {K::Break, 100, 30},
                    {K::Feed, 110, 30}};
    ASSERT_EQ(contour.Size(), std::size(expected));
    EXPECT_EQ(contour.Start(0), (Vec3{0, -10, 0}));
    for (std::size_t i = 0; i < contour.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(contour.Kind(i), expected[i].kind);
        EXPECT_NEAR(contour.End(i).x, expected[i].x, 1e-4);
        EXPECT_NEAR(contour.End(i).y, expected[i].y, 1e-4);
    }
    // The last stretch's line changed: what went back is made again, the same.
    const std::size_t moves = interpreter.Path().Size();
    const std::size_t at = program.find("G42 D1 G1 X110");
    interpreter.Edited(at, 0, 0, 0);
    interpreter.RunToEnd();
    EXPECT_EQ(interpreter.Contour().Size(), std::size(expected));
    EXPECT_EQ(interpreter.Path().Size(), moves);
    EXPECT_EQ(interpreter.Contour().End(4), (Vec3{110, 30, 0}));
}

// Run a few blocks at a time, with a checkpoint between a held move and the next: the same
// path as one run.
TEST(CutterCompensation, SlicesGiveTheSamePath) {
    const std::string program = "G10 L12 P1 R2\nG0 X0 Y-10 Z0\nG42 D1 G1 X0 Y0 F100\nX20\n"
                                "G2 X30 Y10 R10\nG1 Y20\nG0 Z5\nX0\nG40 Y30\n";
    InterpreterOptions o = Fanuc();
    o.checkpointBlocks = 1;
    const Result whole = Interpret(program, o);
    NcBufferSource source(program);
    Interpreter sliced(source, o);
    while (sliced.Run(1) == RunStatus::Running) {
    }
    ASSERT_EQ(sliced.Path().Size(), whole.moves.size());
    for (std::size_t i = 0; i < whole.moves.size(); ++i) {
        EXPECT_EQ(sliced.Path().At(i).end, whole.moves[i].end) << i;
        EXPECT_EQ(sliced.Path().At(i).kind, whole.moves[i].kind) << i;
    }
}

} // namespace
} // namespace vardel::toolpath::test
