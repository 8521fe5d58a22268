// The cycle time against closed forms (trapezoids with a known acceleration, corners by the
// junction rule), its totals against its own moves, its plan after slices and edits against a
// fresh run, and the extents against a walk of the moves.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace vardel::toolpath::test {
namespace {

// 100 mm/s² on every axis, rapids at 6000 mm/min, a corner rule of 0.01 mm; a tool change 5 s,
// a spindle start 2 s.
machine::MachineProfile Profile(machine::DwellUnit dwell = machine::DwellUnit::Seconds) {
    machine::MachineProfile p;
    for (auto& axis : p.axes) {
        axis.acceleration = 100;
        axis.rapid = 6000;
    }
    p.junctionDeviation = 0.01;
    p.toolChangeTime = 5;
    p.spindleStartTime = 2;
    p.dwellUnit = dwell;
    return p;
}

InterpreterOptions Options(machine::MachineProfile profile = Profile()) {
    InterpreterOptions o;
    o.profile = std::move(profile);
    return o;
}

// A move of `length` mm from `v0` to `v1` mm/s with cruise `vn`, at 100 mm/s², when it cruises.
double Cruising(double length, double vn, double v0 = 0, double v1 = 0) {
    const double a = 100;
    return (vn - v0) / a + (vn - v1) / a +
           (length - (vn * vn - v0 * v0) / (2 * a) - (vn * vn - v1 * v1) / (2 * a)) / vn;
}

// A move too short to cruise: it peaks where its two ramps meet.
double Peaked(double length, double v0, double v1) {
    const double peak = std::sqrt(100 * length + (v0 * v0 + v1 * v1) / 2);
    return (peak - v0) / 100 + (peak - v1) / 100;
}

// The junction speed of a right-angle corner under the profile's rule.
const double kRightCorner = std::sqrt(100 * 0.01 * std::sqrt(0.5) / (1 - std::sqrt(0.5)));

std::string Staircase(int steps, double step, double feed) {
    std::ostringstream p;
    p << "G0 X0 Y0 Z0\nG1 F" << feed << "\n";
    for (int i = 1; i <= steps; ++i)
        p << (i % 2 ? "X" : "Y") << step * ((i + 1) / 2) << "\n";
    return p.str();
}

std::string Loop(int passes) {
    std::ostringstream p;
    p << "G0 X0 Y0 Z0\nM98 P2000 L" << passes << "\nM30\nO2000\nG91 G1 X10 F600\nG90\nM99\n";
    return p.str();
}

std::string ToolChanges(int tools) {
    std::ostringstream p;
    p << "G0 X0 Y0 Z0\n";
    for (int t = 1; t <= tools; ++t)
        p << "T" << t << " M6\nG4 P1\n";
    return p.str();
}

struct TimeCase {
    const char* name;
    std::string program;
    double seconds; // the total, all but the first (unknown) positioning
    machine::DwellUnit dwell = machine::DwellUnit::Seconds;
};

TEST(CycleTime, ClosedForms) {
    // A staircase of 10 mm steps cruises between right-angle corners; one of 0.1 mm steps
    // never reaches its feed and peaks between corners: p^2 = a L + vj^2.
    const double vj = kRightCorner;
    const double shortStep = Peaked(0.1, vj, vj);
    const double shortEdge = Peaked(0.1, 0, vj);
    const double rpm96 = 100.0 * 1000 / (std::numbers::pi * 20);
    const TimeCase cases[] = {
        {"one long line", "G0 X0 Y0 Z0\nG1 X100 F600\n", Cruising(100, 10)},
        {"a rapid cruising at the rapid rate", "G0 X0 Y0 Z0\nG0 X200\n", 3.0},
        {"a diagonal rapid, each axis at its rate", "G0 X0 Y0 Z0\nG0 X100 Y100\n", 2.0},
        {"lines straight on do not stop between", "G0 X0 Y0 Z0\nG1 X30 F600\nX60\nX100\n",
         Cruising(100, 10)},
        {"a reversal stops", "G0 X0 Y0 Z0\nG1 X50 F600\nX0\n", 2 * Cruising(50, 10)},
        {"a staircase of long steps", Staircase(6, 10, 600),
         Cruising(10, 10, 0, vj) + 4 * Cruising(10, 10, vj, vj) + Cruising(10, 10, vj, 0)},
        {"a staircase of short steps", Staircase(8, 0.1, 6000), 2 * shortEdge + 6 * shortStep},
        {"a full circle", "G0 X10 Y0 Z0\nG3 X10 Y0 I-10 J0 F600\n",
         Cruising(2 * std::numbers::pi * 10, 10)},
        {"a quarter arc, clockwise", "G0 X0 Y10 Z0\nG2 X10 Y0 I0 J-10 F600\n",
         Cruising(std::numbers::pi * 5, 10)},
        {"G95 with S, and the spindle's start", "G0 X0 Y0 Z0\nG95 S1000 M3\nG1 X50 F0.1\n",
         2 + Cruising(50, 100.0 / 60)},
        {"G93: the move takes 1/F minutes", "G0 X0 Y0 Z0\nG93 G1 X10 F2\n",
         Cruising(10, 10.0 * 2 / 60)},
        {"a thread at lead x S", "G0 X0 Y0 Z0\nS500\nG33 Z-20 F1.5\n", Cruising(20, 12.5)},
        {"G96 on a lathe: surface speed at the diameter",
         "G18 G7\nG0 X20 Z0\nG96 S100 G95\nG1 Z-30 F0.1\n", Cruising(30, 0.1 * rpm96 / 60)},
        {"G96 held to G50's limit", "G18 G7\nG0 X20 Z0\nG50 S1000\nG96 S100 G95\nG1 Z-30 F0.1\n",
         Cruising(30, 100.0 / 60)},
        {"G4 P in milliseconds", "G0 X0 Y0 Z0\nG4 P1500\nG4 P250\n", 1.75,
         machine::DwellUnit::Milliseconds},
        {"G4 P in seconds", "G0 X0 Y0 Z0\nG4 P2.5\n", 2.5},
        {"G4 X in seconds whatever P's unit", "G0 X0 Y0 Z0\nG4 X3\n", 3,
         machine::DwellUnit::Milliseconds},
        {"a drilling cycle's dwell", "G0 X0 Y0 Z10\nG82 X0 Y0 Z0 R5 P2 F600\nG80\n",
         // the rapid to R slows to the feed that goes on straight down
         Peaked(5, 0, 10) + Cruising(5, 10, 10, 0) + 2 + Peaked(10, 0, 0)},
        {"seven tool changes", ToolChanges(7), 7 * 5 + 7},
        {"a loop run five times", Loop(5), Cruising(50, 10)},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        NcBufferSource source(c.program);
        Interpreter interpreter(source, Options(Profile(c.dwell)));
        interpreter.RunToEnd();
        const CycleTime& time = interpreter.Time();
        ASSERT_EQ(time.Planned(), interpreter.Path().Size());
        EXPECT_NEAR(time.Total().Total(), c.seconds, c.seconds * 1e-3) << c.program;
        EXPECT_EQ(time.Total().unknownMoves, 1u); // the first positioning, from nowhere known
        EXPECT_LT(time.Duration(0), 0);
    }
}

TEST(CycleTime, SplitsByKindToolAndOperation) {
    const std::string program = "G0 X0 Y0 Z0\nT1 M6\nM3 S1000\nG0 X200\nG1 X100 F600\n"
                                "G4 P2\nT2 M6\nG1 X0\nT1 M6\nG1 X100\n";
    NcBufferSource source(program);
    Interpreter interpreter(source, Options());
    interpreter.RunToEnd();
    const CycleTime& time = interpreter.Time();
    const TimeSplit total = time.Total();
    EXPECT_NEAR(total.rapid, 3.0, 3e-3);
    EXPECT_NEAR(total.cutting, 3 * Cruising(100, 10), 3e-3);
    EXPECT_NEAR(total.dwell, 2, 1e-9);
    EXPECT_NEAR(total.toolChange, 15, 1e-9);
    EXPECT_NEAR(total.spindleStart, 2, 1e-9);
    const auto& ops = time.Operations();
    ASSERT_EQ(ops.size(), 4u); // no tool for the first move, then T1, T2, T1 again
    EXPECT_EQ(ops[1].tool, 1);
    EXPECT_EQ(ops[2].tool, 2);
    EXPECT_EQ(ops[3].tool, 1);
    EXPECT_NEAR(ops[2].time.Total(), 5 + Cruising(100, 10), 1e-3);
    EXPECT_NEAR(ops[2].start, ops[1].start + ops[1].time.Total(), 1e-9);
    const auto tools = time.Tools();
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[1].tool, 1);
    EXPECT_NEAR(tools[1].time.Total(), ops[1].time.Total() + ops[3].time.Total(), 1e-9);
}

