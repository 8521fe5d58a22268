// Accelerator tables into their entries.
#include "winapi/AcceleratorTable.h"
#include "winapi/ResourceReader.h"

#include <string>

namespace vardel::resources {

namespace {
constexpr std::uint16_t kKnownFlags =
    kAccelVirtKey | kAccelNoInvert | kAccelShift | kAccelControl | kAccelAlt | kAccelLast;
} // namespace

Parsed<std::vector<Accelerator>> ParseAcceleratorTable(Bytes data) {
    if (data.empty())
        return ParseError{"accelerator table: empty"};
    ResourceReader r(data);
    std::vector<Accelerator> out;
    for (;;) {
        const std::string where = "accelerator table entry " + std::to_string(out.size());
        const std::uint16_t flags = r.U16();
        const std::uint16_t key = r.U16();
        const std::uint16_t command = r.U16();
        r.U16(); // padding
        if (!r)
            return ParseError{where + ": cut short before the last entry"};
        if (flags & ~kKnownFlags)
            return ParseError{where + ": unknown flags " + std::to_string(flags)};
        out.push_back({static_cast<std::uint8_t>(flags & ~kAccelLast), key, command});
        if (flags & kAccelLast)
            return out;
    }
}

} // namespace vardel::resources
