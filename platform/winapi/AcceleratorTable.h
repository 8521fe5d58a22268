// Internal to the platform: accelerator tables (RT_ACCELERATOR).
//
// A table is a sequence of 8-byte entries: a WORD of flags (FVIRTKEY, FSHIFT, FCONTROL, FALT,
// FNOINVERT), a WORD key (a virtual-key code with FVIRTKEY, else a character code), a WORD
// command id and a WORD of padding. The entry whose flags carry 0x80 is the last; bytes after it
// are not part of the table.
#pragma once

#include "winapi/ResourceData.h"

#include <cstdint>
#include <vector>

namespace vardel::resources {

inline constexpr std::uint16_t kTypeAccelerator = 9; // RT_ACCELERATOR

inline constexpr std::uint8_t kAccelVirtKey = 0x01;
inline constexpr std::uint8_t kAccelNoInvert = 0x02;
inline constexpr std::uint8_t kAccelShift = 0x04;
inline constexpr std::uint8_t kAccelControl = 0x08;
inline constexpr std::uint8_t kAccelAlt = 0x10;
inline constexpr std::uint16_t kAccelLast = 0x80;
inline constexpr std::size_t kAccelEntrySize = 8;

struct Accelerator {
    std::uint8_t flags = 0; // kAccel* bits, the end marker removed
    std::uint16_t key = 0;  // virtual key (kAccelVirtKey) or character code
    std::uint16_t command = 0;

    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// The entries up to and including the one marked last. Refused: an empty table, a table that
// ends inside an entry or without a last entry, and flag bits outside the known ones.
Parsed<std::vector<Accelerator>> ParseAcceleratorTable(Bytes data);

} // namespace vardel::resources
