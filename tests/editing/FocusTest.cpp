// Where the keyboard focus is in the running program with the real component when nobody
// clicked: at the start, after File>Open, the About box and a message box. Keys go to Qt's
// focus widget only, as an X server's keys do.
#include "component/include/EditComponent.h"
#include "support/TempDir.h"
#include "support/TypeToFocus.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>

using vardel::test::Focus;
using vardel::test::TypeToFocus;
using vardel::testing::ProgramDriver;

namespace {

std::string ComponentText(ProgramDriver& d, HWND editor) {
    return d.Query<std::string>([editor] {
        std::string text(static_cast<std::size_t>(SendMessageA(editor, SCI_GETLENGTH, 0, 0)) + 1,
                         '\0');
        text.resize(static_cast<std::size_t>(
            SendMessageA(editor, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
        return text;
    });
}

} // namespace

TEST(Focus, TheComponentHasTheKeysAtTheStartAndAfterEveryModalBox) {
    vardel::test::TempDir dir;
    const std::string prog = dir.Put("prog.nc", "M30\r\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        HWND main = d.WaitForWindow("Vardel");
        ASSERT_NE(main, nullptr);
        HWND editor = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });

        EXPECT_EQ(Focus(d), editor);
        TypeToFocus(d, "g1");
        EXPECT_EQ(ComponentText(d, editor), "g1");

        d.ChooseMenuItem(main, {"文件(&F)", "打开(&O)"});
        // The typing is unsaved: the question comes first, and No goes on without saving.
        EXPECT_NE(d.WaitForMessageBox().text.find("是否保存"), std::string::npos);
        d.AnswerMessageBox(IDNO);
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog(prog);
        EXPECT_EQ(ComponentText(d, editor), "M30\n");
        EXPECT_EQ(Focus(d), editor);
        d.OnGui([] { vardel::testing::Key(VK_END); }); // End moves the caret the user sees
        TypeToFocus(d, "x");
        EXPECT_EQ(ComponentText(d, editor), "M30x\n");

        d.ChooseSystemMenuItem(main, "关于 Vardel(&A)...");
        HWND about = d.WaitForWindow("关于 Vardel");
        ASSERT_NE(about, nullptr);
        d.PressKey(about, VK_RETURN);
        EXPECT_EQ(Focus(d), editor);

        d.DropFiles(main, {dir.path()}); // a folder: the platform's message
        // The typing is unsaved: the question comes first, and No goes on without saving.
        EXPECT_NE(d.WaitForMessageBox().text.find("是否保存"), std::string::npos);
        d.AnswerMessageBox(IDNO);
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        EXPECT_EQ(Focus(d), editor);
        TypeToFocus(d, "y");
        EXPECT_EQ(ComponentText(d, editor), "M30xy\n");
        d.CloseWindow(main);
    });
}
