// A lathe's turning cycles drawn as the control makes them: a shaft program's roughing levels,
// its single finishing pass and its thread's passes, checked against the manuals' rules; then
// the other cycles and LinuxCNC's forms as tables of moves.
#include "ToolpathTestSupport.h"

#include "toolpath/LatheCycles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

std::string ReadDemo() {
    std::ifstream in(VARDEL_SOURCE_DIR "/docs/lathe_demo.nc", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Move> OnLine(const Result& r, std::uint32_t line) {
    std::vector<Move> out;
    for (const Move& m : r.moves)
        if (m.line == line)
            out.push_back(m);
    return out;
}

// docs/lathe_demo.nc: from X52 Z2 (radius 26), G71 U2 R0.5 to the contour N10-N20 left 1 mm
// (diameter) and 0.1 mm; G70 once; G76 to the root X28.05 with a 0.975 mm thread.
class ShaftProgram : public ::testing::Test {
protected:
    void SetUp() override {
        program = ReadDemo();
        ASSERT_FALSE(program.empty());
        r = Interpret(program);
        ASSERT_EQ(r.check, "");
    }
    std::string program;
    Result r;
};

TEST_F(ShaftProgram, RoughingCutsStepTwoMillimetresAndStopAtTheContour) {
    // Each cut feeds from the start's Z to where its level meets the contour shifted by
    // (0.5, 0.1): the vertical face at Z-54.9, the fillet R5 round (Z-49.9, X20.5), the taper.
    const struct {
        float x, z;
    } kCuts[] = {{24, -54.9f},   {22, -54.9f}, {20, -54.875f}, {18, -54.230f},
                 {16, -52.079f}, {14, -26.9f}, {12, -22.9f}};
    std::vector<Move> cuts;
    const std::vector<Move> g71 = OnLine(r, 8);
    for (const Move& m : g71)
        if (m.kind == K::Feed && m.start.z == 2.0f && m.end.x == m.start.x)
            cuts.push_back(m);
    SCOPED_TRACE(Describe(r));
    ASSERT_EQ(cuts.size(), std::size(kCuts));
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_NEAR(cuts[i].end.x, kCuts[i].x, 1e-4) << i;
        EXPECT_NEAR(cuts[i].end.z, kCuts[i].z, 0.01) << i;
    }
    // After each cut: 45 degrees off by R0.5, back at rapid to Z2, then the next level.
    const Move& cut = cuts[0];
    const auto at =
        std::find_if(g71.begin(), g71.end(), [&](const Move& m) { return m.end == cut.end; });
    ASSERT_LT(at + 2, g71.end());
    EXPECT_EQ(at[1].kind, K::Feed);
    EXPECT_NEAR(at[1].end.x, 24.5f, 1e-4);
    EXPECT_NEAR(at[1].end.z, -54.4f, 1e-3);
    EXPECT_EQ(at[2].kind, K::Rapid);
    EXPECT_NEAR(at[2].end.z, 2.0f, 1e-4);
    // Then the shifted contour once, and back to the start point.
    EXPECT_EQ(std::count_if(g71.begin(), g71.end(), [](const Move& m) { return IsArc(m.kind); }),
              1);
    EXPECT_EQ(g71.back().kind, K::Rapid);
    EXPECT_NEAR(g71.back().end.x, 26, 1e-4);
    EXPECT_NEAR(g71.back().end.z, 2, 1e-4);
}

TEST_F(ShaftProgram, TheContourIsCutOnceByG70AndItsBlocksAreNotRunInSequence) {
    for (std::uint32_t line = 9; line <= 15; ++line)
        EXPECT_TRUE(OnLine(r, line).empty()) << "line " << line;
    const std::vector<Move> g70 = OnLine(r, 16);
    ASSERT_EQ(g70.size(), 8u) << Describe(r);
    EXPECT_EQ(g70[0].kind, K::Rapid);
    EXPECT_NEAR(g70[0].end.x, 10, 1e-4); // X20 as a radius
    const float finish[][2] = {{-20, 10}, {-30, 15}, {-50, 15}, {-55, 20}, {-55, 25}, {-70, 25}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(IsCutting(g70[1 + i].kind)) << i;
        EXPECT_NEAR(g70[1 + i].end.z, finish[i][0], 1e-4) << i;
        EXPECT_NEAR(g70[1 + i].end.x, finish[i][1], 1e-4) << i;
    }
    EXPECT_EQ(g70[4].kind, K::ArcCwZX);
    EXPECT_EQ(g70[7].kind, K::Rapid);
    EXPECT_NEAR(g70[7].end.x, 26, 1e-4);
}

TEST_F(ShaftProgram, ThreadPassesDeepenAsTheSquareRootDownToTheHeight) {
    // Q400: 0.4 x sqrt(n), at least Q100 = 0.1 deeper each time, to 0.975 - R0.05; then one
    // finishing pass (P01....) at the height. The crest is X30 (radius 15).
    const float depths[] = {0.4f, 0.56569f, 0.69282f, 0.8f, 0.9f, 0.925f, 0.975f};
    std::vector<Move> cuts;
    for (const Move& m : OnLine(r, 22))
        if (m.kind == K::Feed)
            cuts.push_back(m);
    ASSERT_EQ(cuts.size(), std::size(depths)) << Describe(r);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_NEAR(cuts[i].end.x, 15 - depths[i], 1e-4) << i;
        EXPECT_NEAR(cuts[i].end.z, -18, 1e-4) << i;
        // In along the 30-degree flank: each pass starts depth x tan 30 further on.
        EXPECT_NEAR(cuts[i].start.z, 5 - depths[i] * std::tan(M_PI / 6), 1e-4) << i;
    }
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
}

