#include "toolpath/Splines.h"

#include <algorithm>
#include <cmath>

namespace vardel::toolpath {

namespace {

// Chords of a polynomial piece stay within `tolerance` of it when there are n of them with
// max|C''| h^2 / 8 <= tolerance over the parameter step h = 1/n.
std::size_t Pieces(double secondDerivative, double tolerance, std::size_t maxPieces) {
    const double n = std::ceil(std::sqrt(secondDerivative / (8 * tolerance)));
    if (!(n >= 1)) // also NaN
        return 1;
    return std::clamp<std::size_t>(n < 1e9 ? static_cast<std::size_t>(n) : maxPieces, 1,
                                   std::max<std::size_t>(maxPieces, 1));
}

SplinePoint BezierAt(const SplinePoint* p, int degree, double t) {
    SplinePoint q[4];
    std::copy(p, p + degree + 1, q);
    for (int level = degree; level > 0; --level)
        for (int i = 0; i < level; ++i)
            q[i] = {q[i].a + (q[i + 1].a - q[i].a) * t, q[i].b + (q[i + 1].b - q[i].b) * t};
    return q[0];
}

} // namespace

void Splines::Bezier(const SplinePoint* p, int degree, double tolerance, std::size_t maxPoints,
                     std::vector<SplinePoint>& out) {
    // |C''| <= degree (degree - 1) times the largest second difference of the control points.
    double second = 0;
    for (int i = 0; i + 2 <= degree; ++i)
        second = std::max(second, std::hypot(p[i].a - 2 * p[i + 1].a + p[i + 2].a,
                                             p[i].b - 2 * p[i + 1].b + p[i + 2].b));
    const std::size_t n = Pieces(degree * (degree - 1) * second, tolerance, maxPoints);
    for (std::size_t i = 1; i < n; ++i)
        out.push_back(BezierAt(p, degree, static_cast<double>(i) / static_cast<double>(n)));
    out.push_back(p[degree]);
}

void Splines::Nurbs(std::span<const NurbsPoint> points, int order, double tolerance,
                    std::size_t maxPoints, std::vector<SplinePoint>& out) {
    const int count = static_cast<int>(points.size());
    if (count < 2)
        return;
    const int degree = std::clamp(order - 1, 1, std::min(count - 1, kMaxDegree));
    // Clamped uniform knots: degree + 1 zeros, the inner ones evenly, degree + 1 ones.
    const int spans = count - degree;
    std::vector<double> knots(static_cast<std::size_t>(count + degree + 1));
    for (std::size_t i = 0; i < knots.size(); ++i) {
        const int k = static_cast<int>(i) - degree;
        knots[i] = std::clamp(static_cast<double>(k) / spans, 0.0, 1.0);
    }
    // Pieces per span from the control polygon's second differences in homogeneous form.
    double second = 0;
    for (int i = 0; i + 2 < count; ++i)
        second = std::max(second, std::hypot(points[i].a - 2 * points[i + 1].a + points[i + 2].a,
                                             points[i].b - 2 * points[i + 1].b + points[i + 2].b));
    const double scale = static_cast<double>(spans) * spans * degree * std::max(degree - 1, 1);
    const std::size_t perSpan = Pieces(scale * second, tolerance, maxPoints / spans + 1);
    const std::size_t n = std::min<std::size_t>(perSpan * static_cast<std::size_t>(spans),
                                                std::max<std::size_t>(maxPoints, 1));
    std::vector<double> wa(static_cast<std::size_t>(degree + 1)), wb(wa.size()), w(wa.size());
    int span = degree; // the knot span of u, which only grows
    for (std::size_t step = 1; step < n; ++step) {
        const double u = static_cast<double>(step) / static_cast<double>(n);
        while (span < count - 1 && knots[static_cast<std::size_t>(span + 1)] <= u)
            ++span;
        // de Boor in homogeneous coordinates.
        for (int j = 0; j <= degree; ++j) {
            const NurbsPoint& c = points[static_cast<std::size_t>(span - degree + j)];
            wa[j] = c.a * c.weight;
            wb[j] = c.b * c.weight;
            w[j] = c.weight;
        }
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const int i = span - degree + j;
                const double lo = knots[static_cast<std::size_t>(i)],
                             hi = knots[static_cast<std::size_t>(i + degree + 1 - r)];
                const double alpha = hi > lo ? (u - lo) / (hi - lo) : 0;
                wa[j] = (1 - alpha) * wa[j - 1] + alpha * wa[j];
                wb[j] = (1 - alpha) * wb[j - 1] + alpha * wb[j];
                w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
            }
        const double weight = w[degree];
        if (std::fabs(weight) > 1e-12 && std::isfinite(weight))
            out.push_back({wa[degree] / weight, wb[degree] / weight});
    }
    out.push_back({points.back().a, points.back().b});
}

} // namespace vardel::toolpath
