// The dialog manager and the button class's choices: Tab and Shift+Tab among the tab stops,
// Enter for the default button and Esc for Cancel (also through IsDialogMessage), check boxes,
// and radio buttons that keep their group to one choice. Keys are real Qt key events delivered
// to the focus widget.
#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vardel::testing;

namespace {

std::vector<int>& Commands() {
    static std::vector<int> commands;
    return commands;
}
WNDPROC g_dialogProc = nullptr;

LRESULT CALLBACK RecordingDialogProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COMMAND)
        Commands().push_back(LOWORD(w));
    return CallWindowProcA(g_dialogProc, h, msg, w, l);
}

// A dialog of the system's dialog class with: an edit (11, tab stop), a disabled edit (12, tab
// stop), check box (13, tab stop), radio buttons 14 and 15 (a group with WS_GROUP on 14), 16 (a
// group of its own), the default button (IDOK) and Cancel (both tab stops).
class Dialog {
public:
    Dialog() {
        m_hWnd = CreateWindowExA(0, "#32770", "dialog", WS_POPUP | WS_CAPTION, 0, 0, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        g_dialogProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingDialogProc));
        Add("EDIT", "abc", 11, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
        EnableWindow(Add("EDIT", "", 12, WS_TABSTOP), FALSE);
        Add("BUTTON", "&Check", 13, BS_AUTOCHECKBOX | WS_TABSTOP);
        Add("BUTTON", "&Up", 14, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
        Add("BUTTON", "&Down", 15, BS_AUTORADIOBUTTON);
        Add("BUTTON", "&Other", 16, BS_AUTORADIOBUTTON | WS_GROUP);
        Add("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
        Add("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP);
        ShowWindow(m_hWnd, SW_SHOW);
        SetFocus(GetDlgItem(m_hWnd, 11));
        ProcessEvents();
        Commands().clear();
    }
    ~Dialog() { DestroyWindow(m_hWnd); }
    HWND hwnd() const { return m_hWnd; }
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }

private:
    HWND Add(const char* cls, const char* text, int id, DWORD style) {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10 + 20 * m_count++,
                               100, 18, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               nullptr, nullptr);
    }
    HWND m_hWnd = nullptr;
    int m_count = 0; // controls made so far: each goes below the last
};

} // namespace

TEST(DialogControls, TabAndShiftTabVisitTheEnabledTabStopsRoundTheEnd) {
    Dialog dlg;
    ASSERT_EQ(FocusedWindow(), dlg.Item(11));
    // 12 is disabled, 15 and 16 are no tab stops.
    const int forward[] = {13, 14, IDOK, IDCANCEL, 11, 13};
    for (int id : forward) {
        Key(VK_TAB);
        EXPECT_EQ(FocusedWindow(), dlg.Item(id)) << id;
    }
    const int backward[] = {11, IDCANCEL, IDOK};
    for (int id : backward) {
        Key(VK_TAB, Modifiers::Shift);
        EXPECT_EQ(FocusedWindow(), dlg.Item(id)) << id;
    }
    // An edit entered by Tab has its text selected: typing replaces it.
    Key(VK_TAB);
    Key(VK_TAB);
    ASSERT_EQ(FocusedWindow(), dlg.Item(11));
    EXPECT_EQ(SendMessageA(dlg.Item(11), EM_GETSEL, 0, 0), MAKELONG(0, 3));
    Key('X', Modifiers::None, "x");
    char text[16] = {};
    GetWindowTextA(dlg.Item(11), text, sizeof text);
    EXPECT_STREQ(text, "x");
    EXPECT_TRUE(Commands().empty());
}

