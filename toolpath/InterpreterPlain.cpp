// The interpreter's Heidenhain plain language: moves, corners, tangent arcs, labels and their
// calls and repeats, Q parameters, and the cycles that change coordinates. Kept apart from the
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
    Motion::PlaneAxes(st_.plane, a, b, n);
    if (h.badValue) {
        motion_.Warn(line, WarningCode::BadExpression);
        return;
    }
    Target t;
    unsigned relative = 0;
    for (int i = 0; i < 3; ++i) {
        if (h.given >> i & 1) {
            t.v[i] = h.value[i] * st_.unit;
            t.given |= 1u << i;
            relative |= h.incremental[i] ? 1u << i : 0u;
        }
    }
    if (!h.machine) // M91 names machine coordinates: no datum shift or rotation
        t = ToWork(t, relative);
    else
        for (int i = 0; i < 3; ++i)
            t.v[i] += relative >> i & 1 ? st_.pos[i] : 0.0;
    switch (h.kind) {
    case Kind::Begin:
        st_.unit = h.inches ? 25.4 : 1.0;
        st_.plainLanguage = true;
        return;
    case Kind::End:
        st_.ended = true;
        return;
    case Kind::Ignored:
        st_.ended = st_.ended || h.programEnd;
        return;
    case Kind::Unsupported:
        motion_.Warn(line, WarningCode::UnsupportedWord, h.word);
        return;
    case Kind::ToolCall:
        st_.tool = st_.nextTool = h.tool;
        st_.plane = h.toolAxis == 2 ? Plane::XY : h.toolAxis == 1 ? Plane::ZX : Plane::YZ;
        return;
    case Kind::Centre: // CC: given axes, or where the tool is
        st_.hhCentre[0] = t.given >> a & 1 ? t.v[a] : st_.pos[a];
        st_.hhCentre[1] = t.given >> b & 1 ? t.v[b] : st_.pos[b];
        return;
    case Kind::Round:
    case Kind::Chamfer:
        st_.hhCorner = h.radius * st_.unit;
        st_.hhCornerKind = h.kind == Kind::Round ? 1 : 2;
        st_.hhCornerLine = line;
        if (!h.hasRadius || !(st_.hhCorner > 0)) {
            st_.hhCornerKind = 0;
            motion_.Warn(line, WarningCode::BadExpression);
        }
        return;
    case Kind::Line:
        if (st_.hhCornerKind && !h.rapid)
            Corner(t);
        st_.hhCornerKind = 0;
        motion_.Linear(st_, h.rapid ? MoveKind::Rapid : MoveKind::Feed, t, line,
                       h.machine ? ToolPath::kMachineFrame : st_.frame);
        break;
    case Kind::Arc:
    case Kind::RadiusArc: {
        double offsets[3] = {0, 0, 0};
        offsets[a] = st_.hhCentre[0] - st_.pos[a];
        offsets[b] = st_.hhCentre[1] - st_.pos[b];
        const bool absolute = st_.arcAbsolute;
        st_.arcAbsolute = false;
        motion_.Arc(st_, h.sense < 0, t, offsets, 1u << a | 1u << b, h.kind == Kind::RadiusArc,
                    h.radius * st_.unit, line);
        st_.arcAbsolute = absolute;
        break;
    }
    case Kind::TangentArc:
        TangentArc(t, line);
        break;
    case Kind::Label:
        // LBL 0 ends a subprogram; reached in sequence it (and any other label) does nothing.
        if (h.label == "0" && !st_.calls.empty() && st_.calls.back().oword == kLabelCall)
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
        st_.vars.SetNamed(HeidenhainParser::ParameterName(h.parameter), h.radius);
        return;
    case Kind::Cycle:
        PlainCycle(h, line);
        return;
    }
    st_.ended = st_.ended || h.programEnd;
}

void InterpreterCore::CallLabel(const HeidenhainBlock& h, LinePlace here) {
    LinePlace label;
    if (!reader_.FindLabel(h.label, label)) {
        SearchedToTheEnd();
        motion_.Warn(here.line, WarningCode::UnknownLabel);
        return;
    }
    const std::int64_t repeats = std::clamp<std::int64_t>(h.repeats, 0, 1'000'000);
    if (h.repeats > 0 && label.offset < here.offset) {
        // A section repeat: the lines from the label to this call run `repeats` more times.
        const bool again = !st_.loops.empty() && st_.loops.back().id == kLabelCall &&
                           st_.loops.back().offset == here.offset;
        if (!again)
            st_.loops.push_back({LoopFrame::Kind::Repeat, kLabelCall, here.offset, here.line,
                                 static_cast<double>(repeats)});
        LoopFrame& f = st_.loops.back();
        if (f.remaining >= 1) {
            --f.remaining;
            JumpPast(label);
        } else {
            st_.loops.pop_back();
        }
        return;
    }
    // A subprogram: from the label to LBL 0, then back after the call (REP: that many more).
    if (st_.calls.size() >= kMaxCallDepth) {
        motion_.Warn(here.line, WarningCode::CallTooDeep);
        return;
    }
    CallFrame f;
    f.returnOffset = st_.offset;
    f.returnLine = st_.line;
    f.repeatsLeft = static_cast<std::uint32_t>(repeats);
    f.oword = kLabelCall;
    JumpPast(label);
    f.bodyOffset = st_.offset;
    f.bodyLine = st_.line;
    st_.calls.push_back(f);
}

void InterpreterCore::JumpToLabel(const std::string& name, std::uint32_t line) {
    LinePlace label;
    if (!reader_.FindLabel(name, label)) {
        SearchedToTheEnd();
        motion_.Warn(line, WarningCode::UnknownLabel);
        return;
    }
    // A jump forward past a section repeat's call leaves that repeat.
    while (!st_.loops.empty() && st_.loops.back().id == kLabelCall &&
           st_.loops.back().offset < label.offset)
        st_.loops.pop_back();
    JumpPast(label);
}

