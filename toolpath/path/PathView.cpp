#include "toolpath/path/PathView.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vardel::toolpath {

namespace {
constexpr std::size_t kFanOut = 16;

float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float SegmentDistance(float pu, float pv, const Segment& s) {
    const float du = s.u1 - s.u0, dv = s.v1 - s.v0;
    const float len2 = du * du + dv * dv;
    float t = len2 > 0 ? ((pu - s.u0) * du + (pv - s.v0) * dv) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(pu - (s.u0 + t * du), pv - (s.v0 + t * dv));
}

// Emits the moves of some chunks as segments, thinning within a pixel.
class SegmentWriter {
public:
    SegmentWriter(const ViewQuery& view, std::vector<Segment>& out) : m_view(view), m_out(out) {}

    void Move(const toolpath::Move& m, std::uint32_t index) {
        if (m.kind == MoveKind::Dwell)
            return;
        if (IsArc(m.kind)) {
            m_points.clear();
            ToolPath::Flatten(m, std::max(m_view.pixel / 2, 1e-4f), m_points);
            Vec3 from = m.start;
            for (const Vec3& p : m_points) {
                Piece(from, p, m.kind, index);
                from = p;
            }
            return;
        }
        Piece(m.start, m.end, m.kind, index);
    }
    void Flush() {
        if (m_pending)
            m_out.push_back(m_pendingSegment);
        m_pending = false;
    }

private:
    void Piece(Vec3 a, Vec3 b, MoveKind kind, std::uint32_t index) {
        const Projection& p = m_view.projection;
        Segment s{Dot(a, p.u), Dot(a, p.v), Dot(b, p.u), Dot(b, p.v), index, kind};
        if (std::max(s.u0, s.u1) < m_view.u0 || std::min(s.u0, s.u1) > m_view.u1 ||
            std::max(s.v0, s.v1) < m_view.v0 || std::min(s.v0, s.v1) > m_view.v1) {
            Flush();
            return;
        }
        // A piece within a pixel of where the last drawn piece began joins it.
        if (m_pending && m_pendingSegment.kind == kind && m_pendingSegment.u1 == s.u0 &&
            m_pendingSegment.v1 == s.v0 && std::fabs(s.u1 - m_pendingSegment.u0) < m_view.pixel &&
            std::fabs(s.v1 - m_pendingSegment.v0) < m_view.pixel) {
            m_pendingSegment.u1 = s.u1;
            m_pendingSegment.v1 = s.v1;
            m_pendingSegment.move = index;
            return;
        }
        Flush();
        m_pendingSegment = s;
        m_pending = true;
    }

