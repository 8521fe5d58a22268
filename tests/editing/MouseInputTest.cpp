// The mouse on the real component, with real Qt mouse events delivered as the window system
// delivers them: to the widget under the pointer, or to the one that holds the capture.
#include "editing/RealComponentFixture.h"
#include "testing/Desktop.h"

namespace desk = vardel::testing;

namespace {

class Mouse : public RealComponent {
protected:
    void SetUp() override {
        RealComponent::SetUp();
        ShowWindow(m_host, SW_SHOW);
        // Long enough that no click of an earlier test makes the first one here a double click.
        desk::ProcessEvents(std::chrono::milliseconds(GetDoubleClickTime() + 50));
    }
    // The middle of the character at pos, in the component's client coordinates.
    POINT At(LRESULT pos) const {
        const LRESULT next = pos + 1;
        const auto x =
            (Send(SCI_POINTXFROMPOSITION, 0, pos) + Send(SCI_POINTXFROMPOSITION, 0, next)) / 2;
        const auto y = Send(SCI_POINTYFROMPOSITION, 0, pos) + Send(SCI_TEXTHEIGHT) / 2;
        return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    }
    // The boundary before pos.
    POINT Before(LRESULT pos) const {
        return POINT{
            static_cast<LONG>(Send(SCI_POINTXFROMPOSITION, 0, pos)),
            static_cast<LONG>(Send(SCI_POINTYFROMPOSITION, 0, pos) + Send(SCI_TEXTHEIGHT) / 2)};
    }
    std::pair<LRESULT, LRESULT> Selection() const {
        return {Send(SCI_GETANCHOR), Send(SCI_GETCURRENTPOS)};
    }
};

TEST_F(Mouse, ClickPlacesTheCaretAndShiftClickExtends) {
    Load("N10 G01 X5\nN20 Y7\nM30\n");
    desk::Click(Hwnd(), Before(15)); // line 2, before "Y"
    EXPECT_EQ(Selection(), std::make_pair(LRESULT{15}, LRESULT{15}));
    desk::Click(Hwnd(), Before(4), desk::Button::Left, desk::Modifiers::Shift);
    EXPECT_EQ(Selection(), std::make_pair(LRESULT{15}, LRESULT{4}));
    EXPECT_EQ(desk::FocusedWindow(), Hwnd());
}

TEST_F(Mouse, DragSelectsAndADoubleClickSelectsAWord) {
    Load("N10 G01 X5.25\nN20 Y7\n");
    desk::Drag(Hwnd(), Before(4), Before(18));
    EXPECT_EQ(Selection(), std::make_pair(LRESULT{4}, LRESULT{18}));
    EXPECT_EQ(GetCapture(), nullptr); // released with the button
    desk::ProcessEvents(std::chrono::milliseconds(GetDoubleClickTime() + 50)); // a new click
    desk::DoubleClick(Hwnd(), At(5));                                          // inside "G01"
    EXPECT_EQ(Selection(), std::make_pair(LRESULT{4}, LRESULT{7}));
}

TEST_F(Mouse, DraggingBelowTheWindowScrollsAndExtendsWhileTheMouseStaysThere) {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "N" + std::to_string(i) + " G01 X" + std::to_string(i) + "\n";
    Load(text);
    RECT rc{};
    GetClientRect(Hwnd(), &rc);
    const POINT start = Before(0);
    desk::MousePress(Hwnd(), start);
    desk::MouseMove(Hwnd(), POINT{start.x + 10, rc.bottom + 30}, {desk::Button::Left});
    const LRESULT firstTop = Send(SCI_GETFIRSTVISIBLELINE);
    desk::ProcessEvents(std::chrono::milliseconds(400)); // the timer scrolls
    const LRESULT laterTop = Send(SCI_GETFIRSTVISIBLELINE);
    EXPECT_GT(laterTop, firstTop);
    const LRESULT caretLine =
        Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(Send(SCI_GETCURRENTPOS)));
    EXPECT_GE(caretLine, laterTop + Send(SCI_LINESONSCREEN) - 1);
    EXPECT_EQ(Send(SCI_GETANCHOR), 0);
    desk::MouseRelease(Hwnd(), POINT{start.x + 10, rc.bottom + 30});
    desk::ProcessEvents(std::chrono::milliseconds(100));
    const LRESULT stopped = Send(SCI_GETFIRSTVISIBLELINE);
    desk::ProcessEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), stopped); // the release stopped the scrolling
}

TEST_F(Mouse, TheWheelScrollsThreeLinesANotch) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "N" + std::to_string(i) + "\n";
    Load(text);
    desk::Wheel(Hwnd(), POINT{50, 20}, -WHEEL_DELTA);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 3);
    desk::Wheel(Hwnd(), POINT{50, 20}, -2 * WHEEL_DELTA);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 9);
    desk::Wheel(Hwnd(), POINT{50, 20}, 5 * WHEEL_DELTA);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 0);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 0); // the caret stays where it was
}

} // namespace
