// LinuxCNC's G5, G5.1 and G5.2 curves drawn as short feed moves on the curve within the chord
// tolerance, each counted towards the block limit; G38.x probing drawn as the move to its
// target; and a canned cycle of fine pecks bounded by the block limit alone.
#include "ToolpathTestSupport.h"

#include "toolpath/Splines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vardel::toolpath::test {
namespace {

InterpreterOptions LinuxCnc() {
    InterpreterOptions o;
    o.dialect = InterpreterOptions::Dialect::LinuxCnc;
    o.machine = InterpreterOptions::Machine::Mill;
    return o;
}

SplinePoint Cubic(const SplinePoint p[4], double t) {
    const double u = 1 - t;
    return {
        u * u * u * p[0].a + 3 * u * u * t * p[1].a + 3 * u * t * t * p[2].a + t * t * t * p[3].a,
        u * u * u * p[0].b + 3 * u * u * t * p[1].b + 3 * u * t * t * p[2].b + t * t * t * p[3].b};
}

// The largest distance from the curve to the polyline of the moves from `first` on: each
// sample of the curve against the nearest chord.
double Deviation(const Result& r, std::size_t first, const SplinePoint p[4]) {
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
        const SplinePoint c = Cubic(p, i / 2000.0);
        double best = 1e30;
        for (std::size_t k = first; k < r.moves.size(); ++k) {
            const Vec3 s = r.moves[k].start, e = r.moves[k].end;
            const double dx = e.x - s.x, dy = e.y - s.y, len = dx * dx + dy * dy;
            double t = len > 0 ? ((c.a - s.x) * dx + (c.b - s.y) * dy) / len : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(s.x + t * dx - c.a, s.y + t * dy - c.b));
        }
        worst = std::max(worst, best);
    }
    return worst;
}

TEST(Splines, CubicG5IsDrawnWithinTheChordTolerance) {
    const Result r = Interpret("G0 X0 Y0 Z0\nG5 X10 Y10 I5 J0 P0 Q-5 F100\nM2\n", LinuxCnc());
    ASSERT_GT(r.moves.size(), 10u) << Describe(r);
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
    for (std::size_t i = 1; i < r.moves.size(); ++i) {
        EXPECT_EQ(r.moves[i].kind, MoveKind::Feed);
        EXPECT_EQ(r.moves[i].line, 1u);
    }
    EXPECT_EQ(r.moves.back().end, (Vec3{10, 10, 0}));
    const SplinePoint p[4] = {{0, 0}, {5, 0}, {10, 5}, {10, 10}};
    EXPECT_LT(Deviation(r, 1, p), Splines::kChordTolerance + 1e-5);
}

// A G5 without I J after a G5 starts along the direction the last one ended in.
TEST(Splines, AG5WithoutIJContinuesSmoothly) {
    const Result r =
        Interpret("G0 X0 Y0 Z0\nG5 X10 Y0 I3 J3 P-3 Q3 F100\nG5 X20 Y0 P-3 Q-3\nM2\n", LinuxCnc());
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
    std::size_t join = 0;
    while (join < r.moves.size() && r.moves[join].line != 2)
        ++join;
    ASSERT_TRUE(join > 1 && join < r.moves.size());
    auto direction = [](const Move& m) {
        return std::atan2(m.end.y - m.start.y, m.end.x - m.start.x);
    };
    EXPECT_NEAR(direction(r.moves[join - 1]), direction(r.moves[join]), 0.05);
    EXPECT_LT(direction(r.moves[join]), -0.5); // downwards: the mirror of (-3, 3)
    EXPECT_EQ(r.moves.back().end, (Vec3{20, 0, 0}));
}

// Order 3 with weights 1, sqrt(2)/2, 1 is an exact quarter circle: every point on it.
TEST(Splines, NurbsWithWeightsIsTheRationalCurve) {
    const Result r = Interpret("G0 X10 Y0 Z0\nG1 F100\nG5.2 X10 Y10 P0.70710678 L3\nX0 Y10 P1\n"
                               "G5.3\nG1 X-5\nM2\n",
                               LinuxCnc());
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
    ASSERT_GT(r.moves.size(), 10u);
    std::size_t curve = 0;
    for (const Move& m : r.moves) {
        if (m.line != 3)
            continue;
        ++curve;
        EXPECT_NEAR(std::hypot(m.end.x, m.end.y), 10, 1e-4);
    }
    EXPECT_GT(curve, 10u);
    EXPECT_EQ(r.moves.back().end, (Vec3{-5, 10, 0}));
}

