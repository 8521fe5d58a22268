// Enter and Esc where users press them: in the plain editor, after a menu, and in the About
// box. Keys go to the widget with the keyboard focus (or the open pop-up) and on to its
// parents, as the desktop delivers them.
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

HWND StartToMainWindow(ProgramDriver& d) {
    EXPECT_EQ(d.WaitForMessageBox().text, "LoadLibrary SciLexer.dll failure...");
    d.AnswerMessageBox(IDOK);
    return d.WaitForWindow("Vardel");
}

std::string TextOf(ProgramDriver& d, HWND h) {
    return d.Query<std::string>([h] {
        char text[256] = {};
        GetWindowTextA(h, text, sizeof text);
        return std::string(text);
    });
}

bool Alive(ProgramDriver& d, HWND h) {
    return d.Query<bool>([h] { return IsWindow(h) && IsWindowVisible(h); });
}

} // namespace

TEST(EditorKeys, EscAndEnterInThePlainEditorStayThereAndTheWindowStays) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([edit] { SetFocus(edit); });
        d.TypeText(edit, "abc");
        d.PressKey(edit, VK_ESCAPE);
        d.PressKey(edit, VK_RETURN);
        d.TypeText(edit, "d");
        d.PressKey(edit, VK_ESCAPE);
        d.PressKey(edit, VK_ESCAPE);
        ASSERT_TRUE(Alive(d, main)) << "Esc in the editor closed the window";
        EXPECT_EQ(TextOf(d, edit), "ABC\r\nD");
        EXPECT_EQ(d.Query<HWND>([] { return GetFocus(); }), edit);
        d.CloseWindow(main);
    });
}

TEST(EditorKeys, EscClosesTheFileMenuThenLeavesTheMenuBarAndFocusIsBackOnTheEditor) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([edit] { SetFocus(edit); });
        d.TypeText(edit, "g1");
        d.PressKey(main, 'F', Modifiers::Alt);
        EXPECT_EQ(
            d.OpenMenuTexts(),
            (std::vector<std::string>{"打开(&O)", "保存(&S)", "另存为(&A)...", "", "比较(&C)..."}));
        d.PressKey(main, VK_ESCAPE); // closes the pop-up
        d.PressKey(main, VK_ESCAPE); // leaves the menu bar
        ASSERT_TRUE(Alive(d, main));
        EXPECT_EQ(d.Query<HWND>([] { return GetFocus(); }), edit);
        d.PressKey(main, VK_ESCAPE); // now in the editor: nothing happens
        d.TypeText(main, "x");
        ASSERT_TRUE(Alive(d, main));
        EXPECT_EQ(TextOf(d, edit), "G1X");
        d.CloseWindow(main);
    });
}

namespace {

const std::vector<std::string> kFileMenu = {"打开(&O)", "保存(&S)", "另存为(&A)...", "",
                                            "比较(&C)..."};

bool SystemMenuOpen(ProgramDriver& d) {
    const auto texts = d.OpenMenuTexts();
    return !texts.empty() && texts.back() == "关于 Vardel(&A)...";
}

} // namespace

TEST(MenuKeys, LeftFromTheFirstMenuOpensTheSystemMenuWhoseLastEntryOpensTheAboutBox) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([edit] { SetFocus(edit); });
        d.PressKey(main, 'F', Modifiers::Alt);
        ASSERT_EQ(d.OpenMenuTexts(), kFileMenu);
        d.PressKey(main, VK_LEFT);
        ASSERT_TRUE(SystemMenuOpen(d));
        d.PressKey(main, VK_RIGHT); // back to the first menu
        EXPECT_EQ(d.OpenMenuTexts(), kFileMenu);
        d.PressKey(main, VK_LEFT);
        ASSERT_TRUE(SystemMenuOpen(d));
        d.PressKey(main, VK_UP); // round to the last entry
        d.PressKey(main, VK_RETURN);
        HWND about = d.WaitForWindow("关于 Vardel");
        ASSERT_NE(about, nullptr);
        d.PressKey(about, VK_ESCAPE);
        EXPECT_FALSE(d.Query<bool>([about] { return IsWindow(about) != 0; }));
        ASSERT_TRUE(Alive(d, main));
        EXPECT_EQ(d.Query<HWND>([] { return GetFocus(); }), edit);
        d.CloseWindow(main);
    });
}

