// Find, replace and go to line in the program with the real component: the commands arrive as
// WM_COMMAND at the main window, the dialogs are driven through their controls and real keys
// (Enter, Esc, typed text reach the focus widget as an X server delivers them), and what
// counts is the editor's selection, text and view, and what the dialog says.
#include "ProgramWindow.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

using Range = std::pair<LRESULT, LRESULT>;

// The program as the dialogs' tests drive it: keys handled before the call returns, check
// boxes set by clicks, edits filled by typing.
class FindProgram : public vardel::test::Program {
public:
    using Program::Program;
    Range Selection() { return {Send(SCI_GETSELECTIONSTART), Send(SCI_GETSELECTIONEND)}; }
    void Key(int vk, Modifiers m = Modifiers::None) {
        Driver().OnGui([&] { vardel::testing::Key(vk, m); });
    }
    bool Checked(HWND dlg, int id) {
        return Driver().Query<bool>([&] { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; });
    }
    // Sets a check box to `on` with clicks, as the user would.
    void SetCheck(HWND dlg, int id, bool on) {
        if (Checked(dlg, id) != on)
            Driver().OnGui([&] { SendDlgItemMessageA(dlg, id, BM_CLICK, 0, 0); });
        EXPECT_EQ(Checked(dlg, id), on);
    }
    HWND Focus() {
        return Driver().Query<HWND>([] { return vardel::testing::FocusedWindow(); });
    }
    // Replaces an edit's text by typing into it, as after a click and Ctrl+A.
    void TypeInto(HWND edit, const std::string& text) {
        Driver().OnGui([&] {
            SetFocus(edit);
            SendMessageA(edit, EM_SETSEL, 0, -1);
        });
        if (text.empty())
            Key(VK_DELETE);
        else
            Driver().TypeText(edit, text);
    }
    void Type(const std::string& text) { Driver().TypeText(Editor(), text); }
};

//                        0123456789 0123456789 012345678 9
const std::string kProgram = "N10 G01 X5\nN20 g01 Y7\nN30 G010\n";

struct FindCase {
    const char* name;
    std::string text;
    LRESULT caret;
    std::string pattern;
    bool wholeWord, matchCase, regexp, up;
    Range expected; // the selection afterwards
    std::string status;
};

} // namespace

TEST(FindReplace, FindDialogFlowTable) {
    const std::string wrapDown = "已查找到文档末尾，从开头继续。";
    const std::string wrapUp = "已查找到文档开头，从末尾继续。";
    const FindCase cases[] = {
        {"plain", kProgram, 0, "G01", false, false, false, false, {4, 7}, ""},
        {"ignoring case", kProgram, 7, "G01", false, false, false, false, {15, 18}, ""},
        {"matching case, inside a word",
         kProgram,
         7,
         "G01",
         false,
         true,
         false,
         false,
         {26, 29},
         ""},
        {"whole word wraps", kProgram, 7, "G01", true, true, false, false, {4, 7}, wrapDown},
        {"backwards", kProgram, 22, "g01", false, false, false, true, {15, 18}, ""},
        {"backwards wraps", kProgram, 5, "Y7", false, false, false, true, {19, 21}, wrapUp},
        {"regexp ^ at a line start",
         kProgram,
         1,
         "^N\\d0 G",
         false,
         false,
         true,
         false,
         {11, 16},
         ""},
        {"regexp $ at a line end", kProgram, 0, "X\\d$", false, false, true, false, {8, 10}, ""},
        {"regexp ^$ at CR LF", "A1\r\nB2\rC3", 0, "^B2$", false, false, true, false, {4, 6}, ""},
        {"regexp ^$ at CR", "A1\r\nB2\rC3", 0, "^C3$", false, false, true, false, {7, 9}, ""},
        {"not found", kProgram, 3, "G99", false, false, false, false, {3, 3}, "找不到“G99”。"},
        {"empty pattern",
         kProgram,
         3,
         "",
         false,
         false,
         false,
         false,
         {3, 3},
         "请输入要查找的内容。"},
        {"invalid regexp",
         kProgram,
         3,
         "G0(",
         false,
         false,
         true,
         false,
         {3, 3},
         "“G0(”不是有效的正则表达式。"},
    };
    ProgramDriver::Run([&](ProgramDriver& d) {
        FindProgram p(d);
        for (const FindCase& c : cases) {
            SCOPED_TRACE(c.name);
            p.SetText(c.text, c.caret, c.caret);
            p.Command(ID_EDIT_FIND);
            HWND dlg = d.WaitForWindow("查找");
            ASSERT_NE(dlg, nullptr);
            HWND what = d.Query<HWND>([&] { return GetDlgItem(dlg, IDC_FIND_WHAT); });
            EXPECT_EQ(p.Focus(), what);
            p.TypeInto(what, c.pattern);
            p.SetCheck(dlg, IDC_FIND_WHOLE_WORD, c.wholeWord);
            p.SetCheck(dlg, IDC_FIND_MATCH_CASE, c.matchCase);
            p.SetCheck(dlg, IDC_FIND_REGEXP, c.regexp);
            d.OnGui([&] {
                SendDlgItemMessageA(dlg, c.up ? IDC_FIND_UP : IDC_FIND_DOWN, BM_CLICK, 0, 0);
            });
            EXPECT_NE(p.Checked(dlg, IDC_FIND_UP), p.Checked(dlg, IDC_FIND_DOWN));
            d.OnGui([&] { SetFocus(what); });
            p.Key(VK_RETURN); // the default button: find next
            EXPECT_EQ(p.Selection(), c.expected);
            EXPECT_EQ(p.ItemText(dlg, IDC_FIND_STATUS), c.status);
            EXPECT_TRUE(p.Visible(dlg));
            p.Key(VK_ESCAPE); // hides the dialog, the editor has the focus again
            EXPECT_FALSE(p.Visible(dlg));
            EXPECT_EQ(p.Focus(), p.Editor());
        }
        d.CloseWindow(p.Main());
    });
}

