// The Edit menu's NC commands in the program with the real component: each command arrives as
// WM_COMMAND at the main window, acts on the selected lines or the whole program, and is one
// undo step; the renumbering dialog refuses what it cannot do on its status line and stays
// open, and its option for computed targets lets it go on.
#include "ProgramWindow.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>

using vardel::test::Program;
using vardel::testing::ProgramDriver;

namespace {

TEST(NcEditCommands, EachSmallEditIsOneUndoStepOnTheSelectedLinesOrAll) {
    const std::string program = "N10 G0 X1\nN20 GOTO 10\nN30 G1X2Y3\nN40 M30\n";
    const struct {
        int id;
        LRESULT anchor, caret; // a selection from line 1 into line 2, or none
        std::string expected;
    } cases[] = {
        {ID_EDIT_TOGGLE_BLOCK_DELETE, 0, 0, "/N10 G0 X1\n/N20 GOTO 10\n/N30 G1X2Y3\n/N40 M30\n"},
        {ID_EDIT_TOGGLE_BLOCK_DELETE, 10, 25, "N10 G0 X1\n/N20 GOTO 10\n/N30 G1X2Y3\nN40 M30\n"},
        {ID_EDIT_REMOVE_SPACES, 0, 0, "N10G0X1\nN20GOTO10\nN30G1X2Y3\nN40M30\n"},
        {ID_EDIT_INSERT_SPACES, 0, 0, "N10 G0 X1\nN20 GOTO 10\nN30 G1 X2 Y3\nN40 M30\n"},
        {ID_EDIT_REMOVE_NUMBERS, 0, 0, "N10 G0 X1\nGOTO 10\nG1X2Y3\nM30\n"},
        {ID_EDIT_REMOVE_NUMBERS, 10, 25, "N10 G0 X1\nGOTO 10\nG1X2Y3\nN40 M30\n"},
    };
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            p.SetText(program, c.anchor, c.caret);
            p.Command(c.id);
            EXPECT_EQ(p.Text(), c.expected);
            EXPECT_NE(p.Send(SCI_UNDO), 0);
            EXPECT_EQ(p.Text(), program);
            EXPECT_EQ(p.Send(SCI_CANUNDO), 0) << "more than one undo step";
        }
        d.CloseWindow(p.Main());
    });
}

TEST(NcEditCommands, RemovingNumbersPastAComputedTargetAsksNothingAndChangesNothing) {
    const std::string program = "N1 #1=2\nN2 GOTO #1\n";
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.SetText(program);
        p.ModalCommand(ID_EDIT_REMOVE_NUMBERS);
        const auto box = d.WaitForMessageBox();
        ASSERT_NE(box.hWnd, nullptr);
        EXPECT_NE(box.text.find("无法确定：2。"), std::string::npos) << box.text;
        d.AnswerMessageBox(IDOK);
        d.Settle();
        EXPECT_EQ(p.Text(), program);
        EXPECT_EQ(p.Send(SCI_CANUNDO), 0);
        d.CloseWindow(p.Main());
    });
}

TEST(NcEditCommands, TheRenumberDialogRefusesOnItsStatusLineAndGoesOnWhenAllowed) {
    const std::string program = "O1\nN1 #1=20\nN2 GOTO #1\nO2\nN5 X1\nN6 X2\n";
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.SetText(program);
        p.ModalCommand(ID_EDIT_RENUMBER);
        HWND dlg = d.WaitForWindow("重编号");
        ASSERT_NE(dlg, nullptr);
        const auto status = [&] { return p.ItemText(dlg, IDC_RENUMBER_STATUS); };
        // A computed target: refused, naming its line.
        p.Click(dlg, IDOK);
        ASSERT_TRUE(p.Visible(dlg));
        EXPECT_NE(status().find("无法确定：3。"), std::string::npos) << status();
        // Its program kept as it is, the other one would pass the limit from its first block.
        p.Click(dlg, IDC_RENUMBER_KEEP_COMPUTED);
        p.SetItemText(dlg, IDC_RENUMBER_START, "99990");
        p.Click(dlg, IDC_RENUMBER_PREVIEW);
        EXPECT_EQ(status(), "第 5 行的段号将超过上限 99999：未重编号。");
        p.SetItemText(dlg, IDC_RENUMBER_INCREMENT, "0");
        p.Click(dlg, IDOK);
        ASSERT_TRUE(p.Visible(dlg));
        EXPECT_EQ(status(), "请输入有效的起始号、增量(至少 1)和位数(0 - 9)。");
        EXPECT_EQ(p.Text(), program);
        // Allowed: the preview counts, OK renumbers the other program as one undo step.
        p.SetItemText(dlg, IDC_RENUMBER_START, "10");
        p.SetItemText(dlg, IDC_RENUMBER_INCREMENT, "10");
        p.Click(dlg, IDC_RENUMBER_PREVIEW);
        EXPECT_EQ(status().rfind("重编号 2 个程序段，更新 0 个跳转目标；0 个目标找不到程序段，0 "
                                 "个重复段号，2 个段号为跳转目标保留。",
                                 0),
                  0u)
            << status();
        p.Click(dlg, IDOK);
        d.Settle();
        EXPECT_FALSE(p.Visible(dlg));
        EXPECT_EQ(p.Text(), "O1\nN1 #1=20\nN2 GOTO #1\nO2\nN30 X1\nN40 X2\n");
        EXPECT_NE(p.Send(SCI_UNDO), 0);
        EXPECT_EQ(p.Text(), program);
        EXPECT_EQ(p.Send(SCI_CANUNDO), 0);
        d.CloseWindow(p.Main());
    });
}

} // namespace
