// Renumbering as a table: a program, the options, and the program as it must come out with the
// preview's counts; each row run over a source in one window and over windows of 1 to 3 bytes.
#include "ncedit/ChoppySource.h"

#include "ncedit/Renumberer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vardel::ncedit;

struct Case {
    const char* name;
    const char* input;
    std::function<void(RenumberOptions&)> options;
    RenumberStatus status;
    const char* output; // when Ready
    std::size_t renumbered = 0;
    std::size_t updated = 0;
    std::size_t missing = 0;
    std::size_t duplicates = 0;
    std::size_t kept = 0;
    std::size_t firstLine = 0;                    // Overflow
    std::vector<std::size_t> undecidedLines = {}; // Undecided
};

const auto kDefaults = [](RenumberOptions&) {};

const Case kCases[] = {
    {"GotoAndLocalCallM97",
     "O1000\nN5 G0 X0\nN7 M97 P20\nN9 GOTO 5\nIF [#1 GT 2] GOTO9\nM30\nN20 G1 X1\nM99\n", kDefaults,
     RenumberStatus::Ready,
     "O1000\nN10 G0 X0\nN20 M97 P40\nN30 GOTO 10\nIF [#1 GT 2] GOTO30\nM30\nN40 G1 X1\nM99\n", 4,
     3},
    {"LatheCyclesPQ_MillPeckLeftAlone",
     "N1 G71 U1. R0.5\nN2 G71 P3 Q4 U0.2 W0.1 F0.2\nN3 G0 X10\nN4 G1 Z-5\nN5 G70 P3 Q4\n"
     "N6 G73 Z-10. R2. Q3 P4 F100\n",
     [](RenumberOptions& o) { o.start = o.increment = 100; }, RenumberStatus::Ready,
     "N100 G71 U1. R0.5\nN200 G71 P300 Q400 U0.2 W0.1 F0.2\nN300 G0 X10\nN400 G1 Z-5\n"
     "N500 G70 P300 Q400\nN600 G73 Z-10. R2. Q3 P4 F100\n",
     6, 4},
    {"BlockDeleteKeptBeforeN", "/N5 X1\n/2N6 X2\n/Y3\n",
     [](RenumberOptions& o) { o.mode = RenumberMode::Every; }, RenumberStatus::Ready,
     "/N10 X1\n/2N20 X2\n/N30 Y3\n", 3},
    {"BlockDeleteRemoved", "/N5 X1\nN6  G0\n",
     [](RenumberOptions& o) { o.mode = RenumberMode::Remove; }, RenumberStatus::Ready, "/X1\nG0\n",
     2},
    {"NWordInsideACommentIsText", "(N10) G0\nN20 X1 (GOTO 20)\nN30 GOTO 20\n",
     [](RenumberOptions& o) { o.start = o.increment = 1; }, RenumberStatus::Ready,
     "(N10) G0\nN1 X1 (GOTO 20)\nN2 GOTO 1\n", 2, 1},
    {"EveryNumbersALineStartingWithG0", "(SETUP)\nN10 G0 X1\nG0 Y2\n\nG1Z3\n",
     [](RenumberOptions& o) { o.mode = RenumberMode::Every; }, RenumberStatus::Ready,
     "(SETUP)\nN10 G0 X1\nN20 G0 Y2\n\nN30 G1Z3\n", 2},
    {"PercentAndProgramLinesSkipped", "%\nO1000 (PART)\nG0 X1\nM30\n%\n",
     [](RenumberOptions& o) { o.mode = RenumberMode::Every; }, RenumberStatus::Ready,
     "%\nO1000 (PART)\nN10 G0 X1\nN20 M30\n%\n", 2},
    {"PercentAndProgramLinesNumberedWhenAsked", "%\nO1000\nSTART:\nG0\n",
     [](RenumberOptions& o) {
         o.mode = RenumberMode::Every;
         o.skipPercent = o.skipProgramAndLabel = false;
     },
     RenumberStatus::Ready, "N10 %\nN20 O1000\nN30 START:\nN40 G0\n", 4},
    {"OverflowPastTheLimitNamesTheLine", "N1 X1\nN2 X2\nN3 X3\n",
     [](RenumberOptions& o) { o.start = 99990; }, RenumberStatus::Overflow, nullptr, 0, 0, 0, 0, 0,
     1},
    {"OverflowAgainstALimitGiven", "N1\nN2\n(C)\nG0\n",
     [](RenumberOptions& o) {
         o.mode = RenumberMode::Every;
         o.limit = 9999;
         o.start = 9990;
         o.increment = 5;
     },
     RenumberStatus::Overflow, nullptr, 0, 0, 0, 0, 0, 3},
    {"ComputedTargetStops",
     "N1 #1=3\nN2 GOTO #1\nN3 M97 P[#1+1]\nN4 X1\n",
     kDefaults,
     RenumberStatus::Undecided,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     {1, 2}},
    {"ComputedTargetKeepsItsProgram", "O1\nN1 #1=3\nN2 GOTO #1\nN3 X1\nO2\nN1 X1\nN2 GOTO 1\n",
     [](RenumberOptions& o) { o.undecided = UndecidedTargets::KeepNumbers; }, RenumberStatus::Ready,
     "O1\nN1 #1=3\nN2 GOTO #1\nN3 X1\nO2\nN40 X1\nN50 GOTO 40\n", 2, 1, 0, 0, 3},
    {"ProgramCallLeftAlone", "N1 M98 P1000\nN2 G65 P1000 A1\nN1000 X1\n", kDefaults,
     RenumberStatus::Ready, "N10 M98 P1000\nN20 G65 P1000 A1\nN30 X1\n", 3},
    {"TargetsResolveInTheirOwnProgram", "O1\nN10 X1\nN20 GOTO 10\nO2\nN5 X2\nN10 GOTO 10\n",
     kDefaults, RenumberStatus::Ready, "O1\nN10 X1\nN20 GOTO 10\nO2\nN30 X2\nN40 GOTO 40\n", 2, 1},
    {"DuplicateTargetIsTheNextOne", "N10 X1\nN10 X2\nN5 GOTO 10\nN10 X3\n", kDefaults,
     RenumberStatus::Ready, "N10 X1\nN20 X2\nN30 GOTO 40\nN40 X3\n", 3, 1},
    {"DuplicateTargetWrapsToTheStart", "N10 X1\nN7 GOTO 10\n", kDefaults, RenumberStatus::Ready,
     "N10 X1\nN20 GOTO 10\n", 1},
    {"ReturnLooksInTheCaller", "O1\nN7 M98 P2\nN8 X1\nO2\nN1 M99 P8\n", kDefaults,
     RenumberStatus::Ready, "O1\nN10 M98 P2\nN20 X1\nO2\nN30 M99 P20\n", 3, 1},
    {"ReturnWithSeveralCandidatesStops",
     "O1\nN8 X1\nO2\nN8 X1\nO3\nN1 M99 P8\n",
     kDefaults,
     RenumberStatus::Undecided,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     {5}},
    {"ReturnWithItsNumberInTwoProgramsStops",
     "O1\nN8 M98 P2\nN9 X1\nO2\nN9 X2\nN10 M99 P9\n",
     kDefaults,
     RenumberStatus::Undecided,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     {5}},
    {"ReturnWithSeveralCandidatesKeepsTheirNumbers",
     "O1\nN8 M98 P2\nN9 X1\nO2\nN9 X2\nN10 M99 P9\n",
     [](RenumberOptions& o) { o.undecided = UndecidedTargets::KeepNumbers; }, RenumberStatus::Ready,
     "O1\nN10 M98 P2\nN9 X1\nO2\nN9 X2\nN40 M99 P9\n", 2, 0, 0, 0, 2},
    {"MissingTargetCounted", "N1 GOTO 77\nN2 X1\n", kDefaults, RenumberStatus::Ready,
     "N10 GOTO 77\nN20 X1\n", 2, 0, 1},
    {"RemoveKeepsJumpTargets", "N1 G0\nN2 GOTO 1\nN3 X1\n",
     [](RenumberOptions& o) { o.mode = RenumberMode::Remove; }, RenumberStatus::Ready,
     "N1 G0\nGOTO 1\nX1\n", 2, 0, 0, 0, 1},
    {"LinesScopeCountsDuplicates", "N10 X1\nN20 X2\nN30 X3\n",
     [](RenumberOptions& o) {
         o.scope = RenumberScope::Lines;
         o.firstLine = o.lastLine = 0;
         o.start = 20;
     },
     RenumberStatus::Ready, "N20 X1\nN20 X2\nN30 X3\n", 1, 0, 0, 1},
    {"APartRenumberedMayNotTakeAJump",
     "N10 X1\nN5 GOTO 10\nN7 X2\nN8 M97 P7\n",
     [](RenumberOptions& o) {
         o.scope = RenumberScope::Lines;
         o.firstLine = o.lastLine = 2;
     },
     // GOTO 10 would find the new N10 first; P7, updated to P10, would wrap to the old one.
     RenumberStatus::Captured,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     {1, 3}},
    {"ADanglingJumpMayNotMeetANewNumber",
     "N1 GOTO 20\nN2 X1\nN3 GOTO 77\n",
     kDefaults,
     RenumberStatus::Captured,
     nullptr,
     0,
     0,
     0,
     0,
     0,
     0,
     {0}},
    {"NumberRangeScope", "N1 X1\nN2 X2\nN3 X3\nN4 GOTO 2\n",
     [](RenumberOptions& o) {
         o.scope = RenumberScope::Numbers;
         o.fromNumber = 2;
         o.toNumber = 3;
         o.start = 100;
     },
     RenumberStatus::Ready, "N1 X1\nN100 X2\nN110 X3\nN4 GOTO 100\n", 2, 1},
    {"NumberRangeNotFound", "N1 X1\nN2 X2\n",
     [](RenumberOptions& o) {
         o.scope = RenumberScope::Numbers;
         o.fromNumber = 2;
         o.toNumber = 1;
     },
     RenumberStatus::RangeNotFound, nullptr},
    {"WidthPadsWithZeros", "N1 X1\r\nN2 GOTO 1\r\n",
     [](RenumberOptions& o) {
         o.width = 4;
         o.start = o.increment = 5;
     },
     RenumberStatus::Ready, "N0005 X1\r\nN0010 GOTO 5\r\n", 2, 1},
    {"BadIncrement", "N1\n", [](RenumberOptions& o) { o.increment = 0; },
     RenumberStatus::BadOptions, nullptr},
};

