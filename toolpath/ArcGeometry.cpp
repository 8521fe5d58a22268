#include "toolpath/ArcGeometry.h"

#include <algorithm>
#include <cmath>

namespace vardel::toolpath {

namespace {
// Coordinates are far from overflow: hypot's care costs more than it gives here.
double Length(double a, double b) {
    return std::sqrt(a * a + b * b);
}
} // namespace

double ArcGeometry::Tolerance(double radius, double absolute) {
    return std::max(absolute, 0.001 * std::fabs(radius));
}

ArcResult ArcGeometry::CheckCentre(Point2 start, Point2 end, Point2 centre, double absolute) {
    const double r0 = Length(start.a - centre.a, start.b - centre.b);
    const double r1 = Length(end.a - centre.a, end.b - centre.b);
    if (!std::isfinite(r0) || !std::isfinite(r1) || r0 < 1e-6)
        return ArcResult::Undefined;
    return std::fabs(r0 - r1) <= Tolerance(std::max(r0, r1), absolute) ? ArcResult::Ok
                                                                       : ArcResult::RadiusMismatch;
}

ArcResult ArcGeometry::CentreFromRadius(Point2 start, Point2 end, double radius, bool clockwise,
                                        Point2& centre, double absolute) {
    const double da = end.a - start.a, db = end.b - start.b;
    const double chord = Length(da, db);
    const double r = std::fabs(radius);
    if (!(chord > 1e-9) || !(r > 1e-9) || !std::isfinite(chord) || !std::isfinite(r))
        return ArcResult::Undefined;
    double h2 = r * r - chord * chord / 4;
    if (h2 < 0) {
        if (chord / 2 - r > Tolerance(r, absolute))
            return ArcResult::Undefined;
        h2 = 0;
    }
    const double h = std::sqrt(h2);
    // The centre lies left of the chord for a counter-clockwise arc of at most half a turn.
    const double sign = (clockwise ? -1.0 : 1.0) * (radius > 0 ? 1.0 : -1.0);
    centre.a = (start.a + end.a) / 2 + sign * h * (-db / chord);
    centre.b = (start.b + end.b) / 2 + sign * h * (da / chord);
    return ArcResult::Ok;
}

} // namespace vardel::toolpath
