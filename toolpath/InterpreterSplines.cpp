// LinuxCNC's G5 cubic and G5.1 quadratic splines, and G5.2 ... G5.3 NURBS curves, drawn as
// short feed moves along the curve (Splines.h).
#include "toolpath/InterpreterCore.h"

#include <algorithm>
#include <cmath>

namespace vardel::toolpath {

namespace {
constexpr std::size_t kMaxCurveMoves = 100000; // one block's curve; more is a typing error
// A longer curve goes on as a new one from the last point: the state (copied at each
// checkpoint) stays small.
constexpr std::size_t kMaxNurbsPoints = 1000;
} // namespace

std::size_t InterpreterCore::MovesLeft() const {
    const std::uint64_t used = m_st.blocks + m_st.extraMoves, limit = BlockLimit();
    return used >= limit
               ? 1
               : static_cast<std::size_t>(std::min<std::uint64_t>(limit - used, kMaxCurveMoves));
}

void InterpreterCore::FeedThrough(const std::vector<SplinePoint>& points, double normalEnd,
                                  bool normalGiven, std::uint32_t line) {
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    const double normalFrom = m_st.pos[n];
    for (std::size_t i = 0; i < points.size(); ++i) {
        Target t;
        t.v[a] = points[i].a;
        t.v[b] = points[i].b;
        t.given = 1u << a | 1u << b;
        if (normalGiven) { // a helical curve: the normal axis in proportion to the points
            t.v[n] = normalFrom + (normalEnd - normalFrom) * static_cast<double>(i + 1) /
                                      static_cast<double>(points.size());
            t.given |= 1u << n;
        }
        m_motion.Linear(m_st, MoveKind::Feed, t, line, m_st.frame);
    }
    if (!points.empty())
        m_st.extraMoves += points.size() - 1;
}

void InterpreterCore::Spline(const Block& b, const Target& t, std::uint32_t line) {
    int a, bb, n;
    Motion::PlaneAxes(m_st.plane, a, bb, n);
    const bool cubic = m_st.motion == 50;
    const bool continues = m_st.splineContinues;
    m_st.splineContinues = false;
    if (!t.given)
        return;
    const bool hasFirst = b.Has('I') || b.Has('J');
    if (!m_st.known[a] || !m_st.known[bb] || (!hasFirst && !(cubic && continues)) ||
        (cubic && !(b.Has('P') || b.Has('Q')))) {
        // Without a start or its control points the curve is not known: a break to its end.
        if (m_st.known[a] && m_st.known[bb])
            m_motion.Warn(line, WarningCode::CycleIncomplete, hasFirst ? 'P' : 'I');
        m_motion.Linear(m_st, MoveKind::Break, t, line, m_st.frame);
        return;
    }
    SplinePoint p[4];
    p[0] = {m_st.pos[a], m_st.pos[bb]};
    const SplinePoint end{t.given >> a & 1 ? t.v[a] : m_st.pos[a],
                          t.given >> bb & 1 ? t.v[bb] : m_st.pos[bb]};
    // I J from the start to the first control point (a G5 after a G5 without them: the mirror of
    // the last one's second); P Q from the end to the second.
    if (hasFirst)
        p[1] = {p[0].a + b.Get('I') * m_st.unit, p[0].b + b.Get('J') * m_st.unit};
    else
        p[1] = {p[0].a - m_st.splineLast[0], p[0].b - m_st.splineLast[1]};
    std::vector<SplinePoint> points;
    if (cubic) {
        m_st.splineLast[0] = b.Get('P') * m_st.unit;
        m_st.splineLast[1] = b.Get('Q') * m_st.unit;
        p[2] = {end.a + m_st.splineLast[0], end.b + m_st.splineLast[1]};
        p[3] = end;
        m_st.splineContinues = true;
    } else {
        p[2] = end;
    }
    Splines::Bezier(p, cubic ? 3 : 2, Splines::kChordTolerance, MovesLeft(), points);
    FeedThrough(points, t.v[n], (t.given >> n & 1) != 0, line);
}

void InterpreterCore::NurbsPoint(const Block& b, const Target& t, std::uint32_t line) {
    int a, bb, n;
    Motion::PlaneAxes(m_st.plane, a, bb, n);
    if (!t.given)
        return;
    if (m_st.nurbs.size() >= kMaxNurbsPoints)
        EndNurbs();
    if (m_st.nurbs.empty()) // the curve goes on from where the last part ended
        m_st.nurbs.push_back({m_st.pos[a], m_st.pos[bb], 1});
    const double weight = b.Has('P') ? b.Get('P') : 1;
    m_st.nurbs.push_back({t.given >> a & 1 ? t.v[a] : m_st.nurbs.back().a,
                          t.given >> bb & 1 ? t.v[bb] : m_st.nurbs.back().b,
                          weight > 0 ? weight : 1});
    m_st.nurbsLine = line;
}

void InterpreterCore::EndNurbs() {
    int a, b, n;
    Motion::PlaneAxes(m_st.plane, a, b, n);
    std::vector<vardel::toolpath::NurbsPoint> points;
    points.swap(m_st.nurbs);
    if (points.size() < 2)
        return;
    const std::uint32_t at = m_st.nurbsLine;
    if (!m_st.known[a] || !m_st.known[b]) {
        Target t;
        t.v[a] = points.back().a;
        t.v[b] = points.back().b;
        t.given = 1u << a | 1u << b;
        m_motion.Linear(m_st, MoveKind::Feed, t, at, m_st.frame);
        return;
    }
    std::vector<SplinePoint> out;
    Splines::Nurbs(points, m_st.nurbsOrder, Splines::kChordTolerance, MovesLeft(), out);
    FeedThrough(out, 0, false, at);
}

} // namespace vardel::toolpath
