// Accelerators as a program's message loop translates them: key presses delivered as the
// desktop delivers them reach the loop filter first, which turns a key of the table into the
// table's command and keeps it from the window that has the focus.
#include "TestWindow.h"

#include "testing/Desktop.h"
#include "winapi/Commands.h"

#include <gtest/gtest.h>

#include <vector>

using vardel::test::TestWindow;
using namespace vardel::testing;

namespace {

HACCEL g_hAccel = nullptr;
HWND g_hTarget = nullptr;

BOOL TranslateForTest(MSG* msg) {
    return TranslateAcceleratorA(g_hTarget, g_hAccel, msg);
}

// Sets the filter for the life of a test and takes it away after.
class LoopFilter {
public:
    LoopFilter(HWND target, HACCEL accel) {
        g_hTarget = target;
        g_hAccel = accel;
        m_previous = SetMessageLoopFilter(&TranslateForTest);
    }
    ~LoopFilter() { SetMessageLoopFilter(m_previous); }

private:
    MESSAGELOOPFILTER m_previous = nullptr;
};

} // namespace

TEST(Accelerators, KeysOfTheTableBecomeCommandsAndGoNoFurther) {
    ACCEL entries[] = {
        {FVIRTKEY | FCONTROL, 'S', 101},
        {FVIRTKEY, VK_F3, 102},
        {FVIRTKEY | FSHIFT, VK_F3, 103},
        {FVIRTKEY | FCONTROL | FALT, 'X', 104},
    };
    HACCEL h = CreateAcceleratorTableA(entries, 4);
    ASSERT_NE(h, nullptr);
    struct Case {
        const char* what;
        int vk;
        Modifiers mods;
        int command; // 0: not translated
    };
    const Case cases[] = {
        {"Ctrl+S", 'S', Modifiers::Control, 101},
        {"S alone", 'S', Modifiers::None, 0},
        {"Ctrl+Shift+S: modifiers must match exactly", 'S', Modifiers::Control | Modifiers::Shift,
         0},
        {"F3", VK_F3, Modifiers::None, 102},
        {"Shift+F3", VK_F3, Modifiers::Shift, 103},
        {"Ctrl+F3", VK_F3, Modifiers::Control, 0},
        {"Ctrl+Alt+X", 'X', Modifiers::Control | Modifiers::Alt, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w;
        SetFocus(w.hwnd());
        // The commands go to the focus window itself, which records them.
        LoopFilter filter(w.hwnd(), h);
        w.Clear();
        Key(c.vk, c.mods);
        ProcessEvents();
        const auto cmds = w.Of(WM_COMMAND);
        bool keyReached = false;
        for (const auto& m : w.messages)
            if ((m.msg == WM_KEYDOWN || m.msg == WM_SYSKEYDOWN) &&
                m.wParam == static_cast<WPARAM>(c.vk))
                keyReached = true;
        if (c.command) {
            ASSERT_EQ(cmds.size(), 1u);
            EXPECT_EQ(cmds[0].wParam, MAKEWPARAM(c.command, 1));
            EXPECT_EQ(cmds[0].lParam, 0);
            EXPECT_FALSE(keyReached) << "a translated key is not dispatched";
        } else {
            EXPECT_TRUE(cmds.empty());
            EXPECT_TRUE(keyReached);
        }
    }

    // A disabled window gets no command; a character entry answers WM_CHAR, not the key.
    TestWindow w;
    MSG msg;
    msg.hwnd = w.hwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = 'S';
    EnableWindow(w.hwnd(), FALSE);
    EXPECT_FALSE(TranslateAcceleratorA(w.hwnd(), h, &msg));
    EnableWindow(w.hwnd(), TRUE);
    ACCEL character[] = {{0, 'a', 105}};
    HACCEL hChar = CreateAcceleratorTableA(character, 1);
    msg.message = WM_CHAR;
    msg.wParam = 'a';
    w.Clear();
    EXPECT_TRUE(TranslateAcceleratorA(w.hwnd(), hChar, &msg));
    ASSERT_EQ(w.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(w.Of(WM_COMMAND)[0].wParam, MAKEWPARAM(105, 1));
    msg.message = WM_KEYDOWN;
    msg.wParam = 'A';
    EXPECT_FALSE(TranslateAcceleratorA(w.hwnd(), hChar, &msg));
    EXPECT_TRUE(DestroyAcceleratorTable(hChar));
    EXPECT_TRUE(DestroyAcceleratorTable(h));
    msg.message = WM_KEYDOWN;
    msg.wParam = 'S';
    EXPECT_FALSE(TranslateAcceleratorA(w.hwnd(), h, &msg))
        << "a destroyed table translates nothing";
}
