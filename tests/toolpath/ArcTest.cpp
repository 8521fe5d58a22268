// Arcs against their geometry: the centre, the end on the circle, the way round (a point half
// way along the flattened arc), more than half a turn with a negative R, full circles, helices,
// the three planes, absolute centres, a lathe's diameters.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vardel::toolpath::test {
namespace {

struct ArcCase {
    const char* name;
    const char* program;
    MoveKind kind;
    Vec3 centre, end, halfway;
    InterpreterOptions::Machine machine = InterpreterOptions::Machine::Mill;
};

constexpr float kS = 7.0710678f; // 10 sin 45

const ArcCase kArcs[] = {
    {"G2 quarter, IJ",
     "G0 X10 Y0 Z0\nG2 X0 Y-10 I-10 J0\n",
     MoveKind::ArcCwXY,
     {0, 0, 0},
     {0, -10, 0},
     {kS, -kS, 0}},
    {"G3 to the same end goes the long way",
     "G0 X10 Y0 Z0\nG3 X0 Y-10 I-10\n",
     MoveKind::ArcCcwXY,
     {0, 0, 0},
     {0, -10, 0},
     {-kS, kS, 0}},
    {"G2 R positive: the short way",
     "G0 X10 Y0 Z0\nG2 X0 Y-10 R10\n",
     MoveKind::ArcCwXY,
     {0, 0, 0},
     {0, -10, 0},
     {kS, -kS, 0}},
    {"G2 R negative: more than half a turn",
     "G0 X10 Y0 Z0\nG2 X0 Y-10 R-10\n",
     MoveKind::ArcCwXY,
     {10, -10, 0},
     {0, -10, 0},
     {10 + kS, -10 - kS, 0}},
    {"full circle",
     "G0 X10 Y0 Z0\nG3 X10 Y0 I-10\n",
     MoveKind::ArcCcwXY,
     {0, 0, 0},
     {10, 0, 0},
     {-10, 0, 0}},
    {"helix",
     "G0 X10 Y0 Z0\nG3 X-10 Y0 Z-4 I-10\n",
     MoveKind::ArcCcwXY,
     {0, 0, 0},
     {-10, 0, -4},
     {0, 10, -2}},
    {"G18: clockwise seen from +Y",
     "G18 G0 X10 Y0 Z0\nG2 X0 Z10 I-10 K0\n",
     MoveKind::ArcCwZX,
     {0, 0, 0},
     {0, 0, 10},
     {kS, 0, kS}},
    {"G19: counter-clockwise seen from +X",
     "G19 G0 X0 Y10 Z0\nG3 Y0 Z10 J-10\n",
     MoveKind::ArcCcwYZ,
     {0, 0, 0},
     {0, 0, 10},
     {0, kS, kS}},
    {"G90.1 absolute centre",
     "G90.1 G0 X15 Y5 Z0\nG2 X5 Y-5 I5 J5\n",
     MoveKind::ArcCwXY,
     {5, 5, 0},
     {5, -5, 0},
     {5 + kS, 5 - kS, 0}},
    {"inches",
     "G20 G0 X1 Y0 Z0\nG3 X0 Y1 I-1\n",
     MoveKind::ArcCcwXY,
     {0, 0, 0},
     {0, 25.4f, 0},
     {25.4f * 0.70710678f, 25.4f * 0.70710678f, 0}},
    {"Sinumerik CR=",
     "G0 X10 Y0 Z0\nG2 X0 Y-10 CR=10\n",
     MoveKind::ArcCwXY,
     {0, 0, 0},
     {0, -10, 0},
     {kS, -kS, 0}},
    {"lathe: X is a diameter, U and W incremental",
     "G0 X24 Z-12\nG2 U4 W-2 R2\n",
     MoveKind::ArcCwZX,
     {14, 0, -12},
     {14, 0, -14},
     {14 - 2 * 0.70710678f, 0, -12 - 2 * 0.70710678f},
     InterpreterOptions::Machine::Lathe},
};

TEST(Arcs, GeometryOfEachForm) {
    for (const ArcCase& c : kArcs) {
        SCOPED_TRACE(c.name);
        InterpreterOptions options;
        options.machine = c.machine;
        NcBufferSource source(c.program);
        Interpreter interpreter(source, options);
        interpreter.RunToEnd();
        const ToolPath& path = interpreter.Path();
        ASSERT_EQ(path.Size(), 2u);
        EXPECT_TRUE(interpreter.Warnings().empty());
        const Move m = path.At(1);
        ASSERT_EQ(m.kind, c.kind);
        EXPECT_NEAR(m.centre.x, c.centre.x, 1e-3);
        EXPECT_NEAR(m.centre.y, c.centre.y, 1e-3);
        EXPECT_NEAR(m.centre.z, c.centre.z, 1e-3);
        EXPECT_NEAR(m.end.x, c.end.x, 1e-3);
        EXPECT_NEAR(m.end.y, c.end.y, 1e-3);
        EXPECT_NEAR(m.end.z, c.end.z, 1e-3);
        EXPECT_NEAR(PlaneDistance(m, m.end), PlaneDistance(m, m.start), 1e-3);
        std::vector<Vec3> points;
        path.Flatten(1, 0.001f, points);
        ASSERT_GE(points.size(), 8u);
        for (const Vec3& p : points)
            EXPECT_NEAR(PlaneDistance(m, p), PlaneDistance(m, m.start), 2e-3);
        const Vec3 mid = points[points.size() / 2 - 1];
        const Vec3 mid2 = points[points.size() / 2];
        // Half way lies between the two middle points of an even split.
        const Vec3 half{(mid.x + mid2.x) / 2, (mid.y + mid2.y) / 2, (mid.z + mid2.z) / 2};
        const bool even = points.size() % 2 == 0;
        const Vec3 at = even ? mid : half;
        EXPECT_NEAR(at.x, c.halfway.x, 0.05);
        EXPECT_NEAR(at.y, c.halfway.y, 0.05);
        EXPECT_NEAR(at.z, c.halfway.z, 0.05);
    }
}

// An arc's box is what it covers: every flattened point inside, each side touched. A long arc of
// a large circle (R 1000 over 200 mm) is boxed as a sliver, not as its 2-metre circle.
TEST(Arcs, BoxedByTheirTrueExtent) {
    std::vector<std::string> programs;
    for (const ArcCase& c : kArcs)
        programs.push_back(c.program);
    programs.push_back("G0 X-100 Y0 Z0\nG2 X100 Y0 R1000\n");
    programs.push_back("G0 X-100 Y0 Z0\nG3 X100 Y0 R-1000\n");
    programs.push_back("G0 X0 Y0 Z10\nG18 G3 X0 Z-10 R10\n");
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        NcBufferSource source(program);
        Interpreter interpreter(source);
        interpreter.RunToEnd();
        const ToolPath& path = interpreter.Path();
        ASSERT_EQ(path.Size(), 2u);
        const Move m = path.At(1);
        ASSERT_TRUE(IsArc(m.kind));
        Box box;
        AddMoveBox(m.kind, m.start, m.end, m.centre, box);
        Box covered;
        covered.Add(m.start);
        std::vector<Vec3> points;
        path.Flatten(1, 0.001f, points);
        for (const Vec3& p : points)
            covered.Add(p);
        const float slack = 0.002f * PlaneDistance(m, m.start) + 1e-3f;
        for (int axis = 0; axis < 3; ++axis) {
            const float lo[2] = {(&box.lo.x)[axis], (&covered.lo.x)[axis]};
            const float hi[2] = {(&box.hi.x)[axis], (&covered.hi.x)[axis]};
            EXPECT_LE(lo[0], lo[1]) << "axis " << axis;
            EXPECT_GE(hi[0], hi[1]) << "axis " << axis;
            EXPECT_NEAR(lo[0], lo[1], slack) << "axis " << axis;
            EXPECT_NEAR(hi[0], hi[1], slack) << "axis " << axis;
        }
    }
}

TEST(Arcs, ThoseThatDoNotFitBreakThePathWithAWarning) {
    const char* programs[] = {
        "G0 X10 Y0 Z0\nG2 X0 Y-12 I-10 J0\nG1 X5\n", // end not on the circle
        "G0 X0 Y0 Z0\nG2 X20 Y0 R5\nG1 X5\n",        // R shorter than half the chord
        "G0 X0 Y0 Z0\nG2 X0 Y0 R5\nG1 X5\n",         // R with no chord
    };
    const WarningCode codes[] = {WarningCode::ArcRadiusMismatch, WarningCode::ArcUndefined,
                                 WarningCode::ArcUndefined};
    for (int i = 0; i < 3; ++i) {
        const Result r = Interpret(programs[i]);
        SCOPED_TRACE(Describe(r));
        ASSERT_EQ(r.moves.size(), 3u);
        EXPECT_EQ(r.moves[1].kind, MoveKind::Break);
        EXPECT_EQ(r.moves[2].kind, MoveKind::Feed); // the path goes on from the programmed end
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_EQ(r.warnings[0].code, codes[i]);
        EXPECT_EQ(r.warnings[0].line, 1u);
    }
}

} // namespace
} // namespace vardel::toolpath::test
