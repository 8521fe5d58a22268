// The rules the controls' manuals state, each a row: dwells beside motion, G43.1, the order of a
// line's parameters, the dialects' comparisons and unset parameters, subroutine values, MOD, M61,
// cycles that start below R, tapping and G86, the arc tolerance in inches, and the offsets that
// G10, G92.x and G28.1/G30.1 set and cancel.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

namespace vardel::toolpath::test {
namespace {

using K = MoveKind;
using W = WarningCode;

InterpreterOptions WithDialect(InterpreterOptions::Dialect d) {
    InterpreterOptions o;
    o.dialect = d;
    return o;
}

// Rules that hold whichever dialect a program is in.
const Case kEveryDialect[] = {
    {"a dwell and a move in one block: the dwell first, then the move",
     "G0 X0 Y0 Z0\nG4 P0.5 G0 X10 Y10\nG4 X1.5\n",
     {{K::Break, 0, 0, 0, 0},
      {K::Dwell, 0, 0, 0, 1},
      {K::Rapid, 10, 10, 0, 1},
      {K::Dwell, 10, 10, 0, 2}},
     {}},
    {"G43.1 Z is a tool length, not a move",
     "G0 X0 Y0 Z0\nG43.1 Z50\nG1 X1\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 1, 0, 0, 2}},
     {}},
    {"a line's parameters are all read before any is set",
     "G0 X0 Y0 Z0\n#3=15\n#3=6 G1 X#3\nG1 Y#3\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 15, 0, 0, 2}, {K::Feed, 15, 6, 0, 3}},
     {}},
    {"a cycle from below R rapids up to R before it moves over the hole",
     "G0 X0 Y0 Z-1\nG98 G81 X5 Y0 Z-5 R2\n",
     {{K::Break, 0, 0, -1, 0},
      {K::Rapid, 0, 0, 2, 1},
      {K::Rapid, 5, 0, 2, 1},
      {K::Feed, 5, 0, -5, 1},
      {K::Rapid, 5, 0, 2, 1}},
     {}},
    {"G86 dwells P at the bottom",
     "G0 X0 Y0 Z5\nG99 G86 Z-2 R1 P1\n",
     {{K::Break, 0, 0, 5, 0},
      {K::Rapid, 0, 0, 1, 1},
      {K::Feed, 0, 0, -2, 1},
      {K::Dwell, 0, 0, -2, 1},
      {K::Rapid, 0, 0, 1, 1}},
     {}},
    // 0.0015 in off the circle: within 0.002 in; the same 0.0381 mm under G21 is not.
    {"the arc end-point tolerance follows the units",
     "G20 G0 X0 Y0 Z0\nG2 X0.2015 Y0 I0.1 J0\nG21 G0 X0 Y0\nG2 X5.0381 Y0 I2.5 J0\n",
     {{K::Break, 0, 0, 0, 0},
      {K::ArcCwXY, 5.1181f, 0, 0, 1},
      {K::Rapid, 0, 0, 0, 2},
      {K::Break, 5.0381f, 0, 0, 3}},
     {{3, W::ArcRadiusMismatch}}},
    {"G10 L2 on the active frame moves its zero under the tool; on another, a frame change",
     "G0 X5 Y5 Z0\nG10 L2 P1 X10\nG1 Y0\nG10 L2 P2 X-10 Y0\nG55\nG1 Y1\nG54 X0\n",
     {{K::Break, 5, 5, 0, 0},
      {K::Break, -5, 5, 0, 1},
      {K::Feed, -5, 0, 0, 2},
      {K::Break, 15, 0, 0, 4},
      {K::Feed, 15, 1, 0, 5},
      {K::Break, -5, 1, 0, 6},
      {K::Feed, 0, 1, 0, 6}},
     {}},
    {"G92.1 cancels G92's shift; G92.2 suspends it until G92.3",
     "G0 X5 Y0 Z0\nG92 X0\nG92.1\nG1 X6\nG92 X0\nG92.2\nG92.3\nG1 X1\n",
     {{K::Break, 5, 0, 0, 0},
      {K::Break, 0, 0, 0, 1},
      {K::Break, 5, 0, 0, 2},
      {K::Feed, 6, 0, 0, 3},
      {K::Break, 0, 0, 0, 4},
      {K::Break, 6, 0, 0, 5},
      {K::Break, 0, 0, 0, 6},
      {K::Feed, 1, 0, 0, 7}},
     {}},
    {"G28.1 and G30.1 set the points G28 and G30 return to; G53 is in machine terms",
     "G0 X5 Y6 Z7\nG28.1\nG0 X1 Y2 Z3\nG30.1\nG0 X0 Y0 Z0\nG28\nG30\nG92 X0\nG53 X0\n",
     {{K::Break, 5, 6, 7, 0},
      {K::Rapid, 1, 2, 3, 2},
      {K::Rapid, 0, 0, 0, 4},
      {K::Rapid, 5, 6, 7, 5},
      {K::Rapid, 1, 2, 3, 6},
      {K::Break, 0, 2, 3, 7},
      {K::Rapid, -1, 2, 3, 8}},
     {}},
};

const Case kLinuxCnc[] = {
    {"MOD is never negative, as LinuxCNC's interpreter gives it",
     "G0 X0 Y0 Z0\nG1 X[7 MOD -3] Y[-7 MOD 3] Z[-7 MOD -3]\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 1, 2, 2, 1}},
     {}},
    {"G73 and G83 stop 0.010 in short of the last depth",
     "G0 X0 Y0 Z5\nG99 G83 X1 Y0 Z-3 R1 Q2 F100\n",
     {{K::Break, 0, 0, 5, 0},
      {K::Rapid, 1, 0, 5, 1},
      {K::Rapid, 1, 0, 1, 1},
      {K::Feed, 1, 0, -1, 1},
      {K::Rapid, 1, 0, 1, 1},
      {K::Rapid, 1, 0, -0.746f, 1},
      {K::Feed, 1, 0, -3, 1},
      {K::Rapid, 1, 0, 1, 1}},
     {}},
    {"EQ and NE within 0.0001",
     "G0 X0 Y0 Z0\n#1=0.30005\no1 if [#1 EQ 0.3]\nG1 X1\no1 endif\no2 if [#1 NE 0.3]\nG1 X2\n"
     "o2 endif\no3 if [#1 EQ 0.3002]\nG1 Y3\no3 endif\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 1, 0, 0, 3}},
     {}},
    {"#31 and above are global; #30 is the call's own",
     "G0 X0 Y0 Z0\no<s> sub\nG1 X#31 Y#30\no<s> endsub\n#31=7\n#30=9\no<s> call\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 7, 0, 0, 2}},
     {}},
    {"a parameter never set reads 0, named or numbered",
     "G0 X5 Y5 Z0\nG1 X#7\nG1 Y#<never>\n",
     {{K::Break, 5, 5, 0, 0}, {K::Feed, 0, 5, 0, 1}, {K::Feed, 0, 0, 0, 2}},
     {}},
    {"return [e] and endsub [e] set #<_value>",
     "G0 X0 Y0 Z0\no<f> sub\no<f> return [#1*2]\no<f> endsub\no<g> sub\no<g> endsub [3]\n"
     "o<f> call [4]\nG1 X#<_value>\no<g> call\nG1 Y#<_value>\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 8, 0, 0, 7}, {K::Feed, 8, 3, 0, 9}},
     {}},
    {"the same holds for named parameters: read before set",
     "G0 X0 Y0 Z0\n#<a>=15\n#<a>=6 G1 X#<a>\nG1 Y#<a>\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 15, 0, 0, 2}, {K::Feed, 15, 6, 0, 3}},
     {}},
    {"G10 L20 on the active frame: the position becomes the values",
     "G0 X5 Y5 Z0\nG10 L20 P0 X0 Y0\nG1 X1\nG10 L20 P2 X1 Y1\nG55\nG1 Y2\n",
     {{K::Break, 5, 5, 0, 0},
      {K::Break, 0, 0, 0, 1},
      {K::Feed, 1, 0, 0, 2},
      {K::Break, 1, 1, 0, 4},
      {K::Feed, 1, 2, 0, 5}},
     {}},
};

const Case kFanuc[] = {
    {"MOD takes the divisor's sign",
     "G0 X0 Y0 Z0\nG1 X[7 MOD -3] Y[-7 MOD 3] Z[-7 MOD -3]\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, -2, 2, -1, 1}},
     {}},
    {"EQ is exact, and tells vacant from 0; GT takes vacant as 0",
     "G0 X0 Y0 Z0\n#1=0.30005\nIF [#1 EQ 0.3] THEN G1 X1\nIF [#2 EQ #0] THEN G1 Y2\n"
     "IF [#2 EQ 0] THEN G1 Y9\nIF [#2 GT -1] THEN G1 Z3\n",
     {{K::Break, 0, 0, 0, 0}, {K::Feed, 0, 2, 0, 3}, {K::Feed, 0, 2, 3, 5}},
     {}},
    {"a vacant variable leaves its address out; #31 is a macro's own",
     "G0 X5 Y0 Z0\n#31=7\nG1 X#7 Y1\nG65 P100\nM30\nO100\nG1 X#31 Y2\nM99\n",
     {{K::Break, 5, 0, 0, 0}, {K::Feed, 5, 1, 0, 2}, {K::Feed, 5, 2, 0, 6}},
     {}},
    {"G10 L20 Pn sets the additional offset G54.1 Pn",
     "G0 X5 Y0 Z0\nG10 L20 P2 X10\nG54.1 P2\nG1 Y1\n",
     {{K::Break, 5, 0, 0, 0}, {K::Break, -5, 0, 0, 2}, {K::Feed, -5, 1, 0, 3}},
     {}},
};

TEST(ControlRules, EveryDialect) {
    for (const Case& c : kEveryDialect) {
        Compare(c, Interpret(c.program, WithDialect(InterpreterOptions::Dialect::Fanuc)));
        Compare(c, Interpret(c.program, WithDialect(InterpreterOptions::Dialect::LinuxCnc)));
    }
}

TEST(ControlRules, LinuxCnc) {
    for (const Case& c : kLinuxCnc)
        Compare(c, Interpret(c.program, WithDialect(InterpreterOptions::Dialect::LinuxCnc)));
}

TEST(ControlRules, Fanuc) {
    for (const Case& c : kFanuc)
        Compare(c, Interpret(c.program, WithDialect(InterpreterOptions::Dialect::Fanuc)));
}

// Left to the program, an o-word or a named parameter in its beginning makes it LinuxCNC's.
TEST(ControlRules, TheProgramSaysItsDialect) {
    for (const Case& c : kLinuxCnc)
        if (std::string_view(c.program).find('<') != std::string_view::npos ||
            std::string_view(c.program).find("\no") != std::string_view::npos)
            Compare(c, Interpret(c.program));
    const Result fanuc = Interpret("G0 X5 Y0 Z0\nG1 X#7 Y1\n");
    ASSERT_EQ(fanuc.moves.size(), 2u) << Describe(fanuc);
    EXPECT_EQ(fanuc.moves[1].end.x, 5) << "no o-word: Fanuc's vacant rule";
    // "O1000 G0 ..." is a program number before a block, not an o-word.
    EXPECT_EQ(Interpret("O1000 G0\nG0 X5 Y0 Z0\nG1 X#7 Y1\n").moves.back().end.x, 5);
}

TEST(ControlRules, M61SetsTheToolWithoutAChange) {
    const Result r = Interpret("G0 X0 Y0 Z0\nM61 Q5\nG1 X1\nT7\nG1 X2\n");
    ASSERT_EQ(r.moves.size(), 3u) << Describe(r);
    EXPECT_EQ(r.moves[1].tool, 5);
    EXPECT_EQ(r.moves[2].tool, 5) << "T7 waits for M6";
}

} // namespace
} // namespace vardel::toolpath::test

