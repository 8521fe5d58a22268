// What the interpreter takes from the machine profile: the work offsets' zeros (G54-G59 drawn
// where they are), the default retract level, the peck clearance, the arc tolerance and the
// tool table's diameters. With the default profile every other suite's paths hold unchanged.
#include "ToolpathTestSupport.h"

#include "toolpath/ProfileGuess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

InterpreterOptions WithOffsets(std::initializer_list<std::array<double, 3>> zeros) {
    InterpreterOptions o;
    std::size_t f = 0;
    for (const auto& z : zeros) {
        o.profile.workOffsets[f] = {{z[0], z[1], z[2]}, true};
        ++f;
    }
    return o;
}

TEST(MachineProfile, KnownWorkOffsetsDrawEachFrameWhereItsZeroIs) {
    // G55's zero lies 100 mm right of G54's and 5 mm lower.
    const auto offsets = WithOffsets({{-400, -200, -300}, {-300, -200, -305}});
    const char* program = "G54 G0 X0 Y0 Z10\nG1 X10\nG55 G0 X0 Y0\nG1 X10\nG53 G0 Z0\n";
    Compare({"G55 drawn 100 mm right of G54; G53's Z0 is the machine's",
             program,
             {{K::Break, 0, 0, 10, 0},
              {K::Feed, 10, 0, 10, 1},
              {K::Break, 10, 0, 10, 2}, // the frame changes under the tool: it stays put
              {K::Rapid, 100, 0, 10, 2},
              {K::Feed, 110, 0, 10, 3},
              {K::Rapid, 110, 0, 300, 4}},
             {}},
            Interpret(program, offsets));
    Compare({"without the offsets each frame is drawn from its own zero",
             program,
             {{K::Break, 0, 0, 10, 0},
              {K::Feed, 10, 0, 10, 1},
              {K::Rapid, 0, 0, 10, 2},
              {K::Feed, 10, 0, 10, 3},
              {K::Rapid, 10, 0, 0, 4}},
             {}},
            Interpret(program));
}

TEST(MachineProfile, AProgramUnderG55IsG54sPathShiftedByTheirZeros) {
    // Arcs' centres, drilling cycles and a lathe's contour cycle (which reads its contour back
    // from the path) all move with the frame.
    // A lathe has no Y: its G55 differs from G54 in X and Z only.
    struct Row {
        const char* program;
        double d[3];
    };
    const Row rows[] = {
        {"G55 G0 X0 Y0 Z5\nG1 Z-1 F100\nG2 X10 Y0 I5 J0\nG3 X0 Y0 R5\nG83 X20 Y5 Z-8 R1 Q3\n",
         {100, -20, -5}},
        {"G55 G18 G0 X20 Z1\nG71 U2 R0.5\nG71 P10 Q20 U0.2 W0.1\nN10 G0 X10\nG1 Z-4\n"
         "G2 X16 Z-7 R3\nN20 G1 X20\nG70 P10 Q20\n",
         {100, 0, -5}},
    };
    for (const auto& [program, d] : rows) {
        SCOPED_TRACE(program);
        const Result plain = Interpret(program);
        const Result shifted = Interpret(program, WithOffsets({{0, 0, 0}, {d[0], d[1], d[2]}}));
        ASSERT_EQ(shifted.moves.size(), plain.moves.size()) << Describe(shifted);
        EXPECT_EQ(shifted.check, "");
        for (std::size_t i = 0; i < plain.moves.size(); ++i) {
            const Move &a = plain.moves[i], &b = shifted.moves[i];
            EXPECT_EQ(a.kind, b.kind) << i;
            const Vec3 ends[2][2] = {{a.end, b.end}, {a.centre, b.centre}};
            for (int k = 0; k < (IsArc(a.kind) ? 2 : 1); ++k) {
                EXPECT_NEAR(ends[k][1].x - ends[k][0].x, d[0], 1e-3) << i << Describe(shifted);
                EXPECT_NEAR(ends[k][1].y - ends[k][0].y, d[1], 1e-3) << i;
                EXPECT_NEAR(ends[k][1].z - ends[k][0].z, d[2], 1e-3) << i;
            }
        }
    }
}

