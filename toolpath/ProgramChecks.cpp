#include "toolpath/ProgramChecks.h"

#include "toolpath/Motion.h"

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

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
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
    for (std::size_t k = 0; k < machine::kCheckKinds; ++k)
        m_active = m_active || profile.checks[k] != machine::Severity::Off;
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
    if (text.find_first_of("(;") != std::string_view::npos) {
        if (const std::uint16_t mask = IgnoreMask(text)) {
            auto& ignored = st.checks.ignored;
            const bool known = std::any_of(ignored.begin(), ignored.end(),
                                           [line](const auto& i) { return i.line == line; });
            if (!known && ignored.size() < CheckState::kMaxIgnored)
                ignored.push_back({line, mask});
        }
    }
}

void ProgramChecks::Numbers(const MachineState& st, std::string_view text, std::uint32_t line) {
    if (m_profile.needsDecimalPoint && Enabled(CheckKind::NoDecimalPoint))
        DecimalPoints(st, text, line);
}

void ProgramChecks::DecimalPoints(const MachineState& st, std::string_view text,
                                  std::uint32_t line) {
    // The length words; P and Q are counts, times or (in a lathe's G76) increments by design.
    static constexpr std::string_view kLengths = "XYZUVWIJKR";
    const std::size_t n = text.size();
    for (std::size_t p = 0; p < n; ++p) {
        const char c = text[p];
        if (c == '(') {
            while (p < n && text[p] != ')')
                ++p;
            continue;
        }
        if (c == ';')
            return;
        if (c == '[') { // an expression's operands are the expression's
            int depth = 0;
            for (; p < n; ++p) {
                depth += text[p] == '[' ? 1 : text[p] == ']' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            continue;
        }
        const char u = Upper(c);
        if (kLengths.find(u) == std::string_view::npos || (p > 0 && IsLetter(text[p - 1])))
            continue;
        std::size_t q = p + 1;
        if (q < n && (text[q] == '-' || text[q] == '+'))
            ++q;
        if (q >= n || !IsDigit(text[q]))
            continue; // "X.5", "X#1", "X[...]", "X=R1": not a bare number
        bool zero = true;
        std::size_t e = q;
        for (; e < n && IsDigit(text[e]); ++e)
            zero = zero && text[e] == '0';
        const bool point = e < n && text[e] == '.';
        const bool parameter = u == 'R' && e < n && text[e] == '='; // Sinumerik's R1=
        if (!point && !zero && !parameter)
            Report(st, CheckKind::NoDecimalPoint, line, u);
        p = e;
    }
}

void ProgramChecks::Codes(const toolpath::Block& b, std::uint32_t line, const MachineState& st) {
    if (!m_profile.gCodes.empty())
        for (int i = 0; i < b.gCount; ++i)
            if (!std::binary_search(m_profile.gCodes.begin(), m_profile.gCodes.end(), b.g[i]))
                Report(st, CheckKind::UnknownCode, line, b.g[i]);
    if (!m_profile.mCodes.empty())
        for (int i = 0; i < b.mCount; ++i)
            if (!std::binary_search(m_profile.mCodes.begin(), m_profile.mCodes.end(), b.m[i]))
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
    if (b.Has('F')) {
        c.feedSeen = true;
        c.feedZero = b.Get('F') == 0;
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
        if (b.m[i] == 20 || b.m[i] == 300)
            c.programEnd = true;
}

void ProgramChecks::Move(MachineState& st, MoveKind kind, const double end[3], std::uint32_t line,
                         bool inCycle) {
    CheckState& c = st.checks;
    if (IsCutting(kind)) {
        if ((!c.feedSeen || c.feedZero) && !c.feedWarned && st.feedMode != FeedMode::InverseTime) {
            c.feedWarned = true;
            Report(st, CheckKind::NoFeed, line, c.feedSeen ? 1 : 0);
        }
        if (st.spindle == Spindle::Stopped && m_profile.HasSpindle() && !c.spindleWarned) {
            c.spindleWarned = true;
            Report(st, CheckKind::SpindleStopped, line);
        }
        if (!c.toolCalled && st.tool == 0 && !c.toolWarned) {
            c.toolWarned = true;
            Report(st, CheckKind::NoTool, line);
        }
    }
    if (kind == MoveKind::Rapid && !inCycle && !st.lathe && m_profile.safeZKnown && st.known[0] &&
        st.known[1] && st.known[2] &&
        (std::abs(end[0] - st.pos[0]) > 1e-9 || std::abs(end[1] - st.pos[1]) > 1e-9) &&
        std::min(st.pos[2], end[2]) < m_profile.safeZ - 1e-9)
        Report(st, CheckKind::RapidBelowSafeZ, line);
    if (kind != MoveKind::Dwell && Enabled(CheckKind::BeyondTravel))
        Travel(st, end, line);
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

void ProgramChecks::End(MachineState& st) {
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
    if (!c.programEnd)
        Report(st, CheckKind::NoProgramEnd, st.highestLine);
    if (st.incremental)
        Report(st, CheckKind::ModalLeftOn, c.incrementalLine, 910);
    if (c.compensation)
        Report(st, CheckKind::ModalLeftOn, c.compensationLine, c.compensationCode);
}

} // namespace vardel::toolpath
