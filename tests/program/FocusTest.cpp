// Where the keyboard focus is in the running program (plain-edit mode) when nobody clicked:
// at the start, and after each modal box and each way a file arrives. Keys go to Qt's focus
// widget only, as an X server's keys do: a window without the focus gets nothing.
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

std::string EditorText(ProgramDriver& d, HWND edit) {
    return d.Query<std::string>([edit] {
        char text[256] = {};
        GetWindowTextA(edit, text, sizeof text);
        return std::string(text);
    });
}

} // namespace

TEST(Focus, ThePlainEditorHasTheKeysAtTheStartAndAfterEveryModalBoxAndFile) {
    vardel::test::TempDir dir;
    const std::string prog = dir.Put("prog.nc", "M30\r\n");
    const std::string dropped = dir.Put("dropped.nc", "M02\r\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        HWND main = d.WaitForWindow("Vardel");
        ASSERT_NE(main, nullptr);
        HWND edit = d.Query<HWND>([main] { return GetWindow(main, GW_CHILD); });

        // The dialog manager gave its only control the focus: typing needs no click.
        EXPECT_EQ(Focus(d), edit);
        TypeToFocus(d, "g1");
        EXPECT_EQ(EditorText(d, edit), "G1");

        // File>Open: the Open dialog takes the keys while it is open, the editor after it.
        d.ChooseMenuItem(main, {"文件(&F)", "打开(&O)"});
        // The typing is unsaved: the question comes first, and No goes on without saving.
        EXPECT_NE(d.WaitForMessageBox().text.find("是否保存"), std::string::npos);
        d.AnswerMessageBox(IDNO);
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog(prog);
        EXPECT_EQ(EditorText(d, edit), "M30\r\n");
        EXPECT_EQ(Focus(d), edit);
        TypeToFocus(d, "n1");
        EXPECT_EQ(EditorText(d, edit).find("N1"), 0u) << EditorText(d, edit);

        // The About box, closed by Esc.
        d.ChooseSystemMenuItem(main, "关于 Vardel(&A)...");
        HWND about = d.WaitForWindow("关于 Vardel");
        ASSERT_NE(about, nullptr);
        EXPECT_NE(Focus(d), edit);
        d.PressKey(about, VK_ESCAPE);
        EXPECT_EQ(Focus(d), edit);

        // A message box: a folder cannot be opened.
        d.DropFiles(main, {dir.path()});
        // The typing is unsaved: the question comes first, and No goes on without saving.
        EXPECT_NE(d.WaitForMessageBox().text.find("是否保存"), std::string::npos);
        d.AnswerMessageBox(IDNO);
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        EXPECT_EQ(Focus(d), edit);

        // A drop keeps the focus where it was.
        d.DropFiles(main, {dropped});
        // The typing is unsaved: the question comes first, and No goes on without saving.
        EXPECT_NE(d.WaitForMessageBox().text.find("是否保存"), std::string::npos);
        d.AnswerMessageBox(IDNO);
        EXPECT_EQ(EditorText(d, edit), "M02\r\n");
        EXPECT_EQ(Focus(d), edit);
        TypeToFocus(d, "g");
        EXPECT_EQ(EditorText(d, edit), "GM02\r\n");
        d.CloseWindow(main);
    });
}
