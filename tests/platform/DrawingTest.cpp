// Drawing on a window of a module's class: text drawn and measured alike, the mapped fonts,
// opaque and clipped text, clip rectangles with saved states, partial repaints, scrolling the
// window's pixels, and the small shapes used for marks.
#include "TestWindow.h"

#include "testing/Desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vardel::test::Fill;
using vardel::test::TestWindow;
using vardel::testing::CaptureClient;
using vardel::testing::Image;
using vardel::testing::ProcessEvents;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// COLORREF keeps red in its low byte, while the images compared here read as 0xRRGGBB, so the
// outer bytes swap places. RGB(255, 0, 0) is 0x0000FF as a COLORREF and comes out as 0xFF0000.
std::uint32_t Rgb(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct Font {
    // The minus sign makes CreateFontA take the height as the character height without internal
    // leading, not as the cell height. Text metrics can therefore report a tmHeight above the
    // number given here.
    explicit Font(int height, const char* face = "Fixedsys")
        : handle(CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             face)) {}
    ~Font() { DeleteObject(handle); }
    HFONT handle;
};

// A DC of the window outside painting, for measuring, with `font` selected.
struct MeasureDC {
    // The window is kept beside the DC because ReleaseDC needs both.
    MeasureDC(HWND hWnd, HFONT font) : hWnd(hWnd), dc(GetDC(hWnd)) { SelectObject(dc, font); }
    ~MeasureDC() { ReleaseDC(hWnd, dc); }
    HWND hWnd;
    HDC dc;
};

// dx[i] is the distance from the start of the string to the end of the character that byte i
// belongs to, so back() is the width of the whole text. The maximum extent of 0 has no effect,
// because a null fit pointer switches that limit off.
std::vector<int> Extents(HDC dc, const std::string& s, SIZE* size = nullptr) {
    std::vector<int> dx(s.size());
    SIZE sz;
    EXPECT_TRUE(GetTextExtentExPointA(dc, s.data(), static_cast<int>(s.size()), 0, nullptr,
                                      dx.data(), &sz));
    if (size)
        *size = sz;
    return dx;
}

// Gives the number of leading bytes that fit in maxExtent. The starting -1 stays if the call
// stores no count, and no expected value matches it.
int Fit(HDC dc, const std::string& s, int maxExtent) {
    int fit = -1;
    GetTextExtentExPointA(dc, s.data(), static_cast<int>(s.size()), maxExtent, &fit, nullptr,
                          nullptr);
    return fit;
}

// The right and bottom limits are exclusive, like those of a RECT, and `background` is in 0xRRGGBB
// order. The search ends at the first pixel of another colour, so an anti-aliased edge counts as
// ink too.
bool AnyInk(const Image& img, int x0, int y0, int x1, int y1, std::uint32_t background) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.Rgb(x, y) != background)
                return true;
    return false;
}

} // namespace