TEST(MenuKeys, AltAloneAndF10EnterTheMenuBarFromWhichLeftOpensTheSystemMenu) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([edit] { SetFocus(edit); });
        const struct {
            const char* name;
            int vk;
            Modifiers modifiers;
        } entries[] = {{"Alt", VK_MENU, Modifiers::Alt}, {"F10", VK_F10, Modifiers::None}};
        for (const auto& e : entries) {
            d.PressKey(main, e.vk, e.modifiers);
            EXPECT_TRUE(d.OpenMenuTexts().empty()) << e.name; // a highlighted title only
            d.PressKey(main, VK_LEFT);
            EXPECT_TRUE(SystemMenuOpen(d)) << e.name;
            d.PressKey(main, VK_ESCAPE);
            EXPECT_TRUE(d.OpenMenuTexts().empty()) << e.name;
            EXPECT_EQ(d.Query<HWND>([] { return GetFocus(); }), edit) << e.name;
            d.TypeText(main, "a");
        }
        // Left went to the menus, not to the editor's caret.
        d.TypeText(main, "b");
        EXPECT_EQ(TextOf(d, edit), "AAB");
        // F10 again leaves the menu bar.
        d.PressKey(main, VK_F10);
        d.PressKey(main, VK_F10);
        d.PressKey(main, VK_ESCAPE);
        d.TypeText(main, "c");
        ASSERT_TRUE(Alive(d, main));
        EXPECT_EQ(TextOf(d, edit), "AABC");
        d.CloseWindow(main);
    });
}

namespace {

std::vector<int> g_commands; // WM_COMMAND identifiers that reached the dialog below
WNDPROC g_dialogProc = nullptr;

LRESULT CALLBACK RecordCommands(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    return CallWindowProcA(g_dialogProc, h, msg, wParam, lParam);
}

} // namespace

// Whose key Enter or Esc is depends on the focused control's answer to WM_GETDLGCODE alone.
TEST(DialogKeys, EnterAndEscGoToTheDialogOnlyWhenTheFocusedControlDoesNotAskForThem) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        constexpr int kButton = 5;
        struct Control {
            const char* name;
            const char* cls;
            DWORD style;
            int enter; // the command Enter sends the dialog (0: none, the control keeps it)
            int escape;
        };
        const Control controls[] = {
            {"multi-line edit", "EDIT", ES_MULTILINE | ES_WANTRETURN, 0, 0},
            {"multi-line edit without ES_WANTRETURN", "EDIT", ES_MULTILINE, IDOK, 0},
            {"single-line edit", "EDIT", ES_AUTOHSCROLL, IDOK, IDCANCEL},
            {"push button", "BUTTON", BS_PUSHBUTTON, kButton, IDCANCEL},
        };
        HWND dlg = d.Query<HWND>([main] {
            HWND h = CreateWindowExA(0, WC_DIALOG, "Keys", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40,
                                     40, 300, 200, main, nullptr, nullptr, nullptr);
            g_dialogProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
            return h;
        });
        ASSERT_NE(dlg, nullptr);
        for (const Control& c : controls) {
            HWND ctl = d.Query<HWND>([&] {
                HWND h = CreateWindowExA(
                    0, c.cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, 10, 10, 200, 60,
                    dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButton)), nullptr, nullptr);
                SetFocus(h);
                g_commands.clear();
                return h;
            });
            ASSERT_EQ(d.Query<HWND>([] { return GetFocus(); }), ctl) << c.name;
            d.PressKey(dlg, VK_RETURN);
            d.PressKey(dlg, VK_ESCAPE);
            std::vector<int> expected;
            for (int id : {c.enter, c.escape})
                if (id)
                    expected.push_back(id);
            EXPECT_EQ(d.Query<std::vector<int>>([] { return g_commands; }), expected) << c.name;
            d.OnGui([ctl] { DestroyWindow(ctl); });
        }
        d.OnGui([dlg] { DestroyWindow(dlg); });
        d.CloseWindow(main);
    });
}
