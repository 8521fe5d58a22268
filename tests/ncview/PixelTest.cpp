// What the component paints, read back from the window's pixels: the caret line's tint blended
// over the background, the selection's colours, the line-number margin, boxed marks for a
// control byte and for line ends, and the keys and clicks that zoom and select lines.
#include "ncview/NcViewFixture.h"
#include "support/Pixels.h"

#include <functional>

namespace {

using vardel::test::CountIn;
using vardel::test::Dark;
using vardel::testing::Image;

// 0x00BBGGRR as the image's 0xRRGGBB.
std::uint32_t Rgb(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class NcPixels : public NcView {
protected:
    void SetUp() override {
        NcView::SetUp();
        m_ctrl->Init(12, "Fixedsys");
    }
    int X(int pos) { return static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, pos)); }
    int Y(int pos) { return static_cast<int>(Send(SCI_POINTYFROMPOSITION, 0, pos)); }
    int LineHeight() { return static_cast<int>(Send(SCI_TEXTHEIGHT)); }
};

} // namespace

TEST_F(NcPixels, CaretLineIsTintedTranslucentYellowAndMovesWithTheCaret) {
    Load("G1 X1\nG1 X2\n");
    const int lh = LineHeight();
    const std::uint32_t tint = 0xFFFF9B; // yellow at 100/255 over white

    Image img = Capture();
    EXPECT_EQ(img.Rgb(kWidth - 10, lh / 2), tint);
    EXPECT_EQ(img.Rgb(kWidth - 10, lh + lh / 2), 0xFFFFFFu);

    Send(SCI_GOTOPOS, 7);
    img = Capture();
    EXPECT_EQ(img.Rgb(kWidth - 10, lh / 2), 0xFFFFFFu);
    EXPECT_EQ(img.Rgb(kWidth - 10, lh + lh / 2), tint);

    // Over a style with a background of its own the tint blends with that background.
    Send(SCI_STYLESETBACK, 2, 0x0000FF); // G codes on red
    img = Capture();
    const int gx = (X(6) + X(7)) / 2;
    EXPECT_EQ(img.Rgb(gx, lh + 1), 0xFF6400u);  // yellow at 100/255 over red
    EXPECT_EQ(img.Rgb(X(0) + 1, 1), 0xFF0000u); // the first line's G, untinted
}

TEST_F(NcPixels, SelectionIsWhiteOnDarkBlueAboveTheCaretLine) {
    Load("G1 X1\nG1 X2\n");
    const int lh = LineHeight();
    Send(SCI_SETSEL, 0, 5);
    const Image img = Capture();
    const RECT sel{X(0), 0, X(5), lh};
    // The top row of the line holds no glyph: all of it is the selection's background.
    for (int x = X(0) + 1; x < X(5) - 1; ++x)
        ASSERT_EQ(img.Rgb(x, 0), 0x0A246Au) << "x " << x;
    // Text drawn white; nothing in the default black.
    EXPECT_GT(CountIn(img, sel, [](std::uint32_t c) { return c == 0xFFFFFFu; }), 0);
    EXPECT_EQ(CountIn(img, sel, [](std::uint32_t c) { return c == 0x000000u; }), 0);
    // After the selection the caret line's tint goes on.
    EXPECT_EQ(img.Rgb(kWidth - 10, lh / 2), 0xFFFF9Bu);
}

TEST_F(NcPixels, LineNumberMarginIsAsWideAsItsTextAndBlankAfterIt) {
    Load("N1\nN2\n");
    const int lh = LineHeight();
    const int margin0 = static_cast<int>(Send(SCI_GETMARGINWIDTHN, 0));
    ASSERT_EQ(margin0, TextWidth(STYLE_LINENUMBER, " 3 "));
    ASSERT_EQ(Send(SCI_GETMARGINWIDTHN, 1), 4);
    Send(SCI_GOTOPOS, 6); // the caret line away from the rows looked at
    const Image img = Capture();
    // "1" and "2" drawn inside margin 0, right-aligned after a space's width.
    const int space = TextWidth(STYLE_LINENUMBER, " ");
    EXPECT_GT(CountIn(img, RECT{space, 0, margin0 - space, lh}, Dark), 0);
    EXPECT_GT(CountIn(img, RECT{space, lh, margin0 - space, 2 * lh}, Dark), 0);
    EXPECT_EQ(CountIn(img, RECT{0, 0, space, 2 * lh}, Dark), 0);
    // Margin 1: four blank pixels; the text begins after them.
    EXPECT_EQ(CountIn(img, RECT{margin0, 0, margin0 + 4, 3 * lh}, Dark), 0);
    EXPECT_GE(X(0), margin0 + 4);
}

