// Whether a program follows LinuxCNC's parameter rules (Variables.h) or Fanuc macro B's; used
// when InterpreterOptions leave it to the program (Dialect::Detect).
//
// The rule reads the program's beginning only (as LatheDetector does: 64 KiB, at most 2000
// lines): an o-word with its keyword (o100 sub, o<name> call, o1 if ...) or a named parameter
// (#<name>) makes it LinuxCNC's; anything else keeps Fanuc's rules, under which a program
// written for either reads its parameters as it meant in all but the unset ones.
#pragma once

#include "toolpath/ProgramReader.h"

#include <cstddef>

namespace vardel::toolpath {

class DialectDetector {
public:
    static constexpr std::size_t kScanBytes = 64 * 1024;
    static constexpr std::uint32_t kScanLines = 2000;

    // True when the beginning shows a LinuxCNC program; `scannedEnd` is one past the last byte
    // read (the decision depends on the bytes before it).
    static bool IsLinuxCncProgram(ProgramReader& reader, std::size_t& scannedEnd);
};

} // namespace vardel::toolpath