    const ViewQuery& m_view;
    std::vector<Segment>& m_out;
    std::vector<Vec3> m_points;
    Segment m_pendingSegment{};
    bool m_pending = false;
};

// Walks the moves of chunk ranges, all of them or every stride-th (then as straight steps).
template <class Visit>
void WalkMoves(const ToolPath& path, const std::vector<PathView::ChunkRange>& chunks,
               std::uint32_t stride, const Visit& visit) {
    for (const PathView::ChunkRange& range : chunks) {
        const std::size_t first = std::size_t(range.first) * ToolPath::kChunk;
        const std::size_t last = std::min(path.Size(), std::size_t(range.last) * ToolPath::kChunk);
        if (stride <= 1) {
            ToolPath::Reader reader(path, first);
            Move m;
            for (std::size_t i = first; i < last && reader.Next(m); ++i)
                visit(m, static_cast<std::uint32_t>(i));
            continue;
        }
        // Each step starts where the one before it ended (read once: they lie far apart).
        std::size_t i = (first + stride - 1) / stride * stride;
        Vec3 from = i >= stride ? path.End(i - stride) : path.Start(0);
        for (; i < last; i += stride) {
            Move m;
            m.kind = path.Kind(i);
            if (IsArc(m.kind))
                m.kind = MoveKind::Feed;
            m.start = from;
            m.end = from = path.End(i);
            visit(m, static_cast<std::uint32_t>(i));
        }
    }
}

// The box of a move as drawn: an arc's holds the square of its whole circle in its plane.
Box MoveBox(const Move& m) {
    Box box;
    AddMoveBox(m.kind, m.start, m.end, m.centre, box);
    return box;
}

Vec3 HalfExtent(const Box& b) {
    return {(b.hi.x - b.lo.x) / 2, (b.hi.y - b.lo.y) / 2, (b.hi.z - b.lo.z) / 2};
}

// |a| . h: how far a box of half-extents h reaches from its centre along a view axis. Rounding
// is monotonic, so a smaller h never gives a larger reach.
float Reach(Vec3 h, Vec3 a) {
    return h.x * std::fabs(a.x) + h.y * std::fabs(a.y) + h.z * std::fabs(a.z);
}

Box Intersection(const Box& a, const Box& b) {
    Box r;
    r.lo = {std::max(a.lo.x, b.lo.x), std::max(a.lo.y, b.lo.y), std::max(a.lo.z, b.lo.z)};
    r.hi = {std::min(a.hi.x, b.hi.x), std::min(a.hi.y, b.hi.y), std::min(a.hi.z, b.hi.z)};
    if (r.lo.x > r.hi.x || r.lo.y > r.hi.y || r.lo.z > r.hi.z)
        return Box{};
    return r;
}

Vec3 Min(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
} // namespace

Projection Projection::Isometric() {
    const float s = 0.70710678f, t = 0.40824829f;
    return {{s, s, 0}, {-t, t, 2 * t}};
}

void PathView::Update(const ToolPath& path) {
    m_levels.clear();
    Update(path, 0);
}

void PathView::Update(const ToolPath& path, std::size_t unchangedChunks) {
    // Level by level, from the first node over a changed chunk on: the nodes before it stand.
    const std::size_t chunks = path.ChunkCount();
    std::size_t first = std::min(unchangedChunks, chunks); // of the level below
    std::size_t belowCount = chunks;
    for (std::size_t level = 0;; ++level) {
        const std::size_t count = (belowCount + kFanOut - 1) / kFanOut;
        if (level == m_levels.size())
            m_levels.emplace_back();
        std::vector<Node>& nodes = m_levels[level];
        const std::size_t from = std::min(first / kFanOut, nodes.size());
        nodes.resize(count);
        for (std::size_t n = from; n < count; ++n) {
            Node& node = nodes[n];
            const std::size_t end = std::min(belowCount, (n + 1) * kFanOut);
            for (std::size_t i = n * kFanOut; i < end; ++i) {
                Node child;
                if (level == 0) {
                    const Box& b = path.ChunkBox(i);
                    child = {b, b, b.Empty() ? Vec3{} : HalfExtent(b), !b.Empty()};
                } else {
                    child = m_levels[level - 1][i];
                }
                if (i == n * kFanOut) {
                    node = child;
                    continue;
                }
                node.box.Add(child.box);
                node.whole = node.whole && child.whole;
                node.core = node.whole ? Intersection(node.core, child.core) : Box{};
                node.minHalf = Min(node.minHalf, child.minHalf);
            }
        }
        first = from;
        belowCount = count;
        if (count <= 1) {
            m_levels.resize(level + 1);
            return;
        }
    }
}

PathView::Rect PathView::Project(const Box& b, const Projection& p) {
    const Vec3 c{(b.lo.x + b.hi.x) / 2, (b.lo.y + b.hi.y) / 2, (b.lo.z + b.hi.z) / 2};
    const Vec3 h = HalfExtent(b);
    return {Dot(c, p.u), Dot(c, p.v), Reach(h, p.u), Reach(h, p.v)};
}

std::size_t PathView::Visible(const ToolPath& path, const ViewQuery& view,
                              std::vector<ChunkRange>& chunks, DrawList* dots) const {
    return Walk(path, view, Whole::Take, chunks, dots);
}

std::size_t PathView::VisibleOneByOne(const ToolPath& path, const ViewQuery& view,
                                      std::vector<ChunkRange>& chunks, DrawList* dots) const {
    return Walk(path, view, Whole::Descend, chunks, dots);
}

std::size_t PathView::Walk(const ToolPath& path, const ViewQuery& view, Whole whole,
                           std::vector<ChunkRange>& chunks, DrawList* dots) const {
    chunks.clear();
    if (m_levels.empty() || path.ChunkCount() == 0)
        return 0;
    auto add = [&](std::size_t first, std::size_t last) {
        last = std::min(last, path.ChunkCount());
        if (!chunks.empty() && chunks.back().last == first)
            chunks.back().last = static_cast<std::uint32_t>(last);
        else
            chunks.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)});
    };
    const float viewSize = std::max({std::fabs(view.u0), std::fabs(view.u1), std::fabs(view.v0),
                                     std::fabs(view.v1), view.pixel});
    struct Item {
        int level; // -1: a chunk
        std::size_t index;
    };
    std::vector<Item> stack{{static_cast<int>(m_levels.size()) - 1, 0}};
    std::size_t visited = 0;
    while (!stack.empty()) {
        const Item n = stack.back();
        stack.pop_back();
        const bool chunk = n.level < 0;
        if (chunk ? n.index >= path.ChunkCount() : n.index >= m_levels[n.level].size())
            continue;
        ++visited;
        const Node* node = chunk ? nullptr : &m_levels[n.level][n.index];
        const Box& box = chunk ? path.ChunkBox(n.index) : node->box;
        if (box.Empty())
            continue;
        const Rect r = Project(box, view.projection);
        if (r.cu + r.eu < view.u0 || r.cu - r.eu > view.u1 || r.cv + r.ev < view.v0 ||
            r.cv - r.ev > view.v1)
            continue;
        // Chunks per node at this level: 16 at level 0, 256 at level 1, ...
        std::size_t span = 1;
        for (int l = n.level; l >= 0; --l)
            span *= kFanOut;
        const std::size_t first = n.index * span;
        if (2 * r.eu <= view.pixel && 2 * r.ev <= view.pixel) {
            if (dots)
                dots->segments.push_back({r.cu, r.cv, r.cu, r.cv,
                                          static_cast<std::uint32_t>(first * ToolPath::kChunk),
                                          MoveKind::Feed});
            continue;
        }
        if (chunk) {
            add(first, first + 1);
            continue;
        }
        if (whole == Whole::Take && node->whole && TakesWhole(*node, r, view, viewSize)) {
            add(first, first + span);
            continue;
        }
        // Children pushed last-first so that chunks come out in path order.
        for (std::size_t k = kFanOut; k-- > 0;)
            stack.push_back({n.level - 1, n.index * kFanOut + k});
    }
    return visited;
}

