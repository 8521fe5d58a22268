// The program's main window and its editor as the editing suite's program tests drive them:
// files dropped on the window, the document replaced as an edit would, keys through the window
// system's path to the focus widget, menu commands.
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
    bool Modified() { return Send(SCI_GETMODIFY) != 0; }
    // Through the window system's path to the focus widget, as an X server delivers it.
    void Key(int vk, Modifiers m = Modifiers::None) {
        m_d.Post([=] { vardel::testing::Key(vk, m); });
    }
    void Menu(const char* popup, const char* item) { m_d.ChooseMenuItem(m_main, {popup, item}); }
    // Drops a file and settles; the program may be asking something then.
    void Drop(const std::string& path) { m_d.DropFiles(m_main, {path}, POINT{100, 100}); }

private:
    ProgramDriver& m_d;
    HWND m_main = nullptr;
    HWND m_edit = nullptr;
};

} // namespace vardel::test
