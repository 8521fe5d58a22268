// The horizontal scroll bar of the real component: shown only while a line painted (or the
// caret) reaches past the text area, spanning the widest such line; never found by measuring
// lines out of view.
#include "ncview/NcViewFixture.h"

#include <string>

namespace {

struct HorizontalBar {
    bool shown = false;
    int max = 0;
    int page = 0;
};

} // namespace

class HorizontalBarTest : public NcView {
protected:
    // Paints what is invalid, then lets the bar follow what the paint measured.
    HorizontalBar Bar() {
        Capture();
        vardel::testing::ProcessEvents();
        HorizontalBar bar;
        bar.shown = (GetWindowLongPtrA(Hwnd(), GWL_STYLE) & WS_HSCROLL) != 0;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        GetScrollInfo(Hwnd(), SB_HORZ, &si);
        bar.max = si.nMax;
        bar.page = static_cast<int>(si.nPage);
        return bar;
    }
    // Document pixels from a line's start to its end.
    int LineWidth(int line) {
        const auto start = Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line));
        const auto end = Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line));
        return static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, end) -
                                Send(SCI_POINTXFROMPOSITION, 0, start));
    }
};

TEST_F(HorizontalBarTest, ShowsOnlyWhileALinePaintedIsWiderThanTheTextArea) {
    m_ctrl->Init(12, "Fixedsys");
    Load("G0 X1\nM30\n");
    EXPECT_FALSE(Bar().shown) << "every line fits";
    Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("G1"));
    EXPECT_FALSE(Bar().shown) << "typing into a short line";

    // A wide line below many short ones: out of view it is not measured.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "N" + std::to_string(i) + " G1 X1\n";
    text += "N999 (" + std::string(200, 'W') + ")\n";
    Load(text);
    EXPECT_FALSE(Bar().shown) << "the wide line is out of view";

    // Scrolled into view, it is painted, measured, and the bar spans it.
    Send(SCI_GOTOLINE, 200);
    HorizontalBar bar = Bar();
    ASSERT_TRUE(bar.shown);
    EXPECT_EQ(bar.max + 1, LineWidth(200));
    EXPECT_LT(bar.page, bar.max);
    // Back at the top the bar stays: the line was measured.
    Send(SCI_GOTOPOS, 0);
    EXPECT_TRUE(Bar().shown);

    // A new text starts measuring anew.
    Load("M30\n");
    EXPECT_FALSE(Bar().shown);

    // The caret at the end of a wide line scrolls the view; the bar reaches past the caret.
    Load("N1 (" + std::string(200, 'W') + ")\n");
    SetFocus(Hwnd());
    vardel::testing::Key(VK_END);
    bar = Bar();
    ASSERT_TRUE(bar.shown);
    EXPECT_GE(bar.max + 1, LineWidth(0));
    EXPECT_LT(Send(SCI_POINTXFROMPOSITION, 0, 0), 0) << "the line's start scrolled out";

    // With word wrap nothing is wider than the text area.
    m_ctrl->SetWordWrap(TRUE);
    EXPECT_FALSE(Bar().shown);
    m_ctrl->SetWordWrap(FALSE);
    EXPECT_TRUE(Bar().shown);

    // Emptied, also where the line count stays one, the text has no wide line left.
    Load(std::string(200, 'W'));
    ASSERT_TRUE(Bar().shown);
    Send(SCI_CLEARALL);
    EXPECT_FALSE(Bar().shown);
}

TEST_F(HorizontalBarTest, AWiderWindowHidesTheBarANarrowerShowsIt) {
    m_ctrl->Init(12, "Fixedsys");
    Load("N1 (" + std::string(40, 'W') + ")\n");
    const int width = LineWidth(0);
    const int margins =
        static_cast<int>(Send(SCI_GETMARGINWIDTHN, 0) + Send(SCI_GETMARGINWIDTHN, 1));
    m_ctrl->MoveWindow(0, 0, margins + width + 40, kHeight, TRUE);
    EXPECT_FALSE(Bar().shown);
    m_ctrl->MoveWindow(0, 0, margins + width / 2, kHeight, TRUE);
    EXPECT_TRUE(Bar().shown);
    m_ctrl->MoveWindow(0, 0, margins + width + 40, kHeight, TRUE);
    EXPECT_FALSE(Bar().shown);
}
