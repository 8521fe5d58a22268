// Drawing and picking through the chunk tree against a plain walk over every move.
#include "toolpath/path/PathView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace vardel::toolpath {
namespace {

// Moves between random points anywhere on a 400 x 300 part, as the load tests' generated
// programs make them: every chunk's box covers nearly the whole part.
ToolPath Crossing(std::mt19937& rng, std::size_t moves) {
    ToolPath path;
    path.SetOrigin({0, 0, 0});
    std::uniform_real_distribution<float> x(-200, 200), y(-150, 150), z(-30, 50);
    for (std::size_t i = 0; i < moves; ++i) {
        const std::uint32_t line = static_cast<std::uint32_t>(i + 1);
        const MoveKind kind = rng() % 8 == 0 ? MoveKind::Rapid : MoveKind::Feed;
        path.Append(kind, {x(rng), y(rng), z(rng)}, line, 1 + int(i / 3000), 0);
    }
    return path;
}

// Short feed steps drifting over the part: each chunk's box is a few millimetres wide.
ToolPath Drift(std::mt19937& rng, std::size_t moves) {
    ToolPath path;
    path.SetOrigin({0, 0, 0});
    Vec3 at{0, 0, 0};
    std::uniform_real_distribution<float> step(-0.5f, 0.5f);
    for (std::size_t i = 0; i < moves; ++i) {
        at = {std::clamp(at.x + step(rng), -200.0f, 200.0f),
              std::clamp(at.y + step(rng), -150.0f, 150.0f), at.z + step(rng) / 10};
        path.Append(MoveKind::Feed, at, static_cast<std::uint32_t>(i + 1), 1, 0);
    }
    return path;
}

// A path like a CAM program's: short steps and arcs wandering over a part, a rapid now and then.
ToolPath Wander(std::mt19937& rng, std::size_t moves) {
    ToolPath path;
    path.SetOrigin({0, 0, 0});
    Vec3 at{0, 0, 0};
    std::uniform_real_distribution<float> step(-2, 2);
    for (std::size_t i = 0; i < moves; ++i) {
        const std::uint32_t line = static_cast<std::uint32_t>(i + 1);
        if (rng() % 10 == 0) { // a half circle of radius 1 to the right
            const Vec3 end{at.x + 2, at.y, at.z};
            path.AppendArc(MoveKind::ArcCwXY, end, at.x + 1, at.y, line, 1, 0);
            at = end;
            continue;
        }
        const bool rapid = rng() % 50 == 0;
        at = rapid ? Vec3{float(rng() % 400) - 200, float(rng() % 300) - 150, 5}
                   : Vec3{at.x + step(rng), at.y + step(rng), at.z};
        path.Append(rapid ? MoveKind::Rapid : MoveKind::Feed, at, line, 1, 0);
    }
    return path;
}

// The distance from (u, v) to move i seen from above, flattened finely.
float Distance(const ToolPath& path, std::size_t i, float u, float v) {
    std::vector<Vec3> points;
    path.Flatten(i, 1e-4f, points);
    Vec3 from = path.Start(i);
    float best = 1e30f;
    for (const Vec3& p : points) {
        const float du = p.x - from.x, dv = p.y - from.y;
        const float len2 = du * du + dv * dv;
        float t = len2 > 0 ? ((u - from.x) * du + (v - from.y) * dv) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(u - (from.x + t * du), v - (from.y + t * dv)));
        from = p;
    }
    return best;
}

// The nearest among moves `candidates` (the path's own, or strided steps), each from `from(i)`;
// returns the distance, or `radius` when none is within it.
template <class From>
float Nearest(const ToolPath& path, const std::vector<std::size_t>& candidates, const From& from,
              float u, float v, float radius) {
    float best = radius;
    for (const std::size_t i : candidates) {
        if (path.Kind(i) == MoveKind::Break)
            continue;
        const Vec3 a = from(i), b = path.End(i);
        const float du = b.x - a.x, dv = b.y - a.y, len2 = du * du + dv * dv;
        float t = len2 > 0 ? ((u - a.x) * du + (v - a.y) * dv) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(u - (a.x + t * du), v - (a.y + t * dv)));
    }
    return best;
}

constexpr float kFlattenSlack = 0.02f; // mm: twice the view's pixel below

