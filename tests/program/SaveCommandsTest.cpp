// Saving and the question before unsaved changes are lost, in plain-edit mode (the component is
// not beside the program): the edit control's modify flag stands for the save point, and the
// commands the edit control cannot carry out are greyed.
#include "support/TempDir.h"
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vardel::test::ReadBytes;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

std::vector<std::string> States(const std::vector<vardel::testing::MenuItemSeen>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        if (!i.text.empty())
            out.push_back(i.text + (i.enabled ? "" : " grey") + (i.checked ? " checked" : ""));
    return out;
}

} // namespace

TEST(PlainEditCommands, TheEditControlsModifyFlagDecidesTheQuestionAndSaveClearsIt) {
    vardel::test::TempDir dir;
    const std::string path = dir / "typed.nc";
    ProgramDriver::Run([&](ProgramDriver& d) {
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        const HWND main = d.WaitForWindow("Vardel");
        const HWND edit = d.Query<HWND>([&] { return GetWindow(main, GW_CHILD); });
        d.OnGui([&] { SetFocus(edit); });
        using Texts = std::vector<std::string>;
        EXPECT_EQ(States(d.MenuItems(main, "查看(&V)")),
                  (Texts{"自动换行(&W) grey", "显示行尾(&L) grey", "刀路图(&T) grey"}));
        EXPECT_EQ(States(d.MenuItems(main, "文件(&F)"))[1], "保存(&S) grey");

        // Closing an untouched document asks nothing; typing makes it modified.
        d.TypeText(edit, "g1\nx2");
        EXPECT_EQ(States(d.MenuItems(main, "文件(&F)"))[1], "保存(&S)");
        EXPECT_EQ(States(d.MenuItems(main, "编辑(&E)"))[0], "撤销(&U)");
        EXPECT_EQ(States(d.MenuItems(main, "编辑(&E)"))[1], "重做(&Y) grey")
            << "the edit control has no redo";
        d.CloseWindow(main);
        EXPECT_EQ(d.WaitForMessageBox().text, "是否保存对 “无标题” 的更改?");
        d.AnswerMessageBox(IDCANCEL);
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindow(main) != 0; }));

        d.PressKey(edit, 'S', Modifiers::Control);
        ASSERT_TRUE(d.WaitForFileDialog().save);
        d.AnswerFileDialog(path);
        EXPECT_EQ(ReadBytes(path), "G1\r\nX2");
        EXPECT_EQ(d.Query<LRESULT>([&] { return SendMessageA(edit, EM_GETMODIFY, 0, 0); }), 0);
        d.CloseWindow(main);
        d.Settle();
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        EXPECT_FALSE(d.Query<bool>([&] { return IsWindow(main) != 0; }));
    });
}

// The edit control's text ends at the first NUL: the user is told once after the load, and a
// save over the file asks before the rest is dropped (counted in the text's bytes, LF ends).
TEST(PlainEditCommands, TheTextAfterANulIsToldOfOnceAndASaveOverTheFileAsksBeforeDroppingIt) {
    vardel::test::TempDir dir;
    const std::string original("G1 X1\r\nG2\0 SECRET\r\nM30\r\n", 24);
    const std::string path = dir.Put("nul.nc", original);
    ProgramDriver::Run([&](ProgramDriver& d) {
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        const HWND main = d.WaitForWindow("Vardel");
        const HWND edit = d.Query<HWND>([&] { return GetWindow(main, GW_CHILD); });
        d.DropFiles(main, {path}, POINT{100, 100});
        auto box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, "“nul.nc”的第 2 行有一个空字符（0x00），文本到此结束：它和其后共 13 "
                            "个字节没有载入。\n\n保存到这个文件之前会再次询问。");
        d.AnswerMessageBox(IDOK);
        d.Post([] {});
        EXPECT_TRUE(d.OpenMessageBoxes().empty()) << "told once";

        const std::string ask =
            "“nul.nc”第 2 行起的 13 个字节在载入时没有读入，保存将把它们从文件中"
            "删除。\n\n是否仍要保存?";
        d.OnGui([&] { SetFocus(edit); });
        d.PressKey(edit, 'S', Modifiers::Control);
        box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, ask);
        d.AnswerMessageBox(IDNO);
        EXPECT_EQ(ReadBytes(path), original);
        d.PressKey(edit, 'S', Modifiers::Control);
        EXPECT_EQ(d.WaitForMessageBox().text, ask);
        d.AnswerMessageBox(IDYES);
        d.Settle();
        EXPECT_EQ(ReadBytes(path), "G1 X1\r\nG2");
        d.CloseWindow(main);
    });
}

TEST(PlainEditCommands, TheQuestionsLettersAnswerItWithAltOrAlone) {
    // What each key does to the question File>Open asks about unsaved typing.
    const struct {
        const char* name;
        int vk;
        Modifiers modifiers;
        bool saveAs; // 是: Save As for the untitled document; 否: the Open dialog
    } cases[] = {
        {"N", 'N', Modifiers::None, false},
        {"Alt+N", 'N', Modifiers::Alt, false},
        {"Y", 'Y', Modifiers::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDriver::Run([&](ProgramDriver& d) {
            d.WaitForMessageBox();
            d.AnswerMessageBox(IDOK);
            const HWND main = d.WaitForWindow("Vardel");
            const HWND edit = d.Query<HWND>([&] { return GetWindow(main, GW_CHILD); });
            d.OnGui([&] { SetFocus(edit); });
            d.TypeText(edit, "g1");
            d.ChooseMenuItem(main, {"文件(&F)", "打开(&O)"});
            const auto box = d.WaitForMessageBox();
            ASSERT_NE(box.hWnd, nullptr);
            d.PressKey(box.hWnd, c.vk, c.modifiers);
            const auto dialog = d.WaitForFileDialog();
            ASSERT_TRUE(dialog.open) << "the key answered nothing";
            EXPECT_EQ(dialog.save, c.saveAs);
            EXPECT_FALSE(d.Query<bool>([&] { return IsWindow(box.hWnd) != 0; }));
            d.CancelFileDialog();
            d.Settle();
            d.CloseAll();
        });
    }
}