TEST(CycleTime, MovesWithoutAFeedAreCountedNotTimed) {
    machine::MachineProfile noRapids = Profile();
    for (auto& axis : noRapids.axes)
        axis.rapid = 0;
    NcBufferSource source("G0 X0 Y0 Z0\nG1 X10\nG1 X20 F600\nG0 X0\nG1 X10 F0\n");
    Interpreter interpreter(source, Options(noRapids));
    interpreter.RunToEnd();
    const CycleTime& time = interpreter.Time();
    EXPECT_EQ(time.Total().unknownMoves, 4u);
    EXPECT_NEAR(time.Total().Total(), Cruising(10, 10), 1e-6);
    for (std::size_t i : {0, 1, 3, 4})
        EXPECT_LT(time.Duration(i), 0) << i;
}

// A program of several chunks with corners, arcs, dwells, tools and a loop.
std::string LongProgram(int blocks) {
    std::ostringstream p;
    p << "G0 X0 Y0 Z5\nT1 M6\nM3 S2000\nG1 F1200\n";
    for (int i = 0; i < blocks; ++i) {
        p << "X" << (i * 7) % 40 << " Y" << (i * 3) % 11 * 0.1 << "\n";
        if (i % 50 == 0)
            p << "G2 X" << (i * 7) % 40 + 4 << " I2 J0\nG4 P0.5\n";
        if (i % 300 == 0)
            p << "T" << 2 + i / 300 << " M6\nG55\nG1 Z-1\n";
        if (i % 450 == 0)
            p << "G54 G0 Z5\n";
        if (i % 450 == 225) // an extended offset
            p << "G54.1 P3\nG1 X-5 Y-7\nG54\n";
    }
    return p.str();
}

