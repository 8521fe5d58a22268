// The program run in-process: start-up order, the plain editor, sizing, painting, the system
// menu and the About box, and the end.
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "testing/ProgramDriver.h"
#include "winapi/WinBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

using vardel::testing::MessageBoxSeen;
using vardel::testing::ProgramDriver;

namespace {

std::string ExecutableStem() {
    char path[4096] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return std::filesystem::path(path).stem().string();
}

RECT ClientOf(ProgramDriver& d, HWND h) {
    return d.Query<RECT>([h] {
        RECT rc{};
        GetClientRect(h, &rc);
        return rc;
    });
}

// The editor's rectangle in its parent's client coordinates.
RECT EditorRect(ProgramDriver& d, HWND main) {
    return d.Query<RECT>([main] {
        HWND edit = GetWindow(main, GW_CHILD);
        RECT rc{};
        GetWindowRect(edit, &rc);
        POINT tl{rc.left, rc.top};
        ScreenToClient(main, &tl);
        return RECT{tl.x, tl.y, tl.x + (rc.right - rc.left), tl.y + (rc.bottom - rc.top)};
    });
}

void ExpectEditorFillsClient(ProgramDriver& d, HWND main) {
    const RECT client = ClientOf(d, main);
    const RECT editor = EditorRect(d, main);
    EXPECT_EQ(editor.left, 0);
    EXPECT_EQ(editor.top, 0);
    EXPECT_EQ(editor.right, client.right);
    EXPECT_EQ(editor.bottom, client.bottom);
}

// Answers the missing-component message and returns the main window.
HWND StartToMainWindow(ProgramDriver& d) {
    MessageBoxSeen box = d.WaitForMessageBox();
    EXPECT_EQ(box.text, "LoadLibrary SciLexer.dll failure...");
    d.AnswerMessageBox(IDOK);
    return d.WaitForWindow("Vardel");
}

} // namespace

TEST(Program, StartsWithTheMissingComponentMessageBeforeTheWindowAndEndsClean) {
    HWND main = nullptr;
    const int result = ProgramDriver::Run([&](ProgramDriver& d) {
        MessageBoxSeen box = d.WaitForMessageBox();
        ASSERT_NE(box.hWnd, nullptr);
        EXPECT_EQ(box.text, "LoadLibrary SciLexer.dll failure...");
        EXPECT_EQ(box.caption, ExecutableStem()); // the application's name
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        // The main window is being created (the editor control is made in its WM_CREATE): it
        // exists but is not shown yet.
        const HWND creating = d.Query<HWND>([] { return FindWindowA(nullptr, "Vardel"); });
        EXPECT_NE(creating, nullptr);
        EXPECT_FALSE(d.Query<bool>([&] { return IsWindowVisible(creating) != 0; }));
        EXPECT_EQ(d.Query<HWND>([&] { return GetWindow(creating, GW_CHILD); }), nullptr);
        EXPECT_EQ(box.owner, creating);
        d.AnswerMessageBox(IDOK);

        main = d.WaitForWindow("Vardel");
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(d.OpenMessageBoxes().empty()); // once only
        char cls[32] = {};
        d.OnGui([&] { GetClassNameA(GetWindow(main, GW_CHILD), cls, sizeof cls); });
        EXPECT_STREQ(cls, "EDIT");
        ExpectEditorFillsClient(d, main);
        d.CloseWindow(main);
    });
    (void)result;
    EXPECT_FALSE(IsWindow(main)); // the window and its child are gone
}

TEST(Program, PlainEditorTurnsTypedLettersIntoCapitalsInTheDialogFont) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([edit] { SetFocus(edit); });
        d.TypeText(edit, "g01 x10.5 y-2\nm30");
        char text[128] = {};
        d.OnGui([&] { GetWindowTextA(edit, text, sizeof text); });
        EXPECT_STREQ(text, "G01 X10.5 Y-2\r\nM30");
        // Pasted letters become capitals too.
        d.SetClipboardText(" t1 m06");
        d.PressKey(edit, 'V', vardel::testing::Modifiers::Control);
        d.OnGui([&] { GetWindowTextA(edit, text, sizeof text); });
        EXPECT_STREQ(text, "G01 X10.5 Y-2\r\nM30 T1 M06");
        // The editor's font is the dialog's (Enter went into the text, not to the dialog).
        const bool sameFont = d.Query<bool>([&] {
            return SendMessageA(edit, WM_GETFONT, 0, 0) == SendMessageA(main, WM_GETFONT, 0, 0) &&
                   SendMessageA(main, WM_GETFONT, 0, 0) != 0;
        });
        EXPECT_TRUE(sameFont);
        EXPECT_TRUE(d.Query<bool>([main] { return IsWindow(main) != 0; }));
        d.CloseWindow(main);
    });
}

