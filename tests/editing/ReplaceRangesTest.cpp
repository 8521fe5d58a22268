// SCI_REPLACERANGES at the real component: many ranges replaced as one change report and one
// undo step, across the buffer's gap; anything out of order, overlapping or outside the
// document refused whole, as while read-only.
#include "editing/RealComponentFixture.h"

#include <string>
#include <vector>

namespace {

class ReplaceRanges : public RealComponent {
protected:
    LRESULT Replace(const std::vector<Sci_RangeEdit>& edits, const std::string& inserted) {
        Sci_ReplaceRanges args;
        args.edits = edits.data();
        args.count = static_cast<Sci_Position>(edits.size());
        args.inserted = inserted.data();
        args.insertedLength = static_cast<Sci_Position>(inserted.size());
        return Send(SCI_REPLACERANGES, 0, reinterpret_cast<LPARAM>(&args));
    }
};

TEST_F(ReplaceRanges, OneChangeAndOneUndoStepAcrossTheGap) {
    const std::string original = "N5 G0\r\nN7 M97 P20\r\nN20 X1\r\n";
    Load(original);
    // The gap in the middle of the second edit's range: a byte typed there and undone.
    Send(SCI_GOTOPOS, 16);
    SendText(SCI_ADDTEXT, 1, "~");
    Send(SCI_UNDO);
    Send(SCI_SETSEL, 23, 23); // on "X1": keeps its place among the edits
    m_seen.clear();
    EXPECT_EQ(Replace({{1, 1, 2}, {8, 1, 2}, {15, 2, 2}, {20, 2, 2}, {25, 0, 1}}, "102040300"), 5);
    EXPECT_EQ(Text(), "N10 G0\r\nN20 M97 P40\r\nN30 X10\r\n");
    EXPECT_EQ(Seen(SCN_MODIFIED).size(), 1u);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 25);
    EXPECT_NE(Send(SCI_UNDO), 0);
    EXPECT_EQ(Text(), original);
    EXPECT_EQ(Send(SCI_CANUNDO), 0);
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
    EXPECT_NE(Send(SCI_REDO), 0);
    EXPECT_EQ(Text(), "N10 G0\r\nN20 M97 P40\r\nN30 X10\r\n");
}

TEST_F(ReplaceRanges, RefusedWholeWhenNotInOrderOutsideOrReadOnly) {
    Load("G1 G1 G1");
    const struct {
        std::vector<Sci_RangeEdit> edits;
        std::string inserted;
    } bad[] = {
        {{{3, 1, 1}, {0, 1, 1}}, "XY"}, // out of order
        {{{0, 3, 1}, {2, 1, 1}}, "XY"}, // overlapping
        {{{6, 3, 1}}, "X"},             // past the end
        {{{-1, 1, 1}}, "X"},            // before the start
        {{{0, 1, 2}}, "X"},             // more inserted than given
        {{{0, 1, 1}}, "XY"},            // inserted bytes left over
        {{}, ""},                       // nothing
    };
    for (const auto& b : bad)
        EXPECT_EQ(Replace(b.edits, b.inserted), -1) << b.inserted;
    Send(SCI_SETREADONLY, 1);
    EXPECT_EQ(Replace({{0, 1, 1}}, "X"), -1);
    EXPECT_EQ(Text(), "G1 G1 G1");
    EXPECT_EQ(Send(SCI_CANUNDO), 0);
}

} // namespace