TEST(Splines, QuadraticG5_1AndWhatIsNotOne) {
    // Symmetric: its middle point is halfway to the control point.
    Result r = Interpret("G0 X0 Y0 Z0\nG5.1 X10 Y0 I5 J10 F100\nM2\n", LinuxCnc());
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
    float top = 0;
    for (const Move& m : r.moves)
        top = std::max(top, m.end.y);
    EXPECT_NEAR(top, 5, 0.01);
    EXPECT_EQ(r.moves.back().end, (Vec3{10, 0, 0}));
    // Without its control point the curve is not known: a break, warned.
    r = Interpret("G0 X0 Y0 Z0\nG5.1 X10 Y0 F100\nM2\n", LinuxCnc());
    ASSERT_EQ(r.moves.size(), 2u);
    EXPECT_EQ(r.moves[1].kind, MoveKind::Break);
    ASSERT_EQ(r.warnings.size(), 1u);
    // A Fanuc control's G5.1 Q1 is its look-ahead control: the moves after it stay straight.
    InterpreterOptions fanuc;
    fanuc.dialect = InterpreterOptions::Dialect::Fanuc;
    r = Interpret("G0 X0 Y0 Z0\nG5.1 Q1\nG1 X10 F100\n", fanuc);
    ASSERT_EQ(r.moves.size(), 2u);
    EXPECT_EQ(r.moves[1].end, (Vec3{10, 0, 0}));
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].code, WarningCode::UnsupportedCode);
}

// A curve's moves count towards the block limit: one long curve cannot make millions.
TEST(Splines, ACurvesMovesCountTowardsTheBlockLimit) {
    InterpreterOptions o = LinuxCnc();
    o.minBlockLimit = 300;
    o.blocksPerLine = 1;
    const Result r =
        Interpret("G0 X0 Y0 Z0\nG5 X10000 Y0 I0 J5000 P0 Q5000 F100\nG0 X0\nG0 Y5\nM2\n", o);
    EXPECT_LE(r.moves.size(), 301u);
    Vec3 curveEnd;
    for (const Move& m : r.moves)
        if (m.line == 1)
            curveEnd = m.end;
    EXPECT_EQ(curveEnd, (Vec3{10000, 0, 0})); // in fewer, longer chords, to its end
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings.back().code, WarningCode::TooManyBlocks);
}

TEST(Probing, G38IsTheMoveToItsTarget) {
    const Result r =
        Interpret("G0 X0 Y0 Z5\nG38.2 Z-10 F50\nG38.3 X5\nG38.4 Y5\nG38.5 Z5\nM2\n", LinuxCnc());
    EXPECT_TRUE(r.warnings.empty()) << Describe(r);
    const Vec3 ends[] = {{0, 0, -10}, {5, 0, -10}, {5, 5, -10}, {5, 5, 5}};
    ASSERT_EQ(r.moves.size(), 5u) << Describe(r);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.moves[i + 1].kind, MoveKind::Feed);
        EXPECT_EQ(r.moves[i + 1].end, ends[i]);
    }
}

// Found by the fuzz target: a G83 of 0.001 mm pecks over 1000 mm repeated K1000 times. Its
// moves count towards the block limit, so it ends at the limit; a deep hole of fine pecks
// under the limit is drilled to its bottom, not cut short at a fixed number of pecks.
TEST(Pecks, FinePecksAreBoundedByTheBlockLimitAlone) {
    std::ifstream in(VARDEL_SOURCE_DIR "/fuzz/corpus/Toolpath/fine-pecks-many-repeats.nc");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    InterpreterOptions small;
    small.minBlockLimit = 300;
    small.blocksPerLine = 1;
    Result r = Interpret(text.str(), small);
    EXPECT_LT(r.moves.size(), 700u);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings.back().code, WarningCode::TooManyBlocks);

    r = Interpret("G0 X0 Y0 Z5\nG99 G83 X1 Y0 Z-150 R1 Q0.001 F100\nG80\nM30\n");
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.size();
    float deepest = 0;
    for (const Move& m : r.moves)
        deepest = std::min(deepest, m.end.z);
    EXPECT_NEAR(deepest, -150, 1e-3);
}

} // namespace
} // namespace vardel::toolpath::test
