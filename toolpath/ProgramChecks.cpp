#include "toolpath/ProgramChecks.h"

#include "toolpath/Motion.h"
#include "toolpath/ProgramReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace vardel::toolpath {

using machine::CheckKind;
using machine::Control;

namespace {
constexpr std::array<std::string_view, machine::kCheckKinds> kNames = {
    "unknown-code", "decimal-point", "no-feed",
    "spindle",      "no-tool",       "m6-without-t",
    "no-d",         "length-offset", "rapid-below-safe-z",
    "travel",       "flow",          "program-end",
    "modal",        "duplicate-n"};
constexpr std::uint16_t kAll = (1u << machine::kCheckKinds) - 1;
constexpr std::string_view kMarker = "VARDEL-IGNORE";
constexpr std::string_view kLengths = "XYZUVWIJKR"; // P and Q: counts, times, increments
constexpr std::uint32_t LettersMask(std::string_view letters) {
    std::uint32_t mask = 0;
    for (char c : letters)
        mask |= 1u << (c - 'A');
    return mask;
}
constexpr std::uint32_t kLengthLetters = LettersMask(kLengths);

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
std::uint16_t Bit(CheckKind k) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(k));
}
// Where a case-blind `kMarker` starts in `text` (npos when it does not).
std::size_t FindMarker(std::string_view text) {
    for (std::size_t at = text.find_first_of("Vv"); at != std::string_view::npos;
         at = text.find_first_of("Vv", at + 1)) {
        if (text.size() - at < kMarker.size())
            return std::string_view::npos;
        bool same = true;
        for (std::size_t i = 0; i < kMarker.size() && same; ++i)
            same = Upper(text[at + i]) == kMarker[i];
        if (same)
            return at;
    }
    return std::string_view::npos;
}
const double* OriginOf(const MachineState& st) {
    for (const auto& o : st.origins)
        if (o.frame == st.frame)
            return o.origin;
    return nullptr;
}
} // namespace

ProgramChecks::ProgramChecks(const machine::MachineProfile& profile, Motion& motion)
    : m_profile(profile), m_motion(motion) {
    Configure();
}

void ProgramChecks::Configure() {
    const machine::MachineProfile& profile = m_profile;
    m_active = false;
    m_gKnown.clear();
    m_mKnown.clear();
    for (std::size_t k = 0; k < machine::kCheckKinds; ++k)
        m_active = m_active || profile.checks[k] != machine::Severity::Off;
    // The codes as sets a block's codes are looked up in (codes x 10 stay below 100,000).
    auto set = [](const std::vector<int>& codes, std::vector<bool>& known) {
        for (int c : codes)
            if (c >= 0 && c < 100'000) {
                known.resize(std::max<std::size_t>(known.size(), static_cast<std::size_t>(c) + 1));
                known[static_cast<std::size_t>(c)] = true;
            }
    };
    if (Enabled(CheckKind::UnknownCode)) {
        set(profile.gCodes, m_gKnown);
        set(profile.mCodes, m_mKnown);
    }
}

std::string_view ProgramChecks::CheckName(CheckKind kind) {
    return kNames[static_cast<std::size_t>(kind)];
}