void InterpreterCore::PlainCycle(const HeidenhainBlock& h, std::uint32_t line) {
    switch (h.cycle) {
    case 7: { // datum shift: X+10 from the work zero, IX+10 from the shift in force
        if (h.cycleStep == 0)
            return;
        double shift[3];
        for (int i = 0; i < 3; ++i) {
            const double v = h.value[i] * st_.unit;
            shift[i] = !(h.given >> i & 1) ? st_.local.shift[i]
                       : h.incremental[i]  ? st_.local.shift[i] + v
                                           : v;
        }
        st_.local.SetShift(shift);
        return;
    }
    case 9: // dwell
        if (h.cycleStep == 1)
            motion_.Dwell(st_, line);
        return;
    case 10: { // rotation about the (shifted) datum in the working plane
        if (h.cycleStep != 1 || !h.hasAngle)
            return;
        double degrees = h.angle;
        if (h.incrementalAngle && st_.local.rotated)
            degrees += std::atan2(st_.local.sine, st_.local.cosine) * 180.0 / std::numbers::pi;
        st_.local.SetRotation(st_.plane, 0, 0, degrees);
        return;
    }
    default: // drilling, pockets, probing ...: the control works the path out; said once
        if (h.cycleStep == 0)
            motion_.Warn(line, WarningCode::UnsupportedCycle, h.cycle);
        return;
    }
}

void InterpreterCore::TangentArc(const Target& target, std::uint32_t line) {
    // CT: the circle through the position and the end that is tangent there to the move before.
    int a, b, n;
    Motion::PlaneAxes(st_.plane, a, b, n);
    auto fail = [&] {
        motion_.Warn(line, WarningCode::ArcUndefined);
        motion_.Linear(st_, MoveKind::Break, target, line, st_.frame);
    };
    const std::size_t count = path_.Size();
    if (count == 0 || !st_.known[a] || !st_.known[b])
        return fail();
    const Move before = path_.At(count - 1);
    auto inPlane = [&](Vec3 v, double& pa, double& pb) {
        const double c[3] = {v.x, v.y, v.z};
        pa = c[a];
        pb = c[b];
    };
    double ta, tb;
    if (IsArc(before.kind) && ArcPlane(before.kind) == st_.plane) {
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
    const double ea = target.given >> a & 1 ? target.v[a] : st_.pos[a];
    const double eb = target.given >> b & 1 ? target.v[b] : st_.pos[b];
    const double da = ea - st_.pos[a], db = eb - st_.pos[b];
    const double chord2 = da * da + db * db;
    if (!(length > 1e-9) || !(chord2 > 1e-18))
        return fail();
    ta /= length, tb /= length;
    // The centre lies on the normal to the left of the tangent, s along it: |S + s nL - E| = |s|.
    const double across = da * -tb + db * ta;
    if (std::fabs(across) < 1e-9 * std::sqrt(chord2)) { // the end lies straight ahead
        motion_.Linear(st_, MoveKind::Feed, target, line, st_.frame);
        return;
    }
    const double s = chord2 / (2 * across);
    double offsets[3] = {0, 0, 0};
    offsets[a] = s * -tb;
    offsets[b] = s * ta;
    const bool absolute = st_.arcAbsolute;
    st_.arcAbsolute = false;
    motion_.Arc(st_, s < 0, target, offsets, 1u << a | 1u << b, false, 0, line);
    st_.arcAbsolute = absolute;
}

bool InterpreterCore::Corner(const Target& target) {
    int a, b, n;
    Motion::PlaneAxes(st_.plane, a, b, n);
    const std::uint32_t line = st_.hhCornerLine;
    const std::size_t last = path_.Size();
    auto fail = [&] {
        motion_.Warn(line, WarningCode::ArcUndefined);
        return false;
    };
    if (last == 0 || path_.Kind(last - 1) != MoveKind::Feed)
        return fail();
    const Move before = path_.At(last - 1);
    const double s[3] = {before.start.x, before.start.y, before.start.z};
    const double pa = st_.pos[a], pb = st_.pos[b];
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
    const double r = st_.hhCorner;
    const double t = st_.hhCornerKind == 1 ? r * std::tan(turn / 2) : r;
    if (t > l1 || t > l2)
        return fail();
    // The move before now ends where the corner begins.
    path_.Truncate(last - 1);
    double p1[3] = {s[0], s[1], s[2]};
    for (int i = 0; i < 3; ++i)
        p1[i] = i == a ? pa - d1a * t : i == b ? pb - d1b * t : st_.pos[i];
    path_.Append(MoveKind::Feed, {float(p1[0]), float(p1[1]), float(p1[2])}, before.line,
                 before.tool, before.frame);
    double p2[3] = {st_.pos[0], st_.pos[1], st_.pos[2]};
    p2[a] = pa + d2a * t;
    p2[b] = pb + d2b * t;
    const Vec3 end{float(p2[0]), float(p2[1]), float(p2[2])};
    if (st_.hhCornerKind == 1) {
        const bool left = cross > 0; // a left turn goes round counter-clockwise
        const double ca = p1[a] + (left ? -d1b : d1b) * r, cb = p1[b] + (left ? d1a : -d1a) * r;
        path_.AppendArc(ArcKind(st_.plane, !left), end, float(ca), float(cb), line, st_.tool,
                        st_.frame);
    } else {
        path_.Append(MoveKind::Feed, end, line, st_.tool, st_.frame);
    }
    std::copy(p2, p2 + 3, st_.pos);
    return true;
}

} // namespace vardel::toolpath
