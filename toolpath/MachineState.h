// Everything a run carries from one block to the next: the reading position, the modal state,
// the position, calls and loops, macro variables. A checkpoint is a copy of it.
#pragma once

#include "toolpath/CheckState.h"
#include "toolpath/CompensationState.h"
#include "toolpath/HeidenhainCycles.h"
#include "toolpath/LatheCycleState.h"
#include "toolpath/SinumerikCycles.h"
#include "toolpath/LocalFrame.h"
#include "toolpath/Splines.h"
#include "toolpath/path/ToolPath.h"
#include "toolpath/Variables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vardel::toolpath {

struct CallFrame {
    std::size_t returnOffset = 0; // the line after the call
    std::uint32_t returnLine = 0;
    std::size_t bodyOffset = 0; // the first line of the body, for repeats
    std::uint32_t bodyLine = 0;
    std::uint32_t repeatsLeft = 0;
    bool macro = false; // G65 or an o-word call: has its own local variables
    std::string oword;  // an o-word subroutine's id; empty for M98 and G65
};

// An open WHILE ... DOn (Fanuc), or an o-word if, while, do or repeat.
struct LoopFrame {
    enum class Kind : std::uint8_t { FanucWhile, If, While, Do, Repeat } kind;
    std::string id;     // "3" for DO3, the o-word's id
    std::size_t offset; // the opening line (WHILE, o.. while) or the line after it (do, repeat)
    std::uint32_t line;
    double remaining = 0; // repeat: passes still to run
    bool taken = false;   // if: a branch already ran
};

// A tool's diameter as the program set it (G10 L1/L10/L11 R: the radius).
struct ToolDiameter {
    std::int32_t tool;
    float diameter; // mm
};

// How F is read: G94 per minute, G95 per spindle revolution, G93 inverse time (the move takes
// 1/F minutes).
enum class FeedMode : std::uint8_t { PerMinute, PerRevolution, InverseTime };
enum class Spindle : std::uint8_t { Stopped, Clockwise, CounterClockwise }; // M5, M3, M4

struct MachineState {
    // Reading
    std::size_t offset = 0;
    std::uint32_t line = 0;
    std::uint32_t highestLine = 0; // the furthest line read in sequence, for the block limit
    std::size_t maxReadEnd = 0;    // one past the last byte any executed block depends on (+1)
    std::uint64_t blocks = 0;
    std::uint64_t extraMoves = 0; // G2/G3 P's extra turns, the moves of canned cycles: they
                                  // count towards the block limit
    bool begun = false;           // a block other than '%' was executed
    bool ended = false;

    // Modal state
    double unit = 1.0; // mm per program unit: 25.4 under G20
    bool incremental = false;
    bool arcAbsolute = false; // G90.1
    Plane plane = Plane::XY;
    int motion = 0; // G code x 10; -1: none (after G80 the cycle stops, G0/G1 must be said again)
    std::int32_t tool = 0, nextTool = 0;
    // Feed and spindle as the program set them, for the checks and the cycle time: F in mm/min
    // (G94), mm/rev (G95) or 1/min (G93); S in rev/min, or under G96 in m/min of surface speed
    // with the lathe's G50/G92 S as the limit (rev/min; 0: none).
    double feed = 0;
    bool feedGiven = false;
    FeedMode feedMode = FeedMode::PerMinute;
    double spindleSpeed = 0;
    bool constantSurface = false;
    double spindleLimit = 0;
    Spindle spindle = Spindle::Stopped;
    std::vector<ToolDiameter> toolDiameters;
    std::uint8_t frame = 0;
    bool diameter = false; // lathe: X words are diameters
    LocalFrame local;      // G52's shift and G68's rotation (and plain language's cycles 7, 10)
    bool lathe = false;    // decided before the first block (InterpreterOptions::machine)
    bool machineDecided = false;
    bool dialectDecided = false; // the parameter rules (InterpreterOptions::dialect)
    // Plain language: a BEGIN PGM was read, so lines without a block number are plain language
    bool plainLanguage = false;

    // Canned cycles
    bool retractToR = false; // G99
    bool inCycle = false;
    double cycleInitial = 0; // the drilling axis' position when the cycle began (mm)
    double cycleZ = 0, cycleR = 0, cycleQ = 0, cycleP = 0; // program units, as written
    bool hasCycleZ = false, hasCycleR = false;
    bool warnedShiftSide = false; // G76/G87's shift direction, assumed once per run
    LatheCycleState turning;      // a lathe's G70-G76, G90, G92, G94
    CompensationState comp;       // G40, G41, G42
    // Splines: G5's second control point less its end (mm), the first control point's mirror
    // for a G5 right after it that gives no I J; G5.2's control points until G5.3 (the first
    // is where the curve starts), and its order (L).
    double splineLast[2] = {0, 0};
    bool splineContinues = false;
    std::vector<NurbsPoint> nurbs;
    int nurbsOrder = 3;
    std::uint32_t nurbsLine = 0; // the last control point's: the curve's moves are its

    // Position (mm, the active frame)
    double pos[3] = {0, 0, 0};
    bool known[3] = {false, false, false};

    // Where the active frame's zero lies in machine coordinates (mm): the work offsets' values
    // are unknown, taken as the machine's zero until G10 L2/L20 set one; G92's shift on top.
    struct FrameOrigin {
        std::uint8_t frame;
        double origin[3];
    };
    std::vector<FrameOrigin> origins; // those set by G10 L2/L20 (or known from the profile)
    // When the profile knows the work offsets the path is drawn in G54's frame: a point of the
    // active frame shows at itself plus drawShift (mm), the active zero less G54's. Else zero.
    bool drawInFirstFrame = false;
    double drawShift[3] = {0, 0, 0};
    double g92[3] = {0, 0, 0};      // G92's shift in force (G92.1/G92.2 cancel it)
    double g92Saved[3] = {0, 0, 0}; // kept by G92.2 for G92.3
    double reference[2][3] = {};    // G28/G30's points in machine coordinates (G28.1/G30.1)

    // Heidenhain's circle centre (mm), and a corner to round (RND) or cut (CHF) when the next
    // straight move comes
    double hhCentre[2] = {0, 0};
    double hhCorner = 0;  // mm
    int hhCornerKind = 0; // 0 none, 1 round, 2 chamfer
    std::uint32_t hhCornerLine = 0;
    // The drilling cycle CYCL CALL and M99 run (CYCL DEF 200, 203, 205; 0: none defined, -1:
    // one not followed), and the last PATTERN DEF's elements as written (a checkpoint copies
    // them: their points are worked out at the call)
    int hhCycle = 0;
    std::vector<PatternShape> hhPattern;
    // A Sinumerik program, and its modal cycle call (MCALL CYCLE8x(...) until MCALL alone)
    bool sinumerik = false;
    SinumerikCall modalCall;

    std::vector<CallFrame> calls;
    std::vector<LoopFrame> loops;
    Variables vars;
    CheckState checks;
};

} // namespace vardel::toolpath
