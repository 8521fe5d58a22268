// The program's compiled resources, as the test executable embeds them.
#pragma once

#include "winapi/ModuleRegistry.h"
#include "winapi/ResourceData.h"

#include <cstddef>
#include <span>

namespace vardel::test {

inline std::span<const std::byte> AppResources() {
    return {reinterpret_cast<const std::byte*>(vardel_executable_resources_begin),
            reinterpret_cast<const std::byte*>(vardel_executable_resources_end)};
}

// The bytes of one resource of the program, found in the parsed table.
std::span<const std::byte> AppResource(std::uint16_t type, std::uint16_t name);

} // namespace vardel::test
