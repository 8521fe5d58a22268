#include "main/ProgramEntry.h"
#include "winapi/ModuleRegistry.h"

std::span<const std::byte> vardel::ExecutableResources() {
    // Weak symbols: null when the executable embeds no resources.
    if (!vardel_executable_resources_begin || !vardel_executable_resources_end)
        return {};
    return {reinterpret_cast<const std::byte*>(vardel_executable_resources_begin),
            static_cast<std::size_t>(vardel_executable_resources_end -
                                     vardel_executable_resources_begin)};
}
