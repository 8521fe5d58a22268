// The caret: counted showing and hiding, inverted over the window's painting, moving and
// blinking without the window painting again, and gone with its window.
#include "TestWindow.h"

#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <chrono>

using vardel::test::Fill;
using vardel::test::TestWindow;
using vardel::testing::CaptureClient;
using vardel::testing::Image;
using vardel::testing::ProcessEvents;

namespace {

bool CaretShownAt(HWND hWnd, int x, int y) {
    const Image img = CaptureClient(hWnd);
    return img.Rgb(x, y) == 0x000000 && img.Rgb(x + 1, y + 15) == 0x000000;
}

class Caret : public ::testing::Test {
protected:
    void SetUp() override {
        w.onPaint = [](HDC dc, const PAINTSTRUCT&) {
            Fill(dc, RECT{0, 0, 100, 60}, RGB(255, 255, 255));
            Fill(dc, RECT{60, 0, 100, 60}, RGB(0, 0, 255));
        };
        InvalidateRect(w.hwnd(), nullptr, TRUE);
        ProcessEvents();
    }
    void TearDown() override {
        DestroyCaret();
        SetCaretBlinkTime(500);
    }
    TestWindow w{0, 100, 60};
};

} // namespace

TEST_F(Caret, ShowsOnceEveryHideIsAnsweredAndInvertsWhatIsUnder) {
    ASSERT_TRUE(CreateCaret(w.hwnd(), nullptr, 2, 16));
    ASSERT_TRUE(SetCaretPos(10, 5));
    EXPECT_FALSE(CaretShownAt(w.hwnd(), 10, 5)) << "a new caret is hidden";
    EXPECT_TRUE(ShowCaret(w.hwnd()));
    EXPECT_TRUE(CaretShownAt(w.hwnd(), 10, 5));
    EXPECT_FALSE(ShowCaret(w.hwnd())) << "already showing";

    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_TRUE(HideCaret(w.hwnd()));
    EXPECT_FALSE(CaretShownAt(w.hwnd(), 10, 5));
    EXPECT_TRUE(ShowCaret(w.hwnd()));
    EXPECT_FALSE(CaretShownAt(w.hwnd(), 10, 5)) << "hidden twice, shown once";
    EXPECT_TRUE(ShowCaret(w.hwnd()));
    EXPECT_TRUE(CaretShownAt(w.hwnd(), 10, 5));

    // Over blue the caret is blue's inverse; the window's pixels beside it are untouched.
    ASSERT_TRUE(SetCaretPos(70, 5));
    const Image img = CaptureClient(w.hwnd());
    EXPECT_EQ(img.Rgb(70, 5), 0xFFFF00u);
    EXPECT_EQ(img.Rgb(72, 5), 0x0000FFu);
    EXPECT_EQ(img.Rgb(10, 5), 0xFFFFFFu) << "the old place is clean again";
    POINT pt{};
    ASSERT_TRUE(GetCaretPos(&pt));
    EXPECT_EQ(pt.x, 70);
    EXPECT_EQ(pt.y, 5);

    TestWindow other;
    EXPECT_FALSE(ShowCaret(other.hwnd())) << "another window does not own it";
    EXPECT_FALSE(HideCaret(other.hwnd()));
}

TEST_F(Caret, BlinksAndMovesWithoutTheWindowPainting) {
    ASSERT_TRUE(SetCaretBlinkTime(40));
    ASSERT_TRUE(CreateCaret(w.hwnd(), nullptr, 2, 16));
    SetCaretPos(20, 5);
    ShowCaret(w.hwnd());
    ProcessEvents();
    w.paints.clear();
    bool seenOn = false;
    bool seenOff = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!(seenOn && seenOff) && std::chrono::steady_clock::now() < end) {
        ProcessEvents(std::chrono::milliseconds(15));
        (CaretShownAt(w.hwnd(), 20, 5) ? seenOn : seenOff) = true;
    }
    EXPECT_TRUE(seenOn);
    EXPECT_TRUE(seenOff);
    for (int x = 22; x < 60; x += 9)
        SetCaretPos(x, 5);
    ProcessEvents();
    EXPECT_TRUE(w.paints.empty()) << "the window painted " << w.paints.size() << " times";
}

TEST_F(Caret, GoesWithItsWindow) {
    auto other = std::make_unique<TestWindow>();
    ASSERT_TRUE(CreateCaret(other->hwnd(), nullptr, 0, 0));
    other.reset();
    POINT pt;
    EXPECT_FALSE(GetCaretPos(&pt));
    EXPECT_FALSE(ShowCaret(nullptr));
    EXPECT_FALSE(CreateCaret(reinterpret_cast<HWND>(0x12345), nullptr, 2, 2));
}
