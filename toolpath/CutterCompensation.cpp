#include "toolpath/CutterCompensation.h"

#include "toolpath/Motion.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace vardel::toolpath {

namespace {

constexpr double kEpsilon = 1e-9;      // mm, and for unit vectors' products
constexpr std::size_t kMaxQueued = 64; // moves along the normal axis waiting at one corner

struct P2 {
    double a = 0, b = 0;
};
P2 operator+(P2 u, P2 v) {
    return {u.a + v.a, u.b + v.b};
}
P2 operator-(P2 u, P2 v) {
    return {u.a - v.a, u.b - v.b};
}
P2 operator*(P2 u, double s) {
    return {u.a * s, u.b * s};
}
double Dot(P2 u, P2 v) {
    return u.a * v.a + u.b * v.b;
}
double Cross(P2 u, P2 v) {
    return u.a * v.b - u.b * v.a;
}
double Length(P2 u) {
    return std::hypot(u.a, u.b);
}
P2 Unit(P2 u) {
    const double l = Length(u);
    return l > 0 ? u * (1 / l) : P2{1, 0};
}

// A point as drawn: in G54's frame when the profile knows where the move's frame lies.
Vec3 Shown(const double p[3], const ProgrammedMove& of) {
    return {static_cast<float>(p[0] + of.shift[0]), static_cast<float>(p[1] + of.shift[1]),
            static_cast<float>(p[2] + of.shift[2])};
}

// A programmed move offset by the radius to the tool's side, in the plane's axes.
struct Offset {
    bool arc = false;
    bool clockwise = false;
    bool gouge = false; // an arc smaller than the radius on the tool's side: offset as a line
    P2 s, e;            // the offset start and end, perpendicular to the move's own ends
    P2 centre;          // arc
    double radius = 0;  // arc: the offset radius
    P2 direction;       // line: unit direction
    P2 ts, te;          // unit tangents of the move at its start and end
};

// side: +1 left of the direction of travel (G41), -1 right (G42).
Offset MakeOffset(const ProgrammedMove& m, int a, int b, double side, double r) {
    Offset o;
    const P2 s{m.start[a], m.start[b]}, e{m.end[a], m.end[b]};
    if (IsArc(m.kind)) {
        const P2 c{m.centre[0], m.centre[1]};
        const double rs = Length(s - c), re = Length(e - c);
        o.clockwise = IsClockwise(m.kind);
        const double turn = o.clockwise ? -1.0 : 1.0;
        auto tangent = [&](P2 p, double radius) {
            return P2{-(p.b - c.b), p.a - c.a} * (turn / radius);
        };
        // The tool's side of a counter-clockwise arc is its inside under G41.
        const double radius = rs - side * r * turn;
        if (rs > kEpsilon && re > kEpsilon && radius > kEpsilon) {
            o.arc = true;
            o.centre = c;
            o.radius = radius;
            o.ts = tangent(s, rs);
            o.te = tangent(e, re);
            o.s = c + (s - c) * (radius / rs);
            o.e = c + (e - c) * (radius / re);
            return o;
        }
        o.gouge = rs > kEpsilon;
    }
    o.direction = Unit(e - s);
    o.ts = o.te = o.direction;
    const P2 normal = P2{-o.direction.b, o.direction.a} * (side * r);
    o.s = s + normal;
    o.e = e + normal;
    return o;
}

// The points where the two offset moves' line or circle meet, the one nearest `near`.
bool Intersect(const Offset& x, const Offset& y, P2 near, P2& out) {
    P2 found[2];
    int count = 0;
    auto lineCircle = [&](const Offset& l, const Offset& c) {
        const P2 f = l.s - c.centre;
        const double half = Dot(f, l.direction), q = Dot(f, f) - c.radius * c.radius;
        const double disc = half * half - q;
        if (disc < 0)
            return;
        const double root = std::sqrt(disc);
        found[count++] = l.s + l.direction * (-half - root);
        found[count++] = l.s + l.direction * (-half + root);
    };
    if (!x.arc && !y.arc) {
        const double denom = Cross(x.direction, y.direction);
        if (std::fabs(denom) < kEpsilon)
            return false;
        found[count++] = x.s + x.direction * (Cross(y.s - x.s, y.direction) / denom);
    } else if (!x.arc) {
        lineCircle(x, y);
    } else if (!y.arc) {
        lineCircle(y, x);
    } else {
        const P2 d = y.centre - x.centre;
        const double dist = Length(d);
        if (dist < kEpsilon || dist > x.radius + y.radius || dist < std::fabs(x.radius - y.radius))
            return false;
        const double along = (x.radius * x.radius - y.radius * y.radius + dist * dist) / (2 * dist);
        const double h = std::sqrt(std::max(0.0, x.radius * x.radius - along * along));
        const P2 u = d * (1 / dist), mid = x.centre + u * along, across{-u.b * h, u.a * h};
        found[count++] = mid + across;
        found[count++] = mid - across;
    }
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        const double dist = Length(found[i] - near);
        if (dist < best) {
            best = dist;
            out = found[i];
        }
    }
    return count > 0;
}

