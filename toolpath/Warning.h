// What the interpreter tells about a program it could not follow exactly, each with its line: a
// kind and its argument (`detail`, as each kind says). The host words them in its own language
// (app/WarningMessages.cpp maps each kind to its text); WarningText is the English name, for
// tests and logs.
#pragma once

#include "machine/MachineProfile.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vardel::toolpath {

enum class WarningCode : std::uint8_t {
    UnsupportedWord,   // a letter or word the interpreter does not know; detail: the letter
    UnsupportedCode,   // a G or M code it knows of but does not follow; detail: code x 10
    ArcRadiusMismatch, // the end point is not on the arc's circle: drawn as a break
    ArcUndefined,      // no centre can be found (R shorter than half the chord, zero chord)
    UnknownStart,      // a cutting move from a position not yet known: drawn as a break
    TooManyBlocks,     // the executed-block limit ended the run (an endless loop?)
    BadExpression,     // an expression or assignment that does not parse or evaluate
    UnknownLabel,      // a subprogram, label or block number that is not in the file
    CallTooDeep,       // subprogram or macro calls nested too deep
    FlowMismatch,      // END, ENDIF, ENDWHILE, M99 ... without its opening
    CycleIncomplete,   // a canned cycle without its depth or R level
    MachineSetting,    // the machine decides what the program does not say: the path shows an
                       // assumption (see the code that warns); detail: the G code x 10 or letter
    NoMotionMode,      // axis words while no motion mode is in force (after G80)
    UnsupportedCycle,  // a Heidenhain cycle (CYCL DEF n) that is not followed; detail: n

    // The program checks (ProgramChecks.h), one per machine::CheckKind and in its order.
    CheckUnknownCode,          // detail: a G code x 10, or -(M code x 10) - 1 for an M code
    CheckNoDecimalPoint,       // detail: the word's letter
    CheckNoFeed,               // detail: 0 without F, 1 with F0
    CheckSpindleStopped,       //
    CheckNoTool,               //
    CheckToolChangeWithoutT,   //
    CheckCompensationWithoutD, // detail: 0 without D, 1 with D0
    CheckLengthOffsetMismatch, // detail: 0 without H, else H (different from the tool)
    CheckRapidBelowSafeZ,      //
    CheckBeyondTravel,         // detail: axis (0..2) + 4 x the amount beyond in micrometres
    CheckFlowNotClosed,        //
    CheckNoProgramEnd,         //
    CheckModalLeftOn,          // detail: the G code x 10 still in force (910, 410, 420)
    CheckDuplicateTarget,      // detail: the block number
    UnknownRadius, // G41/G42 with no radius known for its D (or tool): drawn as programmed;
                   // detail: the D number (0: G41.1/G42.1 without D)
    Gouge, // cutter compensation: the tool cannot follow an inside corner or arc (smaller than
           // its radius) without cutting into the contour
};

// The warning a check reports, and the check a warning comes from (none for the interpreter's
// own warnings).
constexpr WarningCode CheckWarning(machine::CheckKind kind) {
    return static_cast<WarningCode>(static_cast<int>(WarningCode::CheckUnknownCode) +
                                    static_cast<int>(kind));
}
constexpr std::optional<machine::CheckKind> CheckOf(WarningCode code) {
    const int k = static_cast<int>(code) - static_cast<int>(WarningCode::CheckUnknownCode);
    if (k < 0 || k >= static_cast<int>(machine::kCheckKinds))
        return std::nullopt;
    return static_cast<machine::CheckKind>(k);
}
// A beyond-travel warning's detail and back.
constexpr std::int32_t TravelDetail(int axis, double mm) {
    const double um = mm * 1000.0 + 0.5;
    const std::int32_t capped = um > 5e8 ? 500'000'000 : static_cast<std::int32_t>(um);
    return axis + 4 * capped;
}
constexpr int TravelAxis(std::int32_t detail) {
    return detail & 3;
}
constexpr double TravelAmount(std::int32_t detail) {
    return (detail >> 2) / 1000.0;
}

struct Warning {
    std::uint32_t line = 0; // 0-based
    WarningCode code = WarningCode::UnsupportedWord;
    std::int32_t detail = 0;
    friend bool operator==(const Warning&, const Warning&) = default;
};

constexpr std::string_view WarningText(WarningCode code) {
    switch (code) {
    case WarningCode::UnsupportedWord:
        return "unsupported word";
    case WarningCode::UnsupportedCode:
        return "unsupported code";
    case WarningCode::ArcRadiusMismatch:
        return "arc end point is not on its circle";
    case WarningCode::ArcUndefined:
        return "arc has no centre that fits";
    case WarningCode::UnknownStart:
        return "move without a known start";
    case WarningCode::TooManyBlocks:
        return "stopped after too many blocks (endless loop?)";
    case WarningCode::BadExpression:
        return "expression not understood";
    case WarningCode::UnknownLabel:
        return "label or program not found";
    case WarningCode::CallTooDeep:
        return "calls nested too deep";
    case WarningCode::FlowMismatch:
        return "loop or branch end without its start";
    case WarningCode::CycleIncomplete:
        return "canned cycle without its Z or R";
    case WarningCode::MachineSetting:
        return "drawn with an assumed machine setting";
    case WarningCode::NoMotionMode:
        return "axis words without a motion mode";
    case WarningCode::UnsupportedCycle:
        return "unsupported cycle";
    case WarningCode::CheckUnknownCode:
        return "code this control does not know";
    case WarningCode::CheckNoDecimalPoint:
        return "number without a decimal point";
    case WarningCode::CheckNoFeed:
        return "cutting without a feed";
    case WarningCode::CheckSpindleStopped:
        return "cutting with the spindle stopped";
    case WarningCode::CheckNoTool:
        return "cutting with no tool called";
    case WarningCode::CheckToolChangeWithoutT:
        return "tool change without T";
    case WarningCode::CheckCompensationWithoutD:
        return "cutter compensation without D";
    case WarningCode::CheckLengthOffsetMismatch:
        return "length offset without H or H not the tool";
    case WarningCode::CheckRapidBelowSafeZ:
        return "rapid in X/Y below the safe Z";
    case WarningCode::CheckBeyondTravel:
        return "move beyond the travel limits";
    case WarningCode::CheckFlowNotClosed:
        return "loop or branch not closed";
    case WarningCode::CheckNoProgramEnd:
        return "no program end";
    case WarningCode::CheckModalLeftOn:
        return "incremental or compensation still on at the end";
    case WarningCode::CheckDuplicateTarget:
        return "jump target's block number appears twice";
    case WarningCode::UnknownRadius:
        return "cutter radius not known: drawn as programmed";
    case WarningCode::Gouge:
        return "the tool cannot follow the contour here without gouging";
    }
    return "warning";
}

} // namespace vardel::toolpath
