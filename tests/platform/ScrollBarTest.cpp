// A window's own scroll bars: outside the client area, hidden or disabled when not needed,
// 32-bit ranges, and the user's clicks and drags arriving as WM_VSCROLL codes while the bar
// waits for the window to move it.
#include "TestWindow.h"

#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <climits>

using vardel::test::Message;
using vardel::test::TestWindow;
using vardel::testing::Button;
using vardel::testing::Click;
using vardel::testing::MouseMove;
using vardel::testing::MousePress;
using vardel::testing::MouseRelease;
using vardel::testing::ProcessEvents;

namespace {

RECT Client(HWND h) {
    RECT rc{};
    GetClientRect(h, &rc);
    return rc;
}

SCROLLINFO Info(HWND h, int bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(h, bar, &si);
    return si;
}

int Set(HWND h, int bar, int min, int max, UINT page, int pos, UINT extra = 0) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
    si.nMin = min;
    si.nMax = max;
    si.nPage = page;
    si.nPos = pos;
    return SetScrollInfo(h, bar, &si, TRUE);
}

std::vector<int> ScrollCodes(const TestWindow& w) {
    std::vector<int> codes;
    for (const Message& m : w.Of(WM_VSCROLL))
        codes.push_back(LOWORD(m.wParam));
    return codes;
}

} // namespace

TEST(ScrollBars, TheClientAreaExcludesShownBarsAndResizesWhenOneComesOrGoes) {
    TestWindow w(WS_VSCROLL | WS_HSCROLL, 320, 200);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(Client(w.hwnd()).right, 320 - cx);
    EXPECT_EQ(Client(w.hwnd()).bottom, 200 - cy);

    // The whole range fits the page: the bar goes, the client widens at once.
    w.Clear();
    Set(w.hwnd(), SB_VERT, 0, 9, 10, 0);
    EXPECT_EQ(Client(w.hwnd()).right, 320);
    EXPECT_EQ(GetWindowLongPtrA(w.hwnd(), GWL_STYLE) & WS_VSCROLL, 0);
    ASSERT_FALSE(w.Of(WM_SIZE).empty()) << "WM_SIZE before SetScrollInfo returned";
    EXPECT_EQ(LOWORD(w.Of(WM_SIZE).back().lParam), 320);

    Set(w.hwnd(), SB_VERT, 0, 99, 10, 0);
    EXPECT_EQ(Client(w.hwnd()).right, 320 - cx);
    // Asked to stay: disabled, not hidden.
    Set(w.hwnd(), SB_VERT, 0, 9, 10, 0, SIF_DISABLENOSCROLL);
    EXPECT_EQ(Client(w.hwnd()).right, 320 - cx);

    EXPECT_TRUE(ShowScrollBar(w.hwnd(), SB_BOTH, FALSE));
    EXPECT_EQ(Client(w.hwnd()).right, 320);
    EXPECT_EQ(Client(w.hwnd()).bottom, 200);
    EXPECT_TRUE(ShowScrollBar(w.hwnd(), SB_HORZ, TRUE));
    EXPECT_EQ(Client(w.hwnd()).bottom, 200 - cy);
}