TEST(DialogControls, EnterPressesTheDefaultButtonAndEscCancelsFromAnyControl) {
    Dialog dlg;
    for (int id : {11, 13, 14}) {
        SetFocus(dlg.Item(id));
        Commands().clear();
        Key(VK_RETURN);
        Key(VK_ESCAPE);
        EXPECT_EQ(Commands(), (std::vector<int>{IDOK, IDCANCEL})) << id;
    }
    // A focused push button presses itself.
    SetFocus(dlg.Item(IDCANCEL));
    Commands().clear();
    Key(VK_RETURN);
    EXPECT_EQ(Commands(), std::vector<int>{IDCANCEL});
    char text[16] = {};
    GetWindowTextA(dlg.Item(11), text, sizeof text);
    EXPECT_STREQ(text, "abc"); // neither key reached the edit
}

TEST(DialogControls, IsDialogMessageTakesTheDialogKeysAndLeavesTheRest) {
    Dialog dlg;
    MSG tab{dlg.Item(11), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dlg.hwnd(), &tab));
    EXPECT_EQ(GetFocus(), dlg.Item(13));
    MSG enter{dlg.Item(13), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dlg.hwnd(), &enter));
    EXPECT_EQ(Commands(), std::vector<int>{IDOK});
    MSG letter{dlg.Item(11), WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dlg.hwnd(), &letter));
    MSG character{dlg.Item(11), WM_CHAR, 'a', 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dlg.hwnd(), &character));
    // A window outside the dialog is not its business.
    HWND other =
        CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    MSG elsewhere{other, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dlg.hwnd(), &elsewhere));
    DestroyWindow(other);
    EXPECT_EQ(Commands(), std::vector<int>{IDOK});
}

TEST(DialogControls, CheckBoxesToggleAndRadioButtonsKeepOneChoiceInTheirGroup) {
    Dialog dlg;
    HWND h = dlg.hwnd();
    EXPECT_EQ(IsDlgButtonChecked(h, 13), static_cast<UINT>(BST_UNCHECKED));
    SendDlgItemMessageA(h, 13, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(h, 13), static_cast<UINT>(BST_CHECKED));
    SetFocus(dlg.Item(13));
    Key(VK_SPACE, Modifiers::None, " "); // the key toggles it back
    EXPECT_EQ(IsDlgButtonChecked(h, 13), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(Commands(), (std::vector<int>{13, 13}));

    CheckDlgButton(h, 16, BST_CHECKED);
    CheckRadioButton(h, 14, 15, 14);
    const struct {
        int click;
        bool up, down;
    } steps[] = {{15, false, true}, {14, true, false}, {14, true, false}};
    for (const auto& s : steps) {
        Click(dlg.Item(s.click), POINT{5, 9});
        EXPECT_EQ(IsDlgButtonChecked(h, 14) == BST_CHECKED, s.up) << s.click;
        EXPECT_EQ(IsDlgButtonChecked(h, 15) == BST_CHECKED, s.down) << s.click;
        EXPECT_EQ(IsDlgButtonChecked(h, 16), static_cast<UINT>(BST_CHECKED)); // another group
    }
    // BM_SETCHECK says nothing to the parent.
    Commands().clear();
    CheckDlgButton(h, 13, BST_CHECKED);
    EXPECT_TRUE(Commands().empty());
}

namespace {

// A dialog with labelled fields, as the find and replace dialogs are: "&Name:" before edit 22,
// "&Value:" before edit 24, check box "&Match" (25), push buttons "&Yes" and "&No"; and a label
// without mnemonic processing ("&Raw", SS_NOPREFIX) before edit 27.
class LabelledDialog {
public:
    LabelledDialog() {
        m_hWnd = CreateWindowExA(0, "#32770", "labelled", WS_POPUP | WS_CAPTION, 0, 0, 300, 260,
                                 nullptr, nullptr, nullptr, nullptr);
        g_dialogProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingDialogProc));
        Add("STATIC", "&Name:", 21, 0);
        Add("EDIT", "abc", 22, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
        Add("STATIC", "&Value:", 23, 0);
        Add("EDIT", "xyz", 24, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
        Add("BUTTON", "&Match", 25, BS_AUTOCHECKBOX | WS_TABSTOP);
        Add("BUTTON", "&Yes", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP);
        Add("BUTTON", "&No", IDNO, BS_PUSHBUTTON | WS_TABSTOP);
        Add("STATIC", "&Raw", 26, SS_NOPREFIX);
        Add("EDIT", "", 27, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER);
        ShowWindow(m_hWnd, SW_SHOW);
        SetFocus(Item(22));
        ProcessEvents();
        Commands().clear();
    }
    ~LabelledDialog() { DestroyWindow(m_hWnd); }
    HWND hwnd() const { return m_hWnd; }
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
    std::string Text(int id) const {
        char text[32] = {};
        GetWindowTextA(Item(id), text, sizeof text);
        return text;
    }

private:
    void Add(const char* cls, const char* text, int id, DWORD style) {
        CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10 + 22 * m_count++, 100,
                        20, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                        nullptr);
    }
    HWND m_hWnd = nullptr;
    int m_count = 0;
};

} // namespace