TEST(Drawing, ExtentsGiveEveryByteOfACharacterTheExtentAtItsEnd) {
    TestWindow w;
    Font font(16);
    MeasureDC m(w.hwnd(), font.handle);
    // Expected values are built from widths measured here, so the test does not depend on the
    // pixel size of the installed fonts.
    const int a = Extents(m.dc, "a")[0];
    const int han = Extents(m.dc, "中")[0];
    ASSERT_GT(a, 0);
    EXPECT_GT(han, a) << "the CJK character came from the CJK font, not a missing-glyph box";

    SIZE size;
    const std::vector<int> dx = Extents(m.dc, "a中b", &size);
    // The five entries are one for a, three for the UTF-8 bytes of 中 and one for b. The last is 2
    // * a + han because b is as wide as a in this fixed-pitch font.
    EXPECT_EQ(dx, (std::vector<int>{a, a + han, a + han, a + han, 2 * a + han}));
    EXPECT_EQ(size.cx, 2 * a + han);

    // Whole characters only: the three bytes of 中 fit together or not at all.
    struct Case {
        int maxExtent;
        int fit;
    };
    // One pixel short of a + han leaves just the a, a count of 1. At exactly a + han the count
    // jumps to 4, since 中 adds its three bytes at once.
    for (const Case c : {Case{0, 0}, Case{a, 1}, Case{a + han - 1, 1}, Case{a + han, 4},
                         Case{2 * a + han, 5}, Case{1000, 5}})
        EXPECT_EQ(Fit(m.dc, "a中b", c.maxExtent), c.fit) << "maxExtent " << c.maxExtent;

    // A byte that starts no valid sequence is a character of its own; valid neighbours keep
    // their widths.
    const std::vector<int> bad = Extents(m.dc, "a\xFF\xC3"
                                               "b");
    // The literal is split before b because b is a hexadecimal digit and would otherwise be read
    // as part of the \xC3 escape. \xC3 opens a two-byte sequence, but b cannot continue it, so
    // \xC3 stands alone just as \xFF does.
    EXPECT_EQ(bad[0], a);
    EXPECT_GT(bad[1], bad[0]);
    EXPECT_GT(bad[2], bad[1]);
    EXPECT_EQ(bad[3] - bad[2], a);

    // The wide form counts UTF-16 units: both halves of a surrogate pair end the character.
    const wchar_t wide[] = {L'a', 0xD83D, 0xDE00, L'b'};
    int wdx[4] = {};
    ASSERT_TRUE(GetTextExtentExPointW(m.dc, wide, 4, 0, nullptr, wdx, nullptr));
    EXPECT_EQ(wdx[0], a);
    EXPECT_GT(wdx[1], a);
    // The pair 0xD83D, 0xDE00 is one character, so its width is added once and stored for both
    // units. b then adds a single a on top.
    EXPECT_EQ(wdx[1], wdx[2]);
    EXPECT_EQ(wdx[3], wdx[2] + a);
    SIZE total;
    ASSERT_TRUE(GetTextExtentPoint32A(m.dc, "a中b", 5, &total));
    EXPECT_EQ(total.cx, size.cx);
}

TEST(Drawing, FixedsysIsAFixedPitchFontAndMetricsFollowTheSelectedFont) {
    TestWindow w;
    Font small(16);
    Font large(32);
    MeasureDC m(w.hwnd(), small.handle);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit set means variable pitch";
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The font was asked for with a character height of 16, and tmHeight adds any internal leading
    // to that, so 16 is the lower bound.
    EXPECT_GE(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, Extents(m.dc, "x")[0]);
    // The narrowest and widest letters give the same total only if every cell has one width, which
    // the next check ties to the average width.
    EXPECT_EQ(Extents(m.dc, "iiii").back(), Extents(m.dc, "MMMM").back());
    EXPECT_EQ(Extents(m.dc, "MMMM").back(), 4 * tm.tmAveCharWidth);

    SelectObject(m.dc, large.handle);
    TEXTMETRICA big;
    ASSERT_TRUE(GetTextMetricsA(m.dc, &big));
    // The slack of 2 pixels here and 1 below absorbs rounding at the two sizes. A small height of
    // 16, for instance, asks for at least 30 from the large font.
    EXPECT_GE(big.tmHeight, 2 * tm.tmHeight - 2);
    EXPECT_GE(big.tmAveCharWidth, 2 * tm.tmAveCharWidth - 1);

    // A proportional face says so.
    Font sans(16, "MS Shell Dlg");
    SelectObject(m.dc, sans.handle);
    TEXTMETRICA prop;
    ASSERT_TRUE(GetTextMetricsA(m.dc, &prop));
    EXPECT_NE(prop.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_LT(Extents(m.dc, "iiii").back(), Extents(m.dc, "MMMM").back());
}

// Text drawn in one call and the same text drawn a character at a time at the measured
// extents give the same pixels: a caret placed from the extents sits between drawn glyphs.
TEST(Drawing, TextDrawnWholeMatchesTextDrawnAtItsMeasuredExtents) {
    TestWindow w(0, 420, 80);
    Font font(16);
    const std::string text = "N10 G01 X-.5 (程序) F1200.";
    w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
        Fill(dc, RECT{0, 0, 420, 80}, kWhite);
        SelectObject(dc, font.handle);
        // With an opaque background each separately drawn character would also fill its cell and
        // could wipe out part of the glyph before it, so the two rows could differ.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kBlack);
        ExtTextOutA(dc, 3, 2, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
        std::vector<int> dx(text.size());
        GetTextExtentExPointA(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, dx.data(),
                              nullptr);
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t n = 1;
            // UTF-8 continuation bytes have the form 10xxxxxx, which the mask 0xC0 picks out. For
            // 程 the loop stops at n = 3, so the character is drawn whole and not as three broken
            // bytes.
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                ++n;
            // dx[i - 1] belongs to the last byte of the previous character, so it is where this
            // one starts. The first character has no predecessor and starts at x = 3, like the
            // whole line above.
            ExtTextOutA(dc, 3 + (i ? dx[i - 1] : 0), 42, 0, nullptr, text.data() + i,
                        static_cast<UINT>(n), nullptr);
            i += n;
        }
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    const Image img = CaptureClient(w.hwnd());
    // The loop below reads up to row y + 40 = 79, so the image must have all 80 rows before it
    // starts.
    ASSERT_EQ(img.height, 80);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The two texts start at y = 2 and y = 42, so each row of the upper half must equal
            // the row 40 below it.
            ASSERT_EQ(img.Rgb(x, y), img.Rgb(x, y + 40)) << "at " << x << "," << y;
            ink += img.Rgb(x, y) != 0xFFFFFF;
        }
    // Two blank halves would match as well, so a minimum of inked pixels proves that text was
    // drawn.
    EXPECT_GT(ink, 200);
}

