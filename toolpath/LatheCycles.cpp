#include "toolpath/LatheCycles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vardel::toolpath {

namespace {
constexpr double kEpsilon = 1e-9;
// Flattened points of a contour, at most; then arcs count by their ends. Levels x points, the
// work of finding where each roughing level meets the contour, at most.
constexpr std::size_t kMaxPoints = 200000;
constexpr double kMaxCrossingWork = 2e7;

// A program's number as a length, NaN and infinities as nothing.
double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

bool Full(const std::vector<LatheMove>& out, std::size_t maxMoves) {
    return out.size() >= std::min(maxMoves, LatheCycles::kMaxMoves);
}

double Sign(double v) {
    return v < 0 ? -1.0 : 1.0;
}

LatheMove Shifted(const LatheMove& m, double dx, double dz) {
    LatheMove s = m;
    s.end = {m.end.z + dz, m.end.x + dx};
    s.centre = {m.centre.z + dz, m.centre.x + dx};
    return s;
}

// The contour from its first point on as points (cut axis, level axis), arcs flattened.
struct Polyline {
    std::vector<LathePoint> points; // z holds the cut axis, x the level axis
};

Polyline Flattened(const LatheProfile& p, double dx, double dz, bool swap) {
    Polyline out;
    auto add = [&](double z, double x) {
        out.points.push_back(swap ? LathePoint{x, z} : LathePoint{z, x});
    };
    LathePoint at{p.moves[0].end.z + dz, p.moves[0].end.x + dx};
    add(at.z, at.x);
    std::vector<Vec3> pieces;
    for (std::size_t i = 1; i < p.moves.size(); ++i) {
        const LatheMove m = Shifted(p.moves[i], dx, dz);
        Move move;
        move.kind = m.kind;
        move.start = {static_cast<float>(at.x), 0, static_cast<float>(at.z)};
        move.end = {static_cast<float>(m.end.x), 0, static_cast<float>(m.end.z)};
        move.centre = {static_cast<float>(m.centre.x), 0, static_cast<float>(m.centre.z)};
        pieces.clear();
        if (IsArc(m.kind) && out.points.size() < kMaxPoints)
            ToolPath::Flatten(move, 0.005f, pieces);
        else
            pieces.push_back(move.end);
        for (std::size_t k = 0; k + 1 < pieces.size(); ++k)
            add(pieces[k].z, pieces[k].x);
        add(m.end.z, m.end.x); // the end exactly, not its float
        at = m.end;
    }
    return out;
}

// Where the contour first reaches `level` (walking from its first point); `fallback` when it
// never does.
double Crossing(const Polyline& line, double level, double fallback) {
    for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
        const LathePoint a = line.points[i], b = line.points[i + 1];
        const double da = a.x - level, db = b.x - level;
        if (da * db > 0 || a.x == b.x)
            continue;
        // A program's number past a float's range is infinite here: no NaN out of it.
        const double z = a.z + (b.z - a.z) * (level - a.x) / (b.x - a.x);
        return std::isnan(z) ? fallback : z;
    }
    return fallback;
}
} // namespace

void LatheCycles::Follow(const LatheProfile& p, double dx, double dz, std::vector<LatheMove>& out,
                         std::size_t maxMoves) {
    dx = Finite(dx);
    dz = Finite(dz);
    for (const LatheMove& m : p.moves) {
        if (Full(out, maxMoves))
            break;
        out.push_back(Shifted(m, dx, dz));
    }
    out.push_back({MoveKind::Rapid, p.start, {}});
}

void LatheCycles::Pattern(const LatheProfile& p, double reliefX, double reliefZ, int divisions,
                          double allowX, double allowZ, std::vector<LatheMove>& out,
                          std::size_t maxMoves) {
    divisions = std::clamp(divisions, 1, kMaxPasses);
    for (int n = 1; n <= divisions && !Full(out, maxMoves); ++n) {
        const double share = divisions > 1 ? double(divisions - n) / (divisions - 1) : 0.0;
        Follow(p, reliefX * share + allowX, reliefZ * share + allowZ, out, maxMoves);
    }
}

