// Text calls given what no screen needs but any caller may pass: edges and advances at the ends
// of the int range, fonts of any height, and a font deleted while a DC still has it selected.
// Each case is a fault that fuzzing of the text calls found.
#include "TestWindow.h"

#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using vardel::test::Fill;
using vardel::test::TestWindow;
using vardel::testing::CaptureClient;
using vardel::testing::Image;

namespace {

HFONT MakeFont(int height) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                       "Fixedsys");
}

TEST(DrawingLimits, EdgesAndAdvancesAtTheEndsOfTheIntRange) {
    TestWindow w(0, 120, 40);
    RECT clip{-1, -1, -1, -1};
    BOOL drawn[4] = {};
    w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
        Fill(dc, RECT{0, 0, 120, 40}, RGB(255, 255, 255));
        // A clip rectangle as large as an int allows is the paint area.
        IntersectClipRect(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
        GetClipBox(dc, &clip);
        // An opaque box reaching to the ends of the range fills what shows.
        SetBkColor(dc, RGB(0, 0, 255));
        const RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        drawn[0] =
            ExtTextOutA(dc, INT_MAX, INT_MIN, ETO_OPAQUE | ETO_CLIPPED, &huge, "G01", 3, nullptr);
        // Advances that would overflow an int when added up.
        const INT far[] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX};
        drawn[1] = ExtTextOutA(dc, 0, 0, 0, nullptr, "X1.25", 5, far);
        drawn[2] = ExtTextOutA(dc, INT_MIN, 0, 0, nullptr, "X1.25", 5, far);
        const RECT empty{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        drawn[3] = ExtTextOutA(dc, 0, INT_MAX, ETO_CLIPPED, &empty, "Y2", 2, nullptr);
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    const Image img = CaptureClient(w.hwnd());
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 120);
    EXPECT_EQ(clip.bottom, 40);
    for (BOOL ok : drawn)
        EXPECT_TRUE(ok);
    EXPECT_EQ(img.Rgb(0, 0), 0x0000FFu);
    EXPECT_EQ(img.Rgb(119, 39), 0x0000FFu);
}

TEST(DrawingLimits, FontsOfAnyHeightAreMadeAndMeasureWithinTheIntRange) {
    for (const int height : {INT_MIN, INT_MIN + 1, -100000, 100000, INT_MAX}) {
        SCOPED_TRACE("height " + std::to_string(height));
        const HFONT font = MakeFont(height);
        ASSERT_NE(font, nullptr);
        HDC dc = GetDC(nullptr);
        SelectObject(dc, font);
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(dc, &tm));
        EXPECT_GT(tm.tmHeight, 0);
        EXPECT_LT(tm.tmHeight, 4 * 2048) << "a height no screen shows is capped";
        // Enough characters that their extent passes INT_MAX pixels: it stops there.
        SIZE one{};
        ASSERT_TRUE(GetTextExtentPoint32A(dc, "W", 1, &one));
        ASSERT_GT(one.cx, 0);
        const std::string text(static_cast<std::size_t>(INT_MAX / one.cx) + 4, 'W');
        std::vector<INT> dx(text.size());
        SIZE size{};
        int fit = -1;
        ASSERT_TRUE(GetTextExtentExPointA(dc, text.data(), static_cast<int>(text.size()),
                                          INT_MAX - 1, &fit, dx.data(), &size));
        EXPECT_EQ(size.cx, INT_MAX);
        EXPECT_EQ(dx.back(), INT_MAX);
        EXPECT_EQ(dx[text.size() - 5], (static_cast<int>(text.size()) - 4) * one.cx);
        EXPECT_EQ(fit, static_cast<int>(text.size()) - 4);
        ReleaseDC(nullptr, dc);
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST(DrawingLimits, AFontDeletedWhileSelectedLeavesTheDcOnItsDefaultFont) {
    TestWindow w(0, 100, 40);
    HDC dc = GetDC(w.hwnd());
    SIZE plain{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "G01", 3, &plain));
    const HFONT large = MakeFont(-40);
    const HFONT other = MakeFont(-20);
    SelectObject(dc, large);
    SIZE big{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "G01", 3, &big));
    ASSERT_GT(big.cx, plain.cx);

    EXPECT_TRUE(DeleteObject(large));
    SIZE after{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "G01", 3, &after));
    EXPECT_EQ(after.cx, plain.cx);
    EXPECT_TRUE(ExtTextOutA(dc, 0, 0, 0, nullptr, "G01", 3, nullptr));

    // Kept by a saved state, it is taken out of that state too.
    SelectObject(dc, other);
    const int level = SaveDC(dc);
    const HFONT third = MakeFont(-30);
    SelectObject(dc, third);
    EXPECT_TRUE(DeleteObject(other));
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "G01", 3, &after));
    EXPECT_EQ(after.cx, plain.cx);
    ReleaseDC(w.hwnd(), dc);
    EXPECT_TRUE(DeleteObject(third));
}

} // namespace
