#include "toolpath/CycleTime.h"

#include "check/Verify.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {
constexpr double kUnlimited = 1e30; // an acceleration or speed not known: no limit
constexpr double kTiny = 1e-9;
constexpr double kPerMinute = 1.0 / 60; // mm/min to mm/s

double Trapezoid(double v0, double v1, double vn, double a, double length) {
    if (a >= kUnlimited)
        return length / vn;
    // Two divisions in all: a move's plan is on the run's path, once per move.
    const double perA = 1 / a, perV = 1 / vn;
    const double accel = (vn * vn - v0 * v0) * 0.5 * perA, decel = (vn * vn - v1 * v1) * 0.5 * perA;
    if (accel + decel <= length)
        return (2 * vn - v0 - v1) * perA + (length - accel - decel) * perV;
    // No cruise: the peak where the two ramps meet.
    const double peak = std::sqrt(std::max(0.0, a * length + (v0 * v0 + v1 * v1) / 2));
    return (std::max(0.0, peak - v0) + std::max(0.0, peak - v1)) * perA;
}

double Coordinate(const Vec3& v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
} // namespace

void TimeSplit::Add(const TimeSplit& o) {
    cutting += o.cutting;
    rapid += o.rapid;
    dwell += o.dwell;
    toolChange += o.toolChange;
    spindleStart += o.spindleStart;
    unknownMoves += o.unknownMoves;
}

void CycleTime::SetProfile(const machine::MachineProfile& profile) {
    m_profile = profile;
    for (std::size_t i = 0; i < 3; ++i) {
        const machine::Axis& axis = profile.axes[i];
        m_perAccel[i] = axis.acceleration > 0 ? 1 / axis.acceleration : 0;
        m_perRapid[i] = axis.rapid > 0 ? 1 / axis.rapid : 0;
    }
    Clear();
}

namespace {
// The run of `runs` (ascending by `from`) that holds at `index`, from the cursor on.
template <class Run>
const Run* Holding(const std::vector<Run>& runs, std::size_t& cursor, std::size_t index) {
    if (cursor >= runs.size() || runs[cursor].from > index) {
        auto it = std::upper_bound(runs.begin(), runs.end(), index,
                                   [](std::size_t i, const Run& r) { return i < r.from; });
        if (it == runs.begin())
            return nullptr;
        cursor = static_cast<std::size_t>(std::prev(it) - runs.begin());
    }
    while (cursor + 1 < runs.size() && runs[cursor + 1].from <= index)
        ++cursor;
    return &runs[cursor];
}
} // namespace

FeedRun CycleTime::RunOf(const MoveRates& rates, std::size_t index) {
    const FeedRun* run = Holding(rates.Runs(), m_runCursor, index);
    FeedRun r = run ? *run : FeedRun{};
    const FeedAt* feed = Holding(rates.Feeds(), m_feedCursor, index);
    r.feed = feed ? feed->feed : 0.0f;
    return r;
}

double CycleTime::CuttingFeed(const FeedRun& run, double length, double x) const {
    switch (run.mode) {
    case FeedMode::PerMinute:
        return run.feed;
    case FeedMode::InverseTime: // the move takes 1/F minutes
        return run.feed * length;
    case FeedMode::PerRevolution: {
        double rpm = run.spindle;
        if (run.constantSurface) { // m/min of surface at the tool's diameter
            const double diameter = 2 * std::fabs(x);
            rpm = diameter > kTiny ? run.spindle * 1000 / (std::numbers::pi * diameter) : 0;
            if (run.limit > 0 && (rpm <= 0 || rpm > run.limit))
                rpm = run.limit;
        }
        return run.feed * rpm;
    }
    }
    return 0;
}