TEST(LatheThreadDepths, FollowEachControlsRule) {
    using D = std::vector<double>;
    const struct {
        const char* name;
        D got, want;
    } kCases[] = {
        {"Fanuc: no allowance, two finishing passes",
         LatheCycles::FanucThreadDepths(1.0, 0.5, 0.1, 0, 2),
         {0.5, 0.70711, 0.86603, 1.0, 1.0, 1.0}},
        {"Fanuc: the least cut takes over",
         LatheCycles::FanucThreadDepths(0.6, 0.3, 0.2, 0, 1),
         {0.3, 0.5, 0.6, 0.6}},
        {"LinuxCNC: constant depth (R1), one spring pass",
         LatheCycles::LinuxCncThreadDepths(0.2, 0.7, 1.0, 1),
         {0.2, 0.4, 0.6, 0.7, 0.7}},
        {"LinuxCNC: constant area (R2)",
         LatheCycles::LinuxCncThreadDepths(0.2, 0.5, 2.0, 0),
         {0.2, 0.28284, 0.34641, 0.4, 0.44721, 0.48990, 0.5}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.got.size(), c.want.size());
        for (std::size_t i = 0; i < c.got.size(); ++i)
            EXPECT_NEAR(c.got[i], c.want[i], 1e-5) << i;
    }
}

const InterpreterOptions kLathe{.machine = InterpreterOptions::Machine::Lathe};

