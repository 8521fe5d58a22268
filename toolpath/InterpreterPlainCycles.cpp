// The interpreter's plain-language drilling: CYCL DEF 200, 203 and 205 (their Q parameters read
// at the call), PATTERN DEF, and the calls: CYCL CALL and M99 drill where the tool is, CYCL CALL
// PAT at each point of the pattern. Levels are worked out in program coordinates and go through
// the datum shift and rotation as the plain language's moves do.
#include "toolpath/InterpreterCore.h"

#include <algorithm>

namespace vardel::toolpath {

void InterpreterCore::DrillingDefined(const HeidenhainBlock& h) {
    m_st.hhCycle = h.cycle;
    for (const auto& [number, value] : h.cycleParameters)
        m_st.vars.SetNamed(HeidenhainParser::ParameterName(number), value);
}

void InterpreterCore::ToolDefined(const HeidenhainBlock& h) {
    if (!h.hasRadius)
        return;
    const float diameter = static_cast<float>(2 * h.radius * m_st.unit);
    for (ToolDiameter& t : m_st.toolDiameters)
        if (t.tool == h.tool) {
            t.diameter = diameter;
            return;
        }
    m_st.toolDiameters.push_back({h.tool, diameter});
}

void InterpreterCore::PatternDefined(const HeidenhainBlock& h) {
    if (h.patternStart)
        m_st.hhPattern.clear();
    for (const PatternShape& shape : h.pattern)
        if (m_st.hhPattern.size() < HeidenhainCycles::kMaxPatternShapes)
            m_st.hhPattern.push_back(shape);
}

void InterpreterCore::PatternPoints() {
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    m_patternPoints.clear();
    for (const PatternShape& shape : m_st.hhPattern)
        HeidenhainCycles::Expand(shape, m_patternPoints);
    // A POS element's axes not written stay where the point before left them (the tool's
    // position for the first); IX IY IZ count from there.
    double before[3] = {0, 0, 0};
    double program[3];
    m_st.local.ToProgram(m_st.pos, program);
    before[0] = program[a] / m_st.unit;
    before[1] = program[b] / m_st.unit;
    for (PatternPoint& p : m_patternPoints) {
        for (int i = 0; i < 3; ++i) {
            if (!(p.given >> i & 1))
                p.v[i] = i == 2 ? 0.0 : before[i];
            else if (p.incremental >> i & 1)
                p.v[i] += before[i];
        }
        p.given = 7;
        p.incremental = 0;
        std::copy(p.v, p.v + 3, before);
    }
}

void InterpreterCore::ProgramMove(MoveKind kind, unsigned axes, const double program[3],
                                  std::uint32_t line) {
    Target t;
    std::copy(program, program + 3, t.v);
    t.given = axes;
    t = ToWork(t, 0);
    bool still = true;
    for (int i = 0; i < 3; ++i)
        if (t.given >> i & 1)
            still = still && m_st.known[i] && m_st.pos[i] == t.v[i];
    if (!still)
        m_motion.Linear(m_st, kind, t, line, m_st.frame);
}

std::size_t InterpreterCore::DrillBudget() const {
    const std::uint64_t used = m_st.blocks + m_st.extraMoves, limit = BlockLimit();
    return used >= limit
               ? 0
               : static_cast<std::size_t>(std::min<std::uint64_t>(limit - used + 1, 1'000'000));
}

void InterpreterCore::DrillSteps(std::size_t bottom, double base, double direction,
                                 std::uint32_t line) {
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    double program[3];
    m_st.local.ToProgram(m_st.pos, program);
    const std::size_t before = m_path.Size();
    for (std::size_t k = 0; k < m_drillSteps.size(); ++k) {
        const DrillStep& step = m_drillSteps[k];
        if (step.kind == MoveKind::Dwell) {
            m_motion.Dwell(m_st, line, -1); // its time (Q210, Q211) is not read
            continue;
        }
        program[n] = base + direction * step.depth;
        ProgramMove(step.kind, 1u << n, program, line);
        if (k == bottom)
            m_motion.AddHole(m_st);
    }
    // A hole's moves count towards the block limit, as a G-code cycle's do.
    m_st.extraMoves += m_path.Size() - before;
}

void InterpreterCore::PlainHole(const HeidenhainCycles::Drilling& d, double surfaceOffset,
                                std::uint32_t line) {
    const std::size_t budget = DrillBudget();
    if (budget == 0)
        return;
    std::size_t bottom = 0;
    HeidenhainCycles::Plan(d, budget, m_drillSteps, bottom);
    DrillSteps(bottom, d.surface + surfaceOffset, d.direction, line);
}

void InterpreterCore::PlainCycleCall(const HeidenhainBlock& h, std::uint32_t line) {
    if (m_st.hhCycle <= 0) {
        // A cycle not followed was warned about where it was defined.
        if (m_st.hhCycle == 0)
            m_motion.Warn(line, WarningCode::CycleIncomplete);
        return;
    }
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    if (!m_st.known[n] || !m_st.known[a] || !m_st.known[b]) {
        m_motion.Warn(line, WarningCode::UnknownStart);
        return;
    }
    const HeidenhainCycles::Drilling d = HeidenhainCycles::Read(m_st.hhCycle, m_st.vars, m_st.unit);
    if (!h.patternCall) {
        PlainHole(d, 0, line);
        return;
    }
    PatternPoints();
    if (m_patternPoints.empty()) {
        m_motion.Warn(line, WarningCode::CycleIncomplete);
        return;
    }
    // Between the points the tool goes at the higher of where it was at the call and the 2nd
    // set-up clearance above each point's surface.
    double program[3];
    m_st.local.ToProgram(m_st.pos, program);
    const double called = program[n];
    auto higher = [&](double p, double q) {
        return d.direction < 0 ? std::max(p, q) : std::min(p, q);
    };
    for (const PatternPoint& p : m_patternPoints) {
        if (m_st.blocks + m_st.extraMoves >= BlockLimit())
            break;
        const double offset = p.v[2] * m_st.unit;
        const double safe = higher(called, d.surface + offset - d.direction * d.secondClearance);
        m_st.local.ToProgram(m_st.pos, program);
        if (higher(program[n], safe) != program[n]) { // up first: never sideways below it
            program[n] = safe;
            ProgramMove(MoveKind::Rapid, 1u << n, program, line);
        }
        program[a] = p.v[0] * m_st.unit;
        program[b] = p.v[1] * m_st.unit;
        ProgramMove(MoveKind::Rapid, 1u << a | 1u << b, program, line);
        PlainHole(d, offset, line);
        m_st.local.ToProgram(m_st.pos, program);
        if (higher(program[n], safe) != program[n]) {
            program[n] = safe;
            ProgramMove(MoveKind::Rapid, 1u << n, program, line);
        }
    }
}

} // namespace vardel::toolpath