// An entry arc is held already offset.
double HeldRadius(const CompensationState& c) {
    return c.heldIsEntry && IsArc(c.held.kind) ? 0.0 : c.radius;
}

} // namespace

void CutterCompensation::Append(CompensationState& c, MoveKind kind, const double end[3],
                                const double* centre, const ProgrammedMove& of) {
    if (m_path.Empty())
        m_path.SetOrigin(Shown(c.tool, of));
    if (centre) {
        int a, b, n;
        Motion::PlaneAxes(ArcPlane(kind), a, b, n);
        m_path.AppendArc(kind, Shown(end, of), static_cast<float>(centre[0] + of.shift[a]),
                         static_cast<float>(centre[1] + of.shift[b]), of.line, of.tool, of.frame);
    } else {
        m_path.Append(kind, Shown(end, of), of.line, of.tool, of.frame);
    }
    for (int i = 0; i < 3; ++i)
        c.tool[i] = end[i];
}

void CutterCompensation::EmitQueued(CompensationState& c) {
    int a, b, n;
    Motion::PlaneAxes(c.plane, a, b, n);
    for (const ProgrammedMove& q : c.queued) {
        double end[3];
        end[a] = c.tool[a];
        end[b] = c.tool[b];
        end[n] = q.end[n];
        Append(c, q.kind, end, nullptr, q);
    }
    c.queued.clear();
}

void CutterCompensation::Hold(CompensationState& c, const ProgrammedMove& m, const double from[2],
                              bool entry) {
    int a, b, n;
    Motion::PlaneAxes(c.plane, a, b, n);
    c.held = m;
    c.heldFrom[0] = from[0];
    c.heldFrom[1] = from[1];
    c.heldIsEntry = entry;
    c.holding = true;
    if (MakeOffset(m, a, b, c.side == CompensationSide::Left ? 1 : -1, HeldRadius(c)).gouge)
        m_motion.Warn(m.line, WarningCode::Gouge);
}

void CutterCompensation::Take(CompensationState& c, const ProgrammedMove& m) {
    // The programmed contour, continuous where the compensated stretches are.
    int a, b, n;
    Motion::PlaneAxes(c.plane, a, b, n);
    if (m_contour.Empty())
        m_contour.SetOrigin(Shown(m.start, m));
    else if (!(m_contour.End(m_contour.Size() - 1) == Shown(m.start, m)))
        m_contour.Append(MoveKind::Break, Shown(m.start, m), m.line, m.tool, m.frame);
    if (IsArc(m.kind))
        m_contour.AppendArc(m.kind, Shown(m.end, m), static_cast<float>(m.centre[0] + m.shift[a]),
                            static_cast<float>(m.centre[1] + m.shift[b]), m.line, m.tool, m.frame);
    else
        m_contour.Append(m.kind, Shown(m.end, m), m.line, m.tool, m.frame);

    if (m.kind == MoveKind::Break) { // the path is not known: the contour starts again after it
        Flush(c);
        Append(c, MoveKind::Break, m.end, nullptr, m);
        return;
    }
    const bool inPlane =
        IsArc(m.kind) || std::hypot(m.end[a] - m.start[a], m.end[b] - m.start[b]) > kEpsilon;
    if (!inPlane) {
        if (c.holding && c.queued.size() < kMaxQueued) {
            c.queued.push_back(m);
            return;
        }
        Flush(c);
        double end[3];
        end[a] = c.tool[a];
        end[b] = c.tool[b];
        end[n] = m.end[n];
        Append(c, m.kind, end, nullptr, m);
        return;
    }
    if (c.holding) {
        double from[2];
        Corner(c, m, from);
        Hold(c, m, from, false);
        return;
    }
    // The entry. LinuxCNC's arc entry keeps the arc's direction at the start and ends on the
    // offset of its end: an arc from the tool round a centre on the line towards the programmed
    // one, held with no further offset.
    if (IsArc(m.kind) && c.start == CompensationStart::Corner) {
        const double side = c.side == CompensationSide::Left ? 1 : -1;
        const Offset o = MakeOffset(m, a, b, side, c.radius);
        const P2 s{c.tool[a], c.tool[b]}, centre{m.centre[0], m.centre[1]};
        const P2 towards = Unit(centre - s), to = o.e;
        const double along = Dot(to - s, towards);
        if (o.arc && along > kEpsilon) {
            const P2 c2 = s + towards * (Dot(to - s, to - s) / (2 * along));
            ProgrammedMove entry = m;
            entry.start[a] = s.a;
            entry.start[b] = s.b;
            entry.end[a] = to.a;
            entry.end[b] = to.b;
            entry.centre[0] = c2.a;
            entry.centre[1] = c2.b;
            const double from[2] = {s.a, s.b};
            Hold(c, entry, from, true);
            c.entry = false;
            return;
        }
    }
    // Otherwise the tool goes straight to the arc's offset start.
    if (IsArc(m.kind)) {
        const Offset o = MakeOffset(m, a, b, c.side == CompensationSide::Left ? 1 : -1, c.radius);
        double to[3];
        to[a] = o.s.a;
        to[b] = o.s.b;
        to[n] = m.start[n];
        Append(c, MoveKind::Feed, to, nullptr, m);
        const double from[2] = {o.s.a, o.s.b};
        Hold(c, m, from, false);
    } else {
        const double from[2] = {c.tool[a], c.tool[b]};
        Hold(c, m, from, true);
    }
    c.entry = false;
}

