// The part of a run's state that the turning cycles carry from one block to the next: the first
// blocks of the two-block forms, and the single cycle (G90, G92, G94) in force. Millimetres, X as
// a radius.
#pragma once

#include <cstdint>

namespace vardel::toolpath {

struct LatheCycleState {
    // G71 U.. R.. and G72 W.. R.. (index 0: G71, 1: G72)
    double roughDepth[2] = {0, 0}, roughRetract[2] = {0, 0};
    bool hasRough[2] = {false, false};
    // G73 U.. W.. R..
    double patternRelief[2] = {0, 0}; // X, Z
    int patternDivisions = 0;
    bool hasPattern = false;
    // G74 R.. / G75 R..
    double peckReturn = 0;
    bool hasPeckReturn = false;
    // G76 P(mmrraa) Q.. R..
    int threadFinishing = 0;
    double threadAngle = 0, threadMinCut = 0, threadAllowance = 0;
    bool hasThread = false;
    // The end point and taper of the single cycle in force (st.motion 900, 920 or 940)
    double endX = 0, endZ = 0, taper = 0;
    // A contour is being read for a cycle: cycles inside it are not followed again
    bool tracing = false;
    // The first block of the contour the last roughing cycle traced (its P, its line), where a
    // G70 with the same P finds it again when a program numbers its blocks twice
    std::int64_t contourNumber = -1;
    std::size_t contourOffset = 0;
    std::uint32_t contourLine = 0;
};

} // namespace vardel::toolpath
