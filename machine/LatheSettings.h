// What a lathe control takes from its parameters when a turning cycle's block does not say it.
// A machine profile (MachineProfile.h) holds them; the built-in profiles give common factory
// values. Every use of one is reported with a MachineSetting warning. Lengths are millimetres
// (radius), angles degrees.
#pragma once

namespace vardel::machine {

struct LatheSettings {
    double roughDepth = 1.0;    // G71/G72: depth of each roughing cut
    double roughRetract = 0.5;  // G71/G72: the 45-degree retract after each cut
    double patternReliefX = 0;  // G73: the first pass's extra stock in X
    double patternReliefZ = 0;  // G73: in Z
    int patternDivisions = 1;   // G73: passes
    double peckReturn = 0.5;    // G74/G75: the return after each peck
    int threadFinishing = 1;    // G76: finishing passes at full depth
    double threadAngle = 60;    // G76: the tool's angle (the infeed runs along half of it)
    double threadMinCut = 0.1;  // G76: the least depth of a cut
    double threadAllowance = 0; // G76: left for the finishing passes
    bool operator==(const LatheSettings&) const = default;
};

} // namespace vardel::machine