// Picks answer from arcs flattened to the view's pixel (0.01 mm here) and the brute force from
// arcs flattened far finer, so the two may disagree by that much at the pick radius's edge.
void ExpectPicksFindTheNearestMove(unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const ToolPath path = Wander(rng, 20000);
    PathView view;
    view.Update(path);
    ViewQuery q;
    q.u0 = -300, q.u1 = 300, q.v0 = -300, q.v1 = 300;
    q.pixel = 0.01f;
    q.budget = 1'000'000;
    for (int probe = 0; probe < 40; ++probe) {
        const float u = float(rng() % 400) - 200, v = float(rng() % 300) - 150;
        const float radius = 3;
        float best = radius;
        for (std::size_t i = 0; i < path.Size(); ++i)
            if (path.Kind(i) != MoveKind::Break)
                best = std::min(best, Distance(path, i, u, v));
        const auto picked = view.Pick(path, q, u, v, radius);
        ViewQuery near = q;
        near.u0 = u - radius, near.u1 = u + radius, near.v0 = v - radius, near.v1 = v + radius;
        DrawList drawn;
        view.Draw(path, near, drawn);
        const auto pickedDrawn = PathView::PickDrawn(drawn, u, v, radius);
        if (best >= radius) {
            if (best < radius + kFlattenSlack)
                continue; // either answer is right within the view's own flattening
            EXPECT_FALSE(picked) << u << ',' << v;
            EXPECT_FALSE(pickedDrawn) << u << ',' << v;
            continue;
        }
        ASSERT_TRUE(picked) << u << ',' << v;
        EXPECT_NEAR(Distance(path, *picked, u, v), best, 0.02) << u << ',' << v;
        ASSERT_TRUE(pickedDrawn) << u << ',' << v;
        EXPECT_NEAR(Distance(path, *pickedDrawn, u, v), best, 0.02) << u << ',' << v;
    }
}

TEST(PathView, PickFindsTheNearestMove) {
    ExpectPicksFindTheNearestMove(std::random_device{}());
}

// A probe just outside the radius of a move's exact arc but inside its flattened chord's: the
// brute force and the pick disagreed by less than the flattening.
TEST(PathView, PickAtTheRadiusEdgeOfAnArcAgreesWithinTheFlattening) {
    ExpectPicksFindTheNearestMove(3424410789u);
}

// A thinned view draws every stride-th move as a straight step from the stride-th move before;
// the pick answers from those steps, as they are drawn, in every chunk the view walks.
TEST(PathView, PickInAThinnedViewFindsTheNearestDrawnStep) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const ToolPath path = Crossing(rng, 60000);
    PathView view;
    view.Update(path);
    ViewQuery q;
    q.u0 = -60, q.u1 = 60, q.v0 = -50, q.v1 = 50; // zoomed in: every chunk still crosses it
    q.pixel = 0.12f;
    q.budget = 3000;
    std::vector<PathView::ChunkRange> chunks;
    view.Visible(path, q, chunks, nullptr);
    std::size_t visibleChunks = 0;
    for (const auto& r : chunks)
        visibleChunks += r.last - r.first;
    const std::size_t stride = (visibleChunks * ToolPath::kChunk + q.budget - 1) / q.budget;
    ASSERT_GT(stride, 1u);
    std::vector<std::size_t> steps;
    for (const auto& r : chunks)
        for (std::size_t i = 0; i < path.Size(); i += stride)
            if (i >= r.first * ToolPath::kChunk && i < r.last * ToolPath::kChunk)
                steps.push_back(i);
    auto from = [&](std::size_t i) { return i >= stride ? path.End(i - stride) : path.Start(0); };
    int found = 0;
    for (int probe = 0; probe < 60; ++probe) {
        const float u = float(rng() % 1000) / 10 - 50, v = float(rng() % 800) / 10 - 40;
        const float radius = 0.7f;
        const float best = Nearest(path, steps, from, u, v, radius);
        const auto picked = view.Pick(path, q, u, v, radius);
        if (best >= radius) {
            EXPECT_FALSE(picked) << u << ',' << v;
            continue;
        }
        ++found;
        ASSERT_TRUE(picked) << u << ',' << v;
        ASSERT_EQ(*picked % stride, 0u) << "not a drawn step";
        EXPECT_NEAR(Nearest(path, {*picked}, from, u, v, 1e9f), best, 1e-4) << u << ',' << v;
    }
    EXPECT_GT(found, 10); // the probes mostly land on the drawn steps
}

