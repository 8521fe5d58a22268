// Runs an NC program into a ToolPath: modal state, moves, canned cycles, subprograms, macro
// variables and flow, in resumable slices.
//
// How a host runs it (the toolpath pane): make one over an NcSource, then call Run(budget) from
// a UI timer until it returns Finished; each call executes at most `budget` blocks (about 20,000
// blocks take a millisecond), so typing never waits. The path and warnings grow as it runs and
// may be drawn between slices. After an edit of the document, call Edited(): the run goes back
// to the last checkpoint whose blocks all lie before the edit (a checkpoint of the whole state is
// taken every InterpreterOptions::checkpointBlocks blocks), drops the moves and warnings made
// after it, and resumes from there on the next Run.
//
// Coordinates are millimetres (G20 programs are converted), in the frame of the active work
// offset; unless the profile knows the offsets' values, every frame is drawn from its own zero
// and the machine frame (G53, G28/G30's return) coincides with them. When it knows them, the
// path is drawn in G54's frame, each other frame where its zero lies from G54's, and G53 where
// the machine's zero is (an offset the profile does not know is taken as the machine's zero). The
// program's own shift (G52) and rotation (G68) are applied: the path is in the work offset's frame.
// The position starts unknown: a rapid from an unknown start is a Break, a cutting move from one a
// Break with a warning. Where the machine decides what the program does not say (G76/G87's shift
// side, G68 without an angle, a turning cycle's parameters: InterpreterOptions::lathe), the path
// shows an assumption and a MachineSetting warning says so. A lathe's turning cycles (G70-G76, G90,
// G92, G94, and LinuxCNC's forms) are drawn pass by pass, as the control makes them. Under G41/G42
// with a known radius the path is the tool centre's, offset from the programmed contour
// (Contour()); without one it is the programmed path, with a warning. A probing move (G38.2 -
// G38.5) is drawn as the straight feed to its target, without a warning: where the probe
// touches and stops is not known before the machine runs, and the moves after it start from the
// target. LinuxCNC's G5, G5.1 and G5.2 curves are drawn as short feed moves along them. Beside G
// code: Heidenhain plain language (its drilling cycles 200, 203, 205 and hole patterns too), a
// Sinumerik program's labels, jumps, loops and CYCLE81-83 (Dialect), LinuxCNC's polar words.
#pragma once

#include "machine/MachineProfile.h"
#include "toolpath/CycleTime.h"
#include "toolpath/path/Hole.h"
#include "toolpath/NcSource.h"
#include "toolpath/path/ToolPath.h"
#include "toolpath/Warning.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vardel::toolpath {

struct InterpreterOptions {
    // Blocks between checkpoints of the whole state.
    std::uint32_t checkpointBlocks = 4096;
    // A run ends with a warning after max(minBlockLimit, blocksPerLine x the program's lines)
    // executed blocks; the program's lines are those the run has read so far unless given. A
    // program's own loops of many millions of blocks run to their end (about 5 s for 100
    // million); an endless loop ends at the limit.
    std::uint64_t minBlockLimit = 100'000'000;
    std::uint32_t blocksPerLine = 10;
    std::uint64_t programLines = 0;
    // Lathe: G18 by default, X words are diameters (U, W incremental X, Z). Detect: a mill unless
    // the program's beginning says it is a lathe's (LatheDetector.h has the rule, which never
    // takes a program with a Y word or G17/G19 for one).
    enum class Machine : std::uint8_t { Mill, Lathe, Detect } machine = Machine::Detect;
    // The machine the program is meant for: what the turning cycles take from it when a program
    // does not say it (profile.lathe), the checks to make, and what a control leaves to its
    // settings: the work offsets' zeros, the retract level (G98/G99) before a program says it,
    // G73/G83's clearance, the arc tolerance, the tools' diameters (for the holes' marks; a
    // program's G10 L1/L10/L11 R wins). A profile's zero values keep the interpreter's own rules.
    // A lathe forced by `machine` under a LinuxCNC profile reads X as a radius until G7.
    machine::MachineProfile profile;
    // Parameter rules (Variables.h): Detect takes LinuxCNC's when the program's beginning shows
    // o-words or named parameters (DialectDetector.h), else Fanuc's. A Sinumerik program
    // (Sinumerik, or Detect and SinumerikFlow.h's rule) keeps Fanuc's rules and adds its labels,
    // jumps, drilling cycles, and G70/G71 as inch/metric.
    enum class Dialect : std::uint8_t {
        Fanuc,
        LinuxCnc,
        Sinumerik,
        Detect
    } dialect = Dialect::Detect;
    // Off: no cycle time nor extents (the baseline they are measured against).
    enum class Timing : std::uint8_t { Planned, Off } timing = Timing::Planned;
};

enum class RunStatus : std::uint8_t { Running, Finished };

// The units a program writes its lengths in: G20 inches, G21 millimetres (or a Heidenhain
// program's INCH / MM).
enum class LengthUnit : std::uint8_t { Millimetres, Inches };

class Interpreter {
public:
    explicit Interpreter(NcSource& source, InterpreterOptions options = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Executes at most `blocks` blocks.
    RunStatus Run(std::uint64_t blocks);
    RunStatus RunToEnd() { return Run(UINT64_MAX); }
    bool Finished() const;
    // The source changed: `removed` bytes at `position` became `inserted` bytes, adding
    // `linesAdded` lines (negative when lines went). The next Run resumes before the change.
    void Edited(std::size_t position, std::size_t removed, std::size_t inserted,
                std::int64_t linesAdded);
    // Starts again from the program's first byte.
    void Restart();
    // Another machine (a profile chosen): starts again under these options.
    void SetOptions(const InterpreterOptions& options);
    const InterpreterOptions& Options() const;

    const ToolPath& Path() const;
    // The programmed contour of the moves made under cutter radius compensation (G41/G42 with
    // a known radius, while Path() holds the tool centre's offset path), for drawing thin
    // beside it; empty when nothing was compensated. Breaks join its stretches.
    const ToolPath& Contour() const;
    const SegmentedArray<Warning>& Warnings() const;
    // The holes of canned cycles, in the order they were drilled (their moves ascending).
    const SegmentedArray<Hole>& Holes() const;
    // The cycle time and extents of the moves so far, from InterpreterOptions::profile: each
    // slice plans the moves it made (CycleTime.h).
    const CycleTime& Time() const;
    // How far the run has read in the source (bytes), for a progress figure.
    std::size_t Offset() const;
    // The program's units in the modal state as the run has left it (millimetres until a G20
    // is read); the path itself is in millimetres whatever they are.
    LengthUnit Units() const;
    std::uint64_t BlocksExecuted() const;
    std::size_t Checkpoints() const;
    // Whether the run takes the program for a lathe's (decided before its first block), and
    // whether its X words are diameters in the modal state as the run has left it.
    bool IsLathe() const;
    bool DiameterMode() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vardel::toolpath
