// Heidenhain plain language's drilling cycles and hole patterns, as numbers: what CYCL DEF 200
// (drilling), 203 (universal drilling) and 205 (universal pecking) do along the tool axis, and
// the points of a PATTERN DEF's elements (POS, ROW, PAT, FRAME, CIRC, PITCHCIRC). The
// interpreter (InterpreterPlainCycles.cpp) turns them into moves and holes.
//
// A cycle's parameters are Q parameters (Q200 set-up clearance, Q201 depth, Q202 plunging depth,
// Q203 surface, Q204 2nd set-up clearance, ...), read when the cycle is called. Depths here are
// measured from the surface into the work (mm, positive inwards), whichever way Q201 points.
#pragma once

#include "toolpath/path/ToolPath.h"
#include "toolpath/Variables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vardel::toolpath {

// A pattern's point: the working plane's two axes and the surface's offset on the tool axis
// (program units, as written). Only a POS element leaves axes out (given) or counts them from
// the point before (incremental: IX, IY, IZ).
struct PatternPoint {
    double v[3] = {0, 0, 0};
    unsigned given = 7;
    unsigned incremental = 0;
};

// One element of PATTERN DEF as written.
struct PatternShape {
    enum class Kind : std::uint8_t { Position, Row, Grid, Frame, Circle, PitchCircle };
    Kind kind = Kind::Position;
    PatternPoint at; // POS: the point; the others: the start (ROW, PAT, FRAME) or centre
    double spacing = 0, spacingX = 0, spacingY = 0; // D (a circle's diameter), DX, DY
    std::int64_t count = 1, countX = 1, countY = 1; // NUM, NUMX, NUMY
    double rotation = 0, rotationX = 0, rotationY = 0, start = 0, step = 0; // degrees
};

// One move along the tool axis: to `depth` below the surface, or a dwell there.
struct DrillStep {
    MoveKind kind = MoveKind::Rapid; // Rapid, Feed or Dwell
    double depth = 0;
};

class HeidenhainCycles {
public:
    static bool IsDrilling(int cycle) { return cycle == 200 || cycle == 203 || cycle == 205; }
    // A pattern holds at most this many points, an element that would make more stops there;
    // and at most this many elements.
    static constexpr std::size_t kMaxPatternPoints = 10000;
    static constexpr std::size_t kMaxPatternShapes = 256;

    // The element's points, appended to `out` (up to kMaxPatternPoints in all).
    static void Expand(const PatternShape& shape, std::vector<PatternPoint>& out);

    // The cycle's parameters in millimetres.
    struct Drilling {
        int cycle = 200;
        double clearance = 0;                // Q200
        double depth = 0;                    // |Q201|; 0: the cycle does nothing
        double direction = -1;               // Q201's sign: the tool axis' direction into the work
        double plunge = 0;                   // Q202 (0: the whole depth at once)
        double surface = 0;                  // Q203, on the tool axis
        double secondClearance = 0;          // Q204
        double decrement = 0;                // Q212
        int breaks = 0;                      // Q213: chip breaks before the tool leaves the hole
        double minimumPlunge = 0;            // Q205
        double breakRetract = 0;             // Q256
        double breakDepth = 0;               // Q257 (0: no chip breaking)
        double upperStop = 0, lowerStop = 0; // Q258, Q259: advanced stop distances
        double deepenedStart = 0;            // Q379
        bool rapidRetract = false;           // Q208 = FMAX (99999 or more)
        bool dwellTop = false, dwellBottom = false; // Q210, Q211 > 0
    };
    // From the Q parameters in `vars`; `unit` mm per program unit.
    static Drilling Read(int cycle, const Variables& vars, double unit);
    // The tool-axis moves of one hole from wherever the tool is: to the set-up clearance, the
    // pecks, the bottom (steps[bottom]), and out to the (2nd) set-up clearance. At most
    // `maxSteps` steps: a finer plunging stops short of the bottom.
    static void Plan(const Drilling& d, std::size_t maxSteps, std::vector<DrillStep>& steps,
                     std::size_t& bottom);
};

} // namespace vardel::toolpath