// At equal distance the later move is picked: a stroke drawn over, there and back.
TEST(PathView, PickPrefersTheLaterOfEquallyNearMoves) {
    ToolPath path;
    path.SetOrigin({0, 0, 0});
    path.Append(MoveKind::Feed, {10, 0, 0}, 1, 1, 0);
    path.Append(MoveKind::Feed, {0, 0, 0}, 2, 1, 0);
    path.Append(MoveKind::Rapid, {0, 20, 0}, 3, 1, 0);
    PathView view;
    view.Update(path);
    ViewQuery q;
    q.u0 = -5, q.u1 = 15, q.v0 = -5, q.v1 = 25;
    q.pixel = 0.05f;
    EXPECT_EQ(view.Pick(path, q, 5, 0.1f, 0.3f), std::optional<std::uint32_t>(1));
    EXPECT_EQ(view.Pick(path, q, 0.1f, 10, 0.3f), std::optional<std::uint32_t>(2));
    EXPECT_EQ(view.Pick(path, q, 5, 5, 0.3f), std::nullopt);
}

// Taking a node's chunks whole changes nothing: the chunks walked and the dots are those a
// visit of every node finds, for paths whose chunks stay local and paths whose chunks cross
// the part, in each projection, fitted, zoomed, at an edge and far out.
TEST(PathView, NodesTakenWholeGiveTheChunksOfAVisitToEveryNode) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const ToolPath paths[] = {Wander(rng, 70000), Crossing(rng, 70000), Drift(rng, 70000)};
    const Projection projections[] = {Projection::Top(), Projection::Front(), Projection::Side(),
                                      Projection::Isometric()};
    struct Case {
        const char* name;
        float u0, v0, u1, v1, pixel;
    } cases[] = {
        {"fitted", -260, -200, 260, 200, 0.5f},
        {"zoomed at the centre", -40, -30, 40, 30, 0.08f},
        {"at an edge", 150, 80, 230, 140, 0.08f},
        {"far out", -2e4f, -2e4f, 2e4f, 2e4f, 40},
        {"chunks about a pixel", -2000, -1500, 2000, 1500, 20},
    };
    for (const ToolPath& path : paths) {
        PathView view;
        view.Update(path);
        ASSERT_EQ(view.Check(path), "");
        for (const Projection& p : projections)
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                ViewQuery q;
                q.projection = p;
                q.u0 = c.u0, q.v0 = c.v0, q.u1 = c.u1, q.v1 = c.v1, q.pixel = c.pixel;
                std::vector<PathView::ChunkRange> fast, plain;
                DrawList fastDots, plainDots;
                view.Visible(path, q, fast, &fastDots);
                view.VisibleOneByOne(path, q, plain, &plainDots);
                ASSERT_EQ(fast.size(), plain.size());
                for (std::size_t i = 0; i < fast.size(); ++i) {
                    EXPECT_EQ(fast[i].first, plain[i].first);
                    EXPECT_EQ(fast[i].last, plain[i].last);
                }
                ASSERT_EQ(fastDots.segments.size(), plainDots.segments.size());
                for (std::size_t i = 0; i < fastDots.segments.size(); ++i)
                    EXPECT_EQ(fastDots.segments[i].move, plainDots.segments[i].move);
            }
    }
}

// A fitted view of a million moves, and a zoom into a part whose every chunk crosses it, visit
// a few nodes of the tree, not one per chunk.
TEST(PathView, AViewOfManyChunksVisitsFewNodes) {
    std::mt19937 rng(5);
    const ToolPath path = Crossing(rng, 1'000'000);
    PathView view;
    view.Update(path);
    ASSERT_EQ(view.Check(path), "");
    for (const Projection& p : {Projection::Top(), Projection::Isometric()}) {
        for (const float zoom : {1.0f, 6.0f}) {
            ViewQuery q;
            q.projection = p;
            q.u0 = -260 / zoom, q.u1 = 260 / zoom, q.v0 = -200 / zoom, q.v1 = 200 / zoom;
            q.pixel = 0.5f / zoom;
            std::vector<PathView::ChunkRange> fast, plain;
            const std::size_t visited = view.Visible(path, q, fast, nullptr);
            const std::size_t visitedPlain = view.VisibleOneByOne(path, q, plain, nullptr);
            EXPECT_GT(visitedPlain, path.ChunkCount()) << zoom;
            EXPECT_LT(visited, 40u) << zoom;
            ASSERT_EQ(fast.size(), 1u);
            EXPECT_EQ(fast[0].last - fast[0].first, path.ChunkCount());
        }
    }
}

