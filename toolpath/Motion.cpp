#include "toolpath/Motion.h"

#include "toolpath/ArcGeometry.h"
#include "toolpath/ProgramChecks.h"
#include "toolpath/CutterCompensation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

Vec3 Motion::Shown(const MachineState& st, const double p[3]) {
    return {static_cast<float>(p[0] + st.drawShift[0]), static_cast<float>(p[1] + st.drawShift[1]),
            static_cast<float>(p[2] + st.drawShift[2])};
}
namespace {
// Moves drawn as they are, not as programmed moves of a compensated contour.
class Uncompensated {
public:
    explicit Uncompensated(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Uncompensated() { m_flag = m_was; }
    Uncompensated(const Uncompensated&) = delete;
    Uncompensated& operator=(const Uncompensated&) = delete;

private:
    bool& m_flag;
    bool m_was;
};
} // namespace

void Motion::PlaneAxes(Plane p, int& a, int& b, int& n) {
    switch (p) {
    case Plane::XY:
        a = 0, b = 1, n = 2;
        return;
    case Plane::ZX:
        a = 2, b = 0, n = 1;
        return;
    case Plane::YZ:
        a = 1, b = 2, n = 0;
        return;
    }
}

void Motion::Warn(std::uint32_t line, WarningCode code, std::int32_t detail) {
    // A loop that warns on each pass says it once: the same warning among the last few is not
    // repeated (an endless loop of 100 million blocks would otherwise keep millions of rows).
    const Warning w{line, code, detail};
    const std::size_t n = m_warnings.size();
    for (std::size_t i = n > kRepeatWindow ? n - kRepeatWindow : 0; i < n; ++i)
        if (m_warnings[i] == w)
            return;
    m_warnings.push_back(w);
}

void Motion::Emit(MachineState& st, MoveKind kind, const double end[3], std::uint32_t line,
                  std::uint8_t frame, const double* centre) {
    // The checks see the programmed move; under compensation the tool's comes later.
    if (m_checks)
        m_checks->Move(st, kind, end, line, frame, m_ownRapids);
    if (m_compensation && st.comp.On()) {
        if (!m_uncompensated && st.plane == st.comp.plane) {
            ProgrammedMove m;
            m.kind = kind;
            std::copy(st.pos, st.pos + 3, m.start);
            std::copy(end, end + 3, m.end);
            if (centre)
                std::copy(centre, centre + 2, m.centre);
            m.line = line;
            m.tool = st.tool;
            m.frame = frame;
            std::copy(st.drawShift, st.drawShift + 3, m.shift);
            m_compensation->Take(st.comp, m);
            std::copy(end, end + 3, st.pos);
            return;
        }
        m_compensation->Flush(st.comp);
    }
    if (m_path.Empty())
        m_path.SetOrigin(Shown(st, st.pos));
    if (centre) {
        int a, b, n;
        PlaneAxes(ArcPlane(kind), a, b, n);
        m_path.AppendArc(kind, Shown(st, end), static_cast<float>(centre[0] + st.drawShift[a]),
                         static_cast<float>(centre[1] + st.drawShift[b]), line, st.tool, frame);
    } else {
        m_path.Append(kind, Shown(st, end), line, st.tool, frame);
    }
    std::copy(end, end + 3, st.pos);
    if (st.comp.On()) // a cycle's move: the tool is where it went
        std::copy(end, end + 3, st.comp.tool);
}

void Motion::Linear(MachineState& st, MoveKind kind, const Target& t, std::uint32_t line,
                    std::uint8_t frame) {
    if (!t.given)
        return;
    double end[3];
    bool startKnown = true;
    for (int i = 0; i < 3; ++i) {
        end[i] = t.given >> i & 1 ? t.v[i] : st.pos[i];
        // Only the axes that move need a known start: an axis never named (Z of a plasma
        // cutter's program, Y on a lathe) stays at 0 and does not break the path.
        if (t.given >> i & 1 && !st.known[i])
            startKnown = false;
    }
    if (!startKnown) {
        if (kind != MoveKind::Rapid && kind != MoveKind::Break)
            Warn(line, WarningCode::UnknownStart);
        kind = MoveKind::Break;
    }
    for (int i = 0; i < 3; ++i)
        if (t.given >> i & 1)
            st.known[i] = true;
    Emit(st, kind, end, line, frame);
}

void Motion::Arc(MachineState& st, bool clockwise, const Target& t, const double offsets[3],
                 unsigned offsetsGiven, bool hasRadius, double radius, std::uint32_t line,
                 int turns) {
    int a, b, n;
    PlaneAxes(st.plane, a, b, n);
    double end[3];
    for (int i = 0; i < 3; ++i)
        end[i] = t.given >> i & 1 ? t.v[i] : st.pos[i];
    const bool helix = (t.given >> n & 1) && end[n] != st.pos[n];
    turns = std::max(turns, 1);
    if (!st.known[a] || !st.known[b] || (helix && !st.known[n])) {
        Warn(line, WarningCode::UnknownStart);
        for (int i = 0; i < 3; ++i)
            st.known[i] = st.known[i] || (t.given >> i & 1);
        Emit(st, MoveKind::Break, end, line, st.frame);
        return;
    }
    const Point2 s{st.pos[a], st.pos[b]}, e{end[a], end[b]};
    Point2 c;
    ArcResult result;
    const double tolerance = m_arcTolerance > 0 ? m_arcTolerance
                             : st.unit > 1      ? ArcGeometry::kInchTolerance
                                                : ArcGeometry::kMillimetreTolerance;
    if (hasRadius) {
        result = ArcGeometry::CentreFromRadius(s, e, radius, clockwise, c, tolerance);
    } else if (offsetsGiven & (1u << a | 1u << b)) {
        c = st.arcAbsolute ? Point2{offsets[a], offsets[b]}
                           : Point2{s.a + offsets[a], s.b + offsets[b]};
        result = ArcGeometry::CheckCentre(s, e, c, tolerance);
    } else {
        result = ArcResult::Undefined;
    }
    if (result != ArcResult::Ok) {
        Warn(line, result == ArcResult::RadiusMismatch ? WarningCode::ArcRadiusMismatch
                                                       : WarningCode::ArcUndefined);
        Emit(st, MoveKind::Break, end, line, st.frame);
        return;
    }
    const double centre[2] = {c.a, c.b};
    if (turns > 1) {
        // The last arc's own sweep (a whole turn when it ends where it starts), then the normal
        // axis' share of each full turn in front of it.
        constexpr double kTurn = 2 * std::numbers::pi;
        double sweep = std::atan2(e.b - c.b, e.a - c.a) - std::atan2(s.b - c.b, s.a - c.a);
        sweep = clockwise ? -sweep : sweep;
        while (sweep <= 1e-12)
            sweep += kTurn;
        const double total = (turns - 1) * kTurn + sweep, rise = end[n] - st.pos[n];
        double at[3] = {st.pos[0], st.pos[1], st.pos[2]};
        const double from = st.pos[n];
        for (int k = 1; k < turns; ++k) {
            at[n] = from + rise * (k * kTurn / total);
            Emit(st, ArcKind(st.plane, clockwise), at, line, st.frame, centre);
        }
    }
    Emit(st, ArcKind(st.plane, clockwise), end, line, st.frame, centre);
}

void Motion::ArcTo(MachineState& st, MoveKind kind, const double end[3], double centreA,
                   double centreB, std::uint32_t line) {
    const double centre[2] = {centreA, centreB};
    Emit(st, kind, end, line, st.frame, centre);
}

void Motion::Dwell(MachineState& st, std::uint32_t line, double seconds) {
    if (!m_path.Empty() || st.known[0] || st.known[1] || st.known[2]) {
        Emit(st, MoveKind::Dwell, st.pos, line, st.frame);
        m_rates.Dwell(m_path.Size() - 1, seconds);
    }
}

void Motion::SetPosition(MachineState& st, const Target& t, std::uint32_t line) {
    const Uncompensated plain(m_uncompensated);
    double end[3];
    for (int i = 0; i < 3; ++i) {
        end[i] = t.given >> i & 1 ? t.v[i] : st.pos[i];
        st.known[i] = st.known[i] || (t.given >> i & 1);
    }
    Emit(st, MoveKind::Break, end, line, st.frame);
}

void Motion::MoveAxis(MachineState& st, MoveKind kind, int axis, double to, std::uint32_t line) {
    if (st.known[axis] && st.pos[axis] == to)
        return;
    Target t;
    t.v[axis] = to;
    t.given = 1u << axis;
    Linear(st, kind, t, line, st.frame);
}

void Motion::AddHole(const MachineState& st) {
    if (m_path.Empty() || (!m_holes.empty() && m_holes.back().move == m_path.Size() - 1))
        return; // no move reached this bottom: the last hole's was already there
    Hole hole;
    hole.move = static_cast<std::uint32_t>(m_path.Size() - 1);
    hole.plane = st.plane;
    bool set = false;
    for (const ToolDiameter& t : st.toolDiameters)
        if (t.tool == st.tool) {
            hole.diameter = t.diameter;
            set = true;
        }
    if (!set && m_pTools) {
        const auto it = std::lower_bound(
            m_pTools->begin(), m_pTools->end(), st.tool,
            [](const machine::ToolEntry& e, std::int32_t tool) { return e.number < tool; });
        if (it != m_pTools->end() && it->number == st.tool)
            hole.diameter = static_cast<float>(it->diameter);
    }
    m_holes.push_back(hole);
}

void Motion::Cycle(MachineState& st, const CycleHole& h, const Target& at, std::uint32_t line) {
    OwnRapids own(m_ownRapids); // the cycle's rapids between holes are at its R level
    const Uncompensated plain(m_uncompensated);
    int a, b, n;
    PlaneAxes(st.plane, a, b, n);
    // From below R (the tool nearer the bottom than R), up to R first: never sideways below it.
    // (G87's R lies past the bottom, reached off the wall: not this.)
    if (h.code != 870 && st.known[n] &&
        (st.pos[n] - h.rLevel) * (h.bottom < h.rLevel ? 1.0 : -1.0) < 0)
        MoveAxis(st, MoveKind::Rapid, n, h.rLevel, line);
    // Over the hole at the initial level, then down to R.
    Target over = at;
    over.given &= (1u << a | 1u << b);
    Linear(st, MoveKind::Rapid, over, line, st.frame);
    // Off the wall and back (G76, G87): along the plane's first axis, the assumed side.
    const double centreA = st.pos[a];
    auto offTheWall = [&](bool off) {
        if (h.shift > 0)
            MoveAxis(st, MoveKind::Rapid, a, off ? centreA - h.shift : centreA, line);
    };
    if (h.code == 870) {
        // Back boring: down the hole off its wall to R (below the hole's bottom Z), back to the
        // centre, cut upwards to Z, then off the wall again and up to the initial level (G87
        // always goes back there).
        offTheWall(true);
        MoveAxis(st, MoveKind::Rapid, n, h.rLevel, line);
        offTheWall(false);
        MoveAxis(st, MoveKind::Feed, n, h.bottom, line);
        AddHole(st);
        if (h.dwell > 0)
            Dwell(st, line, h.dwellSeconds);
        offTheWall(true);
        MoveAxis(st, MoveKind::Rapid, n, st.cycleInitial, line);
        offTheWall(false);
        return;
    }
    const double retract = st.retractToR ? h.rLevel : std::max(st.cycleInitial, h.rLevel);
    MoveAxis(st, MoveKind::Rapid, n, h.rLevel, line);
    const double dir = h.bottom < h.rLevel ? -1.0 : 1.0; // down the drilling axis
    switch (h.code) {
    case 830:   // peck, back to R after each peck
    case 730: { // peck, a short retract after each
        if (!(h.peck > 0)) {
            Warn(line, WarningCode::CycleIncomplete, 'Q');
            MoveAxis(st, MoveKind::Feed, n, h.bottom, line);
            break;
        }
        const double clearance = h.clearance;
        double depth = h.rLevel;
        for (int pecks = 0; (h.bottom - depth) * dir > 1e-9 && pecks < h.maxPecks; ++pecks) {
            const double next =
                dir < 0 ? std::max(h.bottom, depth - h.peck) : std::min(h.bottom, depth + h.peck);
            if (h.code == 830 && depth != h.rLevel)
                MoveAxis(st, MoveKind::Rapid, n, depth - dir * clearance, line);
            MoveAxis(st, MoveKind::Feed, n, next, line);
            depth = next;
            if ((h.bottom - depth) * dir > 1e-9)
                MoveAxis(st, MoveKind::Rapid, n, h.code == 830 ? h.rLevel : depth - dir * clearance,
                         line);
        }
        break;
    }
    default:
        MoveAxis(st, MoveKind::Feed, n, h.bottom, line);
        break;
    }
    AddHole(st);
    // At the bottom: dwell, then out as each cycle leaves the hole.
    if (h.code == 820 || h.code == 880 || h.code == 890 ||
        ((h.code == 740 || h.code == 760 || h.code == 840 || h.code == 860) && h.dwell > 0))
        Dwell(st, line, h.dwellSeconds);
    if (h.code == 760) { // fine boring: off the wall before the bar comes out
        offTheWall(true);
        MoveAxis(st, MoveKind::Rapid, n, retract, line);
        offTheWall(false);
        return;
    }
    if (h.code == 740 || h.code == 840) { // tapping: the tap is fed out all the way
        MoveAxis(st, MoveKind::Feed, n, retract, line);
        return;
    }
    const bool feedOut = h.code == 850 || h.code == 890;
    if (feedOut) {
        MoveAxis(st, MoveKind::Feed, n, h.rLevel, line);
        MoveAxis(st, MoveKind::Rapid, n, retract, line);
    } else {
        MoveAxis(st, MoveKind::Rapid, n, retract, line);
    }
}

void Motion::Home(MachineState& st, const Target& via, const double home[3], std::uint32_t line) {
    // The reference point lies where the machine keeps it (its top, as a rule): the checks do
    // not take its rapids for moves near the work.
    OwnRapids own(m_ownRapids);
    const Uncompensated plain(m_uncompensated);
    Target zero;
    zero.given = via.given ? via.given : 7u;
    std::copy(home, home + 3, zero.v);
    if (via.given)
        Linear(st, MoveKind::Rapid, via, line, st.frame);
    Linear(st, MoveKind::Rapid, zero, line, ToolPath::kMachineFrame);
}

} // namespace vardel::toolpath
