#include "toolpath/LocalFrame.h"

#include "toolpath/Motion.h"

#include <cmath>
#include <numbers>

namespace vardel::toolpath {

void LocalFrame::Update() {
    active = rotated || shift[0] != 0 || shift[1] != 0 || shift[2] != 0;
}

void LocalFrame::SetShift(const double mm[3]) {
    for (int i = 0; i < 3; ++i)
        shift[i] = std::isfinite(mm[i]) ? mm[i] : 0.0;
    Update();
}

void LocalFrame::SetRotation(Plane p, double centreA, double centreB, double degrees) {
    if (!std::isfinite(centreA) || !std::isfinite(centreB) || !std::isfinite(degrees)) {
        ClearRotation();
        return;
    }
    plane = p;
    centre[0] = centreA;
    centre[1] = centreB;
    const double radians = std::fmod(degrees, 360.0) * std::numbers::pi / 180.0;
    cosine = std::cos(radians);
    sine = std::sin(radians);
    rotated = degrees != 0;
    Update();
}

void LocalFrame::ClearRotation() {
    rotated = false;
    cosine = 1;
    sine = 0;
    Update();
}

void LocalFrame::ToWork(const double program[3], double work[3]) const {
    for (int i = 0; i < 3; ++i)
        work[i] = program[i];
    if (rotated) {
        int a, b, n;
        Motion::PlaneAxes(plane, a, b, n);
        const double da = program[a] - centre[0], db = program[b] - centre[1];
        work[a] = centre[0] + cosine * da - sine * db;
        work[b] = centre[1] + sine * da + cosine * db;
    }
    for (int i = 0; i < 3; ++i)
        work[i] += shift[i];
}

void LocalFrame::ToProgram(const double work[3], double program[3]) const {
    for (int i = 0; i < 3; ++i)
        program[i] = work[i] - shift[i];
    if (rotated) {
        int a, b, n;
        Motion::PlaneAxes(plane, a, b, n);
        const double da = program[a] - centre[0], db = program[b] - centre[1];
        program[a] = centre[0] + cosine * da + sine * db;
        program[b] = centre[1] - sine * da + cosine * db;
    }
}

void LocalFrame::DirectionToWork(double v[3]) const {
    if (!rotated)
        return;
    int a, b, n;
    Motion::PlaneAxes(plane, a, b, n);
    const double va = v[a], vb = v[b];
    v[a] = cosine * va - sine * vb;
    v[b] = sine * va + cosine * vb;
}

unsigned LocalFrame::MovedAxes(unsigned given) const {
    if (!rotated)
        return given;
    int a, b, n;
    Motion::PlaneAxes(plane, a, b, n);
    const unsigned inPlane = 1u << a | 1u << b;
    return given & inPlane ? given | inPlane : given;
}

} // namespace vardel::toolpath