TEST(Drawing, OpaqueAndClippedTextStaysInItsRectangle) {
    TestWindow w(0, 200, 60);
    Font font(16);
    // Right and bottom are exclusive, so the box covers columns 10 to 59 and rows 10 to 33.
    const RECT box{10, 10, 60, 34};
    w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
        Fill(dc, RECT{0, 0, 200, 60}, kWhite);
        SelectObject(dc, font.handle);
        SetBkColor(dc, RGB(255, 0, 0));
        SetTextColor(dc, kBlack);
        // ETO_OPAQUE fills the box with the background colour and ETO_CLIPPED cuts the glyphs at
        // its edges. Twelve Ms are wider than the 50 pixels available, so without the clip they
        // would reach the columns checked from x = 60 on.
        ExtTextOutA(dc, 10, 14, ETO_OPAQUE | ETO_CLIPPED, &box, "MMMMMMMMMMMM", 12, nullptr);
        // Spaced by the caller: each character 30 pixels from the one before.
        const INT dx[] = {30, 30};
        SetBkMode(dc, TRANSPARENT);
        // The first entry of dx puts the second bar at 100 + 30 = 130. The second entry moves on
        // past the last character and has no visible effect here.
        ExtTextOutA(dc, 100, 10, 0, nullptr, "||", 2, dx);
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    const Image img = CaptureClient(w.hwnd());
    EXPECT_EQ(img.Rgb(11, 11), 0xFF0000u) << "the rectangle is filled above the text";
    // Red is passed as the background, so what counts as ink here is the text on top of the filled
    // box.
    EXPECT_TRUE(AnyInk(img, 10, 14, 60, 34, 0xFF0000));
    EXPECT_FALSE(AnyInk(img, 60, 0, 100, 60, 0xFFFFFF)) << "text escaped its clip rectangle";
    EXPECT_FALSE(AnyInk(img, 10, 34, 60, 60, 0xFFFFFF));
    // The two bars: one near x=100, the next only after x=130.
    EXPECT_TRUE(AnyInk(img, 100, 10, 115, 30, 0xFFFFFF));
    EXPECT_FALSE(AnyInk(img, 115, 10, 130, 30, 0xFFFFFF));
    EXPECT_TRUE(AnyInk(img, 130, 10, 145, 30, 0xFFFFFF));
}

