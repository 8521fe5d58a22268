// G40, G41, G42 and LinuxCNC's G41.1, G42.1: which side the tool keeps and how far.
#include "toolpath/InterpreterCore.h"

#include <algorithm>
#include <cmath>

namespace vardel::toolpath {

void InterpreterCore::Compensation(const Block& b, int g, std::uint32_t line) {
    if (m_st.turning.tracing)
        return; // a turning cycle's contour is taken as programmed
    CompensationState& c = m_st.comp;
    // A change of side or radius starts the contour afresh from where the tool is; G40's move
    // goes from the last offset point to its programmed end.
    m_compensation.Flush(c);
    if (!c.On()) // the path so far is the programmed one: the tool is at the position
        std::copy(m_st.pos, m_st.pos + 3, c.tool);
    c.side = CompensationSide::Off;
    c.radius = 0;
    c.code = g;
    if (g == 400)
        return;
    if (m_st.lathe) {
        // A lathe's nose radius compensation depends on the nose's direction as well: the
        // programmed contour is drawn.
        m_motion.Warn(line, WarningCode::UnsupportedCode, g);
        return;
    }
    c.side = g == 410 || g == 411 ? CompensationSide::Left : CompensationSide::Right;
    c.plane = m_st.plane;
    c.start = m_st.vars.Rules() == ParameterRules::LinuxCnc ? CompensationStart::Corner
                                                            : CompensationStart::Perpendicular;
    if (g == 411 || g == 421) { // D is the tool's diameter
        if (!b.Has('D')) {
            m_motion.Warn(line, WarningCode::UnknownRadius, 0);
            return;
        }
        c.radius = std::fabs(b.Get('D')) * m_st.unit / 2;
        return;
    }
    // D names the tool table's row; without one the row last named, or the tool in the spindle.
    if (b.Has('D'))
        c.d = static_cast<std::int32_t>(WholeNumber(b.Get('D')));
    const std::int32_t row = c.d >= 0 ? c.d : m_st.tool;
    if (row == 0)
        return; // D0: no offset
    for (const ToolDiameter& t : m_st.toolDiameters)
        if (t.tool == row) {
            c.radius = t.diameter / 2.0;
            return;
        }
    for (const machine::ToolEntry& t : m_options.profile.tools)
        if (t.number == row && t.diameter > 0) {
            c.radius = t.diameter / 2;
            return;
        }
    m_motion.Warn(line, WarningCode::UnknownRadius, row);
}

} // namespace vardel::toolpath
