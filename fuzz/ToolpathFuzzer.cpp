// libFuzzer target for the NC interpreter: any bytes give moves or warnings, never a crash, in
// bounded time and memory (a small block limit holds endless loops); the path store checks its
// invariants (the compensated contour's too; with the program checks on when the first byte
// says so); running in slices gives the path (and the cycle time) one run gives; an edit (the
// input's last tenth cut off) resumed from a checkpoint ends where a fresh run of the shorter
// input ends; and the view queries answer on whatever came out.
//
//   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I . fuzz/ToolpathFuzzer.cpp \
//       toolpath/*.cpp
#include "check/Verify.h"
#include "toolpath/Interpreter.h"
#include "toolpath/path/PathView.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vardel::toolpath;

namespace {

InterpreterOptions Options(const std::string& text) {
    InterpreterOptions o;
    // A small block limit of its own: an input's loops, repeats and pecks end soon (a block's
    // cycle moves and arc turns count), so that each input costs about the same few
    // milliseconds and the fuzzer spends its time on new inputs, not on long runs of old ones.
    // A block a line still reaches the end of every input that runs straight through.
    o.minBlockLimit = 300;
    o.blocksPerLine = 1;
    o.checkpointBlocks = 64;
    // A machine with every rate known, so that each move is planned.
    for (auto& axis : o.profile.axes) {
        axis.rapid = 5000;
        axis.acceleration = 300;
    }
    o.profile.junctionDeviation = 0.02;
    o.profile.toolChangeTime = 4;
    o.profile.spindleStartTime = 1;
    // The first byte picks the machine (a lathe, a mill, or left to the program, the default),
    // the dialect (LinuxCNC's, Fanuc's, Sinumerik's, or left to the program) and the profile.
    if (!text.empty() && (text[0] & 1))
        o.machine = InterpreterOptions::Machine::Lathe;
    else if (!text.empty() && (text[0] & 2))
        o.machine = InterpreterOptions::Machine::Mill;
    if (!text.empty() && (text[0] & 4))
        o.dialect = InterpreterOptions::Dialect::LinuxCnc;
    else if (!text.empty() && (text[0] & 8))
        o.dialect = InterpreterOptions::Dialect::Fanuc;
    else if (!text.empty() && (text[0] & 0xC0) == 0x80) // not a bit the seeds' text sets
        o.dialect = InterpreterOptions::Dialect::Sinumerik;
    // Bit 4: a machine profile that knows G54's and G55's zeros (the path drawn in G54's frame),
    // the R level by default, its own peck clearance and arc tolerance and a tool's diameter.
    if (!text.empty() && (text[0] & 16)) {
        o.profile.workOffsets[0] = {{-400, -200, -300}, true};
        o.profile.workOffsets[1] = {{-250, -180, -310}, true};
        o.profile.retract = vardel::machine::Retract::RLevel;
        o.profile.peckClearance = 0.8;
        o.profile.arcTolerance = 0.05;
        o.profile.tools = {{1, 6, 50, ""}};
    }
    // Bit 6 turns every program check on, with a machine that knows what they need.
    if (!text.empty() && (text[0] & 64)) {
        auto& p = o.profile;
        p.checks.fill(vardel::machine::Severity::Warning);
        p.control =
            text[0] & 128 ? vardel::machine::Control::LinuxCnc : vardel::machine::Control::Fanuc;
        p.safeZ = 1;
        p.safeZKnown = true;
        p.axes = {vardel::machine::Axis{-100, 100}, vardel::machine::Axis{-100, 100},
                  vardel::machine::Axis{-50, 50}};
        p.workOffsets[0] = {{1, 2, -3}, true};
        p.needsDecimalPoint = true;
        p.gCodes = {0, 10, 20, 30, 170, 410, 430, 900, 910};
        p.mCodes = {30, 50, 60, 300};
        p.tools = {{1, 6, 50, ""}, {2, 8, 60, ""}};
    }
    return o;
}

// The cycle time planned every move, finite, and as another run planned it.
void CheckTime(const Interpreter& a, const Interpreter& b) {
    const CycleTime& x = a.Time();
    x.CheckInvariants();
    VARDEL_VERIFY(x.Planned() == a.Path().Size());
    VARDEL_VERIFY(std::isfinite(x.Total().Total()) && x.Total().Total() >= 0);
    VARDEL_VERIFY(x.Planned() == b.Time().Planned());
    for (std::size_t i = 0; i < x.Planned(); ++i)
        VARDEL_VERIFY(x.Duration(i) == b.Time().Duration(i));
    VARDEL_VERIFY(x.Total().unknownMoves == b.Time().Total().unknownMoves);
}

// A coordinate alike in two runs: NaN (what a program's overflowing numbers come to) equals
// NaN.
bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SamePath(const ToolPath& a, const ToolPath& b) {
    if (a.Size() != b.Size())
        return false;
    ToolPath::Reader ra(a, 0), rb(b, 0); // in order: At() decodes each move's chunk anew
    Move x, y;
    while (ra.Next(x) && rb.Next(y)) {
        const bool sameEnd =
            Same(x.end.x, y.end.x) && Same(x.end.y, y.end.y) && Same(x.end.z, y.end.z);
        if (x.kind != y.kind || x.line != y.line || !sameEnd)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    NcBufferSource source(text);
    Interpreter whole(source, Options(text));
    VARDEL_VERIFY(whole.RunToEnd() == RunStatus::Finished);
    whole.Path().CheckInvariants();
    whole.Contour().CheckInvariants();
    for (const Warning& w : whole.Warnings())
        VARDEL_VERIFY(WarningText(w.code).size() > 0);
    // Each hole's move is a move of the path, in order.
    for (std::size_t i = 0; i < whole.Holes().size(); ++i) {
        VARDEL_VERIFY(whole.Holes()[i].move < whole.Path().Size());
        VARDEL_VERIFY(i == 0 || whole.Holes()[i - 1].move < whole.Holes()[i].move);
    }

    Interpreter sliced(source, Options(text));
    while (sliced.Run(3) == RunStatus::Running) {
    }
    VARDEL_VERIFY(SamePath(whole.Path(), sliced.Path()));
    VARDEL_VERIFY(SamePath(whole.Contour(), sliced.Contour()));
    VARDEL_VERIFY(whole.Warnings().size() == sliced.Warnings().size());
    CheckTime(whole, sliced);

    // Cut the last tenth, as an edit, and resume.
    const std::size_t cut = size - size / 10;
    source.Replace(cut, size - cut, "");
    whole.Edited(cut, size - cut, 0, 0);
    whole.RunToEnd();
    NcBufferSource shorter(text.substr(0, cut));
    Interpreter fresh(shorter, Options(text));
    fresh.RunToEnd();
    VARDEL_VERIFY(SamePath(whole.Path(), fresh.Path()));
    VARDEL_VERIFY(SamePath(whole.Contour(), fresh.Contour()));
    VARDEL_VERIFY(whole.Holes().size() == fresh.Holes().size());
    CheckTime(whole, fresh);

    PathView view;
    view.Update(whole.Path());
    ViewQuery q;
    q.u0 = -1000, q.v0 = -1000, q.u1 = 1000, q.v1 = 1000;
    q.pixel = 0.5f;
    q.budget = 5000;
    DrawList list;
    view.Draw(whole.Path(), q, list);
    (void)view.Pick(whole.Path(), q, 0, 0, 10);
    std::vector<std::uint32_t> moves;
    if (whole.Path().Size())
        whole.Path().MovesOfLine(whole.Path().Line(0), moves);
    return 0;
}