const Case kSingleAndPeck[] = {
    {"G90 turns a box, again with the next X, Z kept",
     "G0 X50 Z2\nG90 X40 Z-20 F0.2\nX30\nG0 X60\n",
     {{K::Break, 25, 0, 2, 0},
      {K::Rapid, 20, 0, 2, 1},
      {K::Feed, 20, 0, -20, 1},
      {K::Feed, 25, 0, -20, 1},
      {K::Rapid, 25, 0, 2, 1},
      {K::Rapid, 15, 0, 2, 2},
      {K::Feed, 15, 0, -20, 2},
      {K::Feed, 25, 0, -20, 2},
      {K::Rapid, 25, 0, 2, 2},
      {K::Rapid, 30, 0, 2, 3}},
     {}},
    {"G92 threads with rapid retract, taper R; G94 faces",
     "G0 X40 Z5\nG92 X30 Z-10 R-1 F1.5\nG94 X10 W-7 F0.2\n",
     {{K::Break, 20, 0, 5, 0},
      {K::Rapid, 14, 0, 5, 1},
      {K::Feed, 15, 0, -10, 1},
      {K::Rapid, 20, 0, -10, 1},
      {K::Rapid, 20, 0, 5, 1},
      {K::Rapid, 20, 0, -2, 2},
      {K::Feed, 5, 0, -2, 2},
      {K::Feed, 5, 0, 5, 2},
      {K::Rapid, 20, 0, 5, 2}},
     {}},
    {"a LinuxCNC program's G90 with a motion stays absolute mode",
     "G18 G7\nG0 X10 Z1\nG91 G1 Z-1\nG90 G1 X20 Z-5\n",
     {{K::Break, 5, 0, 1, 1}, {K::Feed, 5, 0, 0, 2}, {K::Feed, 10, 0, -5, 3}},
     {}},
    {"G74 pecks along Z, steps in X; R after the first block",
     "G0 X20 Z1\nG74 R1\nG74 X16 Z-5 P1000 Q3000 F0.1\n",
     {{K::Break, 10, 0, 1, 0},
      {K::Feed, 10, 0, -2, 2},
      {K::Rapid, 10, 0, -1, 2},
      {K::Feed, 10, 0, -5, 2},
      {K::Rapid, 10, 0, 1, 2},
      {K::Rapid, 9, 0, 1, 2},
      {K::Feed, 9, 0, -2, 2},
      {K::Rapid, 9, 0, -1, 2},
      {K::Feed, 9, 0, -5, 2},
      {K::Rapid, 9, 0, 1, 2},
      {K::Rapid, 8, 0, 1, 2},
      {K::Feed, 8, 0, -2, 2},
      {K::Rapid, 8, 0, -1, 2},
      {K::Feed, 8, 0, -5, 2},
      {K::Rapid, 8, 0, 1, 2},
      {K::Rapid, 10, 0, 1, 2}},
     {}},
    {"G75 grooves along X without its first block: the machine's return",
     "G0 X22 Z-10\nG75 X16 P2000 F0.1\n",
     {{K::Break, 11, 0, -10, 0},
      {K::Feed, 9, 0, -10, 1},
      {K::Rapid, 9.5f, 0, -10, 1},
      {K::Feed, 8, 0, -10, 1},
      {K::Rapid, 11, 0, -10, 1},
      {K::Rapid, 11, 0, -10, 1}},
     {{1, W::MachineSetting}}},
    {"G50 S limits the spindle speed; G92 without a lead sets the position",
     "G50 S2000\nG0 X20 Z5\nG92 X0 Z0\nG1 Z-1\n",
     {{K::Break, 10, 0, 5, 1}, {K::Break, 0, 0, 0, 2}, {K::Feed, 0, 0, -1, 3}},
     {}},
    {"G33.1 taps in and out; G33 cuts",
     "G0 X0 Z5\nG33.1 Z-10 K1\nG33 Z-2 K1.5\n",
     {{K::Break, 0, 0, 5, 0},
      {K::Feed, 0, 0, -10, 1},
      {K::Feed, 0, 0, 5, 1},
      {K::Feed, 0, 0, -2, 2}},
     {}},
};

TEST(LatheCycles, SingleAndPeckCycles) {
    for (const Case& c : kSingleAndPeck)
        Compare(c, Interpret(c.program, kLathe));
}

