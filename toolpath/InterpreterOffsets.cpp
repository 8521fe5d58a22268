// The interpreter's work offsets and shifts: G10 L2/L20, G92's shift and its cancels, G28.1 and
// G30.1. Kept apart from the blocks' meaning in InterpreterCore.cpp for its length.
//
// Positions in the path are in the active frame: machine coordinates less the frame's zero
// (taken as the machine's own until G10 sets one) less G92's shift. When the profile knows the
// work offsets, the path is drawn in G54's frame instead (MachineState::drawShift).
#include "toolpath/InterpreterCore.h"

#include <algorithm>
#include <cmath>

namespace vardel::toolpath {

namespace {
const double* OriginOf(const std::vector<MachineState::FrameOrigin>& origins, std::uint8_t frame) {
    for (const auto& o : origins)
        if (o.frame == frame)
            return o.origin;
    return nullptr;
}
} // namespace

double InterpreterCore::MachineOffset(int i) const {
    const double* origin = m_st.origins.empty() ? nullptr : OriginOf(m_st.origins, m_st.frame);
    return (origin ? origin[i] : 0.0) + m_st.g92[i];
}

void InterpreterCore::ShiftPosition(const double delta[3], std::uint32_t line) {
    Target t;
    for (int i = 0; i < 3; ++i) {
        if (delta[i] != 0 && m_st.known[i]) {
            t.v[i] = m_st.pos[i] + delta[i];
            t.given |= 1u << i;
        }
    }
    if (t.given)
        m_motion.SetPosition(m_st, t, line);
}

void InterpreterCore::Offsets(const Block& b, std::uint32_t line) {
    const int l = static_cast<int>(WholeNumber(b.Get('L')));
    if ((l == 1 || l == 10 || l == 11 || l == 12) && b.Has('P') && b.Has('R')) {
        // A tool table entry: its radius, for the holes' marks and cutter compensation (Fanuc's
        // L12 is the D row's).
        const auto tool = static_cast<std::int32_t>(WholeNumber(b.Get('P')));
        const auto diameter = static_cast<float>(2 * std::fabs(b.Get('R')) * m_st.unit);
        auto& table = m_st.toolDiameters;
        auto it = std::find_if(table.begin(), table.end(),
                               [tool](const ToolDiameter& t) { return t.tool == tool; });
        if (it != table.end())
            it->diameter = diameter;
        else
            table.push_back({tool, diameter});
        return;
    }
    if (l != 2 && l != 20) // other tables, of no effect on the path
        return;
    const bool linuxCnc = m_st.vars.Rules() == ParameterRules::LinuxCnc;
    const auto p = WholeNumber(b.Get('P'));
    std::uint8_t frame;
    if (l == 20 && !linuxCnc) { // Fanuc's G10 L20 Pn: the additional offset G54.1 Pn
        if (p < 1 || p > 246)
            return;
        frame = static_cast<std::uint8_t>(10 + p - 1);
    } else if (p == 0) {
        if (!linuxCnc)
            return; // Fanuc's P0: the external offset, under every frame; not followed
        frame = m_st.frame;
    } else if (p >= 1 && p <= 6) {
        frame = static_cast<std::uint8_t>(p - 1);
    } else if (p >= 7 && p <= 9) {
        frame = static_cast<std::uint8_t>(7 + p - 7);
    } else {
        return;
    }
    auto old = std::find_if(m_st.origins.begin(), m_st.origins.end(),
                            [frame](const auto& o) { return o.frame == frame; });
    MachineState::FrameOrigin set{frame, {0, 0, 0}};
    if (old != m_st.origins.end())
        set = *old;
    double delta[3] = {0, 0, 0};
    static constexpr char kAxes[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) {
        if (!b.Has(kAxes[i]))
            continue;
        const double v = b.Get(kAxes[i]) * m_st.unit / (i == 0 && m_st.diameter ? 2.0 : 1.0);
        // L20 (LinuxCNC): the position is to read v in that frame.
        const double origin =
            l == 20 && linuxCnc ? m_st.pos[i] + MachineOffset(i) - m_st.g92[i] - v : v;
        if (frame == m_st.frame)
            delta[i] = set.origin[i] - origin;
        set.origin[i] = origin;
    }
    if (old != m_st.origins.end())
        *old = set;
    else
        m_st.origins.push_back(set);
    UpdateDrawShift();
    ShiftPosition(delta, line);
}

void InterpreterCore::FrameChanged(std::uint8_t from, std::uint32_t line) {
    const double* a = OriginOf(m_st.origins, from);
    const double* b = OriginOf(m_st.origins, m_st.frame);
    double delta[3];
    for (int i = 0; i < 3; ++i)
        delta[i] = (a ? a[i] : 0.0) - (b ? b[i] : 0.0);
    UpdateDrawShift(); // first: the position's new terms then show where the tool stands
    ShiftPosition(delta, line);
}

void InterpreterCore::TakeProfile() {
    const machine::MachineProfile& profile = m_options.profile;
    m_st.retractToR = profile.retract == machine::Retract::RLevel;
    if (!profile.WorkOffsetsKnown())
        return;
    m_st.drawInFirstFrame = true;
    for (std::size_t f = 0; f < profile.workOffsets.size(); ++f) {
        const machine::WorkOffset& w = profile.workOffsets[f];
        if (w.known)
            m_st.origins.push_back(
                {static_cast<std::uint8_t>(f), {w.origin[0], w.origin[1], w.origin[2]}});
    }
    UpdateDrawShift();
}

void InterpreterCore::UpdateDrawShift() {
    if (!m_st.drawInFirstFrame)
        return;
    const double* active = OriginOf(m_st.origins, m_st.frame);
    const double* first = OriginOf(m_st.origins, 0);
    for (int i = 0; i < 3; ++i)
        m_st.drawShift[i] = (active ? active[i] : 0.0) - (first ? first[i] : 0.0);
}

void InterpreterCore::ShiftCancel(int g, std::uint32_t line) {
    if (g == 923) { // G92.3: the shift G92.2 suspended comes back
        double delta[3];
        for (int i = 0; i < 3; ++i) {
            delta[i] = m_st.g92[i] - m_st.g92Saved[i];
            m_st.g92[i] = m_st.g92Saved[i];
        }
        ShiftPosition(delta, line);
        return;
    }
    const double delta[3] = {m_st.g92[0], m_st.g92[1], m_st.g92[2]};
    for (int i = 0; i < 3; ++i) {
        m_st.g92Saved[i] = g == 922 ? m_st.g92[i] : 0.0;
        m_st.g92[i] = 0;
    }
    ShiftPosition(delta, line);
}

void InterpreterCore::Reference(int which) {
    // The whole position is stored, in machine coordinates (axis words with G28.1 are not
    // needed).
    for (int i = 0; i < 3; ++i)
        m_st.reference[which][i] = m_st.pos[i] + MachineOffset(i);
}

} // namespace vardel::toolpath