TEST(Program, PlainEditorReportsLineOneAndIgnoresSelectionAndViewSwitches) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([edit] { SetFocus(edit); });
        d.TypeText(edit, "n10\nn20\nn30");
        auto* ctrl = d.Query<CCodeEditCtrl*>(
            [edit] { return static_cast<CCodeEditCtrl*>(CWnd::FromHandlePermanent(edit)); });
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(d.Query<int>([ctrl] { return ctrl->GetCurrentLine(); }), 1);
        d.OnGui([ctrl] {
            ctrl->SelectLine(1);
            ctrl->SetWordWrap(TRUE);
            ctrl->ShowLineEnds(TRUE);
        });
        d.TypeText(edit, "x"); // the caret stayed where typing left it
        char text[64] = {};
        d.OnGui([&] { GetWindowTextA(edit, text, sizeof text); });
        EXPECT_STREQ(text, "N10\r\nN20\r\nN30X");
        d.CloseWindow(main);
    });
}

TEST(Program, EditorFollowsEverySizeChange) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        d.OnGui([main] { MoveWindow(main, 10, 10, 700, 500, TRUE); });
        d.Settle();
        ExpectEditorFillsClient(d, main);
        EXPECT_EQ(ClientOf(d, main).right, 700);

        d.Post([main] { SendMessageA(main, WM_SYSCOMMAND, SC_MAXIMIZE, 0); });
        EXPECT_TRUE(d.Query<bool>([main] { return IsZoomed(main) != 0; }));
        ExpectEditorFillsClient(d, main);

        d.Post([main] { SendMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
        EXPECT_TRUE(d.Query<bool>([main] { return IsIconic(main) != 0; }));
        const RECT minimised = EditorRect(d, main);
        EXPECT_EQ(minimised.right - minimised.left, 0);
        EXPECT_EQ(minimised.bottom - minimised.top, 0);

        d.Post([main] { SendMessageA(main, WM_SYSCOMMAND, SC_RESTORE, 0); });
        EXPECT_FALSE(d.Query<bool>([main] { return IsIconic(main) != 0; }));
        EXPECT_GT(ClientOf(d, main).right, 0);
        ExpectEditorFillsClient(d, main);
        d.CloseWindow(main);
    });
}

TEST(Program, MinimisedWindowPaintsItsIconCentredWithTruncatedHalves) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        d.Post([main] { ShowWindow(main, SW_MINIMIZE); });
        d.OnGui([main] { SendMessageA(main, WM_PAINT, 0, 0); });
        const auto icons = d.DrawnIcons(main);
        ASSERT_FALSE(icons.empty());
        // Client 0 x 0, icon 32: (0 - 32 + 1) / 2 truncates to -15, not -16.
        EXPECT_EQ(icons.back().x, -15);
        EXPECT_EQ(icons.back().y, -15);
        EXPECT_EQ(d.Query<HCURSOR>([main] {
            return reinterpret_cast<HCURSOR>(SendMessageA(main, WM_QUERYDRAGICON, 0, 0));
        }),
                  d.Query<HICON>([main] {
                      return reinterpret_cast<HICON>(SendMessageA(main, WM_GETICON, ICON_BIG, 0));
                  }));
        d.Post([main] { ShowWindow(main, SW_RESTORE); });
        d.CloseWindow(main);
    });
}

