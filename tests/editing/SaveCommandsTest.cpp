// The main window's commands in the program running in component mode with the real component:
// Save and Save As (the bytes on disk, failures that leave the old file), the question before
// unsaved changes are lost, the menus' states and check marks, and the shortcut keys.
#include "editing/ProgramWindow.h"
#include "component/include/EditComponent.h"
#include "editing/ProgramWindow.h"
#include "support/TempDir.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"
#include "winapi/FileApi.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;
using vardel::test::ListFolder;
using vardel::test::ReadBytes;
using vardel::test::TempDir;
using vardel::testing::MessageBoxSeen;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;
namespace faults = vardel::files::testing;

using vardel::test::Program;

namespace {

std::string SaveQuestion(const std::string& name) {
    return "是否保存对 “" + name + "” 的更改?";
}

} // namespace

TEST(SaveCommands, SaveWritesCrLfAndEveryOtherByteAsItIsAndMarksTheSavePoint) {
    TempDir dir;
    const std::string prog = dir.Put("prog.nc", "OLD TEXT THAT IS LONGER THAN THE NEW ONE\r\n");
    // A GB18030 comment line, a NUL, a lone CR and a Ctrl-Z keep their bytes.
    const std::string gb18030 = "(\xB3\xCC\xD0\xF2 \xB5\xDA\xD2\xBB)";
    const std::string doc = "O1000\n" + gb18030 + "\nG01 X1\0Y2\rZ\x1A\n"s;
    const std::string onDisk = "O1000\r\n" + gb18030 + "\r\nG01 X1\0Y2\rZ\x1A\r\n"s;
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Drop(prog);
        ASSERT_FALSE(p.Modified());
        p.Edit(doc);
        ASSERT_TRUE(p.Modified());
        p.Key('S', Modifiers::Control);
        d.Settle();
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        EXPECT_EQ(ReadBytes(prog), onDisk);
        EXPECT_FALSE(p.Modified()) << "the saved text is the save point";
        EXPECT_EQ(ListFolder(dir.path()), "prog.nc") << "nothing left beside it";
        // Unmodified, closing asks nothing.
        d.CloseWindow(p.Main());
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
    });
}

TEST(SaveCommands, SaveAsWritesANewFileThatLaterSavesGoToAndAsksBeforeReplacing) {
    TempDir dir;
    const std::string prog = dir.Put("prog.nc", "O1\r\n");
    const std::string other = dir.Put("other.nc", "KEEP\r\n");
    const std::string copy = dir / "copy.nc";
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Drop(prog);
        p.Edit("O2\nM30\n");
        p.Menu("文件(&F)", "另存为(&A)...");
        auto dialog = d.WaitForFileDialog();
        ASSERT_TRUE(dialog.open);
        EXPECT_TRUE(dialog.save);
        EXPECT_EQ(dialog.owner, p.Main());
        d.AnswerFileDialog(copy);
        EXPECT_EQ(ReadBytes(copy), "O2\r\nM30\r\n");
        EXPECT_EQ(ReadBytes(prog), "O1\r\n") << "Save As leaves the old file";
        EXPECT_FALSE(p.Modified());

        // Later saves go to the new file.
        p.Edit("O3\n");
        p.Key('S', Modifiers::Control);
        d.Settle();
        EXPECT_EQ(ReadBytes(copy), "O3\r\n");
        EXPECT_EQ(ReadBytes(prog), "O1\r\n");

        // An existing file is replaced only when the user says so; No shows the dialog again.
        p.Edit("O4\n");
        p.Menu("文件(&F)", "另存为(&A)...");
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog(other);
        MessageBoxSeen box = d.WaitForMessageBox();
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_NE(box.text.find("other.nc"), std::string::npos) << box.text;
        d.AnswerMessageBox(IDNO);
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.CancelFileDialog();
        EXPECT_EQ(ReadBytes(other), "KEEP\r\n");
        EXPECT_TRUE(p.Modified());
        p.Menu("文件(&F)", "另存为(&A)...");
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog(other);
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDYES);
        EXPECT_EQ(ReadBytes(other), "O4\r\n");
        EXPECT_FALSE(p.Modified());
        EXPECT_EQ(ListFolder(dir.path()), "copy.nc other.nc prog.nc");
        d.CloseWindow(p.Main());
    });
}

