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
    // How far apart the start's and end's distances to the centre may be (mm): the larger of an
    // absolute 0.01 mm and a thousandth of the radius.
    static double Tolerance(double radius);
    // Centre given: checks that start and end are on one circle around it.
    static ArcResult CheckCentre(Point2 start, Point2 end, Point2 centre);
    // Centre from a radius: R > 0 the short way (at most 180 degrees), R < 0 the long way;
    // clockwise as the arc turns.
    static ArcResult CentreFromRadius(Point2 start, Point2 end, double radius, bool clockwise,
                                      Point2& centre);
};

} // namespace vardel::toolpath