class RenumberTable : public testing::TestWithParam<Case> {};

void Check(const Case& c, TextSource& source) {
    RenumberOptions o;
    c.options(o);
    const RenumberResult r = Renumber(source, o);
    ASSERT_EQ(r.status, c.status);
    if (c.status == RenumberStatus::Overflow) {
        EXPECT_EQ(r.firstLine, c.firstLine);
    }
    if (c.status == RenumberStatus::Undecided || c.status == RenumberStatus::Captured) {
        EXPECT_EQ(r.undecidedLines, c.undecidedLines);
    }
    if (c.status != RenumberStatus::Ready) {
        EXPECT_TRUE(r.edits.Empty());
        return;
    }
    EXPECT_EQ(r.edits.AppliedTo(c.input), c.output);
    EXPECT_EQ(r.blocksRenumbered, c.renumbered);
    EXPECT_EQ(r.targetsUpdated, c.updated);
    EXPECT_EQ(r.targetsMissing, c.missing);
    EXPECT_EQ(r.duplicateNumbers, c.duplicates);
    EXPECT_EQ(r.keptNumbers, c.kept);
}

TEST_P(RenumberTable, OneWindow) {
    StringSource source(GetParam().input);
    Check(GetParam(), source);
}

TEST_P(RenumberTable, SmallWindows) {
    for (std::size_t window = 1; window <= 3; ++window) {
        SCOPED_TRACE(window);
        vardel::test::ChoppySource source(GetParam().input, window);
        Check(GetParam(), source);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenumberTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