TEST(ScrollBars, AWindowCreatedWithoutBarsShowsThemWhenAsked) {
    TestWindow w(0, 320, 200);
    EXPECT_EQ(Client(w.hwnd()).right, 320);
    EXPECT_TRUE(ShowScrollBar(w.hwnd(), SB_BOTH, TRUE));
    EXPECT_EQ(Client(w.hwnd()).right, 320 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(Client(w.hwnd()).bottom, 200 - GetSystemMetrics(SM_CYHSCROLL));
    // From then on the bars come and go with their ranges, and the user's clicks arrive.
    Set(w.hwnd(), SB_HORZ, 0, 9, 10, 0);
    EXPECT_EQ(Client(w.hwnd()).bottom, 200);
    Set(w.hwnd(), SB_VERT, 0, 999, 100, 0);
    const RECT rc = Client(w.hwnd());
    w.Clear();
    Click(w.hwnd(), {rc.right + GetSystemMetrics(SM_CXVSCROLL) / 2, rc.bottom - 4});
    EXPECT_EQ(ScrollCodes(w), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST(ScrollBars, RangesHoldThirtyTwoBitsAndPositionsStayInside) {
    TestWindow w(WS_VSCROLL);
    struct Case {
        int min, max;
        UINT page;
        int pos;
        int expected;
    };
    const Case cases[] = {
        {0, 8'400'000, 50, 8'000'000, 8'000'000},
        {0, 8'400'000, 50, 9'000'000, 8'400'000 - 49}, // the last page ends at the range's end
        {0, INT_MAX - 1, 1000, INT_MAX - 1, INT_MAX - 1000},
        {0, 99, 0, 150, 99},
        {-50, 50, 10, -100, -50},
        {0, 99, 500, 40, 0}, // a page larger than the range shrinks to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(Set(w.hwnd(), SB_VERT, c.min, c.max, c.page, c.pos), c.expected);
        const SCROLLINFO si = Info(w.hwnd(), SB_VERT);
        EXPECT_EQ(si.nMin, c.min);
        EXPECT_EQ(si.nMax, c.max);
        EXPECT_EQ(si.nPos, c.expected);
        EXPECT_EQ(si.nTrackPos, c.expected);
        EXPECT_EQ(GetScrollPos(w.hwnd(), SB_VERT), c.expected);
    }
    Set(w.hwnd(), SB_VERT, 0, 1000, 10, 5);
    EXPECT_EQ(SetScrollPos(w.hwnd(), SB_VERT, 700, TRUE), 5);
    EXPECT_EQ(GetScrollPos(w.hwnd(), SB_VERT), 700);
    EXPECT_EQ(SetScrollInfo(w.hwnd(), 7, nullptr, TRUE), 0);
    SCROLLINFO si;
    EXPECT_FALSE(GetScrollInfo(w.hwnd(), 7, &si));
}

TEST(ScrollBars, ClicksAndDragsArriveAsCodesAndTheWindowMovesTheBar) {
    TestWindow w(WS_VSCROLL, 200, 200);
    Set(w.hwnd(), SB_VERT, 0, 999, 100, 0);
    const RECT rc = Client(w.hwnd());
    const int barX = rc.right + GetSystemMetrics(SM_CXVSCROLL) / 2;

    Click(w.hwnd(), {barX, rc.bottom - 4}); // the down arrow
    EXPECT_EQ(ScrollCodes(w), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(w.hwnd(), SB_VERT), 0) << "the bar waits for the window";

    w.Clear();
    Click(w.hwnd(), {barX, rc.bottom * 3 / 4}); // the trough below the thumb
    EXPECT_EQ(ScrollCodes(w), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));

    // The thumb, dragged: positions while it moves (all 32 bits through SIF_TRACKPOS), where it
    // ended, and the end; the window follows by setting the position itself.
    w.Clear();
    std::vector<int> tracked;
    w.onMessage = [&](UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_VSCROLL && (LOWORD(wParam) == SB_THUMBTRACK)) {
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(w.hwnd(), SB_VERT, &si);
            EXPECT_EQ(si.nTrackPos, HIWORD(wParam));
            tracked.push_back(si.nTrackPos);
            SetScrollPos(w.hwnd(), SB_VERT, si.nTrackPos, TRUE);
        }
        return std::nullopt;
    };
    const int thumbY = GetSystemMetrics(SM_CXVSCROLL) + 4;
    MousePress(w.hwnd(), {barX, thumbY});
    MouseMove(w.hwnd(), {barX, thumbY + 30}, {Button::Left});
    MouseMove(w.hwnd(), {barX, thumbY + 60}, {Button::Left});
    MouseRelease(w.hwnd(), {barX, thumbY + 60});
    const std::vector<int> codes = ScrollCodes(w);
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes.front(), SB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    ASSERT_GE(tracked.size(), 2u);
    EXPECT_GT(tracked.back(), tracked.front());
    EXPECT_GT(tracked.back(), 0);
    EXPECT_EQ(GetScrollPos(w.hwnd(), SB_VERT), tracked.back());
    EXPECT_EQ(HIWORD(w.Of(WM_VSCROLL)[codes.size() - 2].wParam), tracked.back());
}
