// The program checks a machine profile asks for (machine::CheckKind), made during the
// interpreter's own run from a few hook points: each line's text (silencing markers, decimal
// points), each block once its modal codes are read, each move as Motion emits it, a jump to a
// block number, and the end of the run. What they find goes with the interpreter's warnings
// (WarningCode::Check...), so that it is kept and taken back with the checkpoints as they are.
// A check whose severity is Off costs nothing; with every check off no hook does any work.
//
// Silencing: a comment on a line holding VARDEL-IGNORE silences every check on that line;
// followed by names (separated by blanks or commas: "(VARDEL-IGNORE no-feed, travel)") only
// those. The names are CheckName's. A check reported at the end (a loop not closed, a mode left
// on) is silenced on the line it is reported at.
//
// No false alarms on purpose: a machine without a spindle is not told about one; under G43 the
// Z travel is checked only when the tool's length is in the profile; in a frame whose work
// offset is not known no travel is checked; canned cycles' rapids between holes (at the R
// level) are the cycle's and not checked against the safe Z; a lathe has no safe Z check; the
// feed, spindle and tool of plain-language (Heidenhain) blocks are not checked.
#pragma once

#include "machine/MachineProfile.h"
#include "toolpath/BlockParser.h"
#include "toolpath/MachineState.h"
#include "toolpath/path/ToolPath.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vardel::toolpath {

class Motion;

class ProgramChecks {
public:
    ProgramChecks(const machine::MachineProfile& profile, Motion& motion);
    // The profile changed (it is read by reference): which checks are on, the known codes.
    void Configure();

    // Whether any check is on: the interpreter calls no hook otherwise.
    bool Active() const { return m_active; }
    bool Enabled(machine::CheckKind kind) const {
        return m_profile.CheckSeverity(kind) != machine::Severity::Off;
    }

    // A line as read, before anything of it runs: its silencing markers.
    void Line(MachineState& st, std::string_view text, std::uint32_t line);
    // A block after its modal codes, T and M6: before its moves.
    void Block(MachineState& st, const toolpath::Block& b, std::uint32_t line, bool macroCall);
    // A move from st.pos to `end` (mm, the active frame).
    // `ownRapids`: a canned cycle's or reference return's moves.
    void Move(MachineState& st, MoveKind kind, const double end[3], std::uint32_t line,
              std::uint8_t frame, bool ownRapids);
    // A jump to block `number` found a second line with that number.
    void DuplicateTarget(const MachineState& st, std::int64_t number, std::uint32_t line);
    // The run reached its end (not the block limit). Loops still open count only when the
    // program ran off its last line.
    // `anyMove`: the run made a move (a file of subroutines alone needs no end of its own).
    void End(MachineState& st, bool anyMove);

    // The check's name in markers: "no-feed".
    static std::string_view CheckName(machine::CheckKind kind);
    static std::optional<machine::CheckKind> CheckNamed(std::string_view name);
    // The mask of checks a line's markers silence (bit per kind; 0: none).
    static std::uint16_t IgnoreMask(std::string_view text);

private:
    void Report(const MachineState& st, machine::CheckKind kind, std::uint32_t line,
                std::int32_t detail = 0);
    void Codes(const toolpath::Block& b, std::uint32_t line, const MachineState& st);
    void DecimalPoints(const MachineState& st, const toolpath::Block& b, std::uint32_t line);
    void Compensation(MachineState& st, const toolpath::Block& b, std::uint32_t line);
    void Travel(const MachineState& st, const double end[3], std::uint32_t line);
    // The frame's zero in machine coordinates (G10's, else the profile's); null: not known.
    const double* FrameOrigin(const MachineState& st) const;

    static bool Known(const std::vector<bool>& known, int code);

    const machine::MachineProfile& m_profile;
    std::vector<bool> m_gKnown, m_mKnown; // by code x 10; empty: every code is known
    Motion& m_motion;
    bool m_active = false;
};

} // namespace vardel::toolpath