TEST(FindReplace, TheSelectionFillsThePatternAndF3RepeatsTheLastSearchWithoutTheDialog) {
    ProgramDriver::Run([](ProgramDriver& d) {
        FindProgram p(d);
        p.SetText("G01 X1\nG01 Y2\nG00 Z3\nG01 X4\n", 0, 3); // "G01" selected
        p.Command(ID_EDIT_FIND);
        HWND dlg = d.WaitForWindow("查找");
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_WHAT), "G01");
        p.Key(VK_RETURN);
        EXPECT_EQ(p.Selection(), Range(7, 10));
        p.Key(VK_ESCAPE);

        // F3 and Shift+F3 go on from the selection, the dialog hidden.
        const struct {
            int id;
            Range expected;
        } steps[] = {
            {ID_EDIT_FIND_NEXT, {21, 24}},
            {ID_EDIT_FIND_NEXT, {0, 3}},
            {ID_EDIT_FIND_PREV, {21, 24}},
            {ID_EDIT_FIND_PREV, {7, 10}},
        };
        for (const auto& s : steps) {
            p.Command(s.id);
            EXPECT_EQ(p.Selection(), s.expected);
        }
        EXPECT_FALSE(p.Visible(dlg));
        EXPECT_TRUE(d.OpenMessageBoxes().empty());

        // Nothing left to find: said in a message box, as no dialog is showing.
        p.SetText("N10\n", 0, 0);
        d.Post([&] { SendMessageA(p.Main(), WM_COMMAND, ID_EDIT_FIND_NEXT, 0); });
        const auto box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, "找不到“G01”。");
        d.AnswerMessageBox(IDOK);
        d.CloseWindow(p.Main());
    });
}