TEST(Drawing, ClipRectanglesNarrowAndSavedStatesRestore) {
    TestWindow w(0, 100, 100);
    // These results live outside the handler because the paint runs later, and they are checked
    // once the capture has brought it about.
    RECT clipBox{};
    RECT afterRestore{};
    int level = 0;
    w.onPaint = [&](HDC dc, const PAINTSTRUCT& ps) {
        Fill(dc, RECT{0, 0, 100, 100}, kWhite);
        // SaveDC returns the depth of the saved state, which is 1 for the first save on this DC.
        level = SaveDC(dc);
        EXPECT_EQ(IntersectClipRect(dc, 10, 10, 50, 50), SIMPLEREGION);
        EXPECT_EQ(IntersectClipRect(dc, 30, 30, 90, 90), SIMPLEREGION); // narrows to 30..50
        GetClipBox(dc, &clipBox);
        // The fill covers the whole window on purpose, so the blue area in the image is exactly
        // what the clip lets through: columns and rows 30 to 49.
        Fill(dc, RECT{0, 0, 100, 100}, RGB(0, 0, 255));
        // The argument -1 means the most recently saved state, which here is the one from before
        // both clip rectangles.
        EXPECT_TRUE(RestoreDC(dc, -1));
        GetClipBox(dc, &afterRestore);
        // This corner lies outside 30..50, so it turns red only if the restore really brought back
        // the wider clip.
        Fill(dc, RECT{0, 0, 5, 5}, RGB(255, 0, 0));
        IntersectClipRect(dc, 60, 60, 70, 70);
        // A null region removes the clip set on the line before. If 60..70 were still in force,
        // the green fill at 95..100 would leave no mark.
        SelectClipRgn(dc, nullptr);
        Fill(dc, RECT{95, 95, 100, 100}, RGB(0, 255, 0));
        EXPECT_EQ(ps.rcPaint.right, 100);
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    const Image img = CaptureClient(w.hwnd());
    EXPECT_EQ(level, 1);
    EXPECT_EQ(clipBox.left, 30);
    EXPECT_EQ(clipBox.top, 30);
    EXPECT_EQ(clipBox.right, 50);
    EXPECT_EQ(clipBox.bottom, 50);
    EXPECT_EQ(afterRestore.right, 100);
    EXPECT_EQ(img.Rgb(30, 30), 0x0000FFu);
    EXPECT_EQ(img.Rgb(49, 49), 0x0000FFu);
    EXPECT_EQ(img.Rgb(50, 50), 0xFFFFFFu);
    EXPECT_EQ(img.Rgb(29, 40), 0xFFFFFFu);
    EXPECT_EQ(img.Rgb(2, 2), 0xFF0000u);
    EXPECT_EQ(img.Rgb(97, 97), 0x00FF00u);
}

TEST(Drawing, InvalidatingARectangleRepaintsOnlyThatRectangle) {
    TestWindow w(0, 120, 80);
    int paints = 0;
    w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
        // The handler ignores the update rectangle and fills everything, so only the clip of the
        // paint can keep the blue inside `part`. The first phase must bring exactly one paint,
        // because a second would already turn the window blue.
        Fill(dc, RECT{0, 0, 120, 80}, ++paints == 1 ? kWhite : RGB(0, 0, 255));
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    ProcessEvents();
    // Dropping the record of the full paint makes paints[0] the partial one.
    w.paints.clear();
    const RECT part{20, 10, 50, 30};
    InvalidateRect(w.hwnd(), &part, FALSE);
    const Image img = CaptureClient(w.hwnd());
    ASSERT_EQ(w.paints.size(), 1u);
    EXPECT_EQ(w.paints[0].left, 20);
    EXPECT_EQ(w.paints[0].top, 10);
    EXPECT_EQ(w.paints[0].right, 50);
    EXPECT_EQ(w.paints[0].bottom, 30);
    EXPECT_EQ(img.Rgb(20, 10), 0x0000FFu);
    EXPECT_EQ(img.Rgb(49, 29), 0x0000FFu);
    EXPECT_EQ(img.Rgb(50, 29), 0xFFFFFFu);
    EXPECT_EQ(img.Rgb(19, 10), 0xFFFFFFu);
}

// Scrolling moves the pixels and leaves only the uncovered strip to the window, both for a
// plain window and for one that paints through a buffer (a window with a caret).
TEST(Drawing, ScrollWindowExMovesPixelsAndRepaintsOnlyTheUncoveredStrip) {
    for (const bool withCaret : {false, true}) {
        SCOPED_TRACE(withCaret ? "buffered (caret)" : "plain");
        TestWindow w(0, 100, 200);
        int offset = 0; // the first document row shown
        w.onPaint = [&](HDC dc, const PAINTSTRUCT& ps) {
            // Each row gets a colour derived from its document row, so a row that moved to the
            // wrong place shows up. The highest document row is 199 + 20 = 219, which keeps the
            // red values distinct and the blue part at 0.
            for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y)
                Fill(dc, RECT{0, y, 100, y + 1}, RGB((y + offset) % 256, 40, (y + offset) / 256));
        };
        if (withCaret) {
            ASSERT_TRUE(CreateCaret(w.hwnd(), nullptr, 2, 10)); // hidden; the buffer is in use
        }
        InvalidateRect(w.hwnd(), nullptr, TRUE);
        ProcessEvents();
        w.paints.clear();

        // The offset has to change before the strip is painted, so that window row 180 is drawn as
        // document row 200 and continues the rows moved up from below.
        offset = 20;
        RECT uncovered{};
        // Moving up by 20 carries rows 20..199 to 0..179 and uncovers 180..199. SW_INVALIDATE adds
        // that strip to the update region, which leads to the single paint checked below.
        EXPECT_EQ(
            ScrollWindowEx(w.hwnd(), 0, -20, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE),
            SIMPLEREGION);
        EXPECT_EQ(uncovered.top, 180);
        EXPECT_EQ(uncovered.bottom, 200);
        const Image img = CaptureClient(w.hwnd());
        // A full repaint would give the same pixels, so the recorded rectangle is what shows that
        // the other rows were moved and not drawn again.
        ASSERT_EQ(w.paints.size(), 1u);
        EXPECT_EQ(w.paints[0].top, 180);
        EXPECT_EQ(w.paints[0].bottom, 200);
        for (int y = 0; y < 200; ++y) {
            ASSERT_EQ(img.Rgb(50, y), Rgb(RGB((y + 20) % 256, 40, (y + 20) / 256))) << "row " << y;
        }
        DestroyCaret();
    }
}

