// Find, replace and go to line without the component: the commands are disabled (their
// enable query answers no), so none of them opens a dialog or changes the plain editor.
#include "res/resource.h"
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

using vardel::testing::ProgramDriver;

TEST(SearchCommands, AreDisabledInPlainEditMode) {
    ProgramDriver::Run([](ProgramDriver& d) {
        EXPECT_EQ(d.WaitForMessageBox().text, "LoadLibrary SciLexer.dll failure...");
        d.AnswerMessageBox(IDOK);
        HWND main = d.WaitForWindow("Vardel");
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });
        d.OnGui([edit] { SetWindowTextA(edit, "G01 X1"); });
        for (int id : {ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_FIND_NEXT, ID_EDIT_FIND_PREV,
                       ID_EDIT_GOTO_LINE}) {
            // Posted: a command that ran a modal dialog would not return.
            d.Post([main, id] { PostMessageA(main, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
            d.Settle();
            EXPECT_TRUE(d.Query<bool>([] {
                return !FindWindowA(nullptr, "查找") && !FindWindowA(nullptr, "替换") &&
                       !FindWindowA(nullptr, "转到行");
            })) << id;
            EXPECT_TRUE(d.OpenMessageBoxes().empty()) << id;
        }
        char text[32] = {};
        d.OnGui([&] { GetWindowTextA(edit, text, sizeof text); });
        EXPECT_STREQ(text, "G01 X1");
        d.CloseWindow(main);
    });
}
