// Internal to the platform: the table of loaded modules and the resource data each carries.
// The executable is a module too; its handle is GetModuleHandleA(nullptr).
#pragma once

#include "winapi/WinDef.h"

#include <cstddef>
#include <span>

namespace vardel::modules {

// The binary resource data (the compiled resource script, ".res" format) of a module, or an
// empty span when it has none. Valid as long as the module stays loaded.
std::span<const std::byte> ResourcesOf(HMODULE hModule);

// Called once at start-up, before InitInstance, with the executable's embedded resources.
void SetExecutableResources(std::span<const std::byte> data);

// The executable's own module handle.
HMODULE ExecutableModule();

} // namespace vardel::modules

// The executable's embedded resources, defined by the object that the resource build makes
// (res/). Weak: an executable without resources links too and sees null pointers.
extern "C" {
extern const unsigned char vardel_executable_resources_begin[] __attribute__((weak));
extern const unsigned char vardel_executable_resources_end[] __attribute__((weak));
}