void CycleTime::Straight(Pending& p, const FeedRun& run) const {
    const Move& m = p.move;
    const double d[3] = {double(m.end.x) - m.start.x, double(m.end.y) - m.start.y,
                         double(m.end.z) - m.start.z};
    p.length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (p.length < kTiny)
        return;
    // The axes' limits projected on the direction: a_i / |u_i| at its least is
    // length / max(|d_i| / a_i), one division for all three (and the same for the rapids).
    const double inv = 1 / p.length;
    double accelLoad = 0, rapidLoad = 0;
    bool rateKnown = true;
    for (int i = 0; i < 3; ++i) {
        p.dirIn[i] = p.j.dirOut[i] = d[i] * inv;
        const double along = std::fabs(d[i]);
        if (along * inv < kTiny)
            continue;
        accelLoad = std::max(accelLoad, along * m_perAccel[i]);
        rapidLoad = std::max(rapidLoad, along * m_perRapid[i]);
        rateKnown = rateKnown && m_perRapid[i] > 0;
    }
    if (accelLoad > 0)
        p.j.accel = std::min(p.j.accel, p.length / accelLoad);
    const double limit = rapidLoad > 0 ? p.length / rapidLoad : kUnlimited; // mm/min
    double feed = 0;
    if (m.kind == MoveKind::Rapid)
        feed = rateKnown ? limit : 0;
    else {
        feed = std::min(CuttingFeed(run, p.length, (m.start.x + m.end.x) / 2.0), limit);
        if (m_profile.maxFeed > 0)
            feed = std::min(feed, m_profile.maxFeed);
    }
    p.j.nominal = feed * kPerMinute;
}

void CycleTime::Arc(Pending& p, const FeedRun& run) const {
    const Move& m = p.move;
    int a = 0, b = 1, n = 2;
    const Plane plane = ArcPlane(m.kind);
    if (plane == Plane::ZX)
        a = 2, b = 0, n = 1;
    else if (plane == Plane::YZ)
        a = 1, b = 2, n = 0;
    const double ca = Coordinate(m.centre, a), cb = Coordinate(m.centre, b);
    const double sa = Coordinate(m.start, a) - ca, sb = Coordinate(m.start, b) - cb;
    const double ea = Coordinate(m.end, a) - ca, eb = Coordinate(m.end, b) - cb;
    const double r = std::sqrt(sa * sa + sb * sb);
    const double ts = std::atan2(sb, sa), te = std::atan2(eb, ea);
    const bool cw = IsClockwise(m.kind);
    double sweep = cw ? ts - te : te - ts;
    const double turn = 2 * std::numbers::pi;
    while (sweep <= 1e-12)
        sweep += turn;
    while (sweep > turn)
        sweep -= turn;
    if (Coordinate(m.start, a) == Coordinate(m.end, a) &&
        Coordinate(m.start, b) == Coordinate(m.end, b))
        sweep = turn;
    const double h = Coordinate(m.end, n) - Coordinate(m.start, n);
    const double around = r * sweep;
    p.length = std::sqrt(around * around + h * h);
    if (p.length < kTiny)
        return;
    const double sign = cw ? -1 : 1, along = around / p.length;
    p.dirIn[a] = -std::sin(ts) * sign * along, p.dirIn[b] = std::cos(ts) * sign * along;
    p.j.dirOut[a] = -std::sin(te) * sign * along, p.j.dirOut[b] = std::cos(te) * sign * along;
    p.dirIn[n] = p.j.dirOut[n] = h / p.length;
    // The direction turns all round the plane: the lower of its axes' limits holds.
    double limit = kUnlimited;
    for (int i : {a, b, n}) {
        if (i == n && std::fabs(h) < kTiny)
            continue;
        const machine::Axis& axis = m_profile.axes[static_cast<std::size_t>(i)];
        if (axis.acceleration > 0)
            p.j.accel = std::min(p.j.accel, axis.acceleration);
        if (axis.rapid > 0)
            limit = std::min(limit, axis.rapid);
    }
    double feed = std::min(CuttingFeed(run, p.length, (m.start.x + m.end.x) / 2.0), limit);
    if (m_profile.maxFeed > 0)
        feed = std::min(feed, m_profile.maxFeed);
    p.j.nominal = feed * kPerMinute;
    if (p.j.accel < kUnlimited && r > kTiny) // the centripetal acceleration stays within the limit
        p.j.nominal = std::min(p.j.nominal, std::sqrt(p.j.accel * r));
}

