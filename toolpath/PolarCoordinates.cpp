#include "toolpath/PolarCoordinates.h"

#include <cmath>
#include <numbers>

namespace vardel::toolpath {

void PolarCoordinates::Resolve(const double words[2], unsigned given, bool incremental, double unit,
                               const double from[2], double to[2]) {
    double radius = std::hypot(from[0], from[1]);
    double angle = std::atan2(from[1], from[0]);
    const double wordRadius = words[0] * unit, wordAngle = words[1] * std::numbers::pi / 180.0;
    if (given & 1u)
        radius = incremental ? radius + wordRadius : wordRadius;
    if (given & 2u)
        angle = incremental ? angle + wordAngle : wordAngle;
    to[0] = radius * std::cos(angle);
    to[1] = radius * std::sin(angle);
}

} // namespace vardel::toolpath