TEST(Drawing, PensAndBrushesDrawBoxedMarks) {
    TestWindow w(0, 60, 60);
    w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
        Fill(dc, RECT{0, 0, 60, 60}, kWhite);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        // The previous objects are kept so that they can be selected again at the end, since a pen
        // or brush must not be deleted while a DC still has it selected.
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, green);
        // The pen draws the outline and the brush fills the inside. The outline runs through 10
        // and 19, because the right and bottom coordinates of 20 are exclusive.
        Rectangle(dc, 10, 10, 20, 20);
        MoveToEx(dc, 0, 30, nullptr);
        // This segment covers x = 0 to 9 and leaves the current position at (10, 30). The next one
        // starts by drawing that corner and stops at (10, 39).
        LineTo(dc, 10, 30);
        LineTo(dc, 10, 40);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        const RECT frame{30, 30, 40, 40};
        // FrameRect takes its colour from the brush passed in, not from the selected pen, and
        // draws a border one pixel wide. The inside keeps the white fill, as the check at (35, 35)
        // shows.
        FrameRect(dc, &frame, blue);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(green);
        DeleteObject(blue);
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    const Image img = CaptureClient(w.hwnd());
    EXPECT_EQ(img.Rgb(10, 10), 0xFF0000u);
    EXPECT_EQ(img.Rgb(19, 19), 0xFF0000u);
    EXPECT_EQ(img.Rgb(15, 15), 0x00FF00u);
    EXPECT_EQ(img.Rgb(20, 20), 0xFFFFFFu) << "the right and bottom edges are outside";
    EXPECT_EQ(img.Rgb(0, 30), 0xFF0000u);
    EXPECT_EQ(img.Rgb(9, 30), 0xFF0000u);
    EXPECT_EQ(img.Rgb(10, 31), 0xFF0000u);
    EXPECT_EQ(img.Rgb(10, 40), 0xFFFFFFu) << "a line leaves out its end point";
    EXPECT_EQ(img.Rgb(30, 30), 0x0000FFu);
    EXPECT_EQ(img.Rgb(39, 39), 0x0000FFu);
    EXPECT_EQ(img.Rgb(35, 35), 0xFFFFFFu);
}