void CycleTime::Describe(const MoveRates& rates, Pending& p, std::size_t index) {
    const Move& m = p.move;
    const FeedRun run = RunOf(rates, index);
    p.tool = run.tool;
    if (m.kind == MoveKind::Dwell) {
        const auto& dwells = rates.Dwells();
        if (m_dwellCursor > dwells.size())
            m_dwellCursor = dwells.size();
        while (m_dwellCursor < dwells.size() && dwells[m_dwellCursor].move < index)
            ++m_dwellCursor;
        const bool given = m_dwellCursor < dwells.size() && dwells[m_dwellCursor].move == index &&
                           dwells[m_dwellCursor].seconds >= 0;
        p.known = given;
        p.fixed = given ? dwells[m_dwellCursor].seconds : -1;
        return;
    }
    if (m.kind == MoveKind::Break) {
        p.known = false;
        return;
    }
    p.j.stop = false;
    if (IsArc(m.kind))
        Arc(p, run);
    else
        Straight(p, run);
    if (p.length < kTiny) { // no motion (not NaN): no time, and the speed carries over it
        p.length = 0;
        p.fixed = 0;
        p.transparent = true;
        return;
    }
    if (!(p.j.nominal > 0) || !std::isfinite(p.j.nominal) || !std::isfinite(p.length)) {
        p.length = 0;
        p.j.stop = true;
        p.known = false;
    }
}

void CycleTime::Push(Pending& p) {
    const bool first = m_window.size() == 1 && m_windowStart == 0;
    const Junction& q = m_window.size() == 1 ? m_last : m_window[m_window.size() - 2].j;
    // Speeds here are squared (mm²/s²): the backward pass then needs no root.
    if (p.transparent) { // carries on what the move before left
        p.j = q;
        p.j.stop = first || q.stop;
        p.entryMaxSq = p.j.stop ? 0 : q.nominal * q.nominal;
    } else if (first || p.j.stop || q.stop) {
        p.entryMaxSq = 0;
    } else {
        const double v = std::min(q.nominal, p.j.nominal);
        double vSq = v * v;
        const double cosTheta =
            -(q.dirOut[0] * p.dirIn[0] + q.dirOut[1] * p.dirIn[1] + q.dirOut[2] * p.dirIn[2]);
        const double accel = std::min(q.accel, p.j.accel);
        if (m_profile.junctionDeviation > 0 && accel < kUnlimited) {
            const double sinHalf = std::sqrt(std::max(0.0, 0.5 * (1 - cosTheta)));
            if (sinHalf < 1 - 1e-9)
                vSq = std::min(vSq, accel * m_profile.junctionDeviation * sinHalf / (1 - sinHalf));
        }
        p.entryMaxSq = vSq;
    }
    p.brakeSq = 2 * p.j.accel * p.length;
    // The new move ends the window at a stop; the moves before it may now enter faster.
    p.entrySq = std::min(p.entryMaxSq, p.brakeSq);
    for (std::size_t i = m_window.size() - 1; i-- > 0;) {
        Pending& w = m_window[i];
        const double entrySq = std::min(w.entryMaxSq, m_window[i + 1].entrySq + w.brakeSq);
        if (entrySq == w.entrySq)
            break; // unchanged: so are the ones before
        w.entrySq = entrySq;
    }
}

double CycleTime::EventTime(MoveEvent e) const {
    return e == MoveEvent::ToolChange ? m_profile.toolChangeTime : m_profile.spindleStartTime;
}