const Case kContours[] = {
    {"G73 repeats the contour, relief shrinking to the allowance",
     "G0 X30 Z2\nG73 U2 W1 R3\nG73 P1 Q2 U0 W0 F0.2\nN1 G0 X10\nN2 G1 Z-5\nG0 X40\n",
     {{K::Break, 15, 0, 2, 0},
      {K::Rapid, 7, 0, 3, 2},
      {K::Feed, 7, 0, -4, 2},
      {K::Rapid, 15, 0, 2, 2},
      {K::Rapid, 6, 0, 2.5f, 2},
      {K::Feed, 6, 0, -4.5f, 2},
      {K::Rapid, 15, 0, 2, 2},
      {K::Rapid, 5, 0, 2, 2},
      {K::Feed, 5, 0, -5, 2},
      {K::Rapid, 15, 0, 2, 2},
      {K::Rapid, 20, 0, 2, 5}},
     {}},
    {"one-block G71 with D; the retract is the machine's",
     "G0 X20 Z1\nG71 P1 Q2 D2000 F0.2\nN1 G0 X10\nN2 G1 Z-4\n",
     {{K::Break, 10, 0, 1, 0},
      {K::Rapid, 8, 0, 1, 1},
      {K::Feed, 8, 0, -4, 1},
      {K::Feed, 8.5f, 0, -3.5f, 1},
      {K::Rapid, 8.5f, 0, 1, 1},
      {K::Rapid, 6, 0, 1, 1},
      {K::Feed, 6, 0, -4, 1},
      {K::Feed, 6.5f, 0, -3.5f, 1},
      {K::Rapid, 6.5f, 0, 1, 1},
      {K::Rapid, 5, 0, 1, 1},
      {K::Feed, 5, 0, -4, 1},
      {K::Rapid, 10, 0, 1, 1}},
     {{1, W::MachineSetting}}},
    {"G72 faces: levels in Z, cuts along X to the contour",
     "G0 X20 Z1\nG72 W1 R0.5\nG72 P1 Q2\nN1 G0 Z-2\nN2 G1 X0\n",
     {{K::Break, 10, 0, 1, 0},
      {K::Rapid, 10, 0, 0, 2},
      {K::Feed, 0, 0, 0, 2},
      {K::Feed, 0.5f, 0, 0.5f, 2},
      {K::Rapid, 10, 0, 0.5f, 2},
      {K::Rapid, 10, 0, -1, 2},
      {K::Feed, 0, 0, -1, 2},
      {K::Feed, 0.5f, 0, -0.5f, 2},
      {K::Rapid, 10, 0, -0.5f, 2},
      {K::Rapid, 10, 0, -2, 2},
      {K::Feed, 0, 0, -2, 2},
      {K::Rapid, 10, 0, 1, 2}},
     {}},
    {"numbered again in each operation: each cycle takes its own contour",
     "G0 X20 Z1\nG71 U2 R0.5\nG71 P10 Q20\nN10 G0 X16\nN20 G1 Z-3\nG70 P10 Q20\n"
     "G0 X20 Z1\nG71 P10 Q20\nN10 G0 X12\nN20 G1 Z-2\nG70 P10 Q20\n",
     {{K::Break, 10, 0, 1, 0},
      {K::Rapid, 8, 0, 1, 2},
      {K::Feed, 8, 0, -3, 2},
      {K::Rapid, 10, 0, 1, 2},
      {K::Rapid, 8, 0, 1, 5},
      {K::Feed, 8, 0, -3, 5},
      {K::Rapid, 10, 0, 1, 5},
      {K::Rapid, 10, 0, 1, 6},
      {K::Rapid, 8, 0, 1, 7},
      {K::Feed, 8, 0, -2, 7},
      {K::Feed, 8.5f, 0, -1.5f, 7},
      {K::Rapid, 8.5f, 0, 1, 7},
      {K::Rapid, 6, 0, 1, 7},
      {K::Feed, 6, 0, -2, 7},
      {K::Rapid, 10, 0, 1, 7},
      {K::Rapid, 6, 0, 1, 10},
      {K::Feed, 6, 0, -2, 10},
      {K::Rapid, 10, 0, 1, 10}},
     {}},
    {"a contour block that is not there; a cycle from an unknown start",
     "G71 P1 Q2\nG0 X20 Z1\nG71 P1 Q9\nN1 G0 X10\nN2 G1 Z-4\n",
     {{K::Break, 10, 0, 1, 1}, {K::Rapid, 5, 0, 1, 3}, {K::Feed, 5, 0, -4, 4}},
     {{0, W::UnknownStart}, {2, W::UnknownLabel}}},
    {"LinuxCNC: G71 from X Z along o-word Q's contour, then G70 with two passes",
     "G18 G7\no100 sub\nG1 X10\nZ-4\no100 endsub\nG0 X30 Z3\n"
     "G71 Q100 X20 Z1 I2 R0.5 D0\nG70 Q100 X20 Z1 D1 E0 P2\n",
     {{K::Break, 15, 0, 3, 5},
      {K::Rapid, 10, 0, 1, 6},
      {K::Feed, 8, 0, 1, 6},
      {K::Feed, 8, 0, -4, 6},
      {K::Feed, 8.5f, 0, -3.5f, 6},
      {K::Rapid, 8.5f, 0, 1, 6},
      {K::Feed, 6, 0, 1, 6},
      {K::Feed, 6, 0, -4, 6},
      {K::Feed, 6.5f, 0, -3.5f, 6},
      {K::Rapid, 6.5f, 0, 1, 6},
      {K::Feed, 5, 0, 1, 6},
      {K::Feed, 5, 0, -4, 6},
      {K::Rapid, 10, 0, 1, 6},
      {K::Feed, 6, 0, 2, 7}, // D1: the contour 1 mm off towards the start, in X and Z
      {K::Feed, 6, 0, -3, 7},
      {K::Rapid, 10, 0, 1, 7},
      {K::Feed, 5, 0, 1, 7},
      {K::Feed, 5, 0, -4, 7},
      {K::Rapid, 10, 0, 1, 7}},
     {}},
    {"LinuxCNC G76 from the drive line: crest I, depths J K (diameters under G7)",
     "G18 G7\nG0 X12 Z2\nG76 P1.5 Z-10 I-1 J0.2 K0.6 H1\n",
     {{K::Break, 6, 0, 2, 1},
      {K::Rapid, 5.4f, 0, 2, 2},
      {K::Feed, 5.4f, 0, -10, 2},
      {K::Rapid, 6, 0, -10, 2},
      {K::Rapid, 6, 0, 2, 2},
      {K::Rapid, 5.3f, 0, 2, 2},
      {K::Feed, 5.3f, 0, -10, 2},
      {K::Rapid, 6, 0, -10, 2},
      {K::Rapid, 6, 0, 2, 2},
      {K::Rapid, 5.2f, 0, 2, 2},
      {K::Feed, 5.2f, 0, -10, 2},
      {K::Rapid, 6, 0, -10, 2},
      {K::Rapid, 6, 0, 2, 2},
      {K::Rapid, 5.2f, 0, 2, 2},
      {K::Feed, 5.2f, 0, -10, 2},
      {K::Rapid, 6, 0, -10, 2},
      {K::Rapid, 6, 0, 2, 2}},
     {}},
};

