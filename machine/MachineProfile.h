// What the program knows of the machine a part program is meant for: the control's codes, the
// axes' travel, speeds and accelerations, the times a tool change or a spindle start takes, the
// settings a control fills in where a program says nothing, its work offsets and tool table, and
// which program checks to make and how severe each is. The interpreter, the checks and the cycle
// time read it; the host chooses it (built-in, guessed from the program, or read from a file the
// user saved).
//
// Units: lengths millimetres, speeds mm/min, accelerations mm/s², times seconds, angles degrees.
// A value of 0 for a limit, rate or acceleration means "not known": nothing is checked or
// planned against it.
#pragma once

#include "machine/LatheSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vardel::machine {

// The control family: whose rules the interpreter follows (parameters, cycles, flow).
enum class Control : std::uint8_t { Fanuc, Haas, LinuxCnc, Grbl, Heidenhain, Sinumerik };

// What the machine does: a lathe's X words are diameters and its view is Z right, X up; a
// laser or plasma has no spindle to start.
enum class MachineKind : std::uint8_t { Mill, Lathe, Router, Laser };

enum class DwellUnit : std::uint8_t { Seconds, Milliseconds }; // G4 P's unit
enum class Retract : std::uint8_t { InitialLevel, RLevel };    // G98 / G99 by default

struct Axis {
    double min = 0, max = 0; // travel in machine coordinates; min == max: not known
    double rapid = 0;        // mm/min
    double acceleration = 0; // mm/s²
    bool TravelKnown() const { return max > min; }
    bool operator==(const Axis&) const = default;
};

struct WorkOffset { // G54 .. G59: the frame's zero in machine coordinates
    double origin[3] = {0, 0, 0};
    bool known = false;
    bool operator==(const WorkOffset&) const = default;
};

struct ToolEntry {
    std::int32_t number = 0; // T
    double diameter = 0;     // mm
    double length = 0;       // mm (the length offset H of the same number)
    std::string comment;     // UTF-8
    bool operator==(const ToolEntry&) const = default;
};

// The program checks, each made during the interpreter's run (see toolpath/ for where).
enum class CheckKind : std::uint8_t {
    UnknownCode,          // a G or M code this control does not know
    NoDecimalPoint,       // a number without a decimal point where the control needs one
    NoFeed,               // the first cutting move without F, or with F0
    SpindleStopped,       // cutting with the spindle stopped
    NoTool,               // cutting with no tool called
    ToolChangeWithoutT,   // M6 without T
    CompensationWithoutD, // G41/G42 without D, or with D0
    LengthOffsetMismatch, // G43 without H, or with H different from T
    RapidBelowSafeZ,      // a rapid below the safe Z that moves in X or Y
    BeyondTravel,         // a move beyond the travel limits (detail: by how much)
    FlowNotClosed,        // loops or branches not closed at the end
    NoProgramEnd,         // no M30 / M2 at the end
    ModalLeftOn,          // G91, or G41/G42, still on at the end
    DuplicateTarget,      // a block number that is a jump target appears twice
};
inline constexpr std::size_t kCheckKinds = 14;

enum class Severity : std::uint8_t { Off, Note, Warning, Error };

struct MachineProfile {
    std::string name; // UTF-8; a built-in's name comes from the host's string table
    Control control = Control::Fanuc;
    MachineKind kind = MachineKind::Mill;

    // The G and M codes the control knows, each x 10 (G90.1 is 901), ascending. Empty: every
    // code the interpreter knows is taken as known.
    std::vector<int> gCodes, mCodes;

    std::array<Axis, 3> axes{};   // X, Y, Z
    double maxFeed = 0;           // mm/min
    double junctionDeviation = 0; // mm: the corner rule (how far a corner may be rounded)
    double safeZ = 0;             // work coordinates (mm): rapids in X/Y below it are checked
    bool safeZKnown = false;

    double toolChangeTime = 0;   // s
    double spindleStartTime = 0; // s
    DwellUnit dwellUnit = DwellUnit::Seconds;

    Retract retract = Retract::InitialLevel;
    // G73/G83: how far above the last depth the tool stops (mm); 0: the control family's own
    // rule (LinuxCNC's 0.010 in, else 0.5 mm or half the peck when that is less).
    double peckClearance = 0;
    // mm: how far an arc's end may be off its circle; 0: the interpreter's own (0.01 mm, or
    // 0.002 in under G20, with a share of the radius).
    double arcTolerance = 0;

    bool needsDecimalPoint = false; // a length without a point is in the least increment
    std::uint32_t maxBlockNumber = 99999;

    std::array<WorkOffset, 6> workOffsets{}; // G54 .. G59
    std::vector<ToolEntry> tools;            // ascending by number
    LatheSettings lathe;                     // what a turning cycle takes from the machine

    std::array<Severity, kCheckKinds> checks{}; // by CheckKind

    Severity CheckSeverity(CheckKind k) const { return checks[static_cast<std::size_t>(k)]; }
    bool HasSpindle() const { return kind != MachineKind::Laser; }
    // Whether any of G54 .. G59 has a known zero: the path is then drawn in G54's frame with
    // the other frames where their zeros put them (see toolpath/Interpreter.h).
    bool WorkOffsetsKnown() const {
        for (const WorkOffset& w : workOffsets)
            if (w.known)
                return true;
        return false;
    }
    bool operator==(const MachineProfile&) const = default;
};

} // namespace vardel::machine