void CycleTime::Commit(const ToolPath& path, const MoveRates& rates) {
    const std::size_t index = m_windowStart;
    if (index % ToolPath::kChunk == 0) {
        Snapshot s{m_total, m_ops.size(), m_ops.empty() ? Operation{} : m_ops.back(),
                   m_last,  m_exit,       m_taken.size()};
        m_snapshots.push_back(std::move(s));
    }
    const Pending& p = m_window.front();
    // The backward pass only ever raises an entry, so the exit planned before is nearly always
    // within it: its root is then not needed.
    const double v0 = m_exit * m_exit <= p.entrySq ? m_exit : std::sqrt(p.entrySq);
    const double reachSq = v0 * v0 + p.brakeSq;
    const double v1 = m_window.size() > 1 ? std::sqrt(std::min(m_window[1].entrySq, reachSq)) : 0;
    double duration = -1;
    if (p.fixed >= 0)
        duration = p.fixed;
    else if (p.known)
        duration = Trapezoid(v0, v1, p.j.nominal, p.j.accel, p.length);

    const std::int32_t tool = p.tool;
    if (m_ops.empty() || m_ops.back().tool != tool) {
        Operation op;
        op.firstMove = static_cast<std::uint32_t>(index);
        op.tool = tool;
        op.start = m_total.Total();
        m_ops.push_back(op);
    }
    Operation& op = m_ops.back();
    const auto& events = rates.Events();
    for (; m_eventCursor < events.size() && events[m_eventCursor].move <= index; ++m_eventCursor) {
        const EventAt e = events[m_eventCursor];
        double& into = e.event == MoveEvent::ToolChange ? op.time.toolChange : op.time.spindleStart;
        double& total =
            e.event == MoveEvent::ToolChange ? m_total.toolChange : m_total.spindleStart;
        into += EventTime(e.event);
        total += EventTime(e.event);
        m_taken.push_back(e);
    }
    if (duration < 0) {
        ++op.time.unknownMoves;
        ++m_total.unknownMoves;
    } else {
        auto share = p.move.kind == MoveKind::Rapid   ? &TimeSplit::rapid
                     : p.move.kind == MoveKind::Dwell ? &TimeSplit::dwell
                                                      : &TimeSplit::cutting;
        op.time.*share += duration;
        m_total.*share += duration;
    }
    // A move starts where the one before ended: in the same box, its end alone is new.
    const std::uint8_t frame = path.Frame(index);
    Box& box = op.extents[ExtentSlot(frame)];
    if (IsArc(p.move.kind) || frame != m_lastFrame || op.firstMove == index)
        AddMoveBox(p.move.kind, p.move.start, p.move.end, p.move.centre, box);
    else
        box.Add(p.move.end);
    m_lastFrame = frame;

    m_durations.push_back(static_cast<float>(duration));
    m_last = p.j;
    m_exit = v1;
    m_window.pop_front();
    ++m_windowStart;
}

void CycleTime::Follow(const ToolPath& path, const MoveRates& rates, bool finished) {
    std::size_t end = path.Size();
    if (!finished && end)
        --end;
    if (m_next < end) {
        ToolPath::Reader reader(path, m_next);
        for (Move m; m_next < end && reader.Next(m); ++m_next) {
            Pending& p = m_window.emplace_back();
            p.move = m;
            Describe(rates, p, m_next);
            Push(p);
            if (m_window.size() > kLookAhead)
                Commit(path, rates);
        }
    }
    if (finished)
        while (!m_window.empty())
            Commit(path, rates);
}