TEST(SaveCommands, AnUntitledDocumentIsSavedThroughSaveAs) {
    TempDir dir;
    const std::string path = dir / "new.nc";
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Edit("G01 X1\n");
        p.Key('S', Modifiers::Control);
        auto dialog = d.WaitForFileDialog();
        ASSERT_TRUE(dialog.open);
        EXPECT_TRUE(dialog.save);
        d.AnswerFileDialog(path);
        EXPECT_EQ(ReadBytes(path), "G01 X1\r\n");
        EXPECT_FALSE(p.Modified());
        // The new file is the document's now: Save goes there without a dialog.
        p.Edit("G02\n");
        p.Key('S', Modifiers::Control);
        d.Settle();
        EXPECT_EQ(ReadBytes(path), "G02\r\n");
        d.CloseWindow(p.Main());
    });
}

// A save that fails shows the platform's message, leaves the old file as it was (or makes no
// new one) and keeps the document modified.
TEST(SaveCommands, AFailedSaveLeavesTheOldFileAndTheDocumentModified) {
    TempDir dir;
    const std::string prog = dir.Put("prog.nc", "OLD\r\n");
    std::string big;
    while (big.size() < (3u << 20))
        big += "N10 G01 X1.5 Y2.25 F300\n";
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Drop(prog);
        p.Edit(big);

        // The disk fails half way through the write.
        faults::FailCall(faults::Call::Write, 2, EIO);
        p.Key('S', Modifiers::Control);
        MessageBoxSeen box = d.WaitForMessageBox();
        faults::ClearFailures();
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_NE(box.text.find(prog), std::string::npos) << box.text;
        d.AnswerMessageBox(IDOK);
        EXPECT_EQ(ReadBytes(prog), "OLD\r\n");
        EXPECT_TRUE(p.Modified());
        EXPECT_EQ(ListFolder(dir.path()), "prog.nc");

        // A new file whose save fails is not left behind.
        const std::string fresh = dir / "fresh.nc";
        faults::FailCall(faults::Call::Rename, 1, EIO);
        p.Menu("文件(&F)", "另存为(&A)...");
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog(fresh);
        d.WaitForMessageBox();
        faults::ClearFailures();
        d.AnswerMessageBox(IDOK);
        EXPECT_EQ(ListFolder(dir.path()), "prog.nc");
        EXPECT_TRUE(p.Modified());

        // A folder that is gone: the message names the path; nothing is made.
        const std::string gone = dir / "gone/prog.nc";
        p.Menu("文件(&F)", "另存为(&A)...");
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog(gone);
        box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, gone + " contains an invalid path.");
        d.AnswerMessageBox(IDOK);
        EXPECT_TRUE(p.Modified());
        EXPECT_EQ(ListFolder(dir.path()), "prog.nc");
        // Saving still works afterwards.
        p.Key('S', Modifiers::Control);
        d.Settle();
        EXPECT_EQ(ReadBytes(prog).size(), big.size() + big.size() / 24);
        EXPECT_FALSE(p.Modified());
        d.CloseWindow(p.Main());
    });
}

// Closing the window, opening a file or dropping one: the question comes only for a modified
// document, and its answer decides.
TEST(SaveQuestion, UnsavedChangesAreNeverLostWithoutAQuestion) {
    enum class Action { Close, Open, Drop };
    enum class Answer { None, Yes, No, Cancel, YesButTheSaveFails };
    struct Case {
        Action action;
        bool modified;
        Answer answer;
    };
    std::vector<Case> cases;
    for (Action action : {Action::Close, Action::Open, Action::Drop}) {
        cases.push_back({action, false, Answer::None});
        for (Answer answer : {Answer::Yes, Answer::No, Answer::Cancel, Answer::YesButTheSaveFails})
            cases.push_back({action, true, answer});
    }
    const char* actionNames[] = {"close", "open", "drop"};
    const char* answerNames[] = {"unasked", "Yes", "No", "Cancel", "Yes, the save fails"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(actionNames[static_cast<int>(c.action)]) + ", " +
                     (c.modified ? "modified" : "unmodified") + ", " +
                     answerNames[static_cast<int>(c.answer)]);
        TempDir dir;
        const std::string prog = dir.Put("prog.nc", "O1\r\n");
        const std::string next = dir.Put("next.nc", "NEXT\r\n");
        const bool proceeds =
            c.answer == Answer::None || c.answer == Answer::Yes || c.answer == Answer::No;
        ProgramDriver::Run([&](ProgramDriver& d) {
            Program p(d);
            p.Drop(prog);
            if (c.modified)
                p.Edit("O2\n");
            switch (c.action) {
            case Action::Close:
                d.CloseWindow(p.Main());
                break;
            case Action::Open:
                p.Menu("文件(&F)", "打开(&O)");
                break;
            case Action::Drop:
                p.Drop(next);
                break;
            }
            if (c.answer != Answer::None) {
                const MessageBoxSeen box = d.WaitForMessageBox();
                EXPECT_EQ(box.text, SaveQuestion("prog.nc"));
                EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
                EXPECT_EQ(box.owner, p.Main());
                if (c.answer == Answer::YesButTheSaveFails)
                    faults::FailCall(faults::Call::Fsync, 1, EIO);
                const int id = c.answer == Answer::No       ? IDNO
                               : c.answer == Answer::Cancel ? IDCANCEL
                                                            : IDYES;
                d.AnswerMessageBox(id);
                if (c.answer == Answer::YesButTheSaveFails) {
                    const MessageBoxSeen error = d.WaitForMessageBox();
                    faults::ClearFailures();
                    EXPECT_EQ(error.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
                    d.AnswerMessageBox(IDOK);
                }
            } else {
                EXPECT_TRUE(d.OpenMessageBoxes().empty());
            }
            if (c.action == Action::Open && proceeds) {
                ASSERT_TRUE(d.WaitForFileDialog().open);
                d.AnswerFileDialog(next);
            }
            EXPECT_TRUE(d.OpenMessageBoxes().empty());
            EXPECT_EQ(ReadBytes(prog), c.answer == Answer::Yes ? "O2\r\n" : "O1\r\n");
            if (c.action == Action::Close) {
                EXPECT_EQ(p.Running(), !proceeds);
            } else if (proceeds) {
                EXPECT_EQ(p.Text(), "NEXT\n");
                EXPECT_FALSE(p.Modified());
            } else {
                EXPECT_EQ(p.Text(), "O2\n");
                EXPECT_TRUE(p.Modified());
                EXPECT_TRUE(
                    d.Query<bool>([] { return vardel::testing::FocusedWindow() != nullptr; }));
            }
            if (p.Running())
                d.CloseAll();
        });
    }
}