void LatheCycles::Rough(const LatheProfile& p, const Roughing& r, std::vector<LatheMove>& out,
                        std::size_t maxMoves) {
    if (p.moves.empty())
        return;
    const double depth = Finite(r.depth), allowX = Finite(r.allowX), allowZ = Finite(r.allowZ);
    const bool swap = r.along == Along::X;
    // In (cut, level) coordinates: G71 cuts along Z at levels of X, G72 the other way round.
    auto point = [swap](double cut, double level) {
        return swap ? LathePoint{level, cut} : LathePoint{cut, level};
    };
    const Polyline line = Flattened(p, allowX, allowZ, swap);
    const LathePoint first = line.points.front(), last = line.points.back();
    const double cutStart = swap ? p.start.x : p.start.z;
    const double levelStart = swap ? p.start.z : p.start.x;
    const double towardsContour = Sign(first.x - levelStart);
    const double cutDirection = last.z == cutStart ? -1.0 : Sign(last.z - cutStart);
    const MoveKind infeed = p.moves[0].kind == MoveKind::Feed ? MoveKind::Feed : MoveKind::Rapid;
    const double back = std::max(Finite(r.retract), 0.0);
    const int levels = static_cast<int>(std::clamp(
        kMaxCrossingWork / static_cast<double>(line.points.size()), 1.0, double(kMaxPasses)));
    if (depth > kEpsilon) {
        for (int k = 1; k <= levels && !Full(out, maxMoves); ++k) {
            const double level = levelStart + towardsContour * k * depth;
            if (towardsContour * (level - first.x) >= -kEpsilon)
                break; // the contour's first point: its own pass cuts there
            double cut = Crossing(line, level, last.z);
            if (cutDirection * (cut - cutStart) < 0)
                cut = cutStart;
            out.push_back({infeed, point(cutStart, level), {}});
            out.push_back({MoveKind::Feed, point(cut, level), {}});
            const double outLevel = level - towardsContour * back;
            out.push_back({MoveKind::Feed, point(cut - cutDirection * back, outLevel), {}});
            out.push_back({MoveKind::Rapid, point(cutStart, outLevel), {}});
        }
    }
    Follow(p, allowX, allowZ, out, maxMoves);
}

void LatheCycles::Peck(LathePoint start, const Pecking& p, std::vector<LatheMove>& out,
                       std::size_t maxMoves) {
    const bool swap = p.along == Along::X;
    // In (peck, step) coordinates: G74 pecks along Z and steps in X.
    auto point = [swap](double peck, double step) {
        return swap ? LathePoint{step, peck} : LathePoint{peck, step};
    };
    const double peckStart = swap ? start.x : start.z, stepStart = swap ? start.z : start.x;
    const double peckEnd = swap ? p.end.x : p.end.z, stepEnd = swap ? p.end.z : p.end.x;
    const double peckDir = Sign(peckEnd - peckStart), stepDir = Sign(stepEnd - stepStart);
    const double peck = Finite(p.peck), step = Finite(p.step), back = Finite(p.back),
                 relief = Finite(p.relief);
    if (!std::isfinite(peckEnd) || !std::isfinite(stepEnd))
        return;
    double row = stepStart;
    for (int rows = 0; rows < kMaxPasses && !Full(out, maxMoves); ++rows) {
        if (row != stepStart)
            out.push_back({MoveKind::Rapid, point(peckStart, row), {}});
        double at = peckStart;
        for (int n = 0; n < kMaxPasses; ++n) {
            double next = at + peckDir * peck;
            if (peck <= kEpsilon || peckDir * (next - peckEnd) >= -kEpsilon || Full(out, maxMoves))
                next = peckEnd;
            out.push_back({MoveKind::Feed, point(next, row), {}});
            if (next == peckEnd)
                break;
            if (back > kEpsilon)
                out.push_back({MoveKind::Rapid, point(next - peckDir * back, row), {}});
            at = next;
        }
        double leaveRow = row;
        if (relief > kEpsilon && stepEnd != stepStart) {
            leaveRow = row - stepDir * relief;
            out.push_back({MoveKind::Feed, point(peckEnd, leaveRow), {}});
        }
        out.push_back({MoveKind::Rapid, point(peckStart, leaveRow), {}});
        if (row == stepEnd)
            break;
        double next = row + stepDir * step;
        if (step <= kEpsilon || stepDir * (next - stepEnd) >= -kEpsilon)
            next = stepEnd;
        row = next;
    }
    out.push_back({MoveKind::Rapid, start, {}});
}

