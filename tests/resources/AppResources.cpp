// Hands the embedded resources to the module services before any test runs, as the program's
// entry point does.
#include "resources/AppResources.h"

#include <gtest/gtest.h>

namespace vardel::test {

std::span<const std::byte> AppResource(std::uint16_t type, std::uint16_t name) {
    static const auto table = resources::ResourceTable::Parse(AppResources());
    if (!table)
        return {};
    const auto* entry =
        table->Find(resources::ResourceId::Ordinal(type), resources::ResourceId::Ordinal(name));
    return entry ? entry->data : std::span<const std::byte>{};
}

namespace {

class AppResourcesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { modules::SetExecutableResources(AppResources()); }
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppResourcesEnvironment);

} // namespace
} // namespace vardel::test