TEST(FindReplace, F3GoingRoundTheEndSaysSoOverTheEditorUntilAClick) {
    ProgramDriver::Run([](ProgramDriver& d) {
        FindProgram p(d);
        p.SetText("G01 X1\nG01 Y2\n", 0, 3);
        p.Command(ID_EDIT_FIND);
        HWND dlg = d.WaitForWindow("查找");
        ASSERT_NE(dlg, nullptr);
        p.Key(VK_RETURN);
        p.Key(VK_ESCAPE);
        ASSERT_FALSE(p.Visible(dlg));
        // The shown notice of the main window, if any, and its text.
        auto notice = [&] {
            return d.Query<std::pair<HWND, std::string>>([&]() -> std::pair<HWND, std::string> {
                for (HWND c = GetWindow(p.Main(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                    char cls[64] = {}, text[128] = {};
                    GetClassNameA(c, cls, sizeof cls);
                    GetWindowTextA(c, text, sizeof text);
                    if (std::string(cls) == "VardelNotice" && IsWindowVisible(c))
                        return {c, text};
                }
                return {nullptr, ""};
            });
        };
        p.Command(ID_EDIT_FIND_NEXT); // from the second match round to the first
        EXPECT_EQ(p.Selection(), Range(0, 3));
        const auto shown = notice();
        const HWND hNotice = shown.first;
        const std::string& text = shown.second;
        ASSERT_NE(hNotice, nullptr) << "the wrap was only beeped";
        EXPECT_EQ(text, "已查找到文档末尾，从开头继续。");
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        RECT rcNotice{}, rcEditor{};
        d.OnGui([&] {
            GetWindowRect(hNotice, &rcNotice);
            GetWindowRect(p.Editor(), &rcEditor);
        });
        EXPECT_GE(rcNotice.left, rcEditor.left);
        EXPECT_LE(rcNotice.right, rcEditor.right);
        EXPECT_GT(rcNotice.top, (rcEditor.top + rcEditor.bottom) / 2) << "at the bottom";
        EXPECT_LE(rcNotice.bottom, rcEditor.bottom);
        EXPECT_EQ(p.Focus(), p.Editor()) << "the notice takes no focus";

        p.Command(ID_EDIT_FIND_PREV); // back round the start
        EXPECT_EQ(notice().second, "已查找到文档开头，从末尾继续。");
        d.Click(notice().first, 4, 4);
        EXPECT_EQ(notice().first, nullptr);
        d.CloseWindow(p.Main());
    });
}

TEST(FindReplace, F3BeforeAnySearchOpensTheFindDialog) {
    ProgramDriver::Run([](ProgramDriver& d) {
        FindProgram p(d);
        p.Command(ID_EDIT_FIND_NEXT);
        HWND dlg = d.WaitForWindow("查找");
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(p.Visible(dlg));
        d.CloseWindow(p.Main());
    });
}

TEST(FindReplace, AMatchOffScreenIsCentredAndOneInViewDoesNotScroll) {
    ProgramDriver::Run([](ProgramDriver& d) {
        FindProgram p(d);
        std::string text;
        for (int i = 0; i < 1000; ++i)
            text += (i == 800 ? "N" + std::to_string(i) + " M30\n"
                              : "N" + std::to_string(i) + " G01\n");
        text += "M30\n"; // the last line: the view cannot centre it
        p.SetText(text, 0, 0);
        p.Command(ID_EDIT_FIND);
        HWND dlg = d.WaitForWindow("查找");
        ASSERT_NE(dlg, nullptr);
        p.TypeInto(d.Query<HWND>([&] { return GetDlgItem(dlg, IDC_FIND_WHAT); }), "M30");
        p.Key(VK_RETURN);
        const LRESULT onScreen = p.Send(SCI_LINESONSCREEN);
        ASSERT_GT(onScreen, 2);
        EXPECT_EQ(p.Send(SCI_LINEFROMPOSITION, p.Send(SCI_GETCURRENTPOS)), 800);
        EXPECT_EQ(p.Send(SCI_GETFIRSTVISIBLELINE), 800 - onScreen / 2);

        // From line 801 on, the next M30 is on the last line: brought into view.
        p.Key(VK_ESCAPE);
        const LRESULT line801 = p.Send(SCI_POSITIONFROMLINE, 801);
        p.Send(SCI_SETSEL, line801, line801);
        p.Command(ID_EDIT_FIND_NEXT);
        EXPECT_EQ(p.Send(SCI_LINEFROMPOSITION, p.Send(SCI_GETCURRENTPOS)), 1000);
        const LRESULT top = p.Send(SCI_GETFIRSTVISIBLELINE);
        EXPECT_LE(top, 1000);
        EXPECT_GT(top + onScreen, 1000);

        // Backwards from there to line 800, which is in view: the view stays where it is.
        p.Send(SCI_SETSEL, line801, line801);
        p.Send(SCI_SETFIRSTVISIBLELINE, 799);
        p.Command(ID_EDIT_FIND_PREV);
        EXPECT_EQ(p.Send(SCI_LINEFROMPOSITION, p.Send(SCI_GETCURRENTPOS)), 800);
        EXPECT_EQ(p.Send(SCI_GETFIRSTVISIBLELINE), 799);
        d.CloseWindow(p.Main());
    });
}

TEST(FindReplace, ReplaceTheCurrentMatchThenAllOfThemAsOneUndoStep) {
    ProgramDriver::Run([](ProgramDriver& d) {
        FindProgram p(d);
        const std::string original = "G01 X1\nG01 Y2\ng01 Z3\n";
        p.SetText(original, 0, 0);
        p.Command(ID_EDIT_REPLACE);
        HWND dlg = d.WaitForWindow("替换");
        ASSERT_NE(dlg, nullptr);
        auto item = [&](int id) { return d.Query<HWND>([&] { return GetDlgItem(dlg, id); }); };
        auto click = [&](int id) {
            d.OnGui([&] { SendDlgItemMessageA(dlg, id, BM_CLICK, 0, 0); });
        };
        p.TypeInto(item(IDC_FIND_WHAT), "G01");
        p.TypeInto(item(IDC_REPLACE_WITH), "G02");
        p.SetCheck(dlg, IDC_FIND_MATCH_CASE, true);

        click(IDC_REPLACE); // the selection is no match yet: the first is found
        EXPECT_EQ(p.Text(), original);
        EXPECT_EQ(p.Selection(), Range(0, 3));
        click(IDC_REPLACE); // replaced, and the next one found
        EXPECT_EQ(p.Text(), "G02 X1\nG01 Y2\ng01 Z3\n");
        EXPECT_EQ(p.Selection(), Range(7, 10));
        click(IDC_REPLACE); // the last match (case kept): the search goes round to nothing
        EXPECT_EQ(p.Text(), "G02 X1\nG02 Y2\ng01 Z3\n");
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_STATUS), "找不到“G01”。");

        // Replace all, ignoring case: the count said, one undo step for all of them.
        p.SetText(original, 0, 0);
        p.SetCheck(dlg, IDC_FIND_MATCH_CASE, false);
        click(IDC_REPLACE_ALL);
        EXPECT_EQ(p.Text(), "G02 X1\nG02 Y2\nG02 Z3\n");
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_STATUS), "已替换 3 处。");
        EXPECT_NE(p.Send(SCI_UNDO), 0);
        EXPECT_EQ(p.Text(), original);

        // With a regular expression the groups come back in the replacement.
        p.SetCheck(dlg, IDC_FIND_REGEXP, true);
        p.TypeInto(item(IDC_FIND_WHAT), "([XYZ])(\\d)$");
        p.TypeInto(item(IDC_REPLACE_WITH), "\\2\\1");
        click(IDC_REPLACE_ALL);
        EXPECT_EQ(p.Text(), "G01 1X\nG01 2Y\ng01 3Z\n");
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_STATUS), "已替换 3 处。");

        // Nothing to replace, and a pattern the engine refuses: said, the text kept.
        p.TypeInto(item(IDC_FIND_WHAT), "Q9");
        click(IDC_REPLACE_ALL);
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_STATUS), "已替换 0 处。");
        p.TypeInto(item(IDC_FIND_WHAT), "(Q9");
        click(IDC_REPLACE_ALL);
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_STATUS), "“(Q9”不是有效的正则表达式。");
        EXPECT_EQ(p.Text(), "G01 1X\nG01 2Y\ng01 3Z\n");
        d.CloseWindow(p.Main());
    });
}

