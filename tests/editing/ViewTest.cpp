// What the component shows: the caret kept in view, the scroll bars following the document,
// and the selection painted in the colours the host set.
#include "editing/RealComponentFixture.h"
#include "testing/Desktop.h"

namespace desk = vardel::testing;

namespace {

class View : public RealComponent {
protected:
    void SetUp() override {
        RealComponent::SetUp();
        ShowWindow(m_host, SW_SHOW);
        desk::ProcessEvents();
    }
    static std::string Lines(int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "N" + std::to_string(i * 10) + " G01 X" + std::to_string(i) + "\n";
        return text;
    }
};

TEST_F(View, TheCaretIsKeptInViewAndTheScrollBarFollows) {
    Load(Lines(500));
    const LRESULT onScreen = Send(SCI_LINESONSCREEN);
    ASSERT_GT(onScreen, 3);
    Send(SCI_GOTOLINE, 300);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 300 - onScreen + 1);
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Hwnd(), SB_VERT, &si));
    EXPECT_EQ(si.nMax, 500); // 501 lines: the last one empty
    EXPECT_EQ(si.nPage, static_cast<UINT>(onScreen));
    EXPECT_EQ(si.nPos, 300 - onScreen + 1);
    Send(SCI_GOTOLINE, 10);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 10);

    // The bar's own actions scroll without moving the caret.
    Send(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 10 + onScreen);
    Send(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 9 + onScreen);
    Send(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 501 - onScreen);
    Send(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 0);
    EXPECT_EQ(Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(Send(SCI_GETCURRENTPOS))), 10);

    // A long line scrolls sideways to keep the caret in view.
    Load(std::string(20000, 'X') + "\nN2\n");
    Send(SCI_GOTOPOS, 19990);
    const LRESULT x = Send(SCI_POINTXFROMPOSITION, 0, 19990);
    RECT rc{};
    GetClientRect(Hwnd(), &rc);
    EXPECT_GT(x, Send(SCI_GETMARGINWIDTHN, 0) + Send(SCI_GETMARGINWIDTHN, 1));
    EXPECT_LT(x, rc.right);
    Send(SCI_GOTOPOS, 0);
    EXPECT_LT(Send(SCI_POINTXFROMPOSITION, 0, 0), 40);
}

TEST_F(View, TheSelectionIsPaintedInTheHostsColours) {
    Load("N10 G01 X5\nN20 Y7\n");
    Send(SCI_SETSEL, 0, 3); // "N10", white on dark blue (the control's set-up)
    desk::ProcessEvents();
    const desk::Image image = desk::CaptureClient(Hwnd());
    const LRESULT h = Send(SCI_TEXTHEIGHT);
    int selectionBack = 0;
    int plainBack = 0;
    const int x0 = static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, 0));
    const int x1 = static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, 3));
    const int x2 = static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, 8));
    for (int y = 0; y < h; ++y) {
        for (int x = x0; x < x1; ++x)
            selectionBack += image.Rgb(x, y) == 0x0A246A; // RGB 10, 36, 106
        for (int x = x1 + 1; x < x2; ++x)
            plainBack += image.Rgb(x, y) == 0x0A246A;
    }
    EXPECT_GT(selectionBack, (x1 - x0) * h / 2);
    EXPECT_EQ(plainBack, 0);
    // The second line is not selected and shows its text in its NC colours on white.
    int drawn = 0;
    int selected = 0;
    for (int y = static_cast<int>(h); y < 2 * h; ++y)
        for (int x = x0; x < x2; ++x) {
            const std::uint32_t c = image.Rgb(x, y);
            drawn += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0xC0;
            selected += c == 0x0A246A;
        }
    EXPECT_GT(drawn, 10);
    EXPECT_EQ(selected, 0);
}

} // namespace