bool PathView::TakesWhole(const Node& node, const Rect& r, const ViewQuery& view, float viewSize) {
    // No chunk under the node is within a pixel: each reaches at least minHalf's reach along u
    // (or along v), so no node between is either.
    if (!(2 * Reach(node.minHalf, view.projection.u) > view.pixel ||
          2 * Reach(node.minHalf, view.projection.v) > view.pixel))
        return false;
    // Every chunk reaches into the view: the node lies inside it, or the box common to all its
    // chunks reaches in; with a margin for the rounding of the chunks' own projections.
    const float margin = 1e-5f * (std::fabs(r.cu) + r.eu + std::fabs(r.cv) + r.ev + viewSize);
    if (r.cu - r.eu >= view.u0 + margin && r.cu + r.eu <= view.u1 - margin &&
        r.cv - r.ev >= view.v0 + margin && r.cv + r.ev <= view.v1 - margin)
        return true;
    if (node.core.Empty())
        return false;
    const Rect c = Project(node.core, view.projection);
    return c.cu + c.eu >= view.u0 + margin && c.cu - c.eu <= view.u1 - margin &&
           c.cv + c.ev >= view.v0 + margin && c.cv - c.ev <= view.v1 - margin;
}

std::uint32_t PathView::Stride(const ViewQuery& view, const std::vector<ChunkRange>& chunks) {
    std::uint64_t count = 0;
    for (const ChunkRange& range : chunks)
        count += range.last - range.first;
    const std::uint64_t moves = count * ToolPath::kChunk;
    const std::uint64_t budget = std::max<std::uint32_t>(view.budget, 1);
    return static_cast<std::uint32_t>((moves + budget - 1) / budget);
}

void PathView::Draw(const ToolPath& path, const ViewQuery& view, DrawList& out) const {
    out.segments.clear();
    std::vector<ChunkRange> chunks;
    Visible(path, view, chunks, &out);
    const std::uint32_t stride = Stride(view, chunks);
    out.thinned = stride > 1;
    SegmentWriter writer(view, out.segments);
    WalkMoves(path, chunks, stride, [&](const Move& m, std::uint32_t i) { writer.Move(m, i); });
    writer.Flush();
}

std::optional<std::uint32_t> PathView::PickDrawn(const DrawList& drawn, float u, float v,
                                                 float radius) {
    std::optional<std::uint32_t> best;
    float bestDistance = radius;
    for (const Segment& s : drawn.segments) {
        // Both ends beyond the same side of the square around the point: too far.
        if ((s.u0 < u - bestDistance && s.u1 < u - bestDistance) ||
            (s.u0 > u + bestDistance && s.u1 > u + bestDistance) ||
            (s.v0 < v - bestDistance && s.v1 < v - bestDistance) ||
            (s.v0 > v + bestDistance && s.v1 > v + bestDistance) || s.kind == MoveKind::Break)
            continue;
        const float d = SegmentDistance(u, v, s);
        if (d <= bestDistance) {
            bestDistance = d;
            best = s.move;
        }
    }
    return best;
}

