// Editing through the keyboard, the mouse and the desktop's clipboard, in the program running
// in component mode with the real component: real Qt events reach the editor's widget and go
// on to its window procedure as they would from an X server.
#include "component/include/EditComponent.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>

using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

// The editor of the program's main window, with the focus.
class Editor {
public:
    explicit Editor(ProgramDriver& d) : m_d(d) {
        m_main = d.WaitForWindow("Vardel");
        m_hWnd = d.Query<HWND>([this] { return GetWindow(m_main, GW_CHILD); });
        d.OnGui([this] { SetFocus(m_hWnd); });
    }
    HWND Main() const { return m_main; }
    HWND Hwnd() const { return m_hWnd; }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        return m_d.Query<LRESULT>([&] { return SendMessageA(m_hWnd, msg, w, l); });
    }
    std::string Text() {
        return m_d.Query<std::string>([&] {
            std::string text(
                static_cast<std::size_t>(SendMessageA(m_hWnd, SCI_GETLENGTH, 0, 0)) + 1, '\0');
            text.resize(static_cast<std::size_t>(SendMessageA(
                m_hWnd, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
            return text;
        });
    }
    void SetText(const std::string& text) {
        m_d.OnGui([&] {
            SendMessageA(m_hWnd, SCI_CLEARALL, 0, 0);
            SendMessageA(m_hWnd, SCI_ADDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
            SendMessageA(m_hWnd, SCI_EMPTYUNDOBUFFER, 0, 0);
        });
    }
    // Through the window system's path to the focus widget, as an X server delivers it.
    void Key(int vk, Modifiers m = Modifiers::None) {
        m_d.OnGui([&] { vardel::testing::Key(vk, m); });
    }
    void Type(const std::string& text) { m_d.TypeText(m_hWnd, text); }
    std::pair<LRESULT, LRESULT> Selection() {
        return {Send(SCI_GETANCHOR), Send(SCI_GETCURRENTPOS)};
    }

private:
    ProgramDriver& m_d;
    HWND m_main = nullptr;
    HWND m_hWnd = nullptr;
};

TEST(EditingInput, TypingEnterAndBackspaceEditAndUndoGoesBackStepByStep) {
    ProgramDriver::Run([](ProgramDriver& d) {
        Editor ed(d);
        ASSERT_NE(ed.Hwnd(), nullptr);
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        ed.Type("g01 x10");
        ed.Key(VK_RETURN);
        ed.Type("y2");
        ed.Key(VK_BACK);
        EXPECT_EQ(ed.Text(), "g01 x10\ny");
        EXPECT_EQ(ed.Send(SCI_GETCURRENTPOS), 9);
        ed.Key(VK_TAB);
        EXPECT_EQ(ed.Text(), "g01 x10\ny\t");

        const char* steps[] = {"g01 x10\ny", "g01 x10\ny2", "g01 x10\n", "g01 x10", ""};
        for (const char* expected : steps) {
            ed.Key('Z', Modifiers::Control);
            EXPECT_EQ(ed.Text(), expected);
        }
        ed.Key('Y', Modifiers::Control);
        EXPECT_EQ(ed.Text(), "g01 x10");
        ed.Key('Z', Modifiers::Control | Modifiers::Shift);
        EXPECT_EQ(ed.Text(), "g01 x10\n");
        EXPECT_EQ(ed.Send(SCI_GETCURRENTPOS), 8);
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindowVisible(ed.Main()) != FALSE; }));
        d.CloseWindow(ed.Main());
    });
}

TEST(EditingInput, CaretKeysMoveAndShiftExtendsTheSelection) {
    ProgramDriver::Run([](ProgramDriver& d) {
        Editor ed(d);
        ed.SetText("N10 G01 X5\nN20 Y7\n");
        ed.Send(SCI_GOTOPOS, 0);
        struct Step {
            int vk;
            Modifiers mods;
            LRESULT anchor;
            LRESULT caret;
        };
        const Step steps[] = {
            {VK_END, Modifiers::None, 10, 10},
            {VK_LEFT, Modifiers::Control, 8, 8},                    // to the start of "X5"
            {VK_LEFT, Modifiers::Control | Modifiers::Shift, 8, 4}, // "G01 " selected
            {VK_RIGHT, Modifiers::None, 8, 8},                      // collapses to the end
            {VK_DOWN, Modifiers::None, 17, 17}, // same column, shorter line: its end
            {VK_UP, Modifiers::Shift, 17, 8},   // the column is kept
            {VK_HOME, Modifiers::Shift, 17, 0},
            {VK_END, Modifiers::Control, 18, 18},
            {VK_HOME, Modifiers::Control | Modifiers::Shift, 18, 0},
            {VK_RIGHT, Modifiers::Control, 4, 4},
            {VK_NEXT, Modifiers::None, 18, 18},  // a page down: the end
            {VK_PRIOR, Modifiers::Shift, 18, 4}, // back up, in the kept column
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.vk);
            ed.Key(s.vk, s.mods);
            EXPECT_EQ(ed.Selection(), std::make_pair(s.anchor, s.caret));
        }
        d.CloseWindow(ed.Main());
    });
}

