// The program's main window and its editor as the editing suite's program tests drive them:
// files dropped on the window, the document replaced as an edit would, keys and clicks through
// the window system's path to the focus widget or the widget under the pointer, menu commands
// and the items of the dialogs they open. The toolpath pane's tests extend it
// (ToolpathPaneProgram.h).
#pragma once

#include "component/include/EditComponent.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include <string>

namespace vardel::test {

using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

// The program's main window and its editor, with the focus.
class Program {
public:
    explicit Program(ProgramDriver& d) : m_d(d) {
        m_main = d.WaitForWindow("Vardel");
        m_edit = d.Query<HWND>([this] { return GetWindow(m_main, GW_CHILD); });
        d.OnGui([this] { SetFocus(m_edit); });
    }
    HWND Main() const { return m_main; }
    HWND Editor() const { return m_edit; }
    bool Running() {
        return m_d.Query<bool>([this] { return IsWindow(m_main) != 0; });
    }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        return m_d.Query<LRESULT>([&] { return SendMessageA(m_edit, msg, w, l); });
    }
    std::string Text() {
        return m_d.Query<std::string>([&] {
            std::string text(
                static_cast<std::size_t>(SendMessageA(m_edit, SCI_GETLENGTH, 0, 0)) + 1, '\0');
            text.resize(static_cast<std::size_t>(SendMessageA(
                m_edit, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
            return text;
        });
    }
    // Replaces the whole text in one undoable step, as an edit would: the document leaves its
    // save point.
    void Edit(const std::string& bytes) {
        m_d.OnGui([&] {
            SendMessageA(m_edit, SCI_BEGINUNDOACTION, 0, 0);
            SendMessageA(m_edit, SCI_SELECTALL, 0, 0);
            SendMessageA(m_edit, SCI_CLEAR, 0, 0);
            SendMessageA(m_edit, SCI_ADDTEXT, bytes.size(), reinterpret_cast<LPARAM>(bytes.data()));
            SendMessageA(m_edit, SCI_ENDUNDOACTION, 0, 0);
        });
    }
    // Replaces the text outside undo, as a fresh document, and sets the selection.
    void SetText(const std::string& text, LRESULT anchor = 0, LRESULT caret = 0) {
        m_d.OnGui([&] {
            SendMessageA(m_edit, SCI_CLEARALL, 0, 0);
            SendMessageA(m_edit, SCI_ADDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
            SendMessageA(m_edit, SCI_EMPTYUNDOBUFFER, 0, 0);
            SendMessageA(m_edit, SCI_SETSEL, static_cast<WPARAM>(anchor), caret);
        });
    }
    bool Modified() { return Send(SCI_GETMODIFY) != 0; }
    int SelectionStartLine() {
        return static_cast<int>(Send(SCI_LINEFROMPOSITION, Send(SCI_GETSELECTIONSTART)));
    }
    // Through the window system's path to the focus widget, as an X server delivers it.
    void Key(int vk, Modifiers m = Modifiers::None) {
        m_d.Post([=] { vardel::testing::Key(vk, m); });
    }
    void Menu(const char* popup, const char* item) { m_d.ChooseMenuItem(m_main, {popup, item}); }
    // Drops a file and settles; the program may be asking something then.
    void Drop(const std::string& path) { m_d.DropFiles(m_main, {path}, POINT{100, 100}); }
    // A command of the main window, as its menu item or accelerator sends it.
    void Command(int id) {
        m_d.OnGui([&] { SendMessageA(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    }
    // The same for a command that opens a modal loop: returns once it has.
    void ModalCommand(int id) {
        m_d.Post([this, id] { SendMessageA(m_main, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    }
    std::string ItemText(HWND dlg, int id) {
        return m_d.Query<std::string>([&] {
            char buf[512] = {};
            GetDlgItemTextA(dlg, id, buf, sizeof buf);
            return std::string(buf);
        });
    }
    void SetItemText(HWND dlg, int id, const char* text) {
        m_d.OnGui([&] { SetDlgItemTextA(dlg, id, text); });
    }
    // A click on a dialog's button, as its BM_CLICK gives it.
    void Click(HWND dlg, int id) {
        m_d.OnGui([&] { SendDlgItemMessageA(dlg, id, BM_CLICK, 0, 0); });
        m_d.Settle();
    }
    // A click at a point of the window, delivered to the widget under the pointer.
    void ClickAt(HWND h, POINT at) {
        m_d.Post([=] { vardel::testing::Click(h, at); });
        m_d.Settle();
    }
    bool Visible(HWND h) {
        return m_d.Query<bool>([&] { return IsWindow(h) && IsWindowVisible(h); });
    }
    RECT ClientRect(HWND h) {
        return m_d.Query<RECT>([h] {
            RECT rc{};
            GetClientRect(h, &rc);
            return rc;
        });
    }
    // The window's rectangle in the main window's client coordinates.
    RECT RectInMain(HWND h) {
        return m_d.Query<RECT>([&] {
            RECT rc{};
            GetWindowRect(h, &rc);
            POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
            ScreenToClient(m_main, &a);
            ScreenToClient(m_main, &b);
            return RECT{a.x, a.y, b.x, b.y};
        });
    }

    // The main window's child of the window class, or null while there is none.
    HWND ChildOfClass(const char* className) {
        return m_d.Query<HWND>([&] {
            for (HWND h = GetWindow(m_main, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                char name[64] = {};
                GetClassNameA(h, name, sizeof name);
                if (std::string(name) == className)
                    return h;
            }
            return HWND{};
        });
    }

protected:
    ProgramDriver& Driver() { return m_d; }

private:
    ProgramDriver& m_d;
    HWND m_main = nullptr;
    HWND m_edit = nullptr;
};

} // namespace vardel::test