// Every way the window ends asks: the close box, Alt+F4, the system menu's Close.
TEST(SaveQuestion, EveryWayOfClosingAsks) {
    struct Way {
        const char* what;
        std::function<void(ProgramDriver&, Program&)> close;
    };
    const Way ways[] = {
        {"close box", [](ProgramDriver& d, Program& p) { d.CloseWindow(p.Main()); }},
        {"Alt+F4", [](ProgramDriver&, Program& p) { p.Key(VK_F4, Modifiers::Alt); }},
        {"system menu",
         [](ProgramDriver& d, Program& p) { d.ChooseSystemMenuItem(p.Main(), "关闭(&C)"); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ProgramDriver::Run([&](ProgramDriver& d) {
            Program p(d);
            p.Edit("G01\n");
            way.close(d, p);
            const MessageBoxSeen box = d.WaitForMessageBox();
            EXPECT_EQ(box.text, SaveQuestion("无标题"));
            d.AnswerMessageBox(IDCANCEL);
            EXPECT_TRUE(p.Running());
            EXPECT_EQ(p.Text(), "G01\n");
            way.close(d, p);
            d.WaitForMessageBox();
            d.AnswerMessageBox(IDNO);
            d.Settle();
            EXPECT_FALSE(p.Running());
        });
    }
}

TEST(Menus, ItemsAreGreyedWhenTheyCannotActAndTheViewSwitchesShowTheirState) {
    TempDir dir;
    const std::string prog = dir.Put("prog.nc", "O1\r\nG01 X1\r\n");
    const auto enabled = [](const std::vector<vardel::testing::MenuItemSeen>& items) {
        std::vector<std::string> out;
        for (const auto& i : items)
            if (!i.text.empty())
                out.push_back(i.text + (i.enabled ? "" : " grey") + (i.checked ? " checked" : ""));
        return out;
    };
    using Texts = std::vector<std::string>;
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        d.SetClipboardText("X");
        // A fresh, untitled and empty document.
        EXPECT_EQ(enabled(d.MenuItems(p.Main(), "文件(&F)")),
                  (Texts{"打开(&O)", "保存(&S) grey", "另存为(&A)...", "比较(&C)..."}));
        EXPECT_EQ(enabled(d.MenuItems(p.Main(), "编辑(&E)")),
                  (Texts{"撤销(&U) grey", "重做(&Y) grey", "剪切(&T) grey", "复制(&C) grey",
                         "粘贴(&P)", "全选(&L)", "查找(&F)...", "查找下一个(&N)", "查找上一个(&V)",
                         "替换(&R)...", "转到行(&G)...", "重编号(&B)...", "切换跳段符 /(&K)",
                         "删除字间空格(&S)", "插入字间空格(&I)", "删除段号(&M)"}));
        EXPECT_EQ(enabled(d.MenuItems(p.Main(), "查看(&V)")),
                  (Texts{"自动换行(&W)", "显示行尾(&L)", "刀路图(&T)"}));
        const auto file = d.MenuItems(p.Main(), "文件(&F)");
        EXPECT_EQ(file[0].shortcut, "Ctrl+O");
        EXPECT_EQ(file[1].shortcut, "Ctrl+S");

        // A file with text: Save is there; undo after an edit; a selection can be cut.
        p.Drop(prog);
        EXPECT_EQ(enabled(d.MenuItems(p.Main(), "文件(&F)"))[1], "保存(&S)");
        p.Menu("编辑(&E)", "全选(&L)");
        EXPECT_EQ(p.Send(SCI_GETSELECTIONEND), p.Send(SCI_GETLENGTH));
        auto edit = enabled(d.MenuItems(p.Main(), "编辑(&E)"));
        EXPECT_EQ(Texts(edit.begin(), edit.begin() + 6),
                  (Texts{"撤销(&U) grey", "重做(&Y) grey", "剪切(&T)", "复制(&C)", "粘贴(&P)",
                         "全选(&L)"}));
        p.Menu("编辑(&E)", "剪切(&T)");
        EXPECT_EQ(p.Text(), "");
        EXPECT_EQ(d.Query<std::string>([] { return vardel::testing::ClipboardText(); }),
                  "O1\nG01 X1\n");
        p.Menu("编辑(&E)", "撤销(&U)");
        EXPECT_EQ(p.Text(), "O1\nG01 X1\n");
        edit = enabled(d.MenuItems(p.Main(), "编辑(&E)"));
        EXPECT_EQ(edit[1], "重做(&Y)");
        p.Menu("编辑(&E)", "重做(&Y)");
        EXPECT_EQ(p.Text(), "");
        p.Menu("编辑(&E)", "粘贴(&P)");
        EXPECT_EQ(p.Text(), "O1\nG01 X1\n");

        // The view switches: a check mark, and the component's state with it.
        p.Menu("查看(&V)", "自动换行(&W)");
        EXPECT_EQ(enabled(d.MenuItems(p.Main(), "查看(&V)")),
                  (Texts{"自动换行(&W) checked", "显示行尾(&L)", "刀路图(&T)"}));
        EXPECT_EQ(p.Send(SCI_GETWRAPMODE), SC_WRAP_WORD);
        p.Menu("查看(&V)", "显示行尾(&L)");
        EXPECT_EQ(p.Send(SCI_GETVIEWEOL), 1);
        p.Menu("查看(&V)", "自动换行(&W)");
        EXPECT_EQ(enabled(d.MenuItems(p.Main(), "查看(&V)")),
                  (Texts{"自动换行(&W)", "显示行尾(&L) checked", "刀路图(&T)"}));
        EXPECT_EQ(p.Send(SCI_GETWRAPMODE), SC_WRAP_NONE);
        // A greyed command does not run.
        p.Send(SCI_SETSEL, 0, 0);
        p.Menu("编辑(&E)", "剪切(&T)");
        EXPECT_EQ(p.Text(), "O1\nG01 X1\n");
        d.CloseAll();
    });
}

