// The resource entry points: finding, loading and locking resources, strings, menus and icons.
// A module's resource image (ModuleRegistry.h) is parsed once into a ResourceTable; an HRSRC is
// the address of one of its entries and an HGLOBAL the address of the resource's bytes.
#include "winapi/Resources.h"
#include "winapi/IconHandle.h"
#include "winapi/MenuTemplate.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinUser.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vardel::resources {

namespace {

struct LoadedImage {
    const std::byte* begin = nullptr;
    std::size_t size = 0;
    std::optional<ResourceTable> table; // nullopt: the image did not parse
};

struct Store {
    std::mutex mutex;
    std::vector<std::unique_ptr<LoadedImage>> images;
    std::map<std::pair<const ResourceTable*, std::string>, std::unique_ptr<HICON__>> icons;
    std::map<std::uint16_t, std::unique_ptr<HICON__>> stockIcons;
};

Store& TheStore() {
    static Store store;
    return store;
}

const ResourceTable* TableOfLocked(Store& store, HMODULE hModule) {
    const Bytes data = modules::ResourcesOf(hModule);
    if (data.empty())
        return nullptr;
    for (const auto& image : store.images)
        if (image->begin == data.data() && image->size == data.size())
            return image->table ? &*image->table : nullptr;
    auto image = std::make_unique<LoadedImage>();
    image->begin = data.data();
    image->size = data.size();
    if (auto parsed = ResourceTable::Parse(data))
        image->table = std::move(*parsed);
    const ResourceTable* table = image->table ? &*image->table : nullptr;
    store.images.push_back(std::move(image));
    return table;
}

// The entry behind an HRSRC, when it is one that FindResource handed out.
const ResourceEntry* EntryOf(HRSRC hRes) {
    if (!hRes)
        return nullptr;
    const auto* entry = reinterpret_cast<const ResourceEntry*>(hRes);
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    for (const auto& image : store.images)
        if (image->table && image->table->Owns(entry))
            return entry;
    return nullptr;
}

// The number of a MAKEINTRESOURCE name.
std::uint16_t IntResource(LPCSTR name) {
    return static_cast<std::uint16_t>(reinterpret_cast<ULONG_PTR>(name));
}

ResourceId IdOf(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return ResourceId::Ordinal(IntResource(name));
    return ResourceId::FromText(name);
}

const ResourceEntry* Find(HMODULE hModule, const ResourceId& type, const ResourceId& name,
                          WORD language) {
    const ResourceTable* table = TableOf(hModule);
    if (!table) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    if (const ResourceEntry* entry = table->Find(type, name, language))
        return entry;
    bool typeFound = false;
    for (const auto& e : table->entries())
        typeFound = typeFound || e.type == type;
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

void AppendItems(HMENU menu, const std::vector<MenuItem>& items) {
    for (const auto& item : items) {
        const UINT flags = item.flags & ~static_cast<UINT>(kMenuEnd | kMenuPopup);
        if (item.IsPopup()) {
            HMENU popup = CreatePopupMenu();
            AppendItems(popup, item.children);
            AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                        item.text.c_str());
        } else if (item.IsSeparator()) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuA(menu, flags, item.id, item.text.c_str());
        }
    }
}

constexpr std::uint16_t kFirstStockIcon = 32512; // IDI_APPLICATION
constexpr std::uint16_t kLastStockIcon = 32518;  // IDI_SHIELD

HICON StockIcon(LPCSTR name) {
    const std::uint16_t id = IS_INTRESOURCE(name) ? IntResource(name) : 0;
    if (id < kFirstStockIcon || id > kLastStockIcon) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto& icon = store.stockIcons[id];
    if (!icon) {
        icon = std::make_unique<HICON__>();
        icon->stockId = id;
    }
    return icon.get();
}

