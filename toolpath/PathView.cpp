#include "toolpath/PathView.h"

#include <algorithm>
#include <cmath>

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
    SegmentWriter(const ViewQuery& view, std::vector<Segment>& out) : view_(view), out_(out) {}

    void Move(const toolpath::Move& m, std::uint32_t index) {
        if (m.kind == MoveKind::Dwell)
            return;
        if (IsArc(m.kind)) {
            points_.clear();
            ToolPath::Flatten(m, std::max(view_.pixel / 2, 1e-4f), points_);
            Vec3 from = m.start;
            for (const Vec3& p : points_) {
                Piece(from, p, m.kind, index);
                from = p;
            }
            return;
        }
        Piece(m.start, m.end, m.kind, index);
    }
    void Flush() {
        if (pending_)
            out_.push_back(pendingSegment_);
        pending_ = false;
    }

private:
    void Piece(Vec3 a, Vec3 b, MoveKind kind, std::uint32_t index) {
        const Projection& p = view_.projection;
        Segment s{Dot(a, p.u), Dot(a, p.v), Dot(b, p.u), Dot(b, p.v), index, kind};
        if (std::max(s.u0, s.u1) < view_.u0 || std::min(s.u0, s.u1) > view_.u1 ||
            std::max(s.v0, s.v1) < view_.v0 || std::min(s.v0, s.v1) > view_.v1) {
            Flush();
            return;
        }
        // A piece within a pixel of where the last drawn piece began joins it.
        if (pending_ && pendingSegment_.kind == kind && pendingSegment_.u1 == s.u0 &&
            pendingSegment_.v1 == s.v0 && std::fabs(s.u1 - pendingSegment_.u0) < view_.pixel &&
            std::fabs(s.v1 - pendingSegment_.v0) < view_.pixel) {
            pendingSegment_.u1 = s.u1;
            pendingSegment_.v1 = s.v1;
            pendingSegment_.move = index;
            return;
        }
        Flush();
        pendingSegment_ = s;
        pending_ = true;
    }

    const ViewQuery& view_;
    std::vector<Segment>& out_;
    std::vector<Vec3> points_;
    Segment pendingSegment_{};
    bool pending_ = false;
};

// Walks the chunks' moves, all of them or every stride-th (then as straight steps).
template <class Visit>
void Walk(const ToolPath& path, const std::vector<std::uint32_t>& chunks, std::uint32_t stride,
          const Visit& visit) {
    for (std::uint32_t c : chunks) {
        const std::size_t first = std::size_t(c) * ToolPath::kChunk;
        const std::size_t last = std::min(path.Size(), first + ToolPath::kChunk);
        if (stride <= 1) {
            ToolPath::Reader reader(path, first);
            Move m;
            for (std::size_t i = first; i < last && reader.Next(m); ++i)
                visit(m, static_cast<std::uint32_t>(i));
            continue;
        }
        for (std::size_t i = (first + stride - 1) / stride * stride; i < last; i += stride) {
            Move m;
            m.kind = path.Kind(i);
            if (IsArc(m.kind))
                m.kind = MoveKind::Feed;
            m.start = i >= stride ? path.End(i - stride) : path.Start(0);
            m.end = path.End(i);
            visit(m, static_cast<std::uint32_t>(i));
        }
    }
}
} // namespace

Projection Projection::Isometric() {
    const float s = 0.70710678f, t = 0.40824829f;
    return {{s, s, 0}, {-t, t, 2 * t}};
}

void PathView::Update(const ToolPath& path) {
    levels_.clear();
    std::vector<Box> below;
    for (std::size_t c = 0; c < path.ChunkCount(); ++c)
        below.push_back(path.ChunkBox(c));
    do {
        std::vector<Box> level((below.size() + kFanOut - 1) / kFanOut);
        for (std::size_t i = 0; i < below.size(); ++i)
            level[i / kFanOut].Add(below[i]);
        levels_.push_back(level);
        below = std::move(level);
    } while (below.size() > 1);
}