// Many lines in one call: every polyline in the pen, a dashed pen leaving gaps along its line.
TEST(Drawing, PolyPolylineDrawsEachLineInThePen) {
    TestWindow w(0, 120, 60);
    w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
        Fill(dc, RECT{0, 0, 120, 60}, kWhite);
        HPEN solid = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, solid);
        const POINT points[] = {{10, 10}, {100, 10}, {10, 20}, {50, 20}, {50, 40}};
        // The counts split the five points into a line of two and a bent line of three, with no
        // segment joining (100, 10) to (10, 20).
        const DWORD counts[] = {2, 3};
        EXPECT_TRUE(PolyPolyline(dc, points, counts, 2));
        const DWORD bad[] = {1};
        EXPECT_FALSE(PolyPolyline(dc, points, bad, 1)) << "a polyline of one point";
        HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
        SelectObject(dc, dashed);
        const POINT line[] = {{0, 50}, {119, 50}};
        EXPECT_TRUE(Polyline(dc, line, 2));
        SelectObject(dc, old);
        DeleteObject(solid);
        DeleteObject(dashed);
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    const Image img = CaptureClient(w.hwnd());
    for (int x = 10; x < 100; ++x)
        ASSERT_EQ(img.Rgb(x, 10), 0xFF0000u) << x;
    for (int x = 10; x < 50; ++x)
        ASSERT_EQ(img.Rgb(x, 20), 0xFF0000u) << x;
    for (int y = 20; y < 40; ++y)
        ASSERT_EQ(img.Rgb(50, y), 0xFF0000u) << y;
    // A segment closing the second polyline from (50, 40) back to (10, 20) would pass through (30,
    // 30), so white here shows that the line stays open.
    EXPECT_EQ(img.Rgb(30, 30), 0xFFFFFFu);
    int blue = 0, white = 0;
    // A pixel adds 1 to a counter only if it is pure blue or pure white, so blended colours count
    // for neither. With dashes of 4 and gaps of 2 from x = 0, the 119 columns give 80 blue and 39
    // white.
    for (int x = 0; x < 119; ++x)
        (img.Rgb(x, 50) == 0x0000FFu ? blue : white) +=
            img.Rgb(x, 50) == 0x0000FFu || img.Rgb(x, 50) == 0xFFFFFFu;
    EXPECT_GT(blue, 30) << "dashes";
    EXPECT_GT(white, 20) << "gaps between them";
}

