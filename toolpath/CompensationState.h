// What cutter radius compensation carries from one block to the next: the side (G41 left of
// the direction of travel, G42 right, G40 off), the radius in force, and the programmed move
// whose compensated end waits for the next move (a corner's shape depends on both moves).
// Part of MachineState, so a checkpoint copies it with the rest.
#pragma once

#include "toolpath/path/ToolPath.h"

#include <cstdint>
#include <vector>

namespace vardel::toolpath {

enum class CompensationSide : std::uint8_t { Off, Left, Right }; // G40, G41, G42

// How the first move after G41/G42 (the entry) reaches the offset contour. Perpendicular: it
// ends offset from its end point perpendicular to the next move's start, no corner move (a
// Fanuc control's start-up type A, its default). Corner: it ends offset perpendicular to
// itself, then turns onto the contour as at any corner (LinuxCNC's rule).
enum class CompensationStart : std::uint8_t { Perpendicular, Corner };

// A programmed move, in the active frame (mm).
struct ProgrammedMove {
    MoveKind kind = MoveKind::Feed;
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    double centre[2] = {0, 0}; // arcs: in the plane's two axes
    std::uint32_t line = 0;
    std::int32_t tool = 0;
    std::uint8_t frame = 0;
    double shift[3] = {0, 0, 0}; // where its frame is drawn from G54's (MachineState::drawShift)
};

struct CompensationState {
    CompensationSide side = CompensationSide::Off;
    CompensationStart start = CompensationStart::Corner;
    Plane plane = Plane::XY;
    double radius = 0;    // mm; 0: the programmed path is drawn
    std::int32_t d = -1;  // the D word in force (-1: none given)
    int code = 400;       // G40, G41, G42, G41.1, G42.1 x 10
    bool entry = true;    // the next move in the plane starts the offset contour
    bool holding = false; // `held` waits for the move after it
    bool heldIsEntry = false;
    ProgrammedMove held;
    double heldFrom[2] = {0, 0}; // where the compensated `held` starts, in the plane
    double tool[3] = {0, 0, 0};  // the tool's centre: the compensated path's last end (mm)
    // Moves after `held` that leave the plane position as it is (along the normal axis,
    // dwells): drawn at the corner once it is known.
    std::vector<ProgrammedMove> queued;

    bool On() const { return side != CompensationSide::Off && radius > 0; }
};

} // namespace vardel::toolpath
