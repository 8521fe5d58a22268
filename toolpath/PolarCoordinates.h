// LinuxCNC's polar words in the XY plane: @ the distance from the XY zero, ^ the angle from +X,
// counter-clockwise in degrees. Absolute (G90), a word not written keeps the position's own
// distance or angle about the zero; incremental (G91), each word adds to the position's. The
// zero is the program's (after G52 and G92), so a bolt circle is a shift and a turn of ^.
#pragma once

namespace vardel::toolpath {

class PolarCoordinates {
public:
    // `words`: @ and ^ as written (@ in program units, `unit` mm each), those in `given` (bit 0
    // @, bit 1 ^); `from`: the position's X and Y in program coordinates (mm). `to`: the X and Y
    // the words name (mm).
    static void Resolve(const double words[2], unsigned given, bool incremental, double unit,
                        const double from[2], double to[2]);
};

} // namespace vardel::toolpath
