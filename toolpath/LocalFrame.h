// The program's own changes of its coordinates on top of the active work offset: a local shift
// (G52, the plain-language datum shift) and a rotation in one plane (G68, the plain-language
// rotation). The program writes "program" coordinates; the path holds "work" coordinates, those
// of the active work offset's frame:
//     work = shift + centre + R(angle) (program - centre)
// where the rotation turns the plane's two axes (a, b as in ToolPath's arcs) counter-clockwise
// seen from the plane's positive normal, and the centre is in the shifted, unrotated frame.
// All values are millimetres; a default LocalFrame changes nothing.
#pragma once

#include "toolpath/path/ToolPath.h"

namespace vardel::toolpath {

struct LocalFrame {
    double shift[3] = {0, 0, 0};
    bool rotated = false;
    Plane plane = Plane::XY; // the rotation's plane
    double centre[2] = {0, 0};
    double cosine = 1, sine = 0;
    bool active = false; // a shift or a rotation: false lets a caller skip the arithmetic

    void SetShift(const double mm[3]);
    void SetRotation(Plane p, double centreA, double centreB, double degrees);
    void ClearRotation();

    void ToWork(const double program[3], double work[3]) const;
    void ToProgram(const double work[3], double program[3]) const;
    // A direction (an arc's I J K): rotated, not shifted.
    void DirectionToWork(double v[3]) const;
    // The axis bits that a change of the `given` axes moves in work coordinates: under a
    // rotation, one in-plane axis moves both.
    unsigned MovedAxes(unsigned given) const;

private:
    void Update();
};

} // namespace vardel::toolpath
