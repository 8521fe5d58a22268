// The machine profiles the program knows without a file: a Fanuc-style mill and lathe, a Haas
// mill, LinuxCNC's mill and lathe, a Grbl router, a Heidenhain mill and a Sinumerik mill. Their
// values are the controls' documented defaults or a common machine of the kind; what a machine
// of the kind leaves to its builder or its set-up (travel of a LinuxCNC machine, work offsets,
// tools) stays "not known". Each makes the checks that fit it (most as warnings). Names are the
// host's (its string table): `name` is left empty.
#pragma once

#include "machine/MachineProfile.h"

#include <cstddef>
#include <cstdint>

namespace vardel::machine {

enum class BuiltinMachine : std::uint8_t {
    FanucMill,
    FanucLathe,
    HaasMill,
    LinuxCncMill,
    LinuxCncLathe,
    GrblRouter,
    HeidenhainMill,
    SinumerikMill,
};
inline constexpr std::size_t kBuiltinMachines = 8;

class BuiltinProfiles {
public:
    static MachineProfile Get(BuiltinMachine which);
};

} // namespace vardel::machine
