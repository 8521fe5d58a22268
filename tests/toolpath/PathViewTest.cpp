// Drawing and picking through the chunk tree against a plain walk over every move.
#include "toolpath/PathView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace vardel::toolpath {
namespace {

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

TEST(PathView, PickFindsTheNearestMove) {
    const unsigned seed = std::random_device{}();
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
