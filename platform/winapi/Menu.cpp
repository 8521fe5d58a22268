// Menus as plain data, shared by menu bars, pop-ups and the system menu.
#include "winapi/Commands.h"
#include "winapi/MenuHandle.h"
#include "winapi/WinUser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Live menus. A handle is the address of its record; the set tells a live handle from a stale
// one, so a destroyed menu is never dereferenced.
std::unordered_map<HMENU__*, std::unique_ptr<HMENU__>>& Menus() {
    static std::unordered_map<HMENU__*, std::unique_ptr<HMENU__>> menus;
    return menus;
}

HMENU NewMenu(bool popup) {
    auto menu = std::make_unique<HMENU__>();
    menu->popup = popup;
    HMENU handle = menu.get();
    Menus().emplace(handle, std::move(menu));
    return handle;
}

// Finds an item by command (searching sub-menus) or by position.
HMENU__::Item* FindItem(HMENU menu, UINT which, UINT flags) {
    HMENU__* m = vardel::menus::Lookup(menu);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return which < m->items.size() ? &m->items[which] : nullptr;
    for (auto& item : m->items) {
        if (item.subMenu) {
            if (auto* found = FindItem(item.subMenu, which, flags))
                return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == which) {
            return &item;
        }
    }
    return nullptr;
}

HMENU__::Item MakeItem(UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    HMENU__::Item item;
    item.flags = flags & ~(MF_BYPOSITION | MF_END);
    if (flags & MF_POPUP) {
        item.subMenu = reinterpret_cast<HMENU>(idNewItem);
        item.id = static_cast<UINT_PTR>(-1);
    } else {
        item.id = idNewItem;
    }
    if (!(flags & MF_SEPARATOR) && newItem)
        item.text = newItem;
    return item;
}

} // namespace

HMENU__* vardel::menus::Lookup(HMENU menu) {
    auto it = Menus().find(menu);
    return it == Menus().end() ? nullptr : it->second.get();
}

HMENU CreateMenu() {
    return NewMenu(false);
}
HMENU CreatePopupMenu() {
    return NewMenu(true);
}
BOOL IsMenu(HMENU menu) {
    return vardel::menus::Lookup(menu) != nullptr;
}

BOOL DestroyMenu(HMENU menu) {
    auto it = Menus().find(menu);
    if (it == Menus().end())
        return FALSE;
    auto owned = std::move(it->second);
    Menus().erase(it);
    for (auto& item : owned->items)
        if (item.subMenu)
            DestroyMenu(item.subMenu);
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    HMENU__* m = vardel::menus::Lookup(menu);
    if (!m)
        return FALSE;
    m->items.push_back(MakeItem(flags, idNewItem, newItem));
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    HMENU__* m = vardel::menus::Lookup(menu);
    if (!m)
        return FALSE;
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        at = std::min<std::size_t>(position, m->items.size());
    } else {
        for (std::size_t i = 0; i < m->items.size(); ++i)
            if (!m->items[i].subMenu && m->items[i].id == position)
                at = i;
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at),
                    MakeItem(flags, idNewItem, newItem));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU__* m = vardel::menus::Lookup(menu);
    if (!m)
        return FALSE;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const bool match = (flags & MF_BYPOSITION)
                               ? i == position
                               : (!m->items[i].subMenu && m->items[i].id == position);
        if (match) {
            if (m->items[i].subMenu)
                DestroyMenu(m->items[i].subMenu);
            m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    return FALSE;
}

int GetMenuItemCount(HMENU menu) {
    HMENU__* m = vardel::menus::Lookup(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    HMENU__* m = vardel::menus::Lookup(menu);
    if (!m || pos < 0 || static_cast<std::size_t>(pos) >= m->items.size())
        return static_cast<UINT>(-1);
    const auto& item = m->items[static_cast<std::size_t>(pos)];
    if (item.subMenu)
        return static_cast<UINT>(-1);
    return (item.flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(item.id);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    auto* item = FindItem(menu, id, flags);
    return item ? (item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR))
                : static_cast<UINT>(-1);
}

int GetMenuStringA(HMENU menu, UINT id, LPSTR text, int maxCount, UINT flags) {
    auto* item = FindItem(menu, id, flags);
    if (!item)
        return 0;
    if (!text || maxCount <= 0)
        return static_cast<int>(item->text.size());
    const auto n = std::min<std::size_t>(item->text.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(text, item->text.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

HMENU GetSubMenu(HMENU menu, int pos) {
    HMENU__* m = vardel::menus::Lookup(menu);
    if (!m || pos < 0 || static_cast<std::size_t>(pos) >= m->items.size())
        return nullptr;
    return m->items[static_cast<std::size_t>(pos)].subMenu;
}

UINT EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    auto* item = FindItem(menu, id, enable);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
    auto* item = FindItem(menu, id, check);
    if (!item)
        return static_cast<DWORD>(-1);
    const DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}