TEST(EditingInput, BackspaceAndDeleteTakeWholeCharactersAndLineEnds) {
    ProgramDriver::Run([](ProgramDriver& d) {
        Editor ed(d);
        ed.SetText("A\r\nB\xC3\xA9"
                   "C\xE4\xB8\xAD");
        ed.Send(SCI_GOTOPOS, 1);
        ed.Key(VK_DELETE); // CR LF as one
        EXPECT_EQ(ed.Text(), "AB\xC3\xA9"
                             "C\xE4\xB8\xAD");
        ed.Send(SCI_GOTOPOS, 4);
        ed.Key(VK_BACK); // the two bytes of "é"
        EXPECT_EQ(ed.Text(), "ABC\xE4\xB8\xAD");
        ed.Key(VK_END, Modifiers::Control);
        ed.Key(VK_BACK); // the three bytes of a CJK character
        EXPECT_EQ(ed.Text(), "ABC");
        ed.Key(VK_LEFT);
        ed.Key(VK_LEFT, Modifiers::Shift);
        ed.Type("xyz"); // replaces the selection
        EXPECT_EQ(ed.Text(), "AxyzC");
        d.CloseWindow(ed.Main());
    });
}

TEST(EditingInput, ClipboardKeysCutCopyAndPasteThroughTheDesktopClipboard) {
    ProgramDriver::Run([](ProgramDriver& d) {
        Editor ed(d);
        ed.Type("N10 G01");
        ed.Key(VK_HOME, Modifiers::Shift);
        ed.Key('C', Modifiers::Control);
        ed.Key(VK_END);
        ed.Key('V', Modifiers::Control);
        EXPECT_EQ(ed.Text(), "N10 G01N10 G01");
        ed.Key('A', Modifiers::Control);
        ed.Key('X', Modifiers::Control);
        EXPECT_EQ(ed.Text(), "");
        ed.Key('V', Modifiers::Control);
        EXPECT_EQ(ed.Text(), "N10 G01N10 G01");
        ed.Key('Z', Modifiers::Control); // the paste is one step
        EXPECT_EQ(ed.Text(), "");
        ed.Key('Z', Modifiers::Control); // and so is the cut
        EXPECT_EQ(ed.Text(), "N10 G01N10 G01");
        EXPECT_EQ(ed.Selection(), std::make_pair(LRESULT{0}, LRESULT{14}));

        d.SetClipboardText("X1\nY2");
        ed.Key(VK_END, Modifiers::Control);
        ed.Key('V', Modifiers::Control);
        EXPECT_EQ(ed.Text(), "N10 G01N10 G01X1\nY2");
        EXPECT_EQ(ed.Send(SCI_GETLINECOUNT), 2);

        ed.Send(SCI_SETREADONLY, 1);
        ed.Key('V', Modifiers::Control);
        ed.Key('A', Modifiers::Control);
        ed.Key('X', Modifiers::Control);
        ed.Type("q");
        ed.Key(VK_BACK);
        ed.Key('Z', Modifiers::Control);
        EXPECT_EQ(ed.Text(), "N10 G01N10 G01X1\nY2");
        d.CloseWindow(ed.Main());
    });
}

TEST(EditingInput, EscEnterAndTabStayInTheEditor) {
    ProgramDriver::Run([](ProgramDriver& d) {
        Editor ed(d);
        ed.Key(VK_ESCAPE);
        ed.Key(VK_RETURN);
        ed.Key(VK_TAB);
        EXPECT_EQ(ed.Text(), "\n\t");
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindow(ed.Main()) && GetFocus() == ed.Hwnd(); }));
        d.CloseWindow(ed.Main());
    });
}

TEST(EditingInput, AClickPutsTheCaretWhereTheMouseIs) {
    ProgramDriver::Run([](ProgramDriver& d) {
        Editor ed(d);
        ed.SetText("N10 G01 X5\nN20 Y7\n");
        const POINT second = d.Query<POINT>([&] {
            const LRESULT x = SendMessageA(ed.Hwnd(), SCI_POINTXFROMPOSITION, 0, 15);
            const LRESULT y = SendMessageA(ed.Hwnd(), SCI_POINTYFROMPOSITION, 0, 15);
            const LRESULT h = SendMessageA(ed.Hwnd(), SCI_TEXTHEIGHT, 0, 0);
            return POINT{static_cast<LONG>(x + 1), static_cast<LONG>(y + h / 2)};
        });
        d.Click(ed.Hwnd(), second.x, second.y);
        EXPECT_EQ(ed.Selection(), std::make_pair(LRESULT{15}, LRESULT{15}));
        d.Click(ed.Hwnd(), second.x, 1000); // below the last line: on the last line
        EXPECT_EQ(ed.Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(ed.Send(SCI_GETCURRENTPOS))),
                  2);
        d.CloseWindow(ed.Main());
    });
}

} // namespace