double Sum(const CycleTime& t, std::size_t to) {
    double s = 0;
    for (std::size_t i = 0; i < to; ++i)
        s += std::max(0.0, t.Duration(i));
    return s;
}

TEST(CycleTime, SlicesAndEditsPlanWhatAFreshRunPlans) {
    std::string text = LongProgram(1500);
    NcBufferSource fresh(text);
    Interpreter whole(fresh, Options());
    whole.RunToEnd();
    const CycleTime& expected = whole.Time();
    ASSERT_GT(whole.Path().Size(), 4 * ToolPath::kChunk);

    InterpreterOptions small = Options();
    small.checkpointBlocks = 64;
    NcBufferSource source(text);
    Interpreter sliced(source, small);
    while (sliced.Run(37) != RunStatus::Finished) {
    }
    auto same = [](const CycleTime& a, const CycleTime& b) {
        ASSERT_EQ(a.Planned(), b.Planned());
        for (std::size_t i = 0; i < a.Planned(); ++i)
            ASSERT_EQ(a.Duration(i), b.Duration(i)) << "move " << i;
        EXPECT_EQ(a.Total().Total(), b.Total().Total());
        EXPECT_EQ(a.Operations().size(), b.Operations().size());
    };
    same(sliced.Time(), expected);

    // Edits in the middle and near the start: the run resumes and plans as a fresh one would.
    for (std::size_t at : {text.size() / 2, text.size() / 5, std::size_t{40}}) {
        const std::size_t line = text.find('\n', at) + 1;
        const std::string inserted = "G1 X3 Y9\nG4 P1\n";
        source.Replace(line, 0, inserted);
        text.insert(line, inserted);
        sliced.Edited(line, 0, inserted.size(), 2);
        while (sliced.Run(37) != RunStatus::Finished) {
        }
        NcBufferSource again(text);
        Interpreter reference(again, Options());
        reference.RunToEnd();
        same(sliced.Time(), reference.Time());
        sliced.Time().CheckInvariants();
    }

    // The time before each move: its moves' times and the tool changes and spindle starts
    // before it (here each at an operation's first move).
    const CycleTime& t = expected;
    for (std::size_t i = 0; i <= t.Planned(); i += i % 256 == 250 ? 1 : 23) {
        double sum = Sum(t, i);
        for (const Operation& op : t.Operations())
            if (op.firstMove < i)
                sum += op.time.toolChange + op.time.spindleStart;
        EXPECT_NEAR(t.TimeBefore(i), sum, 1e-6 * sum) << "move " << i;
    }
    EXPECT_NEAR(t.TimeBefore(t.Planned()), t.Total().Total(), 1e-6);
}