TEST(LatheCycles, ContourCyclesAndLinuxCncForms) {
    for (const Case& c : kContours)
        Compare(c, Interpret(c.program, kLathe));
}

TEST(LatheCycles, WordsWithoutAPointAreLeastIncrementsOfTheUnits) {
    // G20: P500 is 0.05 inch high, Q250 a first cut of 0.025 inch, Q10 the least cut of 0.001;
    // the root X0.9 is a radius of 11.43 mm, so the crest is 12.7 mm, where the tool starts: the
    // cuts still go down, towards the root.
    const Result r =
        Interpret("G20 G0 X1 Z0.2\nG76 P010060 Q10 R0\nG76 X0.9 Z-1 P500 Q250 F0.05\n", kLathe);
    const double depths[] = {0.025, 0.025 * std::sqrt(2.0), 0.025 * std::sqrt(3.0), 0.05, 0.05};
    std::vector<Move> cuts;
    for (const Move& m : r.moves)
        if (m.kind == K::Feed)
            cuts.push_back(m);
    ASSERT_EQ(cuts.size(), std::size(depths)) << Describe(r);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_NEAR(cuts[i].end.x, 12.7 - depths[i] * 25.4, 1e-4) << i;
        EXPECT_NEAR(cuts[i].end.z, -25.4, 1e-4) << i;
    }
}

