// Whether a program says, by itself, that it is for a lathe; used when InterpreterOptions leave
// the machine to the program (Machine::Detect).
//
// The rule reads the program's beginning only (its first 64 KiB, at most 2000 lines) and is
// meant never to take a milling program for a lathe's: the beginning must name no Y word and no
// G17 or G19, name an X word, and show one of
//   - U or W words (a lathe's incremental X and Z),
//   - a turning cycle G70, G71 or G72 with both P and Q (the contour's first and last block),
//     or LinuxCNC's form with Q, X and Z (the contour's o-word and the start point),
//   - LinuxCNC's G76 thread with its depths J and K,
//   - G7 (diameter mode),
//   - G18 together with G96 (constant surface speed).
// Anything else stays a milling program: a wrong guess towards the lathe would halve every X.
// A program known only by LinuxCNC's cycles keeps X a radius (that control's default, G8).
#pragma once

#include "toolpath/ProgramReader.h"

#include <cstddef>

namespace vardel::toolpath {

class LatheDetector {
public:
    static constexpr std::size_t kScanBytes = 64 * 1024;
    static constexpr std::uint32_t kScanLines = 2000;

    // True when the program's beginning shows it is a lathe's; `scannedEnd` is one past the last
    // byte read (the decision depends on the bytes before it).
    static bool IsLatheProgram(ProgramReader& reader, std::size_t& scannedEnd);
    // The same; `radius` tells a program whose only signs are LinuxCNC's cycles, which read X
    // as a radius until a G7.
    static bool IsLatheProgram(ProgramReader& reader, std::size_t& scannedEnd, bool& radius);
};

} // namespace vardel::toolpath
