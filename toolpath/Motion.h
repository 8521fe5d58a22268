// Turns the interpreter's motion requests into moves of the path: straight moves, arcs (checked
// against their geometry), dwells, position changes without motion, canned drilling cycles
// expanded into their moves, and returns to the reference point. Positions are millimetres in
// the active frame; an axis whose position is not yet known makes a move's path unknown.
#pragma once

#include "machine/MachineProfile.h"
#include "toolpath/path/Hole.h"
#include "toolpath/MachineState.h"
#include "toolpath/MoveRates.h"
#include "toolpath/path/ToolPath.h"
#include "toolpath/Warning.h"

#include <cstdint>
#include <vector>

namespace vardel::toolpath {

class CutterCompensation;

struct Target {
    double v[3] = {0, 0, 0};
    unsigned given = 0; // bit per axis
};

// A canned cycle's hole, resolved to millimetres on the drilling axis.
struct CycleHole {
    int code = 810;           // G code x 10: 730, 740, 760, 810 ... 890
    double rLevel = 0;        // the R level
    double bottom = 0;        // the hole's bottom
    double peck = 0;          // Q, mm (0: none)
    double dwell = 0;         // P
    double dwellSeconds = -1; // P in seconds (the machine's unit); negative: not known
    double shift = 0;         // G76, G87: Q, mm, how far the bar moves off the wall (towards -a)
    int maxPecks = 100000;    // the block limit's share: past it the run ends at the limit
    double clearance = 0;     // G73, G83: how far from the last depth the tool stops (mm)
};

class ProgramChecks;

class Motion {
public:
    Motion(ToolPath& path, SegmentedArray<Warning>& warnings, SegmentedArray<Hole>& holes,
           MoveRates& rates)
        : m_path(path), m_warnings(warnings), m_holes(holes), m_rates(rates) {}

    void Linear(MachineState& st, MoveKind kind, const Target& t, std::uint32_t line,
                std::uint8_t frame);
    // `offsets` are I J K in mm (already made absolute under G90.1 by the caller when asked);
    // `radius` is used when hasRadius. `turns` > 1 goes turns - 1 full circles round the centre
    // before the arc itself, the normal axis of a helix moving in proportion to the angle; each
    // turn is a move of its own (a move holds at most one turn).
    void Arc(MachineState& st, bool clockwise, const Target& t, const double offsets[3],
             unsigned offsetsGiven, bool hasRadius, double radius, std::uint32_t line,
             int turns = 1);
    // An arc already worked out (a turning cycle's copy of its contour's arc): to `end` round
    // the centre (centreA, centreB) of `kind`'s plane, from a known start.
    void ArcTo(MachineState& st, MoveKind kind, const double end[3], double centreA, double centreB,
               std::uint32_t line);
    // A dwell of `seconds` (negative: not known) where the tool is.
    void Dwell(MachineState& st, std::uint32_t line, double seconds);
    // The position becomes `t` without motion (G92, a program's own coordinate shift).
    void SetPosition(MachineState& st, const Target& t, std::uint32_t line);
    // One hole at the plane position `at` (its in-plane axes in t.given), repeated by the caller;
    // the hole is added to the holes with the tool's diameter when the program gave it.
    void Cycle(MachineState& st, const CycleHole& hole, const Target& at, std::uint32_t line);
    // G28/G30: through the intermediate point `via` to the reference point `home` (in the
    // active frame, mm) of the axes in via.given, or of all axes when none is given.
    void Home(MachineState& st, const Target& via, const double home[3], std::uint32_t line);
    // Records a warning, unless the same one (line, kind, argument) is among the last
    // kRepeatWindow: a loop's warnings are said once.
    void Warn(std::uint32_t line, WarningCode code, std::int32_t detail = 0);
    static constexpr std::size_t kRepeatWindow = 16;
    // The checks each move is shown to (none: no checks are on).
    void SetChecks(ProgramChecks* checks) { m_checks = checks; }
    // The last move reached a hole's bottom: the hole is added with the tool's diameter when the
    // program gave it (once for that move).
    void AddHole(const MachineState& st);

    // The plane's axes: in-plane a, b and the normal n, as indices 0..2 (X, Y, Z).
    static void PlaneAxes(Plane p, int& a, int& b, int& n);
    // How far an arc's end may be off its circle (mm), the machine's; 0: the interpreter's own,
    // which follows the program's units.
    void SetArcTolerance(double mm) { m_arcTolerance = mm; }
    // The machine's tool table (ascending by number), for the holes' diameters where the
    // program set none; it outlives the Motion (the interpreter's options hold it).
    void SetToolTable(const std::vector<machine::ToolEntry>* tools) { m_pTools = tools; }
    // Where a point of the active frame shows in the path (MachineState::drawShift).
    static Vec3 Shown(const MachineState& st, const double p[3]);

    // While st.comp.On(), the moves of Linear, Arc, ArcTo and Dwell are programmed moves handed
    // to `compensation`; those of a cycle, a return home or a position set are drawn as they are
    // (the contour waiting is drawn first, and the next move in the plane enters it again).
    void SetCompensation(CutterCompensation* compensation) { m_compensation = compensation; }

private:
    // Every move goes through here; `centre` (the plane's two axes) for an arc.
    void Emit(MachineState& st, MoveKind kind, const double end[3], std::uint32_t line,
              std::uint8_t frame, const double* centre = nullptr);
    void MoveAxis(MachineState& st, MoveKind kind, int axis, double to, std::uint32_t line);

    ToolPath& m_path;
    SegmentedArray<Warning>& m_warnings;
    SegmentedArray<Hole>& m_holes;
    double m_arcTolerance = 0;
    const std::vector<machine::ToolEntry>* m_pTools = nullptr;
    MoveRates& m_rates;
    ProgramChecks* m_checks = nullptr;
    // A canned cycle's or a reference return's moves are being emitted: their rapids are the
    // control's, not the program's, and not checked against the safe Z.
    bool m_ownRapids = false;
    struct OwnRapids {
        bool& flag;
        explicit OwnRapids(bool& f) : flag(f) { flag = true; }
        ~OwnRapids() { flag = false; }
    };
    CutterCompensation* m_compensation = nullptr;
    bool m_uncompensated = false; // a cycle, a return home, a position set in hand
};

} // namespace vardel::toolpath
