// Standard menu templates into a tree of items.
#include "winapi/MenuTemplate.h"
#include "winapi/ResourceReader.h"

namespace vardel::resources {

namespace {

// Deeper nesting than any real menu: a bound on the recursion for corrupt data.
constexpr int kMaxDepth = 32;

// Reads the items of one level up to and including the one flagged MF_END.
std::optional<ParseError> ReadLevel(ResourceReader& r, std::vector<MenuItem>& out, int depth) {
    if (depth > kMaxDepth)
        return ParseError{"menu template: pop-ups nested deeper than " + std::to_string(kMaxDepth)};
    for (;;) {
        const std::string where =
            "menu item " + std::to_string(out.size()) + " at level " + std::to_string(depth);
        MenuItem item;
        item.flags = r.U16();
        if (!item.IsPopup())
            item.id = r.U16();
        item.text = Utf8FromUtf16(r.String16());
        if (!r)
            return r.Truncated(where);
        if (item.IsPopup()) {
            if (auto error = ReadLevel(r, item.children, depth + 1))
                return error;
        }
        const bool last = item.IsLast();
        out.push_back(std::move(item));
        if (last)
            return std::nullopt;
    }
}

} // namespace

Parsed<MenuTemplate> ParseMenuTemplate(Bytes data) {
    ResourceReader r(data);
    const std::uint16_t version = r.U16();
    const std::uint16_t offset = r.U16();
    if (!r)
        return r.Truncated("menu template header");
    if (version == 1)
        return ParseError{"menu template: extended menus (MENUEX) are not supported"};
    if (version != 0)
        return ParseError{"menu template: unknown version " + std::to_string(version)};
    r.Skip(offset);
    if (!r)
        return r.Truncated("menu template header");
    MenuTemplate menu;
    if (r.AtEnd()) // a menu without items
        return menu;
    if (auto error = ReadLevel(r, menu.items, 0))
        return *error;
    return menu;
}

} // namespace vardel::resources
