// The program checks as tables: a profile, a few lines of NC, and what the checks report (line,
// kind, detail); every check with a case that must report and one that must not.
#include "ToolpathTestSupport.h"

#include "machine/BuiltinProfiles.h"
#include "toolpath/NcSource.h"
#include "toolpath/ProgramChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vardel::toolpath::test {
namespace {

using machine::CheckKind;
using machine::MachineProfile;
using machine::Severity;
using W = WarningCode;

// A Fanuc-style mill: every check on, safe Z 5, travel X 0..500, Y 0..400, Z -400..0, G54 at
// (100, 100, -300), tool 1 of length 100 in the table.
MachineProfile Mill() {
    MachineProfile p;
    p.checks.fill(Severity::Warning);
    p.safeZ = 5;
    p.safeZKnown = true;
    p.axes[0] = {0, 500};
    p.axes[1] = {0, 400};
    p.axes[2] = {-400, 0};
    p.workOffsets[0] = {{100, 100, -300}, true};
    p.tools = {{1, 10, 100, "end mill"}};
    return p;
}

struct Reported {
    std::uint32_t line;
    W code;
    std::int32_t detail;
    friend bool operator==(const Reported&, const Reported&) = default;
};

std::vector<Reported> Checks(const std::string& program, const MachineProfile& profile) {
    InterpreterOptions options;
    options.profile = profile;
    std::vector<Reported> out;
    for (const Warning& w : Interpret(program, options).warnings)
        if (CheckOf(w.code))
            out.push_back({w.line, w.code, w.detail});
    return out;
}

// A program every check passes.
constexpr const char* kClean = "T1 M6\n"
                               "G90 G54 G17\n"
                               "S1000 M3\n"
                               "G0 X0 Y0\n"
                               "G43 H1 Z10\n"
                               "G1 Z-1 F100\n"
                               "X10 Y10\n"
                               "G0 Z10\n"
                               "M5\n"
                               "M30\n";

struct CheckCase {
    const char* name;
    std::function<void(MachineProfile&)> profile; // changes to Mill(); null: none
    std::string program;
    std::vector<Reported> expected;
};

const std::vector<CheckCase>& Cases() {
    static const std::vector<CheckCase> cases = {
        {"a clean program", nullptr, kClean, {}},
        {"codes the control does not know",
         [](MachineProfile& p) {
             p.gCodes = {0, 10, 170, 430, 540, 900};
             p.mCodes = {30, 50, 60, 300};
         },
         "G64\nM8\n" + std::string(kClean),
         {{0, W::CheckUnknownCode, 640}, {1, W::CheckUnknownCode, -81}}},
        {"every code known",
         [](MachineProfile& p) {
             p.gCodes = {0, 10, 170, 430, 540, 900};
             p.mCodes = {30, 50, 60, 300};
         },
         kClean,
         {}},
        {"numbers without a point where the control needs one",
         [](MachineProfile& p) { p.needsDecimalPoint = true; },
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10. (X10 in a comment)\nG1 X10 Y5. Z-1. R2 F100\nM30\n",
         {{2, W::CheckNoDecimalPoint, 'X'}, {2, W::CheckNoDecimalPoint, 'R'}}},
        {"bare numbers where the control takes them",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG1 X10 Y5 Z-1 F100\nM30\n",
         {}},
        {"cutting before any F, then with F0",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG1 Z-1\nX5\nF0\nX6\nF50 X7\nM30\n",
         {{2, W::CheckNoFeed, 0}, {5, W::CheckNoFeed, 1}}},
        {"a turning cycle's F is a feed",
         [](MachineProfile& p) { p.kind = machine::MachineKind::Lathe; },
         "G18 T0101\nG0 X50 Z2 S500 M3\nG71 U1 R0.5\nG71 P10 Q20 U0.2 W0.1 F0.2\n"
         "N10 G0 X20\nG1 Z-10\nN20 X50\nG70 P10 Q20\nM30\n",
         {}},
        {"cutting with the spindle stopped",
         nullptr,
         "T1 M6\nG0 G54 X0 Y0 Z10\nG1 Z-1 F100\nX5\nS1000 M3\nX6\nM5\nX7\nM30\n",
         {{2, W::CheckSpindleStopped, 0}, {7, W::CheckSpindleStopped, 0}}},
        {"a laser has no spindle to start",
         [](MachineProfile& p) { p.kind = machine::MachineKind::Laser; },
         "T1 M6\nG0 G54 X0 Y0 Z10\nG1 Z-1 F100\nX5\nM30\n",
         {}},
        {"cutting with no tool called",
         nullptr,
         "S1000 M3\nG0 G54 X0 Y0 Z10\nG1 Z-1 F100\nX5\nM30\n",
         {{2, W::CheckNoTool, 0}}},
        {"M6 without T",
         nullptr,
         "T1 M6\nM6\nT2\nM6\n" + std::string(kClean),
         {{1, W::CheckToolChangeWithoutT, 0}}},
        {"G41 without D, then with D0",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG1 Z-1 F100\nG41 X5\nG40 X0\nG42 D0 X5\nG40 X0\nM30\n",
         {{3, W::CheckCompensationWithoutD, 0}, {5, W::CheckCompensationWithoutD, 1}}},
        {"G41 with D, and LinuxCNC's G41 of the loaded tool",
         [](MachineProfile& p) { p.control = machine::Control::LinuxCnc; },
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG1 Z-1 F100\nG41 X5\nG40 X0\nG42 D1 X5\nG40 X0\nM30\n",
         {}},
        {"G43 without H, then with another tool's H",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0\nG43 Z10\nG49\nG43 H2 Z10\nM30\n",
         {{2, W::CheckLengthOffsetMismatch, 0}, {4, W::CheckLengthOffsetMismatch, 2}}},
        {"a rapid in X/Y below the safe Z",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG0 Z2\nG0 X20\nG0 Z10\nX30\nM30\n",
         {{3, W::CheckRapidBelowSafeZ, 0}}},
        {"a drilling cycle's rapids at its R level",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG99 G81 X10 Y10 Z-5 R2 F100\nX20\nX30\nG80\n"
         "G0 Z10\nM30\n",
         {}},
        {"beyond the travel, by how much",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG0 X450\nY-120\nM30\n",
         {{2, W::CheckBeyondTravel, TravelDetail(0, 50)},
          {3, W::CheckBeyondTravel, TravelDetail(1, 20)}}},
        {"no travel check in a frame whose offset is not known",
         nullptr,
         "T1 M6 S1000 M3\nG55 G0 X0 Y0 Z10\nG0 X900 Y-900\nM30\n",
         {}},
        {"G10 names the frame's offset: checked",
         nullptr,
         "G10 L2 P2 X0 Y0 Z-300\nT1 M6 S1000 M3\nG55 G0 X0 Y0 Z10\nG0 X900\nM30\n",
         {{3, W::CheckBeyondTravel, TravelDetail(0, 400)}}},
        {"tool length offsets: no false travel alarm",
         [](MachineProfile& p) {
             p.axes[2] = {-300, 0};
             p.workOffsets[0].origin[2] = -450;
             p.tools = {{1, 10, 200, ""}};
         },
         // Z5 puts the spindle at 5 - 450 + 200 = -245; tool 3's length is unknown.
         "T1 M6 S1000 M3\nG0 G54 X0 Y0\nG43 H1 Z5\nG1 Z-1 F100\nG0 Z5\nT3 M6\nG43 H3 Z5\n"
         "G1 Z-1\nG0 Z5\nM30\n",
         {}},
        {"a loop not closed at the end",
         nullptr,
         "T1 M6 S1000 M3\n#1=0\nWHILE [#1 LT 1] DO1\nG0 G54 X0 Y0 Z10\n#1=#1+1\n",
         {{2, W::CheckFlowNotClosed, 0}, {4, W::CheckNoProgramEnd, 0}}},
        {"a LinuxCNC branch left by M2",
         [](MachineProfile& p) { p.control = machine::Control::LinuxCnc; },
         "T1 M6 S1000 M3\no1 if [1]\nM2\no1 endif\n",
         {}},
        {"no M30 at the end",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\n(the end)\n",
         {{2, W::CheckNoProgramEnd, 0}}},
        {"a file of subroutines alone is called, not run",
         [](MachineProfile& p) { p.control = machine::Control::LinuxCnc; },
         "o<arc> sub\nG1 X#1 F100\no<arc> endsub\n",
         {}},
        {"a Sinumerik subprogram ends at RET or M17",
         [](MachineProfile& p) { p.control = machine::Control::Sinumerik; },
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nN170 RET\n",
         {}},
        {"LinuxCNC's closing % ends a program",
         [](MachineProfile& p) { p.control = machine::Control::LinuxCnc; },
         "%\nT1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\n%\n",
         {}},
        {"after G53 Z0 in a frame of unknown offset, Z's work height is not known",
         nullptr,
         "T1 M6 S1000 M3\nG55 G0 X0 Y0 Z10\nG53 G0 Z0\nG0 X5 Y5\nG0 Z1\nG0 X6\nM30\n",
         {{5, W::CheckRapidBelowSafeZ, 0}}},
        {"reference returns are the machine's rapids; a parameter's F may be the machine's",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nF#<_hal[cut-feed]>\nG1 Z-1\nG0 Z10\nG28 G91 Z0\n"
         "G28 X0 Y0\nG90\nM30\n",
         {}},
        {"G91 and G41 still on at the end",
         nullptr,
         "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG1 Z-1 F100\nG41 D1 X5\nG91 X1\nM30\n",
         {{4, W::CheckModalLeftOn, 910}, {3, W::CheckModalLeftOn, 410}}},
        {"a probe's move cuts nothing: no spindle nor tool asked for, a feed still",
         nullptr,
         "G0 G54 X0 Y0 Z10\nG38.2 Z-5\nG38.3 Z-6 F100\nG0 Z10\nT1 M6 S1000 M3\nG1 Z-1\nM30\n",
         {{1, W::CheckNoFeed, 0}}},
        {"LinuxCNC's NURBS and turning cycles are its codes",
         [](MachineProfile& p) {
             p.gCodes =
                 machine::BuiltinProfiles::Get(machine::BuiltinMachine::LinuxCncLathe).gCodes;
         },
         "G6.2\nG71.1\nG72\nG72.2\nG72.3\n" + std::string(kClean),
         {{4, W::CheckUnknownCode, 723}}},
        {"a jump target's block number twice",
         nullptr,
         "T1 M6 S1000 M3\n#1=0\nN20 #1=#1+1\nIF [#1 LT 2] GOTO20\nN20 G0 G54 X5 Y0 Z10\nM30\n",
         {{3, W::CheckDuplicateTarget, 20}}},
        {"block numbers twice that no jump names",
         nullptr,
         "T1 M6 S1000 M3\n#1=0\nN20 #1=#1+1\nIF [#1 LT 2] GOTO20\nN30 G0 G54 X5 Y0 Z10\n"
         "N30 M30\n",
         {}},
        {"markers silence the named checks on their line, or all",
         nullptr,
         "T1 M6\nG0 G54 X0 Y0 Z10\nG1 Z-1 (VARDEL-IGNORE no-feed)\nM5\nF100 X5 ; vardel-ignore\n"
         "G0 X6 (VARDEL-IGNORE travel, spindle)\nM30\n",
         {{2, W::CheckSpindleStopped, 0}, {5, W::CheckRapidBelowSafeZ, 0}}},
    };
    return cases;
}

TEST(ProgramChecks, Table) {
    for (const CheckCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        MachineProfile profile = Mill();
        if (c.profile)
            c.profile(profile);
        const std::vector<Reported> got = Checks(c.program, profile);
        EXPECT_EQ(got, c.expected) << [&] {
            std::string s;
            for (const auto& r : got)
                s += std::to_string(r.line) + ": " + std::string(WarningText(r.code)) + " (" +
                     std::to_string(r.detail) + ")\n";
            return s;
        }();
    }
}

// Every built-in checks out of the box (a user who never opens the profile's dialog still sees
// a missing feed, a D0); a lathe's G41 takes its radius from the tool's offset and asks for no D.
TEST(ProgramChecks, TheBuiltInsCheckOutOfTheBox) {
    const std::string program = "T1 M6\nG0 X0 Y0 Z10\nG1 Z-1\nG41 D0 X5\nG40 X6\nM30\n";
    for (std::size_t i = 0; i < machine::kBuiltinMachines; ++i) {
        const auto which = static_cast<machine::BuiltinMachine>(i);
        SCOPED_TRACE(i);
        const MachineProfile profile = machine::BuiltinProfiles::Get(which);
        const std::vector<Reported> got = Checks(program, profile);
        const auto has = [&](W code) {
            return std::any_of(got.begin(), got.end(), [&](const Reported& r) {
                return r.code == code && r.line == (code == W::CheckNoFeed ? 2u : 3u);
            });
        };
        EXPECT_TRUE(has(W::CheckNoFeed));
        const bool lathe = profile.kind == machine::MachineKind::Lathe;
        EXPECT_EQ(has(W::CheckCompensationWithoutD), !lathe);
    }
}

TEST(ProgramChecks, AnOffCheckSaysNothingAndTheOthersStillDo) {
    MachineProfile profile = Mill();
    profile.checks[static_cast<std::size_t>(CheckKind::SpindleStopped)] = Severity::Off;
    EXPECT_EQ(Checks("T1 M6\nG0 G54 X0 Y0 Z10\nG1 Z-1\nM30\n", profile),
              (std::vector<Reported>{{2, W::CheckNoFeed, 0}}));
    // With every check off, a run is the run it was before checks.
    InterpreterOptions plain;
    InterpreterOptions off;
    off.profile = Mill();
    off.profile.checks.fill(Severity::Off);
    const std::string program = "G1 X5\nG91 G0 X450\n";
    EXPECT_EQ(Interpret(program, plain).warnings, Interpret(program, off).warnings);
}

TEST(ProgramChecks, MarkerNames) {
    for (std::size_t k = 0; k < machine::kCheckKinds; ++k) {
        const auto kind = static_cast<CheckKind>(k);
        EXPECT_EQ(ProgramChecks::CheckNamed(ProgramChecks::CheckName(kind)), kind);
        EXPECT_EQ(CheckOf(CheckWarning(kind)), kind);
    }
    EXPECT_EQ(ProgramChecks::IgnoreMask("G1 X5 (VARDEL-IGNORE NO-FEED,travel)"),
              1u << int(CheckKind::NoFeed) | 1u << int(CheckKind::BeyondTravel));
    EXPECT_EQ(ProgramChecks::IgnoreMask("G1 X5 VARDEL-IGNORE"), 0u); // not in a comment
    EXPECT_EQ(ProgramChecks::IgnoreMask("G1 X5 (vardel-ignore unknown-name)"),
              (1u << machine::kCheckKinds) - 1);
    EXPECT_FALSE(CheckOf(WarningCode::UnsupportedCode));
}

// An edit resumes from a checkpoint that holds what the checks knew: the warnings are those of
// a run from the start on the edited program.
TEST(ProgramChecks, ResumedAfterAnEditAsFromTheStart) {
    std::string program = "T1 M6 S1000 M3\nG0 G54 X0 Y0 Z10\nG1 Z-1 F100\n";
    for (int i = 0; i < 400; ++i)
        program += "X" + std::to_string(i % 7) + " Y1.\n";
    program += "M5\nG1 X3\nM30\n";
    InterpreterOptions options;
    options.profile = Mill();
    options.checkpointBlocks = 16;
    NcBufferSource source(program);
    Interpreter interpreter(source, options);
    interpreter.RunToEnd();
    // Stop the spindle for a cut earlier: that cut is reported, the one at the end still is.
    const std::size_t at = program.find("X3 Y1.\n", program.size() / 2);
    const std::string inserted = "M5\nX4\nM3\n";
    source.Replace(at, 0, inserted);
    interpreter.Edited(at, 0, inserted.size(), 3);
    interpreter.RunToEnd();
    std::vector<Warning> resumed(interpreter.Warnings().begin(), interpreter.Warnings().end());
    EXPECT_EQ(resumed, Interpret(source.Bytes(), options).warnings);
    EXPECT_EQ(std::count_if(resumed.begin(), resumed.end(),
                            [](const Warning& w) { return w.code == W::CheckSpindleStopped; }),
              2);
}

} // namespace
} // namespace vardel::toolpath::test
