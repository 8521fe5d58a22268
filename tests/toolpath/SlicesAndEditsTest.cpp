// Running in slices gives what one run gives; an edit resumes from the checkpoint before it and
// ends where a fresh run of the edited program ends.
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace vardel::toolpath::test {
namespace {

// A program with every kind of block the run loop meets: moves, arcs, cycles, a subprogram
// called with repeats (from hole `callsFrom` on), a macro loop, o-word flow, a local frame.
std::string Program(int holes, int callsFrom = 0) {
    std::ostringstream p;
    p << "%\nO1000\nG21 G90 G17\nT1 M6\nG0 X0 Y0 Z5\n";
    for (int i = 0; i < holes; ++i) {
        p << "N" << i * 10 << " G1 X" << i % 50 << " Y" << i % 7 << " Z-1 F300\n";
        if (i % 5 == 0)
            p << "G2 X" << i % 50 + 10 << " Y" << i % 7 << " I5 J0\n";
        if (i % 97 == 0)
            p << "G99 G81 X1 Y1 Z-3 R1\nG80\n";
        if (i % 131 == 0 && i >= callsFrom)
            p << "M98 P2000 L2\n";
        if (i % 173 == 0)
            p << "#1=0\nWHILE [#1 LT 3] DO1\nG1 X#1\n#1=#1+1\nEND1\n";
        if (i % 113 == 0) // a shifted and turned frame, an arc of three turns
            p << "G52 X" << i % 3 << " Y1\nG68 X0 Y0 R" << i % 90 << "\nG1 X2 Y1\nG3 I-1 P3\n"
              << "G69\nG52\n";
        if (i % 211 == 0)
            p << "o7 repeat [2]\nG91 G1 Y1\nG90\no7 endrepeat\n";
    }
    p << "M30\nO2000\nG91 G1 X0.5\nG90\nM99\n%\n";
    return p.str();
}

std::vector<Move> Moves(const Interpreter& interpreter) {
    std::vector<Move> moves;
    for (std::size_t i = 0; i < interpreter.Path().Size(); ++i)
        moves.push_back(interpreter.Path().At(i));
    return moves;
}

bool Same(const std::vector<Move>& a, const std::vector<Move>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || !(a[i].end == b[i].end) || a[i].line != b[i].line ||
            a[i].tool != b[i].tool || !(a[i].centre == b[i].centre))
            return false;
    return true;
}

TEST(Slices, AnyBudgetGivesTheSamePath) {
    NcBufferSource source(Program(3000));
    InterpreterOptions options;
    options.checkpointBlocks = 256;
    Interpreter whole(source, options);
    ASSERT_EQ(whole.RunToEnd(), RunStatus::Finished);
    const std::vector<Move> expected = Moves(whole);
    ASSERT_GT(expected.size(), 3000u);
    for (std::uint64_t budget : {1, 7, 1000}) {
        Interpreter sliced(source, options);
        int calls = 0;
        while (sliced.Run(budget) == RunStatus::Running)
            ++calls;
        EXPECT_GT(calls, 0);
        EXPECT_TRUE(Same(Moves(sliced), expected)) << "budget " << budget;
        EXPECT_EQ(sliced.Warnings().size(), whole.Warnings().size());
    }
}

TEST(Edits, ResumeFromTheCheckpointBeforeTheEdit) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    InterpreterOptions options;
    options.checkpointBlocks = 128;
    for (int round = 0; round < 12; ++round) {
        // A subprogram call reads the subprogram's lines at the end of the file, so a checkpoint
        // after it is before no edit in the main program: the first rounds call late.
        const std::string text = Program(1500, round < 4 ? 1400 : 0);
        NcBufferSource source(text);
        Interpreter interpreter(source, options);
        interpreter.RunToEnd();
        const std::uint64_t total = interpreter.BlocksExecuted();
        // Replace a line somewhere (late, most of the time) by another move.
        const std::size_t at =
            round < 8 ? text.size() - 1 - rng() % (text.size() / 10) : rng() % text.size();
        const std::size_t start = text.rfind('\n', at) + 1;
        const std::size_t end = text.find('\n', start);
        const std::string inserted = rng() % 2 ? "G1 X77 Y-3" : "G0 X1\nG2 X11 Y1 I5";
        const std::size_t removed = end == std::string::npos ? 0 : end - start;
        const std::int64_t lines = std::count(inserted.begin(), inserted.end(), '\n');
        source.Replace(start, removed, inserted);
        interpreter.Edited(start, removed, inserted.size(), lines);
        const std::uint64_t resumed = interpreter.BlocksExecuted();
        interpreter.RunToEnd();

        NcBufferSource fresh(source.Bytes());
        Interpreter again(fresh, options);
        again.RunToEnd();
        ASSERT_TRUE(Same(Moves(interpreter), Moves(again))) << "edit at " << start;
        ASSERT_EQ(interpreter.Warnings().size(), again.Warnings().size());
        ASSERT_EQ(interpreter.Holes().size(), again.Holes().size());
        for (std::size_t i = 0; i < again.Holes().size(); ++i)
            ASSERT_EQ(interpreter.Holes()[i].move, again.Holes()[i].move);
        interpreter.Path().CheckInvariants();
        if (round < 4 && start > text.size() * 19 / 20) {
            // Near the end, the run went back to a checkpoint late in the program.
            EXPECT_GT(resumed, total / 2) << "resumed at " << resumed << " of " << total;
        }
    }
}

} // namespace
} // namespace vardel::toolpath::test

