// The curves of LinuxCNC's G5 (cubic), G5.1 (quadratic) and G5.2/G5.3 (NURBS) flattened into
// points along them, so that each is drawn as short feed moves whose chords stay within
// kChordTolerance of the curve. Coordinates are the plane's two axes, in mm.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vardel::toolpath {

struct SplinePoint {
    double a = 0, b = 0;
};

struct NurbsPoint {
    double a = 0, b = 0;
    double weight = 1;
};

class Splines {
public:
    static constexpr double kChordTolerance = 0.005; // mm
    static constexpr int kMaxDegree = 15;            // a higher order is taken as this

    // The Bézier curve of control points p[0] .. p[degree] (degree 2 or 3): the points after
    // p[0], the last p[degree], at most maxPoints of them (fewer, longer chords beyond that).
    static void Bezier(const SplinePoint* p, int degree, double tolerance, std::size_t maxPoints,
                       std::vector<SplinePoint>& out);
    // The NURBS curve of `points` of order `order` (degree + 1; clamped to what the points
    // allow and to kMaxDegree) on uniform knots clamped at both ends, so that it starts at the
    // first point and ends at the last: the points after the first, at most maxPoints of them.
    static void Nurbs(std::span<const NurbsPoint> points, int order, double tolerance,
                      std::size_t maxPoints, std::vector<SplinePoint>& out);
};

} // namespace vardel::toolpath
