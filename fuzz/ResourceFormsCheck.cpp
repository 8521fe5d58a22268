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
    VARDEL_VERIFY(Utf8FromUtf16(Utf16FromUtf8(text)) == text);
}

void CheckField(const NameOrOrdinal& field) {
    VARDEL_VERIFY(!field.isOrdinal || field.text.empty());
    CheckUtf8(field.text);
}

std::size_t CheckMenuItems(const std::vector<MenuItem>& items, int depth) {
    VARDEL_VERIFY(depth <= 64);
    VARDEL_VERIFY(!items.empty());
    std::size_t count = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        VARDEL_VERIFY(item.IsLast() == (i + 1 == items.size())); // MF_END closes each level
        VARDEL_VERIFY(item.IsPopup() || item.children.empty());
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
        VARDEL_VERIFY(!dlg.error().empty());
        return;
    }
    VARDEL_VERIFY(dlg->hasFont == ((dlg->style & 0x40) != 0));
    CheckField(dlg->menu);
    CheckField(dlg->windowClass);
    CheckUtf8(dlg->title);
    CheckUtf8(dlg->typeface);
    // Every item took at least its fixed part: the count cannot exceed what the bytes hold.
    VARDEL_VERIFY(dlg->items.size() <= data.size() / 18);
    for (const auto& item : dlg->items) {
        CheckField(item.windowClass);
        CheckField(item.title);
        CheckUtf8(item.ClassName());
        VARDEL_VERIFY(item.creationData.size() <= data.size());
    }
}

void CheckAccelerators(Bytes data) {
    const auto table = ParseAcceleratorTable(data);
    if (!table) {
        VARDEL_VERIFY(!table.error().empty());
        return;
    }
    // Entries of 8 bytes each, the last one marked, nothing read past it; no entry keeps the
    // end mark or an unknown flag.
    VARDEL_VERIFY(!table->empty());
    VARDEL_VERIFY(table->size() * kAccelEntrySize <= data.size());
    const auto lastFlags = static_cast<std::uint8_t>(data[(table->size() - 1) * kAccelEntrySize]);
    VARDEL_VERIFY((lastFlags & kAccelLast) != 0);
    constexpr std::uint8_t kKnown =
        kAccelVirtKey | kAccelNoInvert | kAccelShift | kAccelControl | kAccelAlt;
    for (std::size_t i = 0; i < table->size(); ++i) {
        const Accelerator& a = (*table)[i];
        VARDEL_VERIFY((a.flags & ~kKnown) == 0);
        VARDEL_VERIFY(i + 1 == table->size() ||
                      (static_cast<std::uint8_t>(data[i * kAccelEntrySize]) & kAccelLast) == 0);
        const auto* entry = &data[i * kAccelEntrySize];
        VARDEL_VERIFY(a.key ==
                      (static_cast<unsigned>(entry[2]) | static_cast<unsigned>(entry[3]) << 8));
        VARDEL_VERIFY(a.command ==
                      (static_cast<unsigned>(entry[4]) | static_cast<unsigned>(entry[5]) << 8));
    }
}

void CheckMenu(Bytes data) {
    const auto menu = ParseMenuTemplate(data);
    if (!menu) {
        VARDEL_VERIFY(!menu.error().empty());
        return;
    }
    if (!menu->items.empty())
        // 4 bytes an item at least
        VARDEL_VERIFY(CheckMenuItems(menu->items, 0) * 4 <= data.size());
}

void CheckStrings(Bytes data) {
    const auto block = ParseStringBlock(data);
    if (!block) {
        VARDEL_VERIFY(!block.error().empty());
        return;
    }
    std::size_t units = 0;
    for (const auto& text : *block) {
        CheckUtf8(text);
        units += Utf16FromUtf8(text).size();
    }
    VARDEL_VERIFY(32 + 2 * units <= data.size());
}

void CheckIconGroup(Bytes data) {
    const auto group = ParseIconGroup(data);
    if (!group) {
        VARDEL_VERIFY(!group.error().empty());
        return;
    }
    VARDEL_VERIFY(6 + 14 * group->size() <= data.size());
    for (const auto& e : *group) {
        VARDEL_VERIFY(e.width >= 1 && e.width <= 256);
        VARDEL_VERIFY(e.height >= 1 && e.height <= 256);
    }
}

void CheckIconImage(Bytes data) {
    const auto image = DecodeIconImage(data);
    if (!image) {
        VARDEL_VERIFY(!image.error().empty());
        return;
    }
    VARDEL_VERIFY(image->width > 0 && image->height > 0);
    VARDEL_VERIFY(image->argb.size() ==
                  static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
    // The colour bits alone need this many bytes after the 40-byte header.
    const std::size_t row =
        (static_cast<std::size_t>(image->width) * image->bitsPerPixel + 31) / 32 * 4;
    VARDEL_VERIFY(40 + row * static_cast<std::size_t>(image->height) <= data.size());
    for (std::uint32_t pixel : image->argb) {
        const std::uint32_t alpha = pixel >> 24;
        if (image->bitsPerPixel != 32)
            VARDEL_VERIFY(alpha == 0xFF || pixel == 0); // opaque or masked out
    }
}

void CheckVersion(Bytes data) {
    const auto info = ParseVersionInfo(data);
    if (!info) {
        VARDEL_VERIFY(!info.error().empty());
        return;
    }
    if (info->fixed)
        VARDEL_VERIFY(info->fixed->signature == kFixedFileInfoSignature);
    for (const auto& table : info->stringTables) {
        CheckUtf8(table.key);
        for (const auto& [key, value] : table.values) {
            CheckUtf8(key);
            CheckUtf8(value);
            const std::string* found = info->Value(table.key, key);
            VARDEL_VERIFY(found != nullptr);
        }
    }
    VARDEL_VERIFY(4 * info->translations.size() <= data.size());
}

} // namespace vardel::fuzz
