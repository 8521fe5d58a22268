// Keyboard and mouse input to a window of a module's class, delivered through Qt's
// window-system path as an X server's events are: key and character messages with their
// packed parameters, the key state during a message, text from the input method, clicks and
// double clicks by class style, capture, the wheel, the cursor, focus, and Alt+F4.
#include "TestWindow.h"

#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

using vardel::test::Message;
using vardel::test::TestWindow;
using namespace vardel::testing;

namespace {

// The key range takes in the character and system key messages too. The text message is named
// separately, and messages such as WM_SETCURSOR or the focus changes are not counted as input.
bool IsInput(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || msg == WM_VARDEL_TEXTINPUT ||
           (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

// "KEYDOWN 41" and the like, for messages that input produces.
std::string Name(const Message& m) {
    const char* name = nullptr;
    switch (m.msg) {
    case WM_KEYDOWN:
        name = "KEYDOWN";
        break;
    case WM_KEYUP:
        name = "KEYUP";
        break;
    case WM_CHAR:
        name = "CHAR";
        break;
    case WM_SYSKEYDOWN:
        name = "SYSKEYDOWN";
        break;
    case WM_SYSKEYUP:
        name = "SYSKEYUP";
        break;
    case WM_SYSCHAR:
        name = "SYSCHAR";
        break;
    case WM_LBUTTONDOWN:
        name = "LDOWN";
        break;
    case WM_LBUTTONUP:
        name = "LUP";
        break;
    case WM_LBUTTONDBLCLK:
        name = "LDBL";
        break;
    case WM_RBUTTONDOWN:
        name = "RDOWN";
        break;
    case WM_RBUTTONUP:
        name = "RUP";
        break;
    case WM_MOUSEMOVE:
        name = "MOVE";
        break;
    case WM_MOUSEWHEEL:
        name = "WHEEL";
        break;
    case WM_VARDEL_TEXTINPUT:
        // wParam is the length in bytes and lParam points at the bytes, so the text needs no
        // terminator but must still be alive when this is called.
        return "TEXT " + std::string(reinterpret_cast<const char*>(m.lParam), m.wParam);
    default:
        // A message without a name shows up as a mismatch in the compared list and does not vanish
        // from it.
        return "?";
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, " %X", static_cast<unsigned>(m.wParam));
    // Mouse messages are numbered above the key messages, and their wParam holds buttons and
    // modifiers, so they are named without a number. Keys get theirs in hexadecimal: 'A' gives
    // "KEYDOWN 41".
    return name + std::string(m.msg >= WM_MOUSEFIRST ? "" : buf);
}

// Text messages point into the sender's buffer: record their bytes while they are alive.
struct Recorder {
    // The handler captures `this`, so a Recorder has to stay at its address while the window can
    // still send messages and must not be copied or moved.
    explicit Recorder(TestWindow& w) {
        w.onMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (msg == WM_GETDLGCODE) // an editor: every key is its own, Tab included
                return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
            if (!IsInput(msg))
                return std::nullopt;
            Message m{msg, wParam, lParam};
            if (msg == WM_VARDEL_TEXTINPUT) {
                texts.push_back(std::string(reinterpret_cast<const char*>(lParam), wParam));
                // The recorded message is redirected to the copy in `texts`, so its pointer and
                // length stay usable after the sender's buffer is gone.
                m.lParam = reinterpret_cast<LPARAM>(texts.back().c_str());
                m.wParam = texts.back().size();
            }
            // Modifier presses go to a list of their own and also skip `all`, so the expected
            // sequences name just the main key whatever is held with it.
            const bool modifierKey =
                msg >= WM_KEYFIRST && msg <= WM_KEYLAST &&
                (wParam == VK_SHIFT || wParam == VK_CONTROL || wParam == VK_MENU);
            if (modifierKey) {
                modifierKeys.push_back(Name(m));
                return std::nullopt;
            }
            // Moves are left out of `names` but kept in `all`, so an index into one does not fit
            // the other. `all`, `ctrlDown` and `shiftDown` grow together and share their indexes.
            if (msg != WM_MOUSEMOVE)
                names.push_back(Name(m));
            all.push_back(m);
            // A negative result means the high bit is set, which is how GetKeyState reports a key
            // as down. It is read inside the handler because the state belongs to the message
            // being handled.
            ctrlDown.push_back(GetKeyState(VK_CONTROL) < 0);
            shiftDown.push_back(GetKeyState(VK_SHIFT) < 0);
            return std::nullopt;
        };
    }
    // A deque leaves its elements in place when it grows at the end. In a vector, growth could
    // move short strings together with their characters, and the pointers stored in `all` would
    // dangle.
    std::deque<std::string> texts;
    std::vector<std::string> names;
    std::vector<std::string> modifierKeys; // Shift, Ctrl and Alt's own key messages
    std::vector<Message> all;
    std::vector<bool> ctrlDown;
    std::vector<bool> shiftDown;
};

} // namespace

TEST(Input, KeysGiveKeyAndCharacterMessagesAsTheOriginalKeyboardDoes) {
    struct Case {
        const char* what;
        int vk;
        Modifiers mods;
        std::vector<std::string> expected;
    };
    // With Ctrl the character code is the letter's low five bits, so 'Z' (5A) gives 1A. Typed
    // letters are followed by a TEXT message, while control characters, Enter, Backspace, Tab and
    // Alt combinations bring none.
    const Case cases[] = {
        {"a letter", 'A', Modifiers::None, {"KEYDOWN 41", "CHAR 61", "TEXT a", "KEYUP 41"}},
        {"a capital", 'A', Modifiers::Shift, {"KEYDOWN 41", "CHAR 41", "TEXT A", "KEYUP 41"}},
        {"Ctrl+letter", 'Z', Modifiers::Control, {"KEYDOWN 5A", "CHAR 1A", "KEYUP 5A"}},
        {"Ctrl+Shift+letter",
         'Z',
         Modifiers::Control | Modifiers::Shift,
         {"KEYDOWN 5A", "CHAR 1A", "KEYUP 5A"}},
        {"Alt+letter", 'F', Modifiers::Alt, {"SYSKEYDOWN 46", "SYSCHAR 66", "SYSKEYUP 46"}},
        {"Enter", VK_RETURN, Modifiers::None, {"KEYDOWN D", "CHAR D", "KEYUP D"}},
        {"Backspace", VK_BACK, Modifiers::None, {"KEYDOWN 8", "CHAR 8", "KEYUP 8"}},
        {"Tab", VK_TAB, Modifiers::None, {"KEYDOWN 9", "CHAR 9", "KEYUP 9"}},
        {"Delete", VK_DELETE, Modifiers::None, {"KEYDOWN 2E", "KEYUP 2E"}},
        {"Shift+Left", VK_LEFT, Modifiers::Shift, {"KEYDOWN 25", "KEYUP 25"}},
        {"Ctrl+End", VK_END, Modifiers::Control, {"KEYDOWN 23", "KEYUP 23"}},
        {"Ctrl+plus types nothing", VK_OEM_PLUS, Modifiers::Control, {"KEYDOWN BB", "KEYUP BB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w;
        Recorder r(w);
        // The plus key is sent with the text "=", so its case shows that Ctrl suppresses the
        // character even when the event carries one.
        Key(c.vk, c.mods, c.vk == VK_OEM_PLUS ? "=" : "");
        EXPECT_EQ(r.names, c.expected);
        // During the key's messages GetKeyState tells the modifiers that were held.
        const bool ctrl = static_cast<unsigned>(c.mods) & static_cast<unsigned>(Modifiers::Control);
        ASSERT_FALSE(r.ctrlDown.empty());
        // The first entry belongs to the key's press, since the modifier's own messages are not
        // recorded in this list.
        EXPECT_EQ(r.ctrlDown.front(), ctrl);
    }
    // The last case held Ctrl, so this reads the state after a real release.
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0) << "released with the last key";

    // The modifier keys are keys too: Ctrl's own press and release, Alt's as system keys.
    TestWindow w;
    Recorder r(w);
    Key('S', Modifiers::Control | Modifiers::Alt);
    // Ctrl goes down first as an ordinary key and Alt follows as a system key, then they come up
    // in reverse order. The messages for S are in `names` and play no part here.
    EXPECT_EQ(r.modifierKeys,
              (std::vector<std::string>{"KEYDOWN 11", "SYSKEYDOWN 12", "SYSKEYUP 12", "KEYUP 11"}));
}

TEST(Input, KeyMessagesPackRepeatTransitionAltAndExtendedBits) {
    TestWindow w;
    Recorder r(w);
    KeyDown('A');
    KeyDown('A', Modifiers::None, "", /*autoRepeat=*/true);
    KeyUp('A');
    Key(VK_LEFT);
    Key('X', Modifiers::Alt);
    std::vector<Message> keys;
    for (const Message& m : r.all)
        if (m.msg != WM_CHAR && m.msg != WM_SYSCHAR && m.msg != WM_VARDEL_TEXTINPUT)
            keys.push_back(m);
    // The seven are press, repeat and release of A, then press and release of Left and of X.
    ASSERT_EQ(keys.size(), 7u) << "a held key is released once";
    // The mask keeps the repeat count in the low 16 bits and bits 24, 29, 30 and 31: extended key,
    // Alt held, down before and being released. The scan code in bits 16 to 23 is dropped, so the
    // test does not depend on it.
    const auto bits = [](LPARAM p) { return static_cast<DWORD>(p) & 0xE100FFFFu; };
    EXPECT_EQ(bits(keys[0].lParam), 0x00000001u); // first press
    EXPECT_EQ(bits(keys[1].lParam), 0x40000001u); // repeat: down before
    // A release sets both top bits, since the key was down before and is now going up.
    EXPECT_EQ(bits(keys[2].lParam), 0xC0000001u); // release
    EXPECT_EQ(bits(keys[3].lParam), 0x01000001u); // arrows are extended keys
    EXPECT_EQ(bits(keys[5].lParam), 0x20000001u); // Alt held
    EXPECT_EQ(keys[5].msg, static_cast<UINT>(WM_SYSKEYDOWN));
}

TEST(Input, InputMethodTextArrivesAsOneUtf8Message) {
    TestWindow w;
    Recorder r(w);
    InputMethodText("G01 程序");
    // Six characters in ten bytes arrive as one entry, and the exact comparison also rules out key
    // or character messages beside it.
    EXPECT_EQ(r.names, (std::vector<std::string>{"TEXT G01 程序"}));
}

TEST(Input, AltF4ClosesTheTopLevelWindow) {
    TestWindow w;
    Key(VK_F4, Modifiers::Alt);
    ProcessEvents();
    // The key goes to the focused window, but the window checked is the host, the top-level one
    // that Alt+F4 has to close.
    EXPECT_FALSE(IsWindow(w.host()));
}

TEST(Input, ClicksAndDoubleClicksFollowTheClassStyle) {
    struct Case {
        UINT classStyle;
        int clicks;
        std::vector<std::string> expected;
    };
    // With CS_DBLCLKS the second press is replaced by LDBL, and a third press starts over as
    // LDOWN. Without the style each press stays a plain LDOWN, however quick.
    const Case cases[] = {
        {CS_DBLCLKS, 2, {"LDOWN", "LUP", "LDBL", "LUP"}},
        {0, 2, {"LDOWN", "LUP", "LDOWN", "LUP"}},
        {CS_DBLCLKS, 3, {"LDOWN", "LUP", "LDBL", "LUP", "LDOWN", "LUP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classStyle);
        TestWindow w(0, 320, 200, c.classStyle);
        Recorder r(w);
        for (int i = 0; i < c.clicks; ++i)
            Click(w.hwnd(), {40, 30});
        EXPECT_EQ(r.names, c.expected);
        ASSERT_FALSE(r.all.empty());
        // The position is packed into lParam in client coordinates, so it comes back as the point
        // that was clicked.
        EXPECT_EQ(GET_X_LPARAM(r.all.back().lParam), 40);
        EXPECT_EQ(GET_Y_LPARAM(r.all.back().lParam), 30);
    }
    // Far apart, two quick clicks are two clicks.
    TestWindow w;
    Recorder r(w);
    Click(w.hwnd(), {10, 10});
    Click(w.hwnd(), {100, 100});
    EXPECT_EQ(r.names, (std::vector<std::string>{"LDOWN", "LUP", "LDOWN", "LUP"}));
}

TEST(Input, MouseMessagesCarryButtonsAndModifiers) {
    TestWindow w;
    Recorder r(w);
    Click(w.hwnd(), {5, 6}, Button::Left, Modifiers::Shift);
    Click(w.hwnd(), {7, 8}, Button::Right, Modifiers::Control);
    ASSERT_EQ(r.names, (std::vector<std::string>{"LDOWN", "LUP", "RDOWN", "RUP"}));
    std::vector<Message> buttons;
    // Moves are dropped so that the indexes below match the four names just checked.
    for (std::size_t i = 0; i < r.all.size(); ++i)
        if (r.all[i].msg != WM_MOUSEMOVE)
            buttons.push_back(r.all[i]);
    // wParam describes the state after the event: the press includes its own button, and the
    // release that follows keeps just the modifier.
    EXPECT_EQ(buttons[0].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(buttons[1].wParam, static_cast<WPARAM>(MK_SHIFT));
    EXPECT_EQ(buttons[2].wParam, static_cast<WPARAM>(MK_RBUTTON | MK_CONTROL));
    EXPECT_EQ(buttons[3].wParam, static_cast<WPARAM>(MK_CONTROL));
    EXPECT_TRUE(r.shiftDown[0]);
}

TEST(Input, TheCaptureWindowGetsTheMouseOutsideItselfUntilReleased) {
    TestWindow w(0, 200, 100);
    // The window takes the capture on the press and gives it up on the release, as a drag does, so
    // the move and the release outside still reach it.
    w.onMessage = [&](UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_LBUTTONDOWN)
            SetCapture(w.hwnd());
        if (msg == WM_LBUTTONUP)
            ReleaseCapture();
        return std::nullopt;
    };
    MousePress(w.hwnd(), {50, 50});
    EXPECT_EQ(GetCapture(), w.hwnd());
    MouseMove(w.hwnd(), {-8, 130}, {Button::Left}); // left of and below the window
    MouseRelease(w.hwnd(), {-8, 130});
    EXPECT_EQ(GetCapture(), nullptr);
    const std::vector<Message> moves = w.Of(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    // Coordinates left of the window are negative, so they need the signed GET_X_LPARAM. LOWORD
    // would turn -8 into 65528.
    EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), -8);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), 130);
    EXPECT_EQ(moves.back().wParam, static_cast<WPARAM>(MK_LBUTTON));
    ASSERT_EQ(w.Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(w.Of(WM_LBUTTONUP)[0].lParam), -8);
    // Giving up the capture is announced to the window exactly once.
    EXPECT_EQ(w.Of(WM_CAPTURECHANGED).size(), 1u);
}

TEST(Input, TheWheelCarriesItsDeltaModifiersAndScreenPoint) {
    TestWindow w;
    Wheel(w.hwnd(), {30, 40}, -WHEEL_DELTA, Modifiers::Control);
    Wheel(w.hwnd(), {30, 40}, 2 * WHEEL_DELTA);
    const std::vector<Message> wheels = w.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 2u);
    // The delta is a signed value in the high word. Without the cast to short, -120 would read as
    // 65416.
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[0].wParam)), -WHEEL_DELTA);
    EXPECT_EQ(LOWORD(wheels[0].wParam), MK_CONTROL);
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[1].wParam)), 2 * WHEEL_DELTA);
    // Unlike the button and move messages, the wheel carries a screen position, so the client
    // point is converted before the comparison.
    POINT screen{30, 40};
    ClientToScreen(w.hwnd(), &screen);
    EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), screen.x);
    EXPECT_EQ(GET_Y_LPARAM(wheels[0].lParam), screen.y);
    UINT lines = 0;
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    EXPECT_GT(GetDoubleClickTime(), 0u);
}

