// What the interpreter tells about a program it could not follow exactly, each with its line: a
// kind and its argument (`detail`, as each kind says). The host words them in its own language
// (app/WarningMessages.cpp maps each kind to its text); WarningText is the English name, for
// tests and logs.
#pragma once

#include <cstdint>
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
    UnknownRadius,     // G41/G42 with no radius known for its D (or tool): drawn as programmed;
                       // detail: the D number (0: G41.1/G42.1 without D)
    Gouge, // cutter compensation: the tool cannot follow an inside corner or arc (smaller than
           // its radius) without cutting into the contour
};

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
    case WarningCode::UnknownRadius:
        return "cutter radius not known: drawn as programmed";
    case WarningCode::Gouge:
        return "the tool cannot follow the contour here without gouging";
    }
    return "warning";
}

} // namespace vardel::toolpath
