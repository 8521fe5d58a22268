// The interpreter's Heidenhain plain language: moves, corners, tangent arcs, labels and their
// calls and repeats, Q parameters, and the cycles that change coordinates (the drilling cycles
// are in InterpreterPlainCycles.cpp). Kept apart from the
// G-code blocks in InterpreterCore.cpp for its length.
#include "toolpath/InterpreterCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {
// The o-word id of a plain-language call and of a section repeat's loop frame.
const std::string kLabelCall = "LBL";
} // namespace

void InterpreterCore::Heidenhain(const HeidenhainBlock& h, LinePlace here) {
    using Kind = HeidenhainBlock::Kind;
    const std::uint32_t line = here.line;
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    if (h.badValue) {
        m_motion.Warn(line, WarningCode::BadExpression);
        return;
    }
    Target t;
    unsigned relative = 0;
    for (int i = 0; i < 3; ++i) {
        if (h.given >> i & 1) {
            t.v[i] = h.value[i] * m_st.unit;
            t.given |= 1u << i;
            relative |= h.incremental[i] ? 1u << i : 0u;
        }
    }
    if (!h.machine) // M91 names machine coordinates: no datum shift or rotation
        t = ToWork(t, relative);
    else
        for (int i = 0; i < 3; ++i)
            t.v[i] += relative >> i & 1 ? m_st.pos[i] : 0.0;
    switch (h.kind) {
    case Kind::Begin:
        m_st.unit = h.inches ? 25.4 : 1.0;
        m_st.plainLanguage = true;
        return;
    case Kind::End:
        m_st.ended = true;
        m_st.checks.programEnd = true;
        return;
    case Kind::Ignored:
        if (h.cycleCall)
            PlainCycleCall(h, line);
        m_st.ended = m_st.ended || h.programEnd;
        m_st.checks.programEnd = m_st.checks.programEnd || h.programEnd;
        return;
    case Kind::CycleCall:
        PlainCycleCall(h, line);
        return;
    case Kind::Pattern:
        PatternDefined(h);
        return;
    case Kind::ToolDef:
        ToolDefined(h);
        return;
    case Kind::Unsupported:
        m_motion.Warn(line, WarningCode::UnsupportedWord, h.word);
        return;
    case Kind::ToolCall:
        m_st.tool = m_st.nextTool = h.tool;
        m_st.plane = h.toolAxis == 2 ? Plane::XY : h.toolAxis == 1 ? Plane::ZX : Plane::YZ;
        m_rates.Note(m_path.Size(), m_st);
        return;
    case Kind::Centre: // CC: given axes, or where the tool is
        m_st.hhCentre[0] = t.given >> a & 1 ? t.v[a] : m_st.pos[a];
        m_st.hhCentre[1] = t.given >> b & 1 ? t.v[b] : m_st.pos[b];
        return;
    case Kind::Round:
    case Kind::Chamfer:
        m_st.hhCorner = h.radius * m_st.unit;
        m_st.hhCornerKind = h.kind == Kind::Round ? 1 : 2;
        m_st.hhCornerLine = line;
        if (!h.hasRadius || !(m_st.hhCorner > 0)) {
            m_st.hhCornerKind = 0;
            m_motion.Warn(line, WarningCode::BadExpression);
        }
        return;
    case Kind::Line:
        if (m_st.hhCornerKind && !h.rapid)
            Corner(t);
        m_st.hhCornerKind = 0;
        m_motion.Linear(m_st, h.rapid ? MoveKind::Rapid : MoveKind::Feed, t, line,
                        h.machine ? ToolPath::kMachineFrame : m_st.frame);
        break;
    case Kind::Arc:
    case Kind::RadiusArc: {
        double offsets[3] = {0, 0, 0};
        offsets[a] = m_st.hhCentre[0] - m_st.pos[a];
        offsets[b] = m_st.hhCentre[1] - m_st.pos[b];
        const bool absolute = m_st.arcAbsolute;
        m_st.arcAbsolute = false;
        m_motion.Arc(m_st, h.sense < 0, t, offsets, 1u << a | 1u << b, h.kind == Kind::RadiusArc,
                     h.radius * m_st.unit, line);
        m_st.arcAbsolute = absolute;
        break;
    }
    case Kind::TangentArc:
        TangentArc(t, line);
        break;
    case Kind::Label:
        // LBL 0 ends a subprogram; reached in sequence it (and any other label) does nothing.
        if (h.label == "0" && !m_st.calls.empty() && m_st.calls.back().oword == kLabelCall)
            Return(line);
        return;
    case Kind::CallLabel:
        CallLabel(h, here);
        return;
    case Kind::Jump:
        if (h.taken)
            JumpToLabel(h.label, line);
        return;
    case Kind::Parameter:
        m_st.vars.SetNamed(HeidenhainParser::ParameterName(h.parameter), h.radius);
        return;
    case Kind::Cycle:
        PlainCycle(h, line);
        return;
    }
    if (h.cycleCall) // M99: the cycle where the block left the tool
        PlainCycleCall(h, line);
    m_st.ended = m_st.ended || h.programEnd;
    m_st.checks.programEnd = m_st.checks.programEnd || h.programEnd;
}