TEST_F(NcPixels, ControlBytesAndLineEndsAreBoxedMarks) {
    // Added as bytes: a file's CR LF would arrive as LF.
    const std::string text("A\x01"
                           "B\r\nG1",
                           7);
    Send(SCI_ADDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    Send(SCI_GOTOPOS, 8); // the caret line out of the way
    const int lh = LineHeight();
    // The mark is as wide as its name, and filled with its style's colour.
    EXPECT_EQ(X(2) - X(1), TextWidth(STYLE_DEFAULT, "SOH") + 4);
    const COLORREF box =
        static_cast<COLORREF>(Send(SCI_STYLEGETFORE, static_cast<WPARAM>(Send(SCI_GETSTYLEAT, 1))));
    Image img = Capture();
    EXPECT_EQ(img.Rgb(X(1) + 2, 2), Rgb(box));
    EXPECT_EQ(img.Rgb(X(1) + 2, lh - 3), Rgb(box));

    // Line ends: nothing after the text until they are shown, then a box after it.
    const int after = X(3) + 2;
    EXPECT_EQ(img.Rgb(after, 1), 0xFFFFFFu);
    m_ctrl->ShowLineEnds(TRUE);
    img = Capture();
    // The box's top edge, above its text, from its start to its end.
    const int crlf = TextWidth(STYLE_DEFAULT, "CRLF") + 4;
    EXPECT_EQ(img.Rgb(X(3) + 2, 1), 0x000000u);
    EXPECT_EQ(img.Rgb(X(3) + crlf - 3, 1), 0x000000u);
    EXPECT_EQ(img.Rgb(X(3) + crlf + 2, 1), 0xFFFFFFu);
}

TEST_F(NcPixels, KeysAndWheelZoomAndTheMarginSelectsLines) {
    Load("G0 X1\nG1 Y2\nG2 Z3\n");
    SetFocus(Hwnd());
    vardel::testing::ProcessEvents();
    const LRESULT margin = Send(SCI_GETMARGINWIDTHN, 0);
    m_zoomNotifications = 0;
    using vardel::testing::Modifiers;
    vardel::testing::Key(VK_OEM_PLUS, Modifiers::Control, "=");
    vardel::testing::Key(VK_ADD, Modifiers::Control, "+");
    EXPECT_EQ(Send(SCI_GETZOOM), 2);
    EXPECT_EQ(m_zoomNotifications, 2);
    EXPECT_GT(Send(SCI_GETMARGINWIDTHN, 0), margin);
    vardel::testing::Key(VK_OEM_MINUS, Modifiers::Control, "-");
    EXPECT_EQ(Send(SCI_GETZOOM), 1);
    vardel::testing::Wheel(Hwnd(), POINT{100, 20}, -2 * WHEEL_DELTA, Modifiers::Control);
    EXPECT_EQ(Send(SCI_GETZOOM), -1);
    vardel::testing::Key('0', Modifiers::Control, "0");
    EXPECT_EQ(Send(SCI_GETZOOM), 0);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0), margin);
    EXPECT_EQ(Send(SCI_GETLENGTH), 18) << "zoom keys typed nothing";

    // A click in the margin beside the second line selects it with its line end.
    const int lh = LineHeight();
    vardel::testing::Click(Hwnd(), POINT{2, lh + lh / 2});
    EXPECT_EQ(Send(SCI_GETANCHOR), 6);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 12);
    // Shift+click beside the third extends to its end.
    vardel::testing::Click(Hwnd(), POINT{2, 2 * lh + lh / 2}, vardel::testing::Button::Left,
                           Modifiers::Shift);
    EXPECT_EQ(Send(SCI_GETANCHOR), 6);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 18);
}
