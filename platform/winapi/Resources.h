// Internal to the platform: the module resource services behind FindResourceA and friends,
// for the platform's own code (dialogs from templates, icons).
#pragma once

#include "winapi/DialogTemplate.h"
#include "winapi/ResourceData.h"
#include "winapi/WinDef.h"

#include <optional>

namespace vardel::resources {

// The parsed resource table of a module (null: the module has no resources, or they are
// malformed). Parsed once per resource image and kept for the life of the process.
const ResourceTable* TableOf(HMODULE hModule);

// The bytes from p to the end of the resource that p points into, when p lies inside a
// resource handed out by LockResource; nullopt otherwise.
std::optional<Bytes> SpanContaining(const void* p);

// The dialog template at p (a LockResource pointer), parsed.
Parsed<DialogTemplate> DialogTemplateAt(const void* p);

} // namespace vardel::resources