TEST(Menus, ShortcutKeysReachTheirCommandsBeforeTheEditor) {
    TempDir dir;
    const std::string prog = dir.Put("prog.nc", "O1\r\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        // Ctrl+O opens the Open dialog, which only the command does.
        p.Key('O', Modifiers::Control);
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog(prog);
        EXPECT_EQ(p.Text(), "O1\n");
        // Ctrl+G is the command's, not a key for the editor: the go-to-line dialog, Esc ends it
        // and nothing was typed.
        p.Key('G', Modifiers::Control);
        HWND hGoto = d.WaitForWindow("转到行");
        ASSERT_NE(hGoto, nullptr);
        d.PressKey(hGoto, VK_ESCAPE);
        d.Settle();
        EXPECT_EQ(p.Text(), "O1\n");
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        // Undo and redo by key go through the commands.
        d.TypeText(p.Main(), "x");
        EXPECT_EQ(p.Text(), "xO1\n");
        p.Key('Z', Modifiers::Control);
        d.Settle();
        EXPECT_EQ(p.Text(), "O1\n");
        p.Key('Y', Modifiers::Control);
        d.Settle();
        EXPECT_EQ(p.Text(), "xO1\n");
        // Keys in a message box are the box's: Ctrl+S there saves nothing.
        d.CloseWindow(p.Main());
        d.WaitForMessageBox();
        p.Key('S', Modifiers::Control);
        d.Settle();
        EXPECT_EQ(ReadBytes(prog), "O1\r\n");
        d.AnswerMessageBox(IDCANCEL);
        d.CloseAll();
    });
}