std::optional<CheckKind> ProgramChecks::CheckNamed(std::string_view name) {
    for (std::size_t k = 0; k < kNames.size(); ++k) {
        if (kNames[k].size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == kNames[k][i];
        if (same)
            return static_cast<CheckKind>(k);
    }
    return std::nullopt;
}

std::uint16_t ProgramChecks::IgnoreMask(std::string_view text) {
    // Only inside a comment: "(...)" or after ';'.
    const std::size_t comment = text.find_first_of("(;");
    if (comment == std::string_view::npos)
        return 0;
    const std::size_t at = FindMarker(text.substr(comment));
    if (at == std::string_view::npos)
        return 0;
    std::size_t p = comment + at + kMarker.size();
    std::uint16_t mask = 0;
    while (p < text.size() && text[p] != ')') {
        if (text[p] == ' ' || text[p] == ',' || text[p] == '\t' || text[p] == ':') {
            ++p;
            continue;
        }
        const std::size_t start = p;
        while (p < text.size() && text[p] != ' ' && text[p] != ',' && text[p] != '\t' &&
               text[p] != ')')
            ++p;
        if (auto k = CheckNamed(text.substr(start, p - start)))
            mask |= Bit(*k);
    }
    return mask ? mask : kAll;
}

void ProgramChecks::Report(const MachineState& st, CheckKind kind, std::uint32_t line,
                           std::int32_t detail) {
    if (!Enabled(kind))
        return;
    for (const auto& i : st.checks.ignored)
        if (i.line == line && (i.mask & Bit(kind)))
            return;
    m_motion.Warn(line, CheckWarning(kind), detail);
}

void ProgramChecks::Line(MachineState& st, std::string_view text, std::uint32_t line) {
    if (m_profile.control == Control::Sinumerik) {
        // RET ends a subprogram as M17 does.
        const std::size_t p = ProgramReader::BlockStart(text);
        if (text.size() - p >= 3 && Upper(text[p]) == 'R' && Upper(text[p + 1]) == 'E' &&
            Upper(text[p + 2]) == 'T' &&
            (text.size() == p + 3 || !std::isalnum(static_cast<unsigned char>(text[p + 3]))))
            st.checks.programEnd = true;
    }
    if (text.find('(') != std::string_view::npos || text.find(';') != std::string_view::npos) {
        if (const std::uint16_t mask = IgnoreMask(text)) {
            auto& ignored = st.checks.ignored;
            const bool known = std::any_of(ignored.begin(), ignored.end(),
                                           [line](const auto& i) { return i.line == line; });
            if (!known && ignored.size() < CheckState::kMaxIgnored)
                ignored.push_back({line, mask});
        }
    }
}

void ProgramChecks::DecimalPoints(const MachineState& st, const toolpath::Block& b,
                                  std::uint32_t line) {
    for (char letter : kLengths)
        if (b.noPoint >> (letter - 'A') & 1)
            Report(st, CheckKind::NoDecimalPoint, line, letter);
}

bool ProgramChecks::Known(const std::vector<bool>& known, int code) {
    return code >= 0 && static_cast<std::size_t>(code) < known.size() &&
           known[static_cast<std::size_t>(code)];
}

void ProgramChecks::Codes(const toolpath::Block& b, std::uint32_t line, const MachineState& st) {
    if (!m_gKnown.empty())
        for (int i = 0; i < b.gCount; ++i)
            if (!Known(m_gKnown, b.g[i]))
                Report(st, CheckKind::UnknownCode, line, b.g[i]);
    if (!m_mKnown.empty())
        for (int i = 0; i < b.mCount; ++i)
            if (!Known(m_mKnown, b.m[i]))
                Report(st, CheckKind::UnknownCode, line, -b.m[i] - 1);
}

void ProgramChecks::Compensation(MachineState& st, const toolpath::Block& b, std::uint32_t line) {
    CheckState& c = st.checks;
    const Control control = m_profile.control;
    // Controls that take the loaded tool's values when D or H is left out.
    const bool toolDefaults =
        control == Control::LinuxCnc || control == Control::Grbl || control == Control::Sinumerik;
    if (b.Has('D'))
        c.dGiven = true;
    for (int i = 0; i < b.gCount; ++i) {
        const int g = b.g[i];
        if (g == 400) {
            c.compensation = false;
        } else if (g == 410 || g == 420) {
            if (b.Has('D') && WholeNumber(b.Get('D')) == 0)
                Report(st, CheckKind::CompensationWithoutD, line, 1);
            else if (!b.Has('D') && !c.dGiven && !toolDefaults)
                Report(st, CheckKind::CompensationWithoutD, line, 0);
            if (!c.compensation)
                c.compensationLine = line;
            c.compensation = true;
            c.compensationCode = g;
        } else if (g == 430 || g == 440) {
            const std::int32_t tool = st.tool != 0 ? st.tool : st.nextTool;
            c.lengthOffset = true;
            if (b.Has('H')) {
                c.lengthH = static_cast<std::int32_t>(WholeNumber(b.Get('H')));
                if (tool != 0 && c.lengthH != tool)
                    Report(st, CheckKind::LengthOffsetMismatch, line, c.lengthH);
            } else {
                c.lengthH = tool;
                if (!toolDefaults)
                    Report(st, CheckKind::LengthOffsetMismatch, line, 0);
            }
        } else if (g == 490) {
            c.lengthOffset = false;
        }
    }
}

void ProgramChecks::Block(MachineState& st, const toolpath::Block& b, std::uint32_t line,
                          bool macroCall) {
    CheckState& c = st.checks;
    Codes(b, line, st);
    if (macroCall)
        return; // G65's letters are its arguments
    if ((b.noPoint & kLengthLetters) && m_profile.needsDecimalPoint)
        DecimalPoints(st, b, line);
    if (b.Has('F')) {
        c.feedSeen = true;
        // A parameter's F may be the machine's own (a HAL pin): only a written 0 is F0.
        c.feedZero = b.Get('F') == 0 && (b.literal >> ('F' - 'A') & 1);
        c.feedWarned = false;
    }
    if (st.spindle != Spindle::Stopped)
        c.spindleWarned = false;
    const bool change = b.HasM(60);
    if (change && !b.Has('T') && !c.tSinceChange)
        Report(st, CheckKind::ToolChangeWithoutT, line);
    if (b.Has('T') || b.HasM(610)) {
        c.toolCalled = true;
        c.tSinceChange = !change;
    } else if (change) {
        c.tSinceChange = false;
    }
    if (!st.lathe)
        Compensation(st, b, line);
    if (st.incremental && !c.incremental)
        c.incrementalLine = line;
    c.incremental = st.incremental;
    for (int i = 0; i < b.mCount; ++i)
        if (b.m[i] == 20 || b.m[i] == 300 ||
            (b.m[i] == 170 && m_profile.control == Control::Sinumerik))
            c.programEnd = true;
}

void ProgramChecks::Move(MachineState& st, MoveKind kind, const double end[3], std::uint32_t line,
                         std::uint8_t frame, bool ownRapids) {
    CheckState& c = st.checks;
    for (int i = 0; i < 3; ++i) {
        if (end[i] == st.pos[i])
            continue;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if (frame == ToolPath::kMachineFrame && !FrameOrigin(st))
            c.machineAxes |= bit;
        else if (frame != ToolPath::kMachineFrame)
            c.machineAxes &= static_cast<std::uint8_t>(~bit);
    }
    // Plain language's F, M3 and TOOL CALL are read by its own parser, not seen here. A probing
    // move (G38.2 .. G38.5) is fed but cuts nothing: the probe needs no spindle turning and is
    // often in the spindle without a T of the program's.
    const bool probing = st.motion >= 382 && st.motion <= 385;
    if (IsCutting(kind) && !st.plainLanguage) {
        if ((!c.feedSeen || c.feedZero) && !c.feedWarned && st.feedMode != FeedMode::InverseTime) {
            c.feedWarned = true;
            Report(st, CheckKind::NoFeed, line, c.feedSeen ? 1 : 0);
        }
        if (st.spindle == Spindle::Stopped && m_profile.HasSpindle() && !probing &&
            !c.spindleWarned) {
            c.spindleWarned = true;
            Report(st, CheckKind::SpindleStopped, line);
        }
        if (!c.toolCalled && st.tool == 0 && !probing && !c.toolWarned) {
            c.toolWarned = true;
            Report(st, CheckKind::NoTool, line);
        }
    }
    if (kind == MoveKind::Rapid && !ownRapids && !st.lathe && m_profile.safeZKnown && st.known[0] &&
        st.known[1] && st.known[2] && !(c.machineAxes & 4) &&
        (std::abs(end[0] - st.pos[0]) > 1e-9 || std::abs(end[1] - st.pos[1]) > 1e-9) &&
        std::min(st.pos[2], end[2]) < m_profile.safeZ - 1e-9)
        Report(st, CheckKind::RapidBelowSafeZ, line);
    if (kind != MoveKind::Dwell && Enabled(CheckKind::BeyondTravel))
        Travel(st, end, line);
}

const double* ProgramChecks::FrameOrigin(const MachineState& st) const {
    if (const double* origin = OriginOf(st))
        return origin;
    if (st.frame < m_profile.workOffsets.size() && m_profile.workOffsets[st.frame].known)
        return m_profile.workOffsets[st.frame].origin;
    return nullptr;
}

void ProgramChecks::Travel(const MachineState& st, const double end[3], std::uint32_t line) {
    // The frame's zero in machine coordinates: G10's value in the program, else the profile's;
    // in a frame known to neither nothing can be said.
    const double* origin = OriginOf(st);
    if (!origin && st.frame < m_profile.workOffsets.size() && m_profile.workOffsets[st.frame].known)
        origin = m_profile.workOffsets[st.frame].origin;
    if (!origin)
        return;
    for (int i = 0; i < 3; ++i) {
        const machine::Axis& axis = m_profile.axes[static_cast<std::size_t>(i)];
        // An axis the move does not move was checked by the move that took it there.
        if (!axis.TravelKnown() || (end[i] == st.pos[i] && st.known[i]))
            continue;
        if (!st.known[i] && end[i] == st.pos[i])
            continue; // not named yet: its position is not known
        double machine = end[i] + origin[i] + st.g92[i];
        if (i == 2 && st.checks.lengthOffset) {
            // The spindle sits the tool's length above its tip: unknown length, no check.
            const auto& tools = m_profile.tools;
            const auto it = std::find_if(tools.begin(), tools.end(), [&](const auto& t) {
                return t.number == st.checks.lengthH;
            });
            if (it == tools.end())
                continue;
            machine += it->length;
        }
        const double beyond = machine > axis.max   ? machine - axis.max
                              : machine < axis.min ? axis.min - machine
                                                   : 0.0;
        if (beyond > 1e-6)
            Report(st, CheckKind::BeyondTravel, line, TravelDetail(i, beyond));
    }
}

void ProgramChecks::DuplicateTarget(const MachineState& st, std::int64_t number,
                                    std::uint32_t line) {
    Report(st, CheckKind::DuplicateTarget, line,
           static_cast<std::int32_t>(std::clamp<std::int64_t>(number, 0, INT32_MAX)));
}

void ProgramChecks::End(MachineState& st, bool anyMove) {
    CheckState& c = st.checks;
    if (c.endChecked || !st.begun)
        return;
    c.endChecked = true;
    // A program that ends inside a branch (M2 in an if) may well have closed it after.
    for (const LoopFrame& l : c.programEnd ? std::vector<LoopFrame>{} : st.loops) {
        // A do or repeat keeps the line after its opening.
        const bool after = l.kind == LoopFrame::Kind::Do || l.kind == LoopFrame::Kind::Repeat;
        Report(st, CheckKind::FlowNotClosed, after && l.line > 0 ? l.line - 1 : l.line);
    }
    // A file that moves nothing (its subroutines' definitions, settings) is called, not run.
    if (!c.programEnd && anyMove)
        Report(st, CheckKind::NoProgramEnd, st.highestLine);
    if (st.incremental)
        Report(st, CheckKind::ModalLeftOn, c.incrementalLine, 910);
    if (c.compensation)
        Report(st, CheckKind::ModalLeftOn, c.compensationLine, c.compensationCode);
}

} // namespace vardel::toolpath