std::optional<std::uint32_t> PathView::Pick(const ToolPath& path, const ViewQuery& view, float u,
                                            float v, float radius) const {
    std::vector<ChunkRange> chunks;
    DrawList dots;
    Visible(path, view, chunks, &dots);
    const std::uint32_t stride = Stride(view, chunks);
    std::optional<std::uint32_t> best;
    float bestDistance = radius;
    auto consider = [&](const Segment& s) {
        const float d = SegmentDistance(u, v, s);
        if (d <= bestDistance) {
            bestDistance = d;
            best = s.move;
        }
    };
    for (const Segment& s : dots.segments)
        consider(s);
    ViewQuery near = view;
    near.u0 = u - radius, near.u1 = u + radius, near.v0 = v - radius, near.v1 = v + radius;
    std::vector<Segment> pieces;
    SegmentWriter writer(near, pieces);
    WalkMoves(path, chunks, stride, [&](const Move& m, std::uint32_t i) {
        if (m.kind == MoveKind::Break)
            return;
        // Most moves are far: their ends (an arc's box) say so before any arc is flattened.
        if (IsArc(m.kind)) {
            const Rect r = Project(MoveBox(m), view.projection);
            if (r.cu + r.eu < u - bestDistance || r.cu - r.eu > u + bestDistance ||
                r.cv + r.ev < v - bestDistance || r.cv - r.ev > v + bestDistance)
                return;
        } else {
            const Projection& p = view.projection;
            const float u0 = Dot(m.start, p.u), u1 = Dot(m.end, p.u);
            if (std::max(u0, u1) < u - bestDistance || std::min(u0, u1) > u + bestDistance)
                return;
            const float v0 = Dot(m.start, p.v), v1 = Dot(m.end, p.v);
            if (std::max(v0, v1) < v - bestDistance || std::min(v0, v1) > v + bestDistance)
                return;
        }
        writer.Move(m, i);
        writer.Flush(); // each move on its own: the pick names the move, not a joined run
        for (const Segment& s : pieces)
            consider(s);
        pieces.clear();
    });
    return best;
}

std::string PathView::Check(const ToolPath& path) const {
    if (path.ChunkCount() == 0)
        return m_levels.empty() || m_levels[0].size() <= 1 ? "" : "levels without chunks";
    std::size_t span = 1;
    for (std::size_t l = 0; l < m_levels.size(); ++l) {
        span *= kFanOut;
        const std::size_t expected = (path.ChunkCount() + span - 1) / span;
        if (m_levels[l].size() != expected)
            return "level " + std::to_string(l) + " has " + std::to_string(m_levels[l].size()) +
                   " nodes, not " + std::to_string(expected);
        for (std::size_t n = 0; n < m_levels[l].size(); ++n) {
            const Node& node = m_levels[l][n];
            const std::string at = "node " + std::to_string(n) + " of level " + std::to_string(l);
            bool whole = true;
            for (std::size_t c = n * span; c < std::min(path.ChunkCount(), (n + 1) * span); ++c) {
                const Box& b = path.ChunkBox(c);
                whole = whole && !b.Empty();
                if (b.Empty())
                    continue;
                if (b.lo.x < node.box.lo.x || b.lo.y < node.box.lo.y || b.lo.z < node.box.lo.z ||
                    b.hi.x > node.box.hi.x || b.hi.y > node.box.hi.y || b.hi.z > node.box.hi.z)
                    return at + ": a chunk outside its box";
                if (!node.core.Empty() && (node.core.lo.x < b.lo.x || node.core.lo.y < b.lo.y ||
                                           node.core.lo.z < b.lo.z || node.core.hi.x > b.hi.x ||
                                           node.core.hi.y > b.hi.y || node.core.hi.z > b.hi.z))
                    return at + ": its core outside a chunk";
                const Vec3 h = HalfExtent(b);
                if (node.minHalf.x > h.x || node.minHalf.y > h.y || node.minHalf.z > h.z)
                    return at + ": a chunk thinner than its least half-extent";
            }
            if (node.whole != whole)
                return at + ": wrong whether all its chunks are non-empty";
            if (!node.whole && !node.core.Empty())
                return at + ": a core with empty chunks";
        }
    }
    return m_levels.back().size() == 1 ? "" : "no single root";
}

} // namespace vardel::toolpath
