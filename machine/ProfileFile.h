// A machine profile as a file: plain UTF-8 text, a line per value, `key = value`, led by the
// format's version. Lines starting with '#' and blank lines are comments; CR LF and a leading
// byte-order mark are taken. Keys may come in any order after the version, each once (but
// `tool`, once per tool in ascending T); a key left out keeps the default value.
//
//   vardel-machine-profile = 1
//   name = 立式加工中心
//   control = fanuc            fanuc haas linuxcnc grbl heidenhain sinumerik
//   kind = mill                mill lathe router laser
//   g-codes = 0 1 2 3 17 90.1  ascending, at most one decimal
//   x-travel = -762 0          min max (machine coordinates, mm); y-, z- alike
//   x-rapid = 24000            mm/min;  x-acceleration = 2000  mm/s²
//   safe-z = 5                 only when known
//   g54 = -400 -200 -350       G54 .. G59's zero, only when known
//   tool = 3 10 120.5 钻头      T diameter length comment
//   check-no-feed = warning    off note warning error
//   ... (Write shows every key)
//
// Write then Read gives back an equal profile, for any profile whose unknown values (a work
// offset or the safe Z not known) are at their defaults and whose texts hold no control
// character (Write puts a space for one) and no blank at either end (Read trims them). Read refuses
// anything else with the line and the reason; it reads at most kMaxBytes.
#pragma once

#include "machine/MachineProfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vardel::machine {

enum class ProfileFault : std::uint8_t {
    TooLarge,       // more than kMaxBytes
    NotUtf8,        // a byte sequence that is not UTF-8
    NoVersion,      // the first value is not the format's version
    UnknownVersion, // a version this program does not know
    NotKeyValue,    // a line without " = "
    UnknownKey,     // a key the format does not have
    DuplicateKey,   // a key given twice
    BadNumber,      // not a number, or not a finite one, or not a whole one where one is needed
    BadWord,        // a word not among the key's
    OutOfRange,     // negative where it cannot be, travel whose min is above its max, ...
    NotAscending,   // codes or tools out of order, or a number twice
    ControlCharacter,
};

struct ProfileError {
    std::uint32_t line = 0; // 1-based
    ProfileFault fault = ProfileFault::NotKeyValue;
};

class ProfileFile {
public:
    static constexpr int kVersion = 1;
    static constexpr std::size_t kMaxBytes = 1 << 20;

    static std::string Write(const MachineProfile& profile);
    // On success `out` is the file's profile; on failure it is left as it was.
    static std::optional<ProfileError> Read(std::string_view text, MachineProfile& out);
};

} // namespace vardel::machine