TEST(FindReplace, AltWithALabelsLetterMovesBetweenTheFieldsAndButtonLettersPressThem) {
    ProgramDriver::Run([](ProgramDriver& d) {
        FindProgram p(d);
        p.SetText("X24 Y1\nX24 Y2\n", 0, 0);
        p.Command(ID_EDIT_REPLACE);
        HWND dlg = d.WaitForWindow("替换");
        ASSERT_NE(dlg, nullptr);
        auto item = [&](int id) { return d.Query<HWND>([&] { return GetDlgItem(dlg, id); }); };
        ASSERT_EQ(p.Focus(), item(IDC_FIND_WHAT));
        d.TypeText(item(IDC_FIND_WHAT), "X24");
        p.Key('P', Modifiers::Alt); // 替换为(&P)
        EXPECT_EQ(p.Focus(), item(IDC_REPLACE_WITH));
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_WHAT), "X24") << "Alt+P typed into the field";
        d.TypeText(item(IDC_REPLACE_WITH), "X7");
        p.Key('C', Modifiers::Alt); // 区分大小写(&C): checked, and the focus goes with it
        EXPECT_TRUE(p.Checked(dlg, IDC_FIND_MATCH_CASE));
        EXPECT_EQ(p.Focus(), item(IDC_FIND_MATCH_CASE));
        p.Key('A', Modifiers::Alt); // 全部替换(&A)
        EXPECT_EQ(p.Text(), "X7 Y1\nX7 Y2\n");
        p.Key('N', Modifiers::Alt); // 查找内容(&N): back to the pattern, selected whole
        EXPECT_EQ(p.Focus(), item(IDC_FIND_WHAT));
        d.TypeText(item(IDC_FIND_WHAT), "Y2");
        EXPECT_EQ(p.ItemText(dlg, IDC_FIND_WHAT), "Y2");
        EXPECT_EQ(p.ItemText(dlg, IDC_REPLACE_WITH), "X7");
        d.CloseWindow(p.Main());
    });
}