PathView::Rect PathView::Project(const Box& b, const Projection& p) const {
    const Vec3 c{(b.lo.x + b.hi.x) / 2, (b.lo.y + b.hi.y) / 2, (b.lo.z + b.hi.z) / 2};
    const Vec3 h{(b.hi.x - b.lo.x) / 2, (b.hi.y - b.lo.y) / 2, (b.hi.z - b.lo.z) / 2};
    const float cu = Dot(c, p.u), cv = Dot(c, p.v);
    const float eu = h.x * std::fabs(p.u.x) + h.y * std::fabs(p.u.y) + h.z * std::fabs(p.u.z);
    const float ev = h.x * std::fabs(p.v.x) + h.y * std::fabs(p.v.y) + h.z * std::fabs(p.v.z);
    return {cu - eu, cv - ev, cu + eu, cv + ev};
}

void PathView::Visible(const ToolPath& path, const ViewQuery& view,
                       std::vector<std::uint32_t>& chunks, DrawList* out) const {
    if (levels_.empty() || path.ChunkCount() == 0)
        return;
    struct Node {
        int level; // -1: a chunk
        std::size_t index;
    };
    std::vector<Node> stack{{static_cast<int>(levels_.size()) - 1, 0}};
    while (!stack.empty()) {
        const Node n = stack.back();
        stack.pop_back();
        const bool chunk = n.level < 0;
        if (chunk ? n.index >= path.ChunkCount() : n.index >= levels_[n.level].size())
            continue;
        const Box& box = chunk ? path.ChunkBox(n.index) : levels_[n.level][n.index];
        if (box.Empty())
            continue;
        const Rect r = Project(box, view.projection);
        if (r.u1 < view.u0 || r.u0 > view.u1 || r.v1 < view.v0 || r.v0 > view.v1)
            continue;
        if (r.u1 - r.u0 <= view.pixel && r.v1 - r.v0 <= view.pixel) {
            if (out) {
                std::size_t first = n.index;
                for (int l = n.level; l >= 0; --l)
                    first *= kFanOut;
                first *= ToolPath::kChunk;
                const float u = (r.u0 + r.u1) / 2, v = (r.v0 + r.v1) / 2;
                out->segments.push_back(
                    {u, v, u, v, static_cast<std::uint32_t>(first), MoveKind::Feed});
            }
            continue;
        }
        if (chunk) {
            chunks.push_back(static_cast<std::uint32_t>(n.index));
            continue;
        }
        // Children pushed last-first so that chunks come out in path order.
        for (std::size_t k = kFanOut; k-- > 0;)
            stack.push_back({n.level - 1, n.index * kFanOut + k});
    }
}

std::uint32_t PathView::Stride(const ToolPath& path, const ViewQuery& view,
                               const std::vector<std::uint32_t>& chunks) const {
    const std::uint64_t moves = std::uint64_t(chunks.size()) * ToolPath::kChunk;
    const std::uint64_t budget = std::max<std::uint32_t>(view.budget, 1);
    return static_cast<std::uint32_t>((moves + budget - 1) / budget);
}

void PathView::Draw(const ToolPath& path, const ViewQuery& view, DrawList& out) const {
    out.segments.clear();
    std::vector<std::uint32_t> chunks;
    Visible(path, view, chunks, &out);
    const std::uint32_t stride = Stride(path, view, chunks);
    out.thinned = stride > 1;
    SegmentWriter writer(view, out.segments);
    Walk(path, chunks, stride, [&](const Move& m, std::uint32_t i) { writer.Move(m, i); });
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
    std::vector<std::uint32_t> all;
    Visible(path, view, all, nullptr);
    const std::uint32_t stride = Stride(path, view, all);
    ViewQuery near = view;
    near.u0 = u - radius, near.u1 = u + radius, near.v0 = v - radius, near.v1 = v + radius;
    std::vector<std::uint32_t> chunks;
    DrawList dots;
    Visible(path, near, chunks, &dots);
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
    std::vector<Segment> pieces;
    SegmentWriter writer(near, pieces);
    Walk(path, chunks, stride, [&](const Move& m, std::uint32_t i) {
        if (m.kind == MoveKind::Break)
            return;
        writer.Move(m, i);
        writer.Flush(); // each move on its own: the pick names the move, not a joined run
        for (const Segment& s : pieces)
            consider(s);
        pieces.clear();
    });
    return best;
}

} // namespace vardel::toolpath