TEST(Program, SystemMenuEndsWithTheAboutEntryThatOpensTheModalAboutBox) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        const auto texts = d.SystemMenuTexts(main);
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[texts.size() - 2], "");
        EXPECT_EQ(texts.back(), "关于 Vardel(&A)...");
        EXPECT_EQ(texts.front(), "还原(&R)");

        d.ChooseSystemMenuItem(main, "关于 Vardel(&A)...");
        HWND about = d.WaitForWindow("关于 Vardel");
        ASSERT_NE(about, nullptr);
        EXPECT_FALSE(d.Query<bool>([main] { return IsWindowEnabled(main) != 0; }));
        EXPECT_EQ(d.Query<HWND>([about] { return GetParent(about); }), main); // owned by it
        char version[64] = {};
        d.OnGui([&] {
            for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char t[64] = {};
                GetWindowTextA(c, t, sizeof t);
                if (std::string(t).starts_with("Vardel Version"))
                    std::snprintf(version, sizeof version, "%s", t);
            }
        });
        EXPECT_STREQ(version, "Vardel Version 1.0");
        EXPECT_FALSE(d.IsResizable(about)); // a modal frame
        EXPECT_TRUE(d.IsResizable(main));   // a sizing border
        d.PressKey(about, VK_RETURN);       // the default button
        EXPECT_FALSE(d.Query<bool>([about] { return IsWindow(about) != 0; }));
        EXPECT_TRUE(d.Query<bool>([main] { return IsWindowEnabled(main) != 0; }));

        // Every command 0x0010..0x001F is the About entry; Esc closes the box.
        for (WPARAM cmd : {WPARAM{0x0010}, WPARAM{0x001F}}) {
            d.Post([main, cmd] { SendMessageA(main, WM_SYSCOMMAND, cmd, 0); });
            HWND box = d.WaitForWindow("关于 Vardel");
            ASSERT_NE(box, nullptr) << cmd;
            d.PressKey(box, VK_ESCAPE);
            EXPECT_FALSE(d.Query<bool>([box] { return IsWindow(box) != 0; }));
        }
        // The system's own commands still work.
        d.ChooseSystemMenuItem(main, "最大化(&X)");
        EXPECT_TRUE(d.Query<bool>([main] { return IsZoomed(main) != 0; }));
        d.ChooseSystemMenuItem(main, "关闭(&C)");
        EXPECT_FALSE(d.Query<bool>([main] { return IsWindow(main) != 0; }));
    });
}

TEST(Program, MoveAndSizeFromTheSystemMenuFollowTheArrowsUntilEnterOrEsc) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        auto rect = [&] {
            return d.Query<RECT>([main] {
                RECT r{};
                GetWindowRect(main, &r);
                return r;
            });
        };
        struct Step {
            const char* item;
            std::vector<int> keys; // arrows, then the key that ends the loop
            int dLeft, dTop, dRight, dBottom;
        };
        // Each arrow is 8 pixels; in Size the first arrow on an axis picks the edge.
        const Step steps[] = {
            {"移动(&M)", {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, 24, 8, 24, 8},
            {"移动(&M)", {VK_LEFT, VK_UP, VK_ESCAPE}, 0, 0, 0, 0},
            {"大小(&S)", {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 0, 0, 8, 16},
            {"大小(&S)", {VK_LEFT, VK_LEFT, VK_LEFT, VK_RETURN}, -16, 0, 0, 0},
            {"大小(&S)", {VK_UP, VK_UP, VK_ESCAPE}, 0, 0, 0, 0},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.item);
            const RECT before = rect();
            d.ChooseSystemMenuItem(main, s.item);
            for (int vk : s.keys)
                d.PressKey(main, vk);
            d.Settle();
            const RECT after = rect();
            EXPECT_EQ(after.left - before.left, s.dLeft);
            EXPECT_EQ(after.top - before.top, s.dTop);
            EXPECT_EQ(after.right - before.right, s.dRight);
            EXPECT_EQ(after.bottom - before.bottom, s.dBottom);
        }
        // The loop has ended: keys reach the editor again.
        d.TypeText(main, "g1");
        EXPECT_EQ(d.Query<int>([main] { return GetWindowTextLengthA(GetWindow(main, GW_CHILD)); }),
                  2);
        d.CloseWindow(main);
    });
}

namespace {
WNDPROC g_editProc = nullptr;
std::vector<std::tuple<UINT, WPARAM, LPARAM>> g_sciSeen; // messages from 2000 on
LRESULT CALLBACK RecordingEditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m >= 2000 && m < 6000)
        g_sciSeen.emplace_back(m, w, l);
    return CallWindowProcA(g_editProc, h, m, w, l);
}
} // namespace

TEST(Program, PlainEditorInitSetsMarginOneAsInEitherModeAndNothingElseOfTheComponents) {
    ProgramDriver::Run([](ProgramDriver& d) {
        HWND main = StartToMainWindow(d);
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        auto* ctrl = d.Query<CCodeEditCtrl*>(
            [edit] { return static_cast<CCodeEditCtrl*>(CWnd::FromHandlePermanent(edit)); });
        ASSERT_NE(ctrl, nullptr);
        d.OnGui([&] {
            g_sciSeen.clear();
            g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingEditProc)));
            ctrl->Init(12, "Fixedsys");
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
        });
        // The edit control knows no such message: the text and the window are as they were.
        const std::vector<std::tuple<UINT, WPARAM, LPARAM>> expected = {
            {SCI_SETMARGINWIDTHN, 1, 4}};
        EXPECT_EQ(g_sciSeen, expected);
        d.TypeText(edit, "g1");
        char text[16] = {};
        d.OnGui([&] { GetWindowTextA(edit, text, sizeof text); });
        EXPECT_STREQ(text, "G1");
        d.CloseWindow(main);
    });
}
