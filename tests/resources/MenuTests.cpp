// The main window's menu: the template's tree, and the menu LoadMenuA builds from it.
#include "resources/AppResources.h"
#include "winapi/MenuTemplate.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinUser.h"

#include "resource.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace vardel::resources;

TEST(MenuTemplates, MainMenuTree) {
    const auto menu = ParseMenuTemplate(vardel::test::AppResource(kTypeMenu, IDR_MAIN_MENU));
    ASSERT_TRUE(menu) << menu.error();
    ASSERT_EQ(menu->items.size(), 1u);
    const MenuItem& file = menu->items[0];
    EXPECT_EQ(file.text, "文件(&F)");
    EXPECT_EQ(file.flags, kMenuPopup | kMenuEnd);
    EXPECT_TRUE(file.IsPopup());
    EXPECT_TRUE(file.IsLast());
    ASSERT_EQ(file.children.size(), 1u);
    const MenuItem& open = file.children[0];
    EXPECT_EQ(open.text, "打开(&O)");
    EXPECT_EQ(open.id, ID_OPEN_FILE);
    EXPECT_EQ(open.id, 0x8004);
    EXPECT_EQ(open.flags, kMenuEnd); // enabled, not greyed, not checked; the pop-up's last
    EXPECT_FALSE(open.IsPopup());
    EXPECT_FALSE(open.IsSeparator());
    EXPECT_TRUE(open.children.empty());
}

TEST(MenuTemplates, LoadMenuBuildsTheBarAndItsPopup) {
    HMENU bar = LoadMenuA(vardel::modules::ExecutableModule(), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    char text[64] = {};
    EXPECT_EQ(GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION),
              static_cast<int>(std::strlen("文件(&F)")));
    EXPECT_STREQ(text, "文件(&F)");
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP));

    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 1);
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_OPEN_FILE));
    EXPECT_GT(GetMenuStringA(file, ID_OPEN_FILE, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "打开(&O)");
    EXPECT_EQ(GetMenuState(bar, ID_OPEN_FILE, MF_BYCOMMAND), 0u); // enabled, unchecked
    EXPECT_TRUE(DestroyMenu(bar));
}

TEST(MenuTemplates, LoadMenuOfAMissingMenuFails) {
    SetLastError(0);
    EXPECT_EQ(LoadMenuA(vardel::modules::ExecutableModule(), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(MenuTemplates, SeparatorsAndNestedPopups) {
    // A bar with a pop-up holding a command, a separator, a greyed command and a sub-menu.
    // clang-format off
    const std::vector<std::uint16_t> words = {
        0, 0,                                // header
        0x10, u'A', 0,                       // POPUP "A"
        0, 1, u'x', 0,                       //   MENUITEM "x", 1
        0, 0, 0,                             //   MENUITEM SEPARATOR
        0x01, 2, u'y', 0,                    //   MENUITEM "y", 2, GRAYED
        0x90, u'S', 0,                       //   POPUP "S" (last)
        0x88, 3, u'z', 0,                    //     MENUITEM "z", 3, CHECKED (last)
        0x10 | 0x80, u'B', 0,                // POPUP "B" (last of the bar)
        0x80, 4, u'w', 0,                    //   MENUITEM "w", 4 (last)
    };
    // clang-format on
    std::vector<std::byte> bytes;
    for (auto w : words) {
        bytes.push_back(static_cast<std::byte>(w & 0xFF));
        bytes.push_back(static_cast<std::byte>(w >> 8));
    }
    const auto menu = ParseMenuTemplate(bytes);
    ASSERT_TRUE(menu) << menu.error();
    ASSERT_EQ(menu->items.size(), 2u);
    const auto& a = menu->items[0];
    ASSERT_EQ(a.children.size(), 4u);
    EXPECT_EQ(a.children[0].id, 1);
    EXPECT_TRUE(a.children[1].IsSeparator());
    EXPECT_EQ(a.children[2].flags, kMenuGrayed);
    EXPECT_EQ(a.children[2].text, "y");
    ASSERT_EQ(a.children[3].children.size(), 1u);
    EXPECT_EQ(a.children[3].children[0].flags, kMenuChecked | kMenuEnd);
    EXPECT_EQ(a.children[3].children[0].id, 3);
    EXPECT_EQ(menu->items[1].text, "B");
    EXPECT_EQ(menu->items[1].children.at(0).text, "w");
}