void CutterCompensation::Corner(CompensationState& c, const ProgrammedMove& next,
                                double nextFrom[2]) {
    int a, b, n;
    Motion::PlaneAxes(c.plane, a, b, n);
    const double side = c.side == CompensationSide::Left ? 1 : -1;
    const ProgrammedMove& held = c.held;
    const Offset h = MakeOffset(held, a, b, side, HeldRadius(c));
    const Offset e = MakeOffset(next, a, b, side, c.radius);
    const P2 corner{held.end[a], held.end[b]};
    auto endHeld = [&](P2 at) {
        double end[3];
        end[a] = at.a;
        end[b] = at.b;
        end[n] = held.end[n];
        if (h.arc) {
            const double centre[2] = {h.centre.a, h.centre.b};
            Append(c, held.kind, end, centre, held);
        } else {
            Append(c, IsArc(held.kind) ? MoveKind::Feed : held.kind, end, nullptr, held);
        }
        EmitQueued(c);
    };
    auto set = [&](P2 p) {
        nextFrom[0] = p.a;
        nextFrom[1] = p.b;
    };
    if (c.heldIsEntry && c.start == CompensationStart::Perpendicular) {
        endHeld(e.s); // offset perpendicular to the next move's start
        set(e.s);
        return;
    }
    const double cross = Cross(h.te, e.ts), dot = Dot(h.te, e.ts);
    if (std::fabs(cross) < kEpsilon && dot > 0) { // tangent: the offsets meet
        endHeld(h.e);
        set(h.e);
        return;
    }
    if (side * cross < 0 || std::fabs(cross) < kEpsilon) {
        // Outside (or a reversal): round the corner point on the tool's radius.
        endHeld(h.e);
        double end[3];
        end[a] = e.s.a;
        end[b] = e.s.b;
        end[n] = held.end[n];
        if (held.kind == MoveKind::Rapid && next.kind == MoveKind::Rapid) {
            Append(c, MoveKind::Rapid, end, nullptr, next);
        } else {
            const double centre[2] = {corner.a, corner.b};
            Append(c, ArcKind(c.plane, side > 0), end, centre, held);
        }
        set(e.s);
        return;
    }
    // Inside: both offsets end where they meet.
    P2 meet;
    if (!Intersect(h, e, corner, meet)) {
        m_motion.Warn(next.line, WarningCode::Gouge);
        endHeld(h.e);
        double end[3];
        end[a] = e.s.a;
        end[b] = e.s.b;
        end[n] = held.end[n];
        Append(c, MoveKind::Feed, end, nullptr, next);
        set(e.s);
        return;
    }
    // The tool cannot reach the corner when the meeting point lies behind the held move's
    // start or past the next move's end (a step shorter than the radius, a narrow slot).
    const P2 heldFrom{c.heldFrom[0], c.heldFrom[1]};
    if (!h.arc && !c.heldIsEntry && Dot(meet - heldFrom, h.direction) < -kEpsilon)
        m_motion.Warn(held.line, WarningCode::Gouge);
    else if (!e.arc && Dot(e.e - meet, e.direction) < -kEpsilon)
        m_motion.Warn(next.line, WarningCode::Gouge);
    endHeld(meet);
    set(meet);
}

void CutterCompensation::Flush(CompensationState& c) {
    if (c.holding) {
        int a, b, n;
        Motion::PlaneAxes(c.plane, a, b, n);
        const Offset h =
            MakeOffset(c.held, a, b, c.side == CompensationSide::Left ? 1 : -1, HeldRadius(c));
        double end[3];
        end[a] = h.e.a;
        end[b] = h.e.b;
        end[n] = c.held.end[n];
        if (h.arc) {
            const double centre[2] = {h.centre.a, h.centre.b};
            Append(c, c.held.kind, end, centre, c.held);
        } else {
            Append(c, IsArc(c.held.kind) ? MoveKind::Feed : c.held.kind, end, nullptr, c.held);
        }
        EmitQueued(c);
    }
    c.holding = false;
    c.queued.clear();
    c.entry = true;
}

} // namespace vardel::toolpath
