// The host's backgrounds over the text (SCI_SETLINEBACKS, SCI_SETRANGEBACKS), read back from
// the window's pixels: drawn where they were put, refused when out of order, carried along by
// edits; and the whole text in one run (SCI_GETTEXTPOINTER) with the gap anywhere.
#include "ncview/NcViewFixture.h"
#include "support/Pixels.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using vardel::test::CountIn;
using vardel::testing::Image;

constexpr COLORREF kGreen = 0x00FF00;  // 0x00BBGGRR
constexpr COLORREF kOrange = 0x00C0FF; // no style draws in it

class NcHighlights : public NcView {
protected:
    void SetUp() override {
        NcView::SetUp();
        m_ctrl->Init(12, "Fixedsys");
        Send(SCI_SETCARETLINEVISIBLE, 0);
    }
    int X(int pos) { return static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, pos)); }
    int LineHeight() { return static_cast<int>(Send(SCI_TEXTHEIGHT)); }
    LRESULT SetLines(const std::vector<Sci_LineBack>& bands) {
        return Send(SCI_SETLINEBACKS, bands.size(), reinterpret_cast<LPARAM>(bands.data()));
    }
    LRESULT SetRanges(const std::vector<Sci_RangeBack>& ranges) {
        return Send(SCI_SETRANGEBACKS, ranges.size(), reinterpret_cast<LPARAM>(ranges.data()));
    }
    // Which lines end in the band colour at the window's right edge, of the first `lines`.
    std::vector<bool> GreenLines(const Image& img, int lines) {
        std::vector<bool> out;
        for (int l = 0; l < lines; ++l)
            out.push_back(img.Rgb(kWidth - 10, l * LineHeight() + LineHeight() / 2) == 0x00FF00u);
        return out;
    }
    // The orange pixels between two positions of a line.
    int OrangeBetween(const Image& img, int line, int from, int to) {
        const int lh = LineHeight();
        return CountIn(img, RECT{X(from), line * lh, X(to), (line + 1) * lh},
                       [](std::uint32_t rgb) { return rgb == 0xFFC000u; });
    }
};

} // namespace

TEST_F(NcHighlights, LinesAndRangesAreDrawnAndCarriedAlongByEdits) {
    Load("G1 X1\nG1 X2\nG1 X3\nG1 X4\n");
    EXPECT_EQ(SetLines({{1, 2, static_cast<int>(kGreen)}}), 1);
    EXPECT_EQ(SetRanges({{3, 5, static_cast<int>(kOrange)}}), 1); // "X1" on line 0
    Image img = Capture();
    EXPECT_EQ(GreenLines(img, 4), (std::vector<bool>{false, true, true, false}));
    EXPECT_GT(OrangeBetween(img, 0, 3, 5), 0);
    EXPECT_EQ(OrangeBetween(img, 0, 0, 3), 0);

    // A line inserted above both moves them down a line.
    Send(SCI_GOTOPOS, 0);
    Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("G0\n"));
    img = Capture();
    EXPECT_EQ(GreenLines(img, 5), (std::vector<bool>{false, false, true, true, false}));
    EXPECT_GT(OrangeBetween(img, 1, 6, 8), 0); // "X1", now bytes 6..8

    // Deleting the marked bytes takes their range away; joining a band's lines shrinks it.
    Send(SCI_SETSEL, 3, 8); // "G1 X1"
    Send(SCI_CLEAR);
    Send(SCI_SETSEL, 9, 10); // the line end between the banded lines
    Send(SCI_CLEAR);
    img = Capture();
    EXPECT_EQ(GreenLines(img, 4), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(OrangeBetween(img, 1, 0, 3), 0);
    EXPECT_EQ(CountIn(img, RECT{0, 0, kWidth, kHeight},
                      [](std::uint32_t rgb) { return rgb == 0xFFC000u; }),
              0);

    // An empty list clears.
    EXPECT_EQ(SetLines({}), 0);
    EXPECT_EQ(GreenLines(Capture(), 4), (std::vector<bool>(4, false)));
}

TEST_F(NcHighlights, ListsOutOfOrderAreRefusedAndTheOldOnesKept) {
    Load("G1 X1\nG1 X2\nG1 X3\n");
    ASSERT_EQ(SetLines({{0, 1, static_cast<int>(kGreen)}}), 1);
    const std::vector<std::vector<Sci_LineBack>> badLines{
        {{2, 1, 0}, {0, 1, 0}}, {{0, 2, 0}, {1, 1, 0}}, {{1, 0, 0}}, {{-1, 1, 0}}};
    for (const auto& bands : badLines)
        EXPECT_EQ(SetLines(bands), -1);
    const std::vector<std::vector<Sci_RangeBack>> badRanges{
        {{4, 6, 0}, {0, 2, 0}}, {{0, 4, 0}, {3, 6, 0}}, {{3, 3, 0}}};
    for (const auto& ranges : badRanges)
        EXPECT_EQ(SetRanges(ranges), -1);
    EXPECT_EQ(Send(SCI_SETLINEBACKS, 1, 0), -1); // entries promised, none given
    EXPECT_EQ(GreenLines(Capture(), 3), (std::vector<bool>{true, false, false}));
}

TEST_F(NcHighlights, TextPointerHoldsTheWholeTextWhereverTheGapWas) {
    Load("G1 X1\nG1 X2\nG1 X3\n");
    Send(SCI_GOTOPOS, 8);
    Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("Y7 ")); // the gap now sits mid-text
    const std::string expected = "G1 X1\nG1Y7  X2\nG1 X3\n";
    ASSERT_EQ(Send(SCI_GETLENGTH), static_cast<LRESULT>(expected.size()));
    const auto* text = reinterpret_cast<const char*>(Send(SCI_GETTEXTPOINTER));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, expected.size()), expected);
}
