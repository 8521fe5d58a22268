// Checks that the resource fuzz targets share: each form parser on its own bytes, with what a
// successful parse promises about its result.
#pragma once

#include "winapi/ResourceData.h"

#include <cstddef>
#include <cstdint>

namespace vardel::fuzz {

inline vardel::resources::Bytes AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const std::byte*>(data), size};
}

// Each parses the bytes as its form and checks the result when it is accepted.
void CheckDialog(vardel::resources::Bytes data);
void CheckMenu(vardel::resources::Bytes data);
void CheckStrings(vardel::resources::Bytes data);
void CheckIconGroup(vardel::resources::Bytes data);
void CheckIconImage(vardel::resources::Bytes data);
void CheckVersion(vardel::resources::Bytes data);
void CheckAccelerators(vardel::resources::Bytes data);

} // namespace vardel::fuzz
