// A hole a canned cycle made: the move that reached its bottom (its end is the hole's bottom,
// its tool the tool that drilled it), the tool's diameter when the program gave it, and the
// plane the hole was drilled from (its axis is the plane's normal).
#pragma once

#include "toolpath/path/ToolPath.h"

#include <cstdint>

namespace vardel::toolpath {

struct Hole {
    std::uint32_t move = 0;
    float diameter = 0; // mm; 0: not known
    Plane plane = Plane::XY;
};

} // namespace vardel::toolpath