// The tree follows the path as a run grows it and an edit cuts it back.
TEST(PathView, UpdateFollowsGrowthAndTruncation) {
    std::mt19937 rng(3);
    ToolPath path = Wander(rng, 1000);
    // One view made anew each time, one brought up to date from the chunks that changed, as
    // the pane does after a slice (the last chunk may have grown) and after an edit (the chunk
    // of the cut and those after it).
    PathView view, incremental;
    incremental.Update(path);
    std::size_t seen = path.ChunkCount();
    for (const std::size_t size :
         {1000, 1001, 1100, 4000, 4090, 5000, 70000, 69999, 300, 0, 4097, 4100}) {
        std::size_t unchanged = seen ? seen - 1 : 0;
        if (size < path.Size()) {
            path.Truncate(size);
            unchanged = std::min(unchanged, size / ToolPath::kChunk);
        }
        while (path.Size() < size) // further out each time: a node left stale would not hold it
            path.Append(MoveKind::Feed, {float(1000 + path.Size()), float(rng() % 100), 0}, 1, 1,
                        0);
        view.Update(path);
        EXPECT_EQ(view.Check(path), "") << size;
        incremental.Update(path, unchanged);
        EXPECT_EQ(incremental.Check(path), "") << size;
        seen = path.ChunkCount();
    }
}

TEST(PathView, DrawShowsWhatIsInViewAndNothingOutside) {
    std::mt19937 rng(7);
    const ToolPath path = Wander(rng, 5000);
    PathView view;
    view.Update(path);
    ViewQuery q;
    q.u0 = -20, q.u1 = 20, q.v0 = -20, q.v1 = 20;
    q.pixel = 1e-4f; // nothing joins
    DrawList list;
    view.Draw(path, q, list);
    EXPECT_FALSE(list.thinned);
    std::set<std::uint32_t> drawn;
    for (const Segment& s : list.segments) {
        drawn.insert(s.move);
        EXPECT_FALSE(std::max(s.u0, s.u1) < q.u0 || std::min(s.u0, s.u1) > q.u1 ||
                     std::max(s.v0, s.v1) < q.v0 || std::min(s.v0, s.v1) > q.v1);
    }
    // Every straight move with an end inside the view is drawn.
    for (std::size_t i = 0; i < path.Size(); ++i) {
        const Vec3 e = path.End(i);
        if (path.Kind(i) == MoveKind::Feed && e.x > q.u0 && e.x < q.u1 && e.y > q.v0 &&
            e.y < q.v1) {
            EXPECT_TRUE(drawn.count(static_cast<std::uint32_t>(i))) << i;
        }
    }
}

TEST(PathView, CostIsBoundedByTheBudgetAndThePixels) {
    std::mt19937 rng(11);
    const ToolPath path = Wander(rng, 300000);
    PathView view;
    view.Update(path);
    ViewQuery q;
    q.u0 = -250, q.u1 = 250, q.v0 = -250, q.v1 = 250;
    q.pixel = 0.5f;
    q.budget = 20000;
    DrawList list;
    view.Draw(path, q, list);
    EXPECT_TRUE(list.thinned);
    EXPECT_LT(list.segments.size(), 3u * q.budget);
    // So far out that every chunk is within a pixel: a dot each at most.
    q.u0 = q.v0 = -1e6f;
    q.u1 = q.v1 = 1e6f;
    q.pixel = 5000;
    view.Draw(path, q, list);
    EXPECT_LE(list.segments.size(), path.ChunkCount());
    EXPECT_FALSE(list.segments.empty());
}

} // namespace
} // namespace vardel::toolpath
