// A whole binary resource file from any bytes: the table, lookups in it, and every resource in
// it parsed as the form its type names, as the platform's resource services do.
#include "FuzzSupport.h"
#include "ResourceFormsCheck.h"

#include "winapi/AcceleratorTable.h"

#include "winapi/IconDecoder.h"

using namespace vardel::resources;
using namespace vardel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes = AsBytes(data, size);
    const auto table = ResourceTable::Parse(bytes);
    if (!table) {
        VARDEL_VERIFY(!table.error().empty());
        return 0;
    }
    for (const ResourceEntry& e : table->entries()) {
        // The data lies inside the file.
        VARDEL_VERIFY(e.data.empty() ||
                      (e.data.data() >= bytes.data() &&
                       e.data.data() + e.data.size() <= bytes.data() + bytes.size()));
        const ResourceEntry* found = table->Find(e.type, e.name, e.language);
        VARDEL_VERIFY(found && found->type == e.type && found->name == e.name);
        VARDEL_VERIFY(table->Owns(found));
        if (!e.data.empty()) {
            const ResourceEntry* holder = table->EntryContaining(e.data.data() + e.data.size() - 1);
            VARDEL_VERIFY(holder && table->Owns(holder));
        }
        if (!e.type.IsOrdinal())
            continue;
        switch (e.type.ordinal()) {
        case kTypeDialog:
            CheckDialog(e.data);
            break;
        case kTypeMenu:
            CheckMenu(e.data);
            break;
        case kTypeString:
            CheckStrings(e.data);
            break;
        case kTypeIcon:
            CheckIconImage(e.data);
            break;
        case kTypeVersion:
            CheckVersion(e.data);
            break;
        case kTypeAccelerator:
            CheckAccelerators(e.data);
            break;
        case kTypeGroupIcon:
            CheckIconGroup(e.data);
            if (const auto group = ParseIconGroup(e.data)) {
                for (const auto& image : *group)
                    if (const ResourceEntry* icon =
                            table->Find(ResourceId::Ordinal(kTypeIcon),
                                        ResourceId::Ordinal(image.id), e.language))
                        CheckIconImage(icon->data);
            }
            break;
        default:
            break;
        }
    }
    return 0;
}