// One-pixel lines: both ends drawn, one pixel a column of a shallow line on the ideal line
// rounded, nothing outside the clip, dashes of 4 on and 2 off from the line's first pixel, and a
// line whose ends lie far outside the window still drawn where it crosses it.
TEST(Drawing, ThinLinesFollowTheirLineWithinTheClip) {
    TestWindow w(0, 200, 120);
    // The line falls 0.225 pixels per column and passes y = 12 at x = 20 and y = 47.775 at x =
    // 179, so it crosses the clip from side to side.
    const POINT slope[] = {{-700, -150}, {900, 210}}; // 360 / 1600 down per column
    w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
        Fill(dc, RECT{0, 0, 200, 120}, kWhite);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, 20, 10, 180, 110);
        HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HPEN blue = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(dc, red);
        EXPECT_TRUE(Polyline(dc, slope, 2));
        const POINT shortLine[] = {{30, 80}, {37, 83}};
        EXPECT_TRUE(Polyline(dc, shortLine, 2));
        // The ends are 2^31 apart, one more than a signed 32-bit integer can hold, so the drawing
        // code has to cope with that difference without overflow.
        const POINT far[] = {{-(1 << 30), 100}, {1 << 30, 100}};
        EXPECT_TRUE(Polyline(dc, far, 2));
        SelectObject(dc, blue);
        const POINT dashed[] = {{40, 40}, {100, 40}};
        EXPECT_TRUE(Polyline(dc, dashed, 2));
        SelectObject(dc, old);
        DeleteObject(red);
        DeleteObject(blue);
        RestoreDC(dc, saved);
    };
    InvalidateRect(w.hwnd(), nullptr, TRUE);
    const Image img = CaptureClient(w.hwnd());
    for (int x = 0; x < 200; ++x) {
        const double ideal = slope[0].y + (x - slope[0].x) * 360.0 / 1600.0;
        int reds = 0;
        for (int y = 0; y < 120; ++y) {
            // The line at row 100 and the short line within 30..37 by 80..83 are red as well, so
            // their pixels are left out of the count for the slope.
            if (img.Rgb(x, y) != 0xFF0000u || y == 100 ||
                (y >= 80 && y <= 83 && x >= 30 && x <= 37))
                continue;
            ++reds;
            EXPECT_TRUE(x >= 20 && x < 180 && y >= 10 && y < 110) << x << ',' << y;
            EXPECT_LE(std::abs(y - ideal), 0.5) << x << ',' << y;
        }
        // The bound of 109, one less than the clip's bottom of 110, keeps out columns where
        // rounding could move the pixel past the last row.
        const bool inClip = x >= 20 && x < 180 && ideal >= 10 && ideal < 109;
        if (inClip)
            EXPECT_EQ(reds, 1) << x;
        // The line at row 100 must fill the clip from column 20 to 179 without a gap and leave the
        // columns beside it white.
        EXPECT_EQ(img.Rgb(x, 100), x >= 20 && x < 180 ? 0xFF0000u : 0xFFFFFFu) << x;
    }
    EXPECT_EQ(img.Rgb(30, 80), 0xFF0000u);
    EXPECT_EQ(img.Rgb(37, 83), 0xFF0000u);
    // The pattern repeats every 6 pixels: 40..43 are blue, 44 and 45 white, and 46 starts the next
    // dash. The end at x = 100 is 60 pixels on, the first pixel of a dash, so it is blue.
    for (int x = 40; x <= 100; ++x)
        EXPECT_EQ(img.Rgb(x, 40), (x - 40) % 6 < 4 ? 0x0000FFu : 0xFFFFFFu) << x;
}

// A repaint of part of a window: one-pixel lines across the whole window change only the part
// being painted, whether the window paints straight to the screen's image or through its buffer
// (a window with a caret).
TEST(Drawing, ThinLinesStayInThePartBeingRepainted) {
    for (const bool withCaret : {false, true}) {
        SCOPED_TRACE(withCaret ? "buffered (caret)" : "plain");
        TestWindow w(0, 120, 80);
        // The handler reads this by reference, so changing it between the two paints tells old
        // pixels from new ones.
        COLORREF colour = RGB(255, 0, 0);
        w.onPaint = [&](HDC dc, const PAINTSTRUCT&) {
            HPEN pen = CreatePen(PS_SOLID, 1, colour);
            HGDIOBJ old = SelectObject(dc, pen);
            for (int y = 0; y < 80; y += 2) {
                // Both ends lie outside the window and the handler draws all its lines in each
                // paint, so the limits of the repaint come from the clip alone.
                const POINT line[] = {{-50, y}, {200, y}};
                Polyline(dc, line, 2);
            }
            SelectObject(dc, old);
            DeleteObject(pen);
        };
        if (withCaret) {
            ASSERT_TRUE(CreateCaret(w.hwnd(), nullptr, 2, 10)); // hidden; the buffer is in use
        }
        InvalidateRect(w.hwnd(), nullptr, TRUE);
        ProcessEvents();
        colour = RGB(0, 160, 0);
        const RECT part{20, 10, 50, 30};
        InvalidateRect(w.hwnd(), &part, FALSE);
        const Image img = CaptureClient(w.hwnd());
        // Lines are drawn on even rows, so odd rows have no defined colour here and are skipped.
        for (int y = 0; y < 80; y += 2)
            for (int x = 0; x < 120; ++x) {
                const bool inside = x >= 20 && x < 50 && y >= 10 && y < 30;
                ASSERT_EQ(img.Rgb(x, y), inside ? 0x00A000u : 0xFF0000u) << x << ',' << y;
            }
        if (withCaret)
            DestroyCaret();
    }
}
