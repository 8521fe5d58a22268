// What the resource script res/Vardel.rc declares, read from its text, so that tests can hold the
// compiled .res against the script instead of against counts kept by hand.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace vardel::test {

// One resource as "#type/#name", the form ResourceId::ToString gives both.
using ResourceKey = std::string;
ResourceKey KeyOf(std::uint16_t type, std::uint16_t name);

// Every resource a compiler of the script must emit: each dialog, menu, accelerator table and
// version block by its identifier; an ICON statement as its group and one image per entry of
// the .ico file's directory (numbered from 1, as the compiler numbers them); the string tables'
// identifiers as the blocks that hold them (block id / 16 + 1). Identifiers are resolved
// through the #defines of resource.h and rcdefs.h. Throws std::runtime_error on a name it
// cannot resolve or a file it cannot read, so a script the reader misunderstands fails loudly.
std::set<ResourceKey> ScriptResources();

} // namespace vardel::test