TEST(FindReplace, GoToLineRefusesWhatIsNoLineAndCentresTheLineChosen) {
    ProgramDriver::Run([](ProgramDriver& d) {
        FindProgram p(d);
        std::string text;
        for (int i = 1; i <= 300; ++i)
            text += "N" + std::to_string(i) + " G01 X" + std::to_string(i) + "\n";
        p.SetText(text, 0, 0); // 301 lines: the last one empty
        d.Post([&] { SendMessageA(p.Main(), WM_COMMAND, ID_EDIT_GOTO_LINE, 0); });
        HWND dlg = d.WaitForWindow("转到行");
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(p.ItemText(dlg, IDC_GOTO_PROMPT), "行号(1 - 301)(&L):");
        HWND edit = d.Query<HWND>([&] { return GetDlgItem(dlg, IDC_GOTO_LINE); });
        EXPECT_EQ(p.ItemText(dlg, IDC_GOTO_LINE), "1"); // the caret's line, selected
        EXPECT_EQ(p.Focus(), edit);

        for (const char* refused : {"0", "302", "abc", "-5", "1.5", "", "99999999999999999999"}) {
            SCOPED_TRACE(refused);
            p.TypeInto(edit, refused);
            p.Key(VK_RETURN);
            EXPECT_TRUE(p.Visible(dlg));
            EXPECT_EQ(p.ItemText(dlg, IDC_GOTO_STATUS), "请输入 1 到 301 之间的行号。");
        }
        // Typing replaces what is there (the refused text was selected again).
        d.TypeText(edit, " 200 ");
        p.Key(VK_RETURN);
        EXPECT_FALSE(p.Visible(dlg));
        EXPECT_EQ(p.Send(SCI_GETCURRENTPOS), p.Send(SCI_POSITIONFROMLINE, 199));
        EXPECT_EQ(p.Selection().first, p.Selection().second);
        const LRESULT onScreen = p.Send(SCI_LINESONSCREEN);
        EXPECT_EQ(p.Send(SCI_GETFIRSTVISIBLELINE), 199 - onScreen / 2);
        EXPECT_EQ(p.Focus(), p.Editor());
        p.Type("Q");
        EXPECT_EQ(p.Send(SCI_GETCURRENTPOS), p.Send(SCI_POSITIONFROMLINE, 199) + 1);

        // Esc leaves the caret where it was.
        d.Post([&] { SendMessageA(p.Main(), WM_COMMAND, ID_EDIT_GOTO_LINE, 0); });
        dlg = d.WaitForWindow("转到行");
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(p.ItemText(dlg, IDC_GOTO_LINE), "200");
        d.TypeText(d.Query<HWND>([&] { return GetDlgItem(dlg, IDC_GOTO_LINE); }), "5");
        p.Key(VK_ESCAPE);
        EXPECT_FALSE(p.Visible(dlg));
        EXPECT_EQ(p.Send(SCI_LINEFROMPOSITION, p.Send(SCI_GETCURRENTPOS)), 199);
        d.CloseWindow(p.Main());
    });
}