void InterpreterCore::CallLabel(const HeidenhainBlock& h, LinePlace here) {
    LinePlace label;
    if (!m_reader.FindLabel(h.label, label)) {
        SearchedToTheEnd();
        m_motion.Warn(here.line, WarningCode::UnknownLabel);
        return;
    }
    const std::int64_t repeats = std::clamp<std::int64_t>(h.repeats, 0, 1'000'000);
    if (h.repeats > 0 && label.offset < here.offset) {
        // A section repeat: the lines from the label to this call run `repeats` more times.
        const bool again = !m_st.loops.empty() && m_st.loops.back().id == kLabelCall &&
                           m_st.loops.back().offset == here.offset;
        if (!again)
            m_st.loops.push_back({LoopFrame::Kind::Repeat, kLabelCall, here.offset, here.line,
                                  static_cast<double>(repeats)});
        LoopFrame& f = m_st.loops.back();
        if (f.remaining >= 1) {
            --f.remaining;
            JumpPast(label);
        } else {
            m_st.loops.pop_back();
        }
        return;
    }
    // A subprogram: from the label to LBL 0, then back after the call (REP: that many more).
    if (m_st.calls.size() >= kMaxCallDepth) {
        m_motion.Warn(here.line, WarningCode::CallTooDeep);
        return;
    }
    CallFrame f;
    f.returnOffset = m_st.offset;
    f.returnLine = m_st.line;
    f.repeatsLeft = static_cast<std::uint32_t>(repeats);
    f.oword = kLabelCall;
    JumpPast(label);
    f.bodyOffset = m_st.offset;
    f.bodyLine = m_st.line;
    m_st.calls.push_back(f);
}

void InterpreterCore::JumpToLabel(const std::string& name, std::uint32_t line) {
    LinePlace label;
    if (!m_reader.FindLabel(name, label)) {
        SearchedToTheEnd();
        m_motion.Warn(line, WarningCode::UnknownLabel);
        return;
    }
    // A jump forward past a section repeat's call leaves that repeat.
    while (!m_st.loops.empty() && m_st.loops.back().id == kLabelCall &&
           m_st.loops.back().offset < label.offset)
        m_st.loops.pop_back();
    JumpPast(label);
}

void InterpreterCore::PlainCycle(const HeidenhainBlock& h, std::uint32_t line) {
    switch (h.cycle) {
    case 7: { // datum shift: X+10 from the work zero, IX+10 from the shift in force
        if (h.cycleStep == 0)
            return;
        double shift[3];
        for (int i = 0; i < 3; ++i) {
            const double v = h.value[i] * m_st.unit;
            shift[i] = !(h.given >> i & 1) ? m_st.local.shift[i]
                       : h.incremental[i]  ? m_st.local.shift[i] + v
                                           : v;
        }
        m_st.local.SetShift(shift);
        return;
    }
    case 9: // dwell
        if (h.cycleStep == 1)
            m_motion.Dwell(m_st, line, -1); // its time is not read
        return;
    case 10: { // rotation about the (shifted) datum in the working plane
        if (h.cycleStep != 1 || !h.hasAngle)
            return;
        double degrees = h.angle;
        if (h.incrementalAngle && m_st.local.rotated)
            degrees += std::atan2(m_st.local.sine, m_st.local.cosine) * 180.0 / std::numbers::pi;
        m_st.local.SetRotation(m_st.plane, 0, 0, degrees);
        return;
    }
    default: // pockets, probing ...: the control works the path out; said once
        if (h.cycleStep != 0)
            return;
        if (HeidenhainCycles::IsDrilling(h.cycle)) {
            DrillingDefined(h);
            return;
        }
        m_st.hhCycle = -1; // a call of it draws nothing
        m_motion.Warn(line, WarningCode::UnsupportedCycle, h.cycle);
        return;
    }
}