void LatheCycles::SingleCycle(LathePoint start, Single kind, LathePoint end, double taper,
                              std::vector<LatheMove>& out) {
    if (kind == Single::Facing) {
        out.push_back({MoveKind::Rapid, {end.z + taper, start.x}, {}});
        out.push_back({MoveKind::Feed, end, {}});
        out.push_back({MoveKind::Feed, {start.z, end.x}, {}});
        out.push_back({MoveKind::Rapid, start, {}});
        return;
    }
    out.push_back({MoveKind::Rapid, {start.z, end.x + taper}, {}});
    out.push_back({MoveKind::Feed, end, {}});
    out.push_back(
        {kind == Single::Turning ? MoveKind::Feed : MoveKind::Rapid, {end.z, start.x}, {}});
    out.push_back({MoveKind::Rapid, start, {}});
}

void LatheCycles::Thread(LathePoint start, double crestX, double inward, double endZ, double taper,
                         double flankDegrees, const std::vector<double>& depths,
                         std::vector<LatheMove>& out, std::size_t maxMoves) {
    inward = Sign(inward);
    const double cutDirection = endZ == start.z ? -1.0 : Sign(endZ - start.z);
    const double flank =
        std::tan(std::clamp(Finite(flankDegrees), 0.0, 89.0) * std::numbers::pi / 180);
    taper = Finite(taper);
    for (const double depth : depths) {
        if (Full(out, maxMoves))
            break;
        const double x = crestX + inward * depth;
        const double z = start.z + cutDirection * depth * flank;
        if (z != start.z)
            out.push_back({MoveKind::Rapid, {z, start.x}, {}});
        out.push_back({MoveKind::Rapid, {z, x + taper}, {}});
        out.push_back({MoveKind::Feed, {endZ, x}, {}});
        out.push_back({MoveKind::Rapid, {endZ, start.x}, {}});
        out.push_back({MoveKind::Rapid, start, {}});
    }
}

std::vector<double> LatheCycles::FanucThreadDepths(double height, double first, double minCut,
                                                   double allowance, int finishing) {
    std::vector<double> depths;
    if (!(height > kEpsilon) || !std::isfinite(height))
        return depths;
    minCut = Finite(minCut);
    allowance = Finite(allowance);
    const double rough = std::clamp(height - allowance, 0.0, height);
    if (!(first > kEpsilon))
        first = rough;
    double previous = 0;
    for (int n = 1; n <= kMaxPasses && rough > kEpsilon; ++n) {
        double d = first * std::sqrt(static_cast<double>(n));
        if (d - previous < minCut)
            d = previous + minCut;
        if (d >= rough - kEpsilon) {
            depths.push_back(rough);
            break;
        }
        depths.push_back(d);
        previous = d;
    }
    for (int n = 0; n < std::clamp(finishing, 1, 99); ++n)
        depths.push_back(height);
    return depths;
}

std::vector<double> LatheCycles::LinuxCncThreadDepths(double first, double full, double degression,
                                                      int spring) {
    std::vector<double> depths;
    if (!(full > kEpsilon) || !std::isfinite(full))
        return depths;
    if (!(first > kEpsilon))
        first = full;
    const double power = degression >= 1 ? 1 / degression : 1.0;
    for (int n = 1; n <= kMaxPasses; ++n) {
        const double d = first * std::pow(static_cast<double>(n), power);
        if (d >= full - kEpsilon)
            break;
        depths.push_back(d);
    }
    depths.push_back(full);
    for (int n = 0; n < std::clamp(spring, 0, 99); ++n)
        depths.push_back(full);
    return depths;
}

} // namespace vardel::toolpath
