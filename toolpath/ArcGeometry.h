// The centre of an arc in its plane, from I J K offsets or from a radius, with the checks that
// decide whether the arc can be drawn. Plane coordinates (a, b) are those of ToolPath's arcs.
#pragma once

namespace vardel::toolpath {

struct Point2 {
    double a = 0, b = 0;
};

enum class ArcResult { Ok, RadiusMismatch, Undefined };

class ArcGeometry {
public:
    // The absolute part of the tolerance: it follows the program's units, as the controls'
    // does (0.002 in under G20; 0.01 mm under G21).
    static constexpr double kMillimetreTolerance = 0.01;
    static constexpr double kInchTolerance = 0.002 * 25.4;
    // How far apart the start's and end's distances to the centre may be (mm): the larger of
    // `absolute` and a thousandth of the radius.
    static double Tolerance(double radius, double absolute = kMillimetreTolerance);
    // Centre given: checks that start and end are on one circle around it.
    static ArcResult CheckCentre(Point2 start, Point2 end, Point2 centre,
                                 double absolute = kMillimetreTolerance);
    // Centre from a radius: R > 0 the short way (at most 180 degrees), R < 0 the long way;
    // clockwise as the arc turns.
    static ArcResult CentreFromRadius(Point2 start, Point2 end, double radius, bool clockwise,
                                      Point2& centre, double absolute = kMillimetreTolerance);
};

} // namespace vardel::toolpath