void CycleTime::Truncate(std::size_t moves) {
    if (moves >= m_next)
        return;
    // A planned move's exit speed depends on the kLookAhead moves after it: go back to a chunk
    // whose state none of the lost moves decided, so that the plan is what a new run gives.
    const std::size_t decided = moves > kLookAhead ? moves - kLookAhead : 0;
    const std::size_t chunk = std::min(decided, Planned()) / ToolPath::kChunk;
    const std::size_t from = chunk * ToolPath::kChunk;
    if (chunk < m_snapshots.size()) {
        const Snapshot& s = m_snapshots[chunk];
        m_total = s.total;
        m_ops.resize(s.ops);
        if (s.ops)
            m_ops.back() = s.op;
        m_last = s.last;
        m_exit = s.exit;
        m_lastFrame = 0xFF;
        m_taken.resize(s.events);
        m_eventCursor = s.events;
        m_snapshots.resize(chunk);
        m_durations.resize(from);
    }
    m_window.clear();
    m_windowStart = m_next = Planned();
    m_runCursor = m_feedCursor = 0;
    m_dwellCursor = 0;
    if (m_next == 0)
        m_snapshots.clear();
}

double CycleTime::TimeBefore(std::size_t move) const {
    VARDEL_VERIFY(move <= Planned());
    const std::size_t chunk = move / ToolPath::kChunk;
    if (chunk >= m_snapshots.size())
        return m_total.Total(); // move == Planned(), at a chunk's start not yet begun
    const Snapshot& s = m_snapshots[chunk];
    double t = s.total.Total();
    for (std::size_t i = chunk * ToolPath::kChunk; i < move; ++i)
        t += std::max(0.0f, m_durations[i]);
    // Events taken since the chunk's start are those of its moves.
    for (std::size_t e = s.events; e < m_taken.size() && m_taken[e].move < move; ++e)
        t += EventTime(m_taken[e].event);
    return t;
}

std::vector<ToolTime> CycleTime::Tools() const {
    std::vector<ToolTime> out;
    for (const Operation& op : m_ops) {
        auto it =
            std::lower_bound(out.begin(), out.end(), op.tool,
                             [](const ToolTime& t, std::int32_t tool) { return t.tool < tool; });
        if (it == out.end() || it->tool != op.tool) {
            ToolTime t;
            t.tool = op.tool;
            t.firstMove = op.firstMove;
            it = out.insert(it, t);
        }
        it->time.Add(op.time);
        for (std::size_t f = 0; f < op.extents.size(); ++f)
            it->extents[f].Add(op.extents[f]);
    }
    return out;
}

FrameBoxes CycleTime::Extents() const {
    FrameBoxes all;
    for (const Operation& op : m_ops)
        for (std::size_t f = 0; f < op.extents.size(); ++f)
            all[f].Add(op.extents[f]);
    return all;
}

Box CycleTime::InMachine(const FrameBoxes& boxes, const machine::MachineProfile& profile) {
    Box out;
    for (std::size_t f = 0; f < boxes.size(); ++f) {
        const Box& b = boxes[f];
        if (b.Empty())
            continue;
        Vec3 shift;
        if (f == kOtherFrames)
            return {}; // the extended offsets' values are not in the profile
        if (f < profile.workOffsets.size()) {
            const machine::WorkOffset& o = profile.workOffsets[f];
            if (!o.known)
                return {};
            shift = {float(o.origin[0]), float(o.origin[1]), float(o.origin[2])};
        }
        out.Add(Vec3{b.lo.x + shift.x, b.lo.y + shift.y, b.lo.z + shift.z});
        out.Add(Vec3{b.hi.x + shift.x, b.hi.y + shift.y, b.hi.z + shift.z});
    }
    return out;
}

void CycleTime::CheckInvariants() const {
    VARDEL_VERIFY(m_windowStart == Planned());
    VARDEL_VERIFY(m_next == m_windowStart + m_window.size());
    VARDEL_VERIFY(m_snapshots.size() == (Planned() + ToolPath::kChunk - 1) / ToolPath::kChunk);
    VARDEL_VERIFY(m_window.size() <= kLookAhead + 1);
    for (std::size_t i = 0; i < m_window.size(); ++i)
        VARDEL_VERIFY(m_window[i].entrySq <= m_window[i].entryMaxSq);
}

} // namespace vardel::toolpath