// Every image of the icon group, decoded; images that do not decode are left out.
std::unique_ptr<HICON__> LoadIconGroup(const ResourceTable& table, const ResourceEntry& group) {
    auto directory = ParseIconGroup(group.data);
    if (!directory)
        return nullptr;
    auto icon = std::make_unique<HICON__>();
    for (const auto& e : *directory) {
        const ResourceEntry* image =
            table.Find(ResourceId::Ordinal(kTypeIcon), ResourceId::Ordinal(e.id), group.language);
        if (!image)
            continue;
        if (auto decoded = DecodeIconImage(image->data))
            icon->images.push_back(std::move(*decoded));
    }
    if (icon->images.empty())
        return nullptr;
    return icon;
}

} // namespace

const ResourceTable* TableOf(HMODULE hModule) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return TableOfLocked(store, hModule);
}

std::optional<Bytes> SpanContaining(const void* p) {
    if (!p)
        return std::nullopt;
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    for (const auto& image : store.images) {
        if (!image->table)
            continue;
        if (const ResourceEntry* entry = image->table->EntryContaining(p)) {
            const auto offset =
                static_cast<std::size_t>(static_cast<const std::byte*>(p) - entry->data.data());
            return entry->data.subspan(offset);
        }
    }
    return std::nullopt;
}

Parsed<DialogTemplate> DialogTemplateAt(const void* p) {
    const auto span = SpanContaining(p);
    if (!span)
        return ParseError{"dialog template: the pointer lies in no loaded resource"};
    return ParseDialogTemplate(*span);
}

} // namespace vardel::resources

using namespace vardel::resources;

HRSRC FindResourceExA(HMODULE hModule, LPCSTR type, LPCSTR name, WORD language) {
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ResourceEntry* entry = Find(hModule, IdOf(type), IdOf(name), language);
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR name, LPCSTR type) {
    return FindResourceExA(hModule, type, name, kLanguageNeutral);
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hRes) {
    const ResourceEntry* entry = EntryOf(hRes);
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The bytes stay where the module keeps them: loading is handing out their address.
    return reinterpret_cast<HGLOBAL>(const_cast<std::byte*>(entry->data.data()));
}

LPVOID LockResource(HGLOBAL resData) {
    return resData;
}

DWORD SizeofResource(HMODULE hModule, HRSRC hRes) {
    const ResourceEntry* entry = EntryOf(hRes);
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(entry->data.size());
}

int LoadStringA(HINSTANCE hInstance, UINT id, LPSTR buffer, int bufferMax) {
    if (!buffer || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = '\0';
    const ResourceEntry* entry = Find(hInstance, ResourceId::Ordinal(kTypeString),
                                      ResourceId::Ordinal(StringBlockOf(id)), kLanguageNeutral);
    if (!entry)
        return 0;
    const auto block = ParseStringBlock(entry->data);
    if (!block) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    const std::string& text = (*block)[id & 15];
    if (text.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // At most bufferMax - 1 bytes, cut before a UTF-8 continuation byte so that no character
    // is split.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufferMax - 1));
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ResourceEntry* entry =
        Find(hInstance, ResourceId::Ordinal(kTypeMenu), IdOf(name), kLanguageNeutral);
    if (!entry)
        return nullptr;
    const auto parsed = ParseMenuTemplate(entry->data);
    if (!parsed) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    HMENU menu = CreateMenu();
    AppendItems(menu, parsed->items);
    return menu;
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!hInstance)
        return StockIcon(name);
    const ResourceId id = IdOf(name);
    const ResourceEntry* group =
        Find(hInstance, ResourceId::Ordinal(kTypeGroupIcon), id, kLanguageNeutral);
    if (!group)
        return nullptr;
    const ResourceTable* table = TableOf(hInstance);
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto& icon = store.icons[{table, id.ToString()}];
    if (!icon)
        icon = LoadIconGroup(*table, *group);
    if (!icon) {
        store.icons.erase({table, id.ToString()});
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return icon.get();
}