TEST(DialogControls, AltWithALabelsLetterMovesToItsFieldAndTypesNothing) {
    LabelledDialog dlg;
    Key('V', Modifiers::Alt);
    EXPECT_EQ(FocusedWindow(), dlg.Item(24));
    EXPECT_EQ(SendMessageA(dlg.Item(24), EM_GETSEL, 0, 0), MAKELONG(0, 3)); // typing replaces it
    // A letter that is no mnemonic, and one of a label that shows its '&' as it is, do nothing.
    Key('Q', Modifiers::Alt);
    Key('R', Modifiers::Alt);
    EXPECT_EQ(FocusedWindow(), dlg.Item(24));
    EXPECT_EQ(dlg.Text(22), "abc");
    EXPECT_EQ(dlg.Text(24), "xyz");
    // A check box's letter checks it and gives it the focus; a push button's presses it where
    // the focus is.
    Key('M', Modifiers::Alt);
    EXPECT_EQ(FocusedWindow(), dlg.Item(25));
    EXPECT_EQ(IsDlgButtonChecked(dlg.hwnd(), 25), static_cast<UINT>(BST_CHECKED));
    Key('N', Modifiers::Alt); // "&No" is the first N after the focus
    EXPECT_EQ(FocusedWindow(), dlg.Item(25));
    EXPECT_EQ(Commands(), (std::vector<int>{25, IDNO}));
    // From the last control the search goes round to "&Name:" at the start.
    SetFocus(dlg.Item(27));
    Key('N', Modifiers::Alt);
    EXPECT_EQ(FocusedWindow(), dlg.Item(22));
    EXPECT_EQ(Commands(), (std::vector<int>{25, IDNO}));
}

TEST(DialogControls, PlainLettersAreMnemonicsOnlyWhereTheFocusControlTakesNoCharacters) {
    LabelledDialog dlg;
    Key('N', Modifiers::None, "n"); // typed into the edit
    EXPECT_EQ(dlg.Text(22), "nabc");
    EXPECT_TRUE(Commands().empty());
    SetFocus(dlg.Item(25));
    Key('V', Modifiers::None, "v");
    EXPECT_EQ(FocusedWindow(), dlg.Item(24));
    SetFocus(dlg.Item(IDYES));
    Key('N', Modifiers::Shift, "N"); // either case
    EXPECT_EQ(Commands(), std::vector<int>{IDNO});
    EXPECT_EQ(dlg.Text(24), "xyz");
}

TEST(DialogControls, IsDialogMessageFindsMnemonicsInSysCharAndInCharactersNoControlTakes) {
    LabelledDialog dlg;
    MSG alt{dlg.Item(22), WM_SYSCHAR, 'v', 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dlg.hwnd(), &alt));
    EXPECT_EQ(GetFocus(), dlg.Item(24));
    MSG typed{dlg.Item(24), WM_CHAR, 'y', 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dlg.hwnd(), &typed)); // the edit's character
    MSG onButton{dlg.Item(25), WM_CHAR, 'Y', 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dlg.hwnd(), &onButton));
    MSG unknown{dlg.Item(22), WM_SYSCHAR, 'q', 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dlg.hwnd(), &unknown));
    EXPECT_EQ(Commands(), std::vector<int>{IDYES});
}
