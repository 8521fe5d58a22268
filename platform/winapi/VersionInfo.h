// Internal to the platform: version resources (RT_VERSION, VS_VERSIONINFO).
//
// A tree of blocks, each: wLength (bytes, the block with its children), wValueLength, wType
// (1 text, 0 binary), a zero-terminated UTF-16 key, padding to a DWORD, the value, padding to a
// DWORD, then the children. The root "VS_VERSION_INFO" holds a VS_FIXEDFILEINFO as its value
// and the children "StringFileInfo" (string tables named like "080403a8", holding key/value
// texts) and "VarFileInfo" ("Translation": language and code page pairs).
#pragma once

#include "winapi/ResourceData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardel::resources {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

struct FixedFileInfo {
    std::uint32_t signature = 0;
    std::uint32_t structVersion = 0;
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMS = 0;
    std::uint32_t fileDateLS = 0;
};

struct VersionStringTable {
    std::string key; // language and code page in hexadecimal, e.g. "080403a8"
    std::vector<std::pair<std::string, std::string>> values; // in resource order
};

struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

struct VersionInfo {
    std::optional<FixedFileInfo> fixed;
    std::vector<VersionStringTable> stringTables;
    std::vector<VersionTranslation> translations;

    // The value of `key` in the string table `table`, or null.
    const std::string* Value(std::string_view table, std::string_view key) const;
};

Parsed<VersionInfo> ParseVersionInfo(Bytes data);

} // namespace vardel::resources