void InterpreterCore::TangentArc(const Target& target, std::uint32_t line) {
    // CT: the circle through the position and the end that is tangent there to the move before.
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    auto fail = [&] {
        m_motion.Warn(line, WarningCode::ArcUndefined);
        m_motion.Linear(m_st, MoveKind::Break, target, line, m_st.frame);
    };
    const std::size_t count = m_path.Size();
    if (count == 0 || !m_st.known[a] || !m_st.known[b])
        return fail();
    const Move before = m_path.At(count - 1);
    auto inPlane = [&](Vec3 v, double& pa, double& pb) {
        const double c[3] = {v.x, v.y, v.z};
        pa = c[a];
        pb = c[b];
    };
    double ta, tb;
    if (IsArc(before.kind) && ArcPlane(before.kind) == m_st.plane) {
        double ea, eb, ca, cb;
        inPlane(before.end, ea, eb);
        inPlane(before.centre, ca, cb);
        const double sign = IsClockwise(before.kind) ? -1.0 : 1.0;
        ta = -(eb - cb) * sign;
        tb = (ea - ca) * sign;
    } else if (before.kind == MoveKind::Feed || before.kind == MoveKind::Rapid) {
        double sa, sb, ea, eb;
        inPlane(before.start, sa, sb);
        inPlane(before.end, ea, eb);
        ta = ea - sa;
        tb = eb - sb;
    } else {
        return fail();
    }
    const double length = std::sqrt(ta * ta + tb * tb);
    const double ea = target.given >> a & 1 ? target.v[a] : m_st.pos[a];
    const double eb = target.given >> b & 1 ? target.v[b] : m_st.pos[b];
    const double da = ea - m_st.pos[a], db = eb - m_st.pos[b];
    const double chord2 = da * da + db * db;
    if (!(length > 1e-9) || !(chord2 > 1e-18))
        return fail();
    ta /= length, tb /= length;
    // The centre lies on the normal to the left of the tangent, s along it: |S + s nL - E| = |s|.
    const double across = da * -tb + db * ta;
    if (std::fabs(across) < 1e-9 * std::sqrt(chord2)) { // the end lies straight ahead
        m_motion.Linear(m_st, MoveKind::Feed, target, line, m_st.frame);
        return;
    }
    const double s = chord2 / (2 * across);
    double offsets[3] = {0, 0, 0};
    offsets[a] = s * -tb;
    offsets[b] = s * ta;
    const bool absolute = m_st.arcAbsolute;
    m_st.arcAbsolute = false;
    m_motion.Arc(m_st, s < 0, target, offsets, 1u << a | 1u << b, false, 0, line);
    m_st.arcAbsolute = absolute;
}

bool InterpreterCore::Corner(const Target& target) {
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    const std::uint32_t line = m_st.hhCornerLine;
    const std::size_t last = m_path.Size();
    auto fail = [&] {
        m_motion.Warn(line, WarningCode::ArcUndefined);
        return false;
    };
    if (last == 0 || m_path.Kind(last - 1) != MoveKind::Feed)
        return fail();
    const Move before = m_path.At(last - 1);
    const double* shift = m_st.drawShift; // the path's points are shown ones
    const double s[3] = {before.start.x - shift[0], before.start.y - shift[1],
                         before.start.z - shift[2]};
    const double pa = m_st.pos[a], pb = m_st.pos[b];
    const double ea = target.given >> a & 1 ? target.v[a] : pa;
    const double eb = target.given >> b & 1 ? target.v[b] : pb;
    double d1a = pa - s[a], d1b = pb - s[b], d2a = ea - pa, d2b = eb - pb;
    const double l1 = std::sqrt(d1a * d1a + d1b * d1b), l2 = std::sqrt(d2a * d2a + d2b * d2b);
    if (!(l1 > 1e-9) || !(l2 > 1e-9))
        return fail();
    d1a /= l1, d1b /= l1, d2a /= l2, d2b /= l2;
    const double cross = d1a * d2b - d1b * d2a;
    const double turn = std::atan2(std::fabs(cross), d1a * d2a + d1b * d2b); // 0: straight on
    if (turn < 1e-6 || turn > 3.14159)
        return fail();
    const double r = m_st.hhCorner;
    const double t = m_st.hhCornerKind == 1 ? r * std::tan(turn / 2) : r;
    if (t > l1 || t > l2)
        return fail();
    // The move before now ends where the corner begins.
    m_path.Truncate(last - 1);
    double p1[3] = {s[0], s[1], s[2]};
    for (int i = 0; i < 3; ++i)
        p1[i] = i == a ? pa - d1a * t : i == b ? pb - d1b * t : m_st.pos[i];
    m_path.Append(MoveKind::Feed, Motion::Shown(m_st, p1), before.line, before.tool, before.frame);
    double p2[3] = {m_st.pos[0], m_st.pos[1], m_st.pos[2]};
    p2[a] = pa + d2a * t;
    p2[b] = pb + d2b * t;
    const Vec3 end = Motion::Shown(m_st, p2);
    if (m_st.hhCornerKind == 1) {
        const bool left = cross > 0; // a left turn goes round counter-clockwise
        const double ca = p1[a] + (left ? -d1b : d1b) * r + shift[a],
                     cb = p1[b] + (left ? d1a : -d1a) * r + shift[b];
        m_path.AppendArc(ArcKind(m_st.plane, !left), end, float(ca), float(cb), line, m_st.tool,
                         m_st.frame);
    } else {
        m_path.Append(MoveKind::Feed, end, line, m_st.tool, m_st.frame);
    }
    std::copy(p2, p2 + 3, m_st.pos);
    return true;
}

} // namespace vardel::toolpath