namespace vardel::toolpath::test {
namespace {

// A program's own loop of a million passes (four million blocks) runs to its end, keeping one
// checkpoint for the loop's blocks, all of which depend on the same lines; an edit after the
// loop (and past the lines the machine's detection reads) resumes past it.
// A loop that warns on every pass (an unsupported code in it) keeps one warning a line, not one
// a pass, however long it runs.
TEST(Loops, ALoopsWarningsAreSaidOnce) {
    InterpreterOptions options;
    options.minBlockLimit = 100000;
    const Result r = Interpret("G0 X0 Y0 Z0\nN1 G68.1 Z-1 F10\nG51 X0 Y0 P2\nGOTO 1\n", options);
    ASSERT_EQ(r.warnings.size(), 3u) << Describe(r);
    EXPECT_EQ(r.warnings[0].line, 1u);
    EXPECT_EQ(r.warnings[1].line, 2u);
    EXPECT_EQ(r.warnings[2].code, WarningCode::TooManyBlocks);
}

TEST(Loops, AMillionPassesRunToTheEnd) {
    std::string text = "G0 X0 Y0 Z0\n#1=0\nWHILE [#1 LT 1000000] DO1\nG91 G1 X0.001\n"
                       "#1=#1+1\nEND1\nG90 G0 Z5\n";
    for (int i = 0; i < 2100; ++i)
        text += "(after the loop)\n";
    text += "G0 X1\n";
    NcBufferSource source(text);
    Interpreter interpreter(source);
    ASSERT_EQ(interpreter.RunToEnd(), RunStatus::Finished);
    EXPECT_GT(interpreter.BlocksExecuted(), 4'000'000u);
    for (const Warning& w : interpreter.Warnings())
        EXPECT_NE(w.code, WarningCode::TooManyBlocks);
    ASSERT_EQ(interpreter.Path().Size(), 1'000'003u);
    EXPECT_NEAR(interpreter.Path().At(1'000'000).end.x, 1000, 0.05);
    EXPECT_LT(interpreter.Checkpoints(), 10u);
    EXPECT_TRUE(interpreter.Warnings().empty());

    const std::size_t at = text.rfind("G0 X1");
    source.Replace(at, 5, "G0 X2");
    interpreter.Edited(at, 5, 5, 0);
    EXPECT_GT(interpreter.BlocksExecuted(), 4'000'000u) << "resumed after the loop";
    interpreter.RunToEnd();
    EXPECT_EQ(interpreter.Path().Size(), 1'000'003u);
    EXPECT_EQ(interpreter.Path().At(1'000'002).end.x, 2);
}

} // namespace
} // namespace vardel::toolpath::test