TEST(Input, TheWindowChoosesItsCursorBeforeEachMouseMessage) {
    TestWindow w;
    const HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    ASSERT_NE(beam, nullptr);
    EXPECT_NE(beam, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    w.onMessage = [&](UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        // wParam names the window under the pointer, and lParam holds the hit-test code in its low
        // word and the mouse message that caused the request in its high word.
        if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT &&
            reinterpret_cast<HWND>(wParam) == w.hwnd()) {
            SetCursor(beam);
            // TRUE says that the cursor is chosen, which keeps default handling from replacing it
            // with the class cursor.
            return TRUE;
        }
        return std::nullopt;
    };
    MouseMove(w.hwnd(), {20, 20});
    const std::vector<Message>& all = w.messages;
    // The size of the list stands for "not found yet", so each index is set once, at the first
    // message of its kind.
    std::size_t cursor = all.size();
    std::size_t move = all.size();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].msg == WM_SETCURSOR && cursor == all.size())
            cursor = i;
        if (all[i].msg == WM_MOUSEMOVE && move == all.size())
            move = i;
    }
    ASSERT_LT(move, all.size());
    EXPECT_LT(cursor, move);
    EXPECT_EQ(HIWORD(all[cursor].lParam), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), beam);
}

TEST(Input, FocusMessagesNameTheOtherWindow) {
    TestWindow a;
    TestWindow b;
    SetFocus(a.hwnd());
    ProcessEvents();
    // Creating the windows and focusing the first one bring messages of their own, which are
    // cleared so that the counts below cover just the change from a to b.
    a.Clear();
    b.Clear();
    SetFocus(b.hwnd());
    ProcessEvents();
    ASSERT_EQ(a.Of(WM_KILLFOCUS).size(), 1u);
    // For WM_KILLFOCUS wParam is the window gaining the focus, and for WM_SETFOCUS it is the one
    // that lost it, so each window is told about the other.
    EXPECT_EQ(reinterpret_cast<HWND>(a.Of(WM_KILLFOCUS)[0].wParam), b.hwnd());
    ASSERT_EQ(b.Of(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(b.Of(WM_SETFOCUS)[0].wParam), a.hwnd());
    EXPECT_EQ(FocusedWindow(), b.hwnd());
    EXPECT_EQ(GetFocus(), b.hwnd());
}