namespace vardel::toolpath::test {
namespace {

// Every hole of a canned cycle is kept with the move that reached its bottom, the tool's
// diameter when G10 L1 gave its radius, and the plane it was drilled from.
TEST(ControlRules, CannedCyclesKeepTheirHoles) {
    const std::string program = "G10 L1 P3 R2.5\nT3 M6\nG0 X0 Y0 Z10\n"
                                "G99 G81 X5 Y5 Z-3 R2 F100\nX15\nX25\n"
                                "G83 X40 Y5 Z-6 R2 Q2\nG80\nT4 M6\nG18 G81 X50 Y5 Z0 R-3\nG80\n";
    NcBufferSource source(program);
    Interpreter interpreter(source);
    interpreter.RunToEnd();
    const auto& holes = interpreter.Holes();
    const struct {
        float x, y, z, diameter;
        std::int32_t tool;
        Plane plane;
        std::uint32_t line;
    } expected[] = {{5, 5, -3, 5, 3, Plane::XY, 3},
                    {15, 5, -3, 5, 3, Plane::XY, 4},
                    {25, 5, -3, 5, 3, Plane::XY, 5},
                    {40, 5, -6, 5, 3, Plane::XY, 6},
                    {50, 5, 0, 0, 4, Plane::ZX, 9}};
    ASSERT_EQ(holes.size(), std::size(expected));
    for (std::size_t i = 0; i < holes.size(); ++i) {
        SCOPED_TRACE(i);
        const Move m = interpreter.Path().At(holes[i].move);
        EXPECT_EQ(m.kind, MoveKind::Feed);
        EXPECT_NEAR(m.end.x, expected[i].x, 1e-4);
        EXPECT_NEAR(m.end.y, expected[i].y, 1e-4);
        EXPECT_NEAR(m.end.z, expected[i].z, 1e-4);
        EXPECT_EQ(m.tool, expected[i].tool);
        EXPECT_EQ(m.line, expected[i].line);
        EXPECT_EQ(holes[i].diameter, expected[i].diameter);
        EXPECT_EQ(holes[i].plane, expected[i].plane);
    }
}

} // namespace
} // namespace vardel::toolpath::test