TEST(CycleTime, ExtentsAreTheMovesBoxesByToolAndFrame) {
    const std::string text = LongProgram(1200);
    NcBufferSource source(text);
    machine::MachineProfile profile = Profile();
    Interpreter interpreter(source, Options(profile));
    interpreter.RunToEnd();
    const ToolPath& path = interpreter.Path();
    std::map<std::int32_t, FrameBoxes> byTool;
    FrameBoxes all;
    for (std::size_t i = 0; i < path.Size(); ++i) {
        const Move m = path.At(i);
        AddMoveBox(m.kind, m.start, m.end, m.centre, byTool[m.tool][ExtentSlot(m.frame)]);
        AddMoveBox(m.kind, m.start, m.end, m.centre, all[ExtentSlot(m.frame)]);
    }
    auto same = [](const Box& a, const Box& b) {
        return a.Empty() == b.Empty() && (a.Empty() || (a.lo == b.lo && a.hi == b.hi));
    };
    const FrameBoxes extents = interpreter.Time().Extents();
    for (std::size_t f = 0; f < all.size(); ++f)
        EXPECT_TRUE(same(extents[f], all[f])) << "frame " << f;
    EXPECT_FALSE(all[1].Empty());            // G55 was used
    EXPECT_FALSE(all[kOtherFrames].Empty()); // and G54.1 P3
    const auto tools = interpreter.Time().Tools();
    ASSERT_EQ(tools.size(), byTool.size());
    for (const ToolTime& t : tools)
        for (std::size_t f = 0; f < all.size(); ++f)
            EXPECT_TRUE(same(t.extents[f], byTool[t.tool][f]))
                << "tool " << t.tool << " frame " << f;

    // In machine coordinates: only when every frame used has its offset.
    EXPECT_TRUE(CycleTime::InMachine(extents, profile).Empty());
    profile.workOffsets[0] = {{100, 50, -200}, true};
    profile.workOffsets[1] = {{300, 50, -200}, true};
    EXPECT_TRUE(CycleTime::InMachine(extents, profile).Empty()); // G54.1 P3's is not known
    FrameBoxes known = extents;
    known[kOtherFrames] = {};
    const Box machine = CycleTime::InMachine(known, profile);
    ASSERT_FALSE(machine.Empty());
    EXPECT_FLOAT_EQ(machine.lo.x, std::min(all[0].lo.x + 100, all[1].lo.x + 300));
    EXPECT_FLOAT_EQ(machine.hi.x, std::max(all[0].hi.x + 100, all[1].hi.x + 300));
    EXPECT_FLOAT_EQ(machine.hi.z, std::max(all[0].hi.z, all[1].hi.z) - 200);
}

} // namespace
} // namespace vardel::toolpath::test
