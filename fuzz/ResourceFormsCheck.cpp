#include "ResourceFormsCheck.h"

#include "FuzzSupport.h"

#include "winapi/AcceleratorTable.h"
#include "winapi/DialogTemplate.h"
#include "winapi/IconDecoder.h"
#include "winapi/MenuTemplate.h"
#include "winapi/VersionInfo.h"

#include <string>
#include <string_view>

namespace vardel::fuzz {

using namespace vardel::resources;

namespace {

// Texts come out as well-formed UTF-8: converting them to UTF-16 and back changes nothing.
void CheckUtf8(const std::string& text) {
    FUZZ_CHECK(Utf8FromUtf16(Utf16FromUtf8(text)) == text);
}

void CheckField(const NameOrOrdinal& field) {
    FUZZ_CHECK(!field.isOrdinal || field.text.empty());
    CheckUtf8(field.text);
}

std::size_t CheckMenuItems(const std::vector<MenuItem>& items, int depth) {
    FUZZ_CHECK(depth <= 64);
    FUZZ_CHECK(!items.empty());
    std::size_t count = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        FUZZ_CHECK(item.IsLast() == (i + 1 == items.size())); // MF_END closes each level
        FUZZ_CHECK(item.IsPopup() || item.children.empty());
        CheckUtf8(item.text);
        ++count;
        if (item.IsPopup())
            count += CheckMenuItems(item.children, depth + 1);
    }
    return count;
}

} // namespace

void CheckDialog(Bytes data) {
    const auto dlg = ParseDialogTemplate(data);
    if (!dlg) {
        FUZZ_CHECK(!dlg.error().empty());
        return;
    }
    FUZZ_CHECK(dlg->hasFont == ((dlg->style & 0x40) != 0));
    CheckField(dlg->menu);
    CheckField(dlg->windowClass);
    CheckUtf8(dlg->title);
    CheckUtf8(dlg->typeface);
    // Every item took at least its fixed part: the count cannot exceed what the bytes hold.
    FUZZ_CHECK(dlg->items.size() <= data.size() / 18);
    for (const auto& item : dlg->items) {
        CheckField(item.windowClass);
        CheckField(item.title);
        CheckUtf8(item.ClassName());
        FUZZ_CHECK(item.creationData.size() <= data.size());
    }
}

void CheckAccelerators(Bytes data) {
    const auto table = ParseAcceleratorTable(data);
    if (!table) {
        FUZZ_CHECK(!table.error().empty());
        return;
    }
    // Entries of 8 bytes each, the last one marked, nothing read past it; no entry keeps the
    // end mark or an unknown flag.
    FUZZ_CHECK(!table->empty());
    FUZZ_CHECK(table->size() * kAccelEntrySize <= data.size());
    const auto lastFlags = static_cast<std::uint8_t>(data[(table->size() - 1) * kAccelEntrySize]);
    FUZZ_CHECK((lastFlags & kAccelLast) != 0);
    constexpr std::uint8_t kKnown =
        kAccelVirtKey | kAccelNoInvert | kAccelShift | kAccelControl | kAccelAlt;
    for (std::size_t i = 0; i < table->size(); ++i) {
        const Accelerator& a = (*table)[i];
        FUZZ_CHECK((a.flags & ~kKnown) == 0);
        FUZZ_CHECK(i + 1 == table->size() ||
                   (static_cast<std::uint8_t>(data[i * kAccelEntrySize]) & kAccelLast) == 0);
        const auto* entry = &data[i * kAccelEntrySize];
        FUZZ_CHECK(a.key ==
                   (static_cast<unsigned>(entry[2]) | static_cast<unsigned>(entry[3]) << 8));
        FUZZ_CHECK(a.command ==
                   (static_cast<unsigned>(entry[4]) | static_cast<unsigned>(entry[5]) << 8));
    }
}

void CheckMenu(Bytes data) {
    const auto menu = ParseMenuTemplate(data);
    if (!menu) {
        FUZZ_CHECK(!menu.error().empty());
        return;
    }
    if (!menu->items.empty())
        FUZZ_CHECK(CheckMenuItems(menu->items, 0) * 4 <= data.size()); // 4 bytes an item at least
}

void CheckStrings(Bytes data) {
    const auto block = ParseStringBlock(data);
    if (!block) {
        FUZZ_CHECK(!block.error().empty());
        return;
    }
    std::size_t units = 0;
    for (const auto& text : *block) {
        CheckUtf8(text);
        units += Utf16FromUtf8(text).size();
    }
    FUZZ_CHECK(32 + 2 * units <= data.size());
}

void CheckIconGroup(Bytes data) {
    const auto group = ParseIconGroup(data);
    if (!group) {
        FUZZ_CHECK(!group.error().empty());
        return;
    }
    FUZZ_CHECK(6 + 14 * group->size() <= data.size());
    for (const auto& e : *group) {
        FUZZ_CHECK(e.width >= 1 && e.width <= 256);
        FUZZ_CHECK(e.height >= 1 && e.height <= 256);
    }
}

void CheckIconImage(Bytes data) {
    const auto image = DecodeIconImage(data);
    if (!image) {
        FUZZ_CHECK(!image.error().empty());
        return;
    }
    FUZZ_CHECK(image->width > 0 && image->height > 0);
    FUZZ_CHECK(image->argb.size() ==
               static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
    // The colour bits alone need this many bytes after the 40-byte header.
    const std::size_t row =
        (static_cast<std::size_t>(image->width) * image->bitsPerPixel + 31) / 32 * 4;
    FUZZ_CHECK(40 + row * static_cast<std::size_t>(image->height) <= data.size());
    for (std::uint32_t pixel : image->argb) {
        const std::uint32_t alpha = pixel >> 24;
        if (image->bitsPerPixel != 32)
            FUZZ_CHECK(alpha == 0xFF || pixel == 0); // opaque or masked out
    }
}

void CheckVersion(Bytes data) {
    const auto info = ParseVersionInfo(data);
    if (!info) {
        FUZZ_CHECK(!info.error().empty());
        return;
    }
    if (info->fixed)
        FUZZ_CHECK(info->fixed->signature == kFixedFileInfoSignature);
    for (const auto& table : info->stringTables) {
        CheckUtf8(table.key);
        for (const auto& [key, value] : table.values) {
            CheckUtf8(key);
            CheckUtf8(value);
            const std::string* found = info->Value(table.key, key);
            FUZZ_CHECK(found != nullptr);
        }
    }
    FUZZ_CHECK(4 * info->translations.size() <= data.size());
}

} // namespace vardel::fuzz
