// The main window's menu: the template's tree, and the menu LoadMenuA builds from it.
#include "resources/AppResources.h"
#include "winapi/Commands.h"
#include "winapi/MenuTemplate.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinUser.h"

#include "resource.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace vardel::resources;

namespace {
// The main menu as the user reads it: each pop-up's items, "" for a separator.
struct Expected {
    const char* text;
    std::uint16_t id;
};
const std::vector<std::pair<std::string, std::vector<Expected>>> kMainMenu = {
    {"文件(&F)",
     {{"打开(&O)\tCtrl+O", ID_OPEN_FILE},
      {"保存(&S)\tCtrl+S", ID_FILE_SAVE},
      {"另存为(&A)...", ID_FILE_SAVE_AS},
      {"", 0},
      {"比较(&C)...", ID_FILE_COMPARE}}},
    {"编辑(&E)",
     {{"撤销(&U)\tCtrl+Z", ID_EDIT_UNDO},
      {"重做(&Y)\tCtrl+Y", ID_EDIT_REDO},
      {"", 0},
      {"剪切(&T)\tCtrl+X", ID_EDIT_CUT},
      {"复制(&C)\tCtrl+C", ID_EDIT_COPY},
      {"粘贴(&P)\tCtrl+V", ID_EDIT_PASTE},
      {"全选(&L)\tCtrl+A", ID_EDIT_SELECT_ALL},
      {"", 0},
      {"查找(&F)...\tCtrl+F", ID_EDIT_FIND},
      {"查找下一个(&N)\tF3", ID_EDIT_FIND_NEXT},
      {"查找上一个(&V)\tShift+F3", ID_EDIT_FIND_PREV},
      {"替换(&R)...\tCtrl+H", ID_EDIT_REPLACE},
      {"转到行(&G)...\tCtrl+G", ID_EDIT_GOTO_LINE},
      {"", 0},
      {"重编号(&B)...", ID_EDIT_RENUMBER},
      {"切换跳段符 /(&K)", ID_EDIT_TOGGLE_BLOCK_DELETE},
      {"删除字间空格(&S)", ID_EDIT_REMOVE_SPACES},
      {"插入字间空格(&I)", ID_EDIT_INSERT_SPACES},
      {"删除段号(&M)", ID_EDIT_REMOVE_NUMBERS}}},
    {"查看(&V)",
     {{"自动换行(&W)", ID_VIEW_WORD_WRAP},
      {"显示行尾(&L)", ID_VIEW_LINE_ENDS},
      {"", 0},
      {"刀路图(&T)\tCtrl+T", ID_VIEW_TOOLPATH}}},
};
} // namespace

TEST(MenuTemplates, MainMenuTree) {
    const auto menu = ParseMenuTemplate(vardel::test::AppResource(kTypeMenu, IDR_MAIN_MENU));
    ASSERT_TRUE(menu) << menu.error();
    ASSERT_EQ(menu->items.size(), kMainMenu.size());
    for (std::size_t p = 0; p < kMainMenu.size(); ++p) {
        const MenuItem& popup = menu->items[p];
        const auto& [title, items] = kMainMenu[p];
        SCOPED_TRACE(title);
        EXPECT_EQ(popup.text, title);
        EXPECT_TRUE(popup.IsPopup());
        EXPECT_EQ(popup.IsLast(), p + 1 == kMainMenu.size());
        ASSERT_EQ(popup.children.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const MenuItem& item = popup.children[i];
            EXPECT_EQ(item.text, items[i].text);
            EXPECT_EQ(item.id, items[i].id);
            EXPECT_EQ(item.IsSeparator(), items[i].id == 0);
            // Enabled and unchecked in the template; only the last item carries the end mark.
            EXPECT_EQ(item.flags, i + 1 == items.size() ? kMenuEnd : 0);
            EXPECT_FALSE(item.IsPopup());
        }
    }
    // File>Open stays the first item, with the text the program always had before its tab.
    const MenuItem& open = menu->items[0].children[0];
    EXPECT_EQ(open.text.substr(0, open.text.find('\t')), "打开(&O)");
    EXPECT_EQ(open.id, 0x8004);
}

TEST(MenuTemplates, LoadMenuBuildsTheBarAndItsPopups) {
    HMENU bar = LoadMenuA(vardel::modules::ExecutableModule(), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    char text[64] = {};
    EXPECT_EQ(GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION),
              static_cast<int>(std::strlen("文件(&F)")));
    EXPECT_STREQ(text, "文件(&F)");
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP));

    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 5); // Open, Save, Save As, a separator, Compare
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_OPEN_FILE));
    EXPECT_GT(GetMenuStringA(file, ID_OPEN_FILE, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "打开(&O)\tCtrl+O");
    EXPECT_EQ(GetMenuState(bar, ID_OPEN_FILE, MF_BYCOMMAND), 0u); // enabled, unchecked

    // Commands are found through the bar in any pop-up, and take check marks.
    HMENU view = GetSubMenu(bar, 2);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetSubMenu(bar, 2), view);
    EXPECT_EQ(CheckMenuItem(bar, ID_VIEW_WORD_WRAP, MF_BYCOMMAND | MF_CHECKED),
              static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(view, 0, MF_BYPOSITION), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(view, 0, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(view, ID_VIEW_WORD_WRAP, MF_BYCOMMAND), 0u);
    EXPECT_EQ(CheckMenuItem(view, 9, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(-1));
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
