#include "toolpath/HeidenhainCycles.h"

#include "toolpath/Expression.h"
#include "toolpath/HeidenhainBlock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
// Q208 at this or more is FMAX: the tool leaves the hole at rapid.
constexpr double kRapidFeed = 99999;

std::int64_t Count(std::int64_t n) {
    return std::clamp<std::int64_t>(n, 0,
                                    static_cast<std::int64_t>(HeidenhainCycles::kMaxPatternPoints));
}
} // namespace

void HeidenhainCycles::Expand(const PatternShape& s, std::vector<PatternPoint>& out) {
    auto push = [&](double a, double b) {
        if (out.size() < kMaxPatternPoints)
            out.push_back({{a, b, s.at.v[2]}, 7u, 0u});
    };
    const double x = s.at.v[0], y = s.at.v[1];
    using Kind = PatternShape::Kind;
    switch (s.kind) {
    case Kind::Position:
        if (out.size() < kMaxPatternPoints)
            out.push_back(s.at);
        return;
    case Kind::Row: {
        const double ux = std::cos(s.rotation * kDegree), uy = std::sin(s.rotation * kDegree);
        for (std::int64_t i = 0; i < Count(s.count); ++i)
            push(x + i * s.spacing * ux, y + i * s.spacing * uy);
        return;
    }
    case Kind::Grid:
    case Kind::Frame: {
        // Rows along the main axis turned by ROT (and ROTX), stepped along the minor axis turned
        // by ROT (and ROTY): ROTX and ROTY shear the pattern.
        const double ax = (s.rotation + s.rotationX) * kDegree;
        const double ay = (s.rotation + 90 + s.rotationY) * kDegree;
        const std::int64_t nx = Count(s.countX), ny = Count(s.countY);
        for (std::int64_t j = 0; j < ny && out.size() < kMaxPatternPoints; ++j) {
            const bool edgeRow = j == 0 || j == ny - 1;
            for (std::int64_t i = 0; i < nx; ++i) {
                if (s.kind == Kind::Frame && !edgeRow && i != 0 && i != nx - 1)
                    i = nx - 1; // a frame's inner rows: their two ends only
                push(x + i * s.spacingX * std::cos(ax) + j * s.spacingY * std::cos(ay),
                     y + i * s.spacingX * std::sin(ax) + j * s.spacingY * std::sin(ay));
            }
        }
        return;
    }
    case Kind::Circle:
    case Kind::PitchCircle: {
        const std::int64_t n = Count(s.count);
        const double step = s.kind == Kind::Circle ? (n > 0 ? 360.0 / n : 0) : s.step;
        const double r = s.spacing / 2;
        for (std::int64_t k = 0; k < n; ++k) {
            const double angle = (s.start + k * step) * kDegree;
            push(x + r * std::cos(angle), y + r * std::sin(angle));
        }
        return;
    }
    }
}

HeidenhainCycles::Drilling HeidenhainCycles::Read(int cycle, const Variables& vars, double unit) {
    auto q = [&](int n) {
        return Expression::Number(vars.GetNamed(HeidenhainParser::ParameterName(n)));
    };
    auto length = [&](int n) { return std::fabs(q(n)) * unit; };
    Drilling d;
    d.cycle = cycle;
    d.clearance = length(200);
    d.depth = length(201);
    d.direction = q(201) > 0 ? 1 : -1;
    d.plunge = length(202);
    d.surface = q(203) * unit;
    d.secondClearance = length(204);
    d.dwellTop = q(210) > 0;
    d.dwellBottom = q(211) > 0;
    if (cycle != 200) {
        d.decrement = length(212);
        d.minimumPlunge = length(205);
        d.breakRetract = length(256);
        d.rapidRetract = q(208) >= kRapidFeed;
    }
    if (cycle == 203)
        d.breaks = static_cast<int>(std::clamp(q(213), 0.0, 1e6));
    if (cycle == 205) {
        d.upperStop = length(258);
        d.lowerStop = length(259);
        d.breakDepth = length(257);
        d.deepenedStart = std::min(length(379), d.depth);
    }
    return d;
}

void HeidenhainCycles::Plan(const Drilling& d, std::size_t maxSteps, std::vector<DrillStep>& steps,
                            std::size_t& bottom) {
    steps.clear();
    bottom = SIZE_MAX;
    auto add = [&](MoveKind kind, double depth) {
        if (steps.size() >= maxSteps)
            return false;
        steps.push_back({kind, depth});
        return true;
    };
    const double setUp = -d.clearance;
    const MoveKind retract = d.rapidRetract ? MoveKind::Rapid : MoveKind::Feed;
    if (!(d.depth > 0) || !add(MoveKind::Rapid, setUp))
        return;
    double from = 0;
    if (d.deepenedStart > 0) { // 205: at the pre-positioning feed to above the deepened start
        add(MoveKind::Feed, d.deepenedStart - d.clearance);
        from = d.deepenedStart;
    }
    // Where each plunge ends: Q202 at a time, 203 and 205 taking Q212 off each next one (not
    // below Q205); the last one ends at the depth.
    std::vector<double> ends;
    double plunge = d.plunge > 0 ? d.plunge : d.depth;
    for (double at = from; at < d.depth - 1e-9 && ends.size() < maxSteps;) {
        at = std::min(d.depth, at + plunge);
        ends.push_back(at);
        if (d.cycle != 200) {
            plunge = std::max(plunge - d.decrement, d.minimumPlunge);
            if (!(plunge > 1e-6))
                plunge = d.depth;
        }
    }
    int breaksDone = 0;
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const double end = ends[k];
        if (d.breakDepth > 0) // 205: back by Q256 after every Q257 of a plunge
            for (double at = from + d.breakDepth; at < end - 1e-9; at += d.breakDepth)
                if (!add(MoveKind::Feed, at) || !add(retract, at - d.breakRetract))
                    return;
        if (!add(MoveKind::Feed, end))
            return;
        from = end;
        if (k + 1 == ends.size())
            break;
        if (d.cycle == 203 && breaksDone < d.breaks) { // a chip break: back by Q256 only
            ++breaksDone;
            if (!add(retract, end - d.breakRetract))
                return;
            continue;
        }
        breaksDone = 0;
        // Out to the set-up clearance, and back to the advanced stop distance above the last
        // depth: the set-up clearance (200, 203), or Q258 for the first re-entry to Q259 for the
        // last (205).
        double stop = d.clearance;
        if (d.cycle == 205) {
            const std::size_t reentries = ends.size() - 1;
            stop = reentries > 1 ? d.upperStop + (d.lowerStop - d.upperStop) *
                                                     static_cast<double>(k) / (reentries - 1)
                                 : d.upperStop;
        }
        if (!add(d.cycle == 203 ? retract : MoveKind::Rapid, setUp) ||
            (d.dwellTop && d.cycle != 205 && !add(MoveKind::Dwell, setUp)) ||
            !add(MoveKind::Rapid, end - stop))
            return;
    }
    if (steps.back().kind != MoveKind::Feed || steps.back().depth != d.depth)
        return; // stopped short of the bottom
    bottom = steps.size() - 1;
    if (d.dwellBottom)
        add(MoveKind::Dwell, d.depth);
    const double out = -std::max(d.clearance, d.secondClearance);
    if (d.cycle == 200) {
        add(MoveKind::Rapid, out);
    } else {
        add(retract, setUp);
        if (d.secondClearance > d.clearance)
            add(MoveKind::Rapid, out);
    }
}

} // namespace vardel::toolpath