TEST(LatheCycles, LinuxCncProgramsAreTakenForALathesByTheirCycles) {
    // Without G7 or U W words the cycles' own words say it (G71's Q X Z, G76's J K), and X stays
    // a radius as on that control until a G7. G76 is then a thread, not a boring cycle.
    const Result turning = Interpret("o1 sub\nG1 X10\nZ-4\no1 endsub\nG0 X20 Z1\n"
                                     "G71 Q1 X20 Z1 I2\n");
    ASSERT_FALSE(turning.moves.empty());
    EXPECT_EQ(turning.moves.front().end.x, 20) << Describe(turning);
    // Levels 18 16 14 12 of four moves each, then the contour (two) and the return.
    EXPECT_EQ(turning.moves.size(), 1 + 4 * 4 + 3u) << Describe(turning);
    const Result thread = Interpret("G0 X10 Z2\nG76 P1 Z-5 I-1 J0.2 K0.6\n");
    EXPECT_TRUE(thread.warnings.empty()) << Describe(thread);
    EXPECT_EQ(std::count_if(thread.moves.begin(), thread.moves.end(),
                            [](const Move& m) { return m.kind == K::Feed && m.end.z == -5; }),
              3)
        << Describe(thread); // 0.2, 0.4 and the full 0.6
}

// Found by the fuzz target: a drilling cycle among a contour's blocks left the holes of the
// contour's tracing behind, out of order and naming moves the tracing took back.
TEST(LatheCycles, TracingAContourLeavesNoHolesOfItsOwn) {
    InterpreterOptions options;
    options.machine = InterpreterOptions::Machine::Mill;
    NcBufferSource source("X5Z2\nG71P10Q2\nN10G84 R5Z5\nX1");
    Interpreter interpreter(source, options);
    ASSERT_EQ(interpreter.RunToEnd(), RunStatus::Finished);
    const auto& holes = interpreter.Holes();
    ASSERT_EQ(holes.size(), 2u); // the G84 block and the X1 after it, each run once
    for (std::size_t i = 0; i < holes.size(); ++i) {
        EXPECT_LT(holes[i].move, interpreter.Path().Size());
        if (i > 0)
            EXPECT_LT(holes[i - 1].move, holes[i].move);
    }
}

// A cycle's passes count as blocks: a fine depth of cut over a deep stock stops at the block
// limit, and the run ends there with its warning, for each kind of cycle that makes many passes.
TEST(LatheCycles, PassesStopAtTheBlockLimit) {
    const char* cycles[] = {
        "G71 U0.001 R0.0005\nG71 P10 Q20\nN10 G0 X10\nG1 Z-30 F0.1\nN20 X60\n", // roughing
        "G73 U20 W0 R9999\nG73 P10 Q20\nN10 G0 X10\nG1 Z-30 F0.1\nN20 X60\n",   // pattern
        "G74 R0.0001\nG74 X10 Z-30 P0.001 Q0.001 F0.1\n",                       // pecks
        "G76 P010060 Q1 R0\nG76 X44 Z-30 P3000 Q1 F2\n",                        // thread
    };
    for (const char* cycle : cycles) {
        InterpreterOptions options;
        options.machine = InterpreterOptions::Machine::Lathe;
        options.minBlockLimit = 200;
        options.blocksPerLine = 1;
        const Result r =
            Interpret(std::string("G21 G18\nG0 X50 Z2\n") + cycle + "G0 X99\n", options);
        ASSERT_FALSE(r.warnings.empty()) << cycle;
        EXPECT_EQ(r.warnings.back().code, W::TooManyBlocks) << cycle;
        EXPECT_GT(r.moves.size(), 150u) << cycle;
        EXPECT_LE(r.moves.size(), 201u) << cycle;
        EXPECT_TRUE(r.check.empty()) << r.check;
    }
}

// Found by the fuzz target: a contour's Z past a float's range came back from the path as
// infinite, and the roughing levels' ends as NaN (which no view draws and no run compares equal).
TEST(LatheCycles, AContourPastAFloatsRangeGivesNoNaN) {
    const Result r =
        Interpret("G21 G18\nG0 X50 Z2\nG71 U2 R1\nG71 P10 Q20 U0.5 W0.1\n"
                  "N10 G0 X20\nG1 Z-20 F0.1\nZ666666666666666666666666666666666666666\n"
                  "N20 X50\n");
    ASSERT_GT(r.moves.size(), 8u);
    for (const Move& m : r.moves)
        EXPECT_FALSE(std::isnan(m.end.x) || std::isnan(m.end.z)) << Describe(r);
}

} // namespace
} // namespace vardel::toolpath::test
