// Which built-in machine a program is most likely meant for, when the user has not chosen one:
// its beginning first (the interpreter's own detectors: a lathe's signs, LinuxCNC's o-words or
// named parameters, a plain-language BEGIN PGM), then its file name's extension (.ngc LinuxCNC,
// .h Heidenhain, .mpf/.spf Sinumerik, .gcode/.gc a Grbl router), else a Fanuc-style mill.
// A lathe program of a family without a built-in lathe is taken for a Fanuc lathe's.
// Reads at most the detectors' 64 KiB.
#pragma once

#include "machine/BuiltinProfiles.h"
#include "toolpath/ProgramReader.h"

#include <cstddef>
#include <string_view>

namespace vardel::toolpath {

class ProfileGuess {
public:
    static constexpr std::size_t kScanBytes = 64 * 1024; // the detectors' reach
    // `fileName` may be a path or empty (a new document).
    static machine::BuiltinMachine Guess(std::string_view fileName, NcSource& source);
};

} // namespace vardel::toolpath