TEST(MachineProfile, RetractPeckAndArcToleranceFollowTheProfile) {
    InterpreterOptions o;
    o.profile.retract = machine::Retract::RLevel;
    o.profile.peckClearance = 1;
    o.profile.arcTolerance = 0.1;
    Compare({"the profile's G99 by default",
             "G0 X0 Y0 Z10\nG81 X5 Z-2 R1\n",
             {{K::Break, 0, 0, 10, 0},
              {K::Rapid, 5, 0, 10, 1},
              {K::Rapid, 5, 0, 1, 1},
              {K::Feed, 5, 0, -2, 1},
              {K::Rapid, 5, 0, 1, 1}},
             {}},
            Interpret("G0 X0 Y0 Z10\nG81 X5 Z-2 R1\n", o));
    Compare({"G73 pecks back by the profile's clearance",
             "G0 X0 Y0 Z5\nG98 G73 Z-4 R0 Q2\n",
             {{K::Break, 0, 0, 5, 0},
              {K::Rapid, 0, 0, 0, 1},
              {K::Feed, 0, 0, -2, 1},
              {K::Rapid, 0, 0, -1, 1},
              {K::Feed, 0, 0, -4, 1},
              {K::Rapid, 0, 0, 5, 1}},
             {}},
            Interpret("G0 X0 Y0 Z5\nG98 G73 Z-4 R0 Q2\n", o));
    // 0.05 mm off the circle: within the profile's 0.1 mm, beyond the interpreter's own.
    const char* arc = "G0 X0 Y0 Z0\nG2 X10.05 Y0 I5 J0\n";
    EXPECT_EQ(Interpret(arc, o).warnings.size(), 0u);
    ASSERT_EQ(Interpret(arc).warnings.size(), 1u);
    EXPECT_EQ(Interpret(arc).warnings[0].code, W::ArcRadiusMismatch);
}

TEST(MachineProfile, ALatheUnderLinuxCncsProfileReadsXAsARadiusUntilG7) {
    InterpreterOptions o;
    o.machine = InterpreterOptions::Machine::Lathe;
    const char* program = "G0 X10 Z0\nG7\nG1 X10\n";
    Compare(
        {"Fanuc's lathe: diameters", program, {{K::Break, 5, 0, 0, 0}, {K::Feed, 5, 0, 0, 2}}, {}},
        Interpret(program, o));
    o.profile.control = machine::Control::LinuxCnc;
    Compare({"LinuxCNC's: a radius until G7",
             program,
             {{K::Break, 10, 0, 0, 0}, {K::Feed, 5, 0, 0, 2}},
             {}},
            Interpret(program, o));
}

TEST(MachineProfile, HolesTakeTheToolTablesDiameterUnlessTheProgramSetsOne) {
    InterpreterOptions o;
    o.profile.tools = {{3, 8, 100, "钻头"}, {4, 6, 90, ""}};
    NcBufferSource source("T3 M6\nG0 X0 Y0 Z5\nG81 X1 Z-1 R1\nT4 M6\nG10 L1 P4 R2\n"
                          "G81 X2 Z-1 R1\nT5 M6\nG81 X3 Z-1 R1\n");
    Interpreter interpreter(source, o);
    interpreter.RunToEnd();
    ASSERT_EQ(interpreter.Holes().size(), 3u);
    EXPECT_EQ(interpreter.Holes()[0].diameter, 8.f);
    EXPECT_EQ(interpreter.Holes()[1].diameter, 4.f) << "the program's G10 wins";
    EXPECT_EQ(interpreter.Holes()[2].diameter, 0.f) << "a tool the table does not hold";
}

TEST(ProfileGuess, FromTheProgramThenItsExtension) {
    using B = machine::BuiltinMachine;
    struct Row {
        const char* file;
        const char* program;
        B expected;
    };
    const Row rows[] = {
        {"part.nc", "G0 X0 Y0 Z5\nG1 Z-1 F100\n", B::FanucMill},
        {"", "G0 X0 Y0\n", B::FanucMill},
        {"part.ngc", "G0 X0 Y0 Z5\n", B::LinuxCncMill},
        {"part.NGC", "G18 G7\nG0 X20 Z1\nG1 U-2 W-3\n", B::LinuxCncLathe},
        {"part.nc", "o100 sub\nG0 X1\no100 endsub\n", B::LinuxCncMill},
        {"/a.b/PART.H", "0 BEGIN PGM PART MM\n1 L X+0 Y+0 FMAX\n", B::HeidenhainMill},
        {"part.txt", "0 BEGIN PGM PART MM\n1 END PGM PART MM\n", B::HeidenhainMill},
        {"part.mpf", "G0 X0 Y0 Z5\nM30\n", B::SinumerikMill},
        {"sub.SPF", "G0 X0 Y0\nM17\n", B::SinumerikMill},
        {"part.nc", "G0 X52 Z2\nG71 U2 R0.5\nG71 P10 Q20 U1 W0\nN10 G0 X20\nN20 G1 Z-10\n",
         B::FanucLathe},
        {"part.mpf", "G0 X40 Z2\nG1 U-2 W-4\n", B::FanucLathe},
        {"part.gcode", "G21 G90\nG0 X0 Y0\nM3 S1000\n", B::GrblRouter},
        {"part.gc", "G0 X0 Y0\n", B::GrblRouter},
        {"gcode", "G0 X0 Y0\n", B::FanucMill},
    };
    for (const Row& row : rows) {
        NcBufferSource source(row.program);
        EXPECT_EQ(ProfileGuess::Guess(row.file, source), row.expected)
            << row.file << ": " << row.program;
    }
}

} // namespace
} // namespace vardel::toolpath::test
