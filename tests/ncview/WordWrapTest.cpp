// Word wrap on the real component, checked against a plain model of greedy wrapping in a
// fixed-pitch font: where rows break at a given width, the rows drawn (line numbers, the caret
// line's tint, the selection), Up/Down/Home/End and clicks by rows, switching wrap with the top
// line and the caret kept, re-wrapping on resize, and a 16 MiB line that End and a paint reach
// without reading it.
#include "ncview/NcViewFixture.h"
#include "support/NcCorpus.h"
#include "support/TempDir.h"
#include "support/Pixels.h"
#include "support/WrapModel.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using vardel::test::CountIn;
using vardel::test::Dark;
using vardel::testing::Image;
using vardel::testing::Modifiers;

std::vector<int> ModelRows(const std::string& line, int capacity) {
    return vardel::test::WrapModelRows(line, capacity);
}

// NC words with a run of spaces, a comment longer than any row, and short words.
std::string WordyLine(int words) {
    std::string line;
    for (int i = 0; i < words; ++i) {
        if (i % 7 == 3)
            line += "(" + std::string(90, 'C') + ")";
        else
            line += "G0" + std::to_string(i % 4) + " X-" + std::to_string(i * 37 % 1000) + ".5";
        line += i % 5 == 1 ? "     " : " ";
    }
    return line + "M30";
}

class NcWrap : public NcView {
protected:
    void SetUp() override {
        NcView::SetUp();
        m_ctrl->Init(12, "Fixedsys");
    }
    int X(LRESULT pos) const { return static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, pos)); }
    int Y(LRESULT pos) const { return static_cast<int>(Send(SCI_POINTYFROMPOSITION, 0, pos)); }
    int LineHeight() const { return static_cast<int>(Send(SCI_TEXTHEIGHT)); }
    int Cell() const { return static_cast<int>(TextWidth(STYLE_DEFAULT, "0")); }
    LRESULT Caret() const { return Send(SCI_GETCURRENTPOS); }
    int ClientWidth() const {
        RECT rc{};
        GetClientRect(Hwnd(), &rc);
        return rc.right;
    }
    int Margins() const {
        int w = 0;
        for (int m = 0; m <= SC_MAX_MARGIN; ++m)
            w += static_cast<int>(Send(SCI_GETMARGINWIDTHN, static_cast<WPARAM>(m)));
        return w;
    }
    int TextLeft() const { return Margins() + 2; }
    // Whole cells a row holds: the client width less the margins, the gap before the text and
    // the caret's width.
    int Capacity() const { return (ClientWidth() - Margins() - 4) / Cell(); }
    // Row starts of the line as the view shows them: where the y of a position grows.
    std::vector<int> ShownRows(int line) const {
        const auto start = static_cast<int>(Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(line)));
        const auto end = static_cast<int>(Send(SCI_GETLINEENDPOSITION, static_cast<WPARAM>(line)));
        std::vector<int> starts{0};
        for (int p = start + 1; p < end; ++p)
            if (Y(p) > Y(p - 1))
                starts.push_back(p - start);
        return starts;
    }
    void Resize(int width, int height) {
        MoveWindow(Hwnd(), 0, 0, width, height, TRUE);
        vardel::testing::ProcessEvents();
    }
    void Focus() {
        SetFocus(Hwnd());
        vardel::testing::ProcessEvents();
    }
    // The point a quarter into the cell `column` of the screen row `row`.
    POINT CellPoint(int row, int column) const {
        return POINT{TextLeft() + column * Cell() + Cell() / 4,
                     row * LineHeight() + LineHeight() / 2};
    }
};

} // namespace

TEST_F(NcWrap, RowsBreakAfterSpacesAtTheTextAreasEdge) {
    struct Case {
        const char* name;
        std::string line;
        int width; // of the control
    };
    const Case cases[] = {
        {"words, a run of spaces and a long comment", WordyLine(40), kWidth},
        {"the same, narrower", WordyLine(40), 260},
        {"one word longer than three rows", "N1 " + std::string(300, 'W') + " N2", 300},
        {"spaces at the edge hang", std::string(200, ' ') + "G1 X1", 240},
        {"short enough for one row", "G01 X1 Y2", kWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resize(c.width, kHeight);
        Load(c.line + "\nN20\n");
        m_ctrl->SetWordWrap(FALSE);
        // The model assumes a fixed pitch: every byte of this line as wide as a digit.
        ASSERT_EQ(X(static_cast<LRESULT>(c.line.size())) - X(0),
                  static_cast<int>(c.line.size()) * Cell());
        m_ctrl->SetWordWrap(TRUE);
        const std::vector<int> expected = ModelRows(c.line, Capacity());
        EXPECT_EQ(ShownRows(0), expected);
        EXPECT_EQ(Send(SCI_WRAPCOUNT, 0), static_cast<LRESULT>(expected.size()));
        // Each row begins at the text's left edge, one line height below the one before.
        for (std::size_t r = 0; r < expected.size(); ++r) {
            EXPECT_EQ(X(expected[r]), TextLeft()) << "row " << r;
            EXPECT_EQ(Y(expected[r]), static_cast<int>(r) * LineHeight()) << "row " << r;
        }
        // The next line follows the last row.
        EXPECT_EQ(Y(static_cast<LRESULT>(c.line.size()) + 1),
                  static_cast<int>(expected.size()) * LineHeight());
    }
}

TEST_F(NcWrap, NeverBreaksInsideACharacter) {
    // A run of three-byte characters with no space, several rows long.
    std::string line = "N1 ";
    for (int i = 0; i < 200; ++i)
        line += "\xE4\xB8\xAD"; // U+4E2D
    Load(line + "\n");
    m_ctrl->SetWordWrap(TRUE);
    const std::vector<int> rows = ShownRows(0);
    ASSERT_GT(rows.size(), 2u);
    const int right = ClientWidth() - 2;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ((rows[r] - 3) % 3, 0) << "row " << r << " begins inside a character";
        // The row's last character ends inside the text area.
        const int end = r + 1 < rows.size() ? rows[r + 1] : static_cast<int>(line.size());
        EXPECT_LE(X(end - 3) + (X(rows[r] + 3) - X(rows[r])), right) << "row " << r;
    }
}

TEST_F(NcWrap, NumbersOnFirstRowsTintOnEveryRowOfTheCaretLineSelectionAcrossRows) {
    const std::string line = WordyLine(12);
    Load(line + "\nN20 G00\n");
    m_ctrl->SetWordWrap(TRUE);
    const std::vector<int> rows = ModelRows(line, Capacity());
    ASSERT_GE(rows.size(), 3u);
    const int lh = LineHeight();
    const int n = static_cast<int>(rows.size());
    const int margin0 = static_cast<int>(Send(SCI_GETMARGINWIDTHN, 0));
    const int right = ClientWidth() - 3;
    const std::uint32_t tint = 0xFFFF9B;

    Send(SCI_GOTOPOS, 0);
    Image img = Capture();
    for (int r = 0; r < n; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(img.Rgb(right, r * lh + lh / 2), tint);
        const RECT number{0, r * lh, margin0, (r + 1) * lh};
        if (r == 0)
            EXPECT_GT(CountIn(img, number, Dark), 0);
        else
            EXPECT_EQ(CountIn(img, number, Dark), 0) << "a number beside a continued row";
    }
    // The second line: its number on its row, no tint.
    EXPECT_GT(CountIn(img, RECT{0, n * lh, margin0, (n + 1) * lh}, Dark), 0);
    EXPECT_EQ(img.Rgb(right, n * lh + lh / 2), 0xFFFFFFu);

    // A selection from the middle of row 0 to the middle of row 1 colours both rows' parts.
    const int mid0 = rows[1] / 2;
    const int mid1 = rows[1] + (rows[2] - rows[1]) / 2;
    Send(SCI_SETSEL, static_cast<WPARAM>(mid0), mid1);
    img = Capture();
    const std::uint32_t selBack = 0x0A246A;
    EXPECT_EQ(img.Rgb(X(mid0) + 1, 0), selBack);
    EXPECT_EQ(img.Rgb(X(mid0) - 2, 0), tint); // before the selection, on the caret's line
    EXPECT_EQ(img.Rgb(TextLeft() + 1, lh), selBack);
    EXPECT_EQ(img.Rgb(X(mid1) + 2, lh), tint); // the caret's line after the selection
    EXPECT_EQ(img.Rgb(TextLeft() + 1, 2 * lh), tint);

    // Line ends shown: the line's mark (a box, its top edge a pixel below the row's top) after
    // its last row only.
    m_ctrl->ShowLineEnds(TRUE);
    Send(SCI_GOTOPOS, static_cast<WPARAM>(Send(SCI_GETLENGTH)));
    img = Capture();
    for (int r = 0; r + 1 < n; ++r) {
        const int after = X(rows[static_cast<std::size_t>(r) + 1] - 1) + Cell() + 2;
        if (after < right) {
            EXPECT_NE(img.Rgb(after, r * lh + 1), 0x000000u) << "a line end's mark on row " << r;
        }
    }
    EXPECT_EQ(img.Rgb(X(static_cast<LRESULT>(line.size())) + 2, (n - 1) * lh + 1), 0x000000u);
}

TEST_F(NcWrap, UpDownHomeEndAndClicksGoByRows) {
    const std::string line = WordyLine(12);
    Load(line + "\nN20 G00 X1\n");
    m_ctrl->SetWordWrap(TRUE);
    Focus();
    const std::vector<int> rows = ModelRows(line, Capacity());
    ASSERT_GE(rows.size(), 3u);
    const LRESULT next = static_cast<LRESULT>(line.size()) + 1;

    // Down and Up keep the column through the rows of the line and into the next line.
    Send(SCI_GOTOPOS, 2);
    vardel::testing::Key(VK_DOWN);
    EXPECT_EQ(Caret(), rows[1] + 2);
    vardel::testing::Key(VK_DOWN);
    EXPECT_EQ(Caret(), rows[2] + 2);
    for (std::size_t r = 3; r < rows.size(); ++r)
        vardel::testing::Key(VK_DOWN);
    vardel::testing::Key(VK_DOWN);
    EXPECT_EQ(Caret(), next + 2);
    vardel::testing::Key(VK_UP);
    EXPECT_EQ(Caret(), rows.back() + 2);
    // Shift+Up selects up to the same column a row higher.
    Send(SCI_GOTOPOS, static_cast<WPARAM>(rows[2] + 1));
    vardel::testing::Key(VK_UP, Modifiers::Shift);
    EXPECT_EQ(Send(SCI_GETANCHOR), rows[2] + 1);
    EXPECT_EQ(Caret(), rows[1] + 1);

    // Home: the row's start, then the line's; End: the row's end (before its last character,
    // still on the row), then the line's.
    Send(SCI_GOTOPOS, static_cast<WPARAM>(rows[1] + 3));
    vardel::testing::Key(VK_HOME);
    EXPECT_EQ(Caret(), rows[1]);
    vardel::testing::Key(VK_HOME);
    EXPECT_EQ(Caret(), 0);
    Send(SCI_GOTOPOS, static_cast<WPARAM>(rows[1] + 3));
    vardel::testing::Key(VK_END);
    EXPECT_EQ(Y(Caret()), LineHeight());
    EXPECT_LE(X(Caret()), ClientWidth());
    EXPECT_GT(Caret(), rows[1] + 3);
    EXPECT_LT(Caret(), rows[2]);
    vardel::testing::Key(VK_END);
    EXPECT_EQ(Caret(), static_cast<LRESULT>(line.size()));

    // A click on the second row, and one past the end of the first row's text.
    vardel::testing::Click(Hwnd(), CellPoint(1, 5));
    EXPECT_EQ(Caret(), rows[1] + 5);
    vardel::testing::Click(Hwnd(), POINT{ClientWidth() - 3, LineHeight() / 2});
    EXPECT_EQ(Y(Caret()), 0) << "a click on the first row put the caret on another";
    EXPECT_LT(Caret(), rows[1]);
    vardel::testing::Click(Hwnd(), CellPoint(static_cast<int>(rows.size()), 4));
    EXPECT_EQ(Caret(), next + 4);
    // A click in the margin beside a continued row selects the whole line.
    vardel::testing::Click(Hwnd(), POINT{2, LineHeight() + LineHeight() / 2});
    EXPECT_EQ(Send(SCI_GETANCHOR), 0);
    EXPECT_EQ(Caret(), next);
}

TEST_F(NcWrap, SwitchingKeepsTheTopLineAndTheCaretInView) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += i % 3 == 0 ? WordyLine(6) + "\n" : "N" + std::to_string(i) + " G01 X1\n";
    Load(text);
    const int onScreen = static_cast<int>(Send(SCI_LINESONSCREEN));
    Send(SCI_SETFIRSTVISIBLELINE, 100);
    const LRESULT caret = Send(SCI_POSITIONFROMLINE, 102) + 5;
    Send(SCI_GOTOPOS, static_cast<WPARAM>(caret));
    ASSERT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 100);

    for (const BOOL wrap : {TRUE, FALSE, TRUE}) {
        SCOPED_TRACE(wrap ? "wrap on" : "wrap off");
        m_ctrl->SetWordWrap(wrap);
        EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 100);
        EXPECT_EQ(Caret(), caret);
        EXPECT_EQ(Y(0 + Send(SCI_POSITIONFROMLINE, 100)), 0);
    }

    // A caret near the bottom that the wrapped rows above would push out: the view follows it
    // as little as it must.
    m_ctrl->SetWordWrap(FALSE);
    const LRESULT low = Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(100 + onScreen - 1));
    Send(SCI_GOTOPOS, static_cast<WPARAM>(low));
    ASSERT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 100);
    m_ctrl->SetWordWrap(TRUE);
    EXPECT_EQ(Caret(), low);
    EXPECT_GE(Y(low), 0);
    EXPECT_LE(Y(low), (static_cast<int>(Send(SCI_LINESONSCREEN)) - 1) * LineHeight());
    EXPECT_GT(Send(SCI_GETFIRSTVISIBLELINE), 100);
    // Off again: nothing moves the caret out of view.
    m_ctrl->SetWordWrap(FALSE);
    EXPECT_GE(Y(low), 0);
    EXPECT_LT(Y(low), static_cast<int>(Send(SCI_LINESONSCREEN)) * LineHeight());
}

TEST_F(NcWrap, ResizingWrapsAgainAndThereIsNoHorizontalScrolling) {
    const std::string line = WordyLine(30);
    Load(line + "\n");
    Focus();
    vardel::testing::Key(VK_END);
    EXPECT_NE(GetWindowLongPtrA(Hwnd(), GWL_STYLE) & WS_HSCROLL, 0) << "a long line scrolls";
    EXPECT_LT(X(0), TextLeft()) << "scrolled sideways";

    m_ctrl->SetWordWrap(TRUE);
    EXPECT_EQ(GetWindowLongPtrA(Hwnd(), GWL_STYLE) & WS_HSCROLL, 0);
    EXPECT_EQ(X(0), TextLeft());
    EXPECT_LE(X(Caret()), ClientWidth());
    const LRESULT wide = Send(SCI_WRAPCOUNT, 0);
    EXPECT_EQ(wide, static_cast<LRESULT>(ModelRows(line, Capacity()).size()));
    // Keys that scroll sideways without wrap do nothing to x.
    vardel::testing::Key(VK_HOME, Modifiers::Control);
    SendMessageA(Hwnd(), WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(X(0), TextLeft());

    Resize(kWidth / 2, kHeight);
    const LRESULT narrow = Send(SCI_WRAPCOUNT, 0);
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(narrow, static_cast<LRESULT>(ModelRows(line, Capacity()).size()));
    EXPECT_EQ(ShownRows(0), ModelRows(line, Capacity()));
}

TEST_F(NcWrap, ScrollingToTheEndShowsTheLastRowAtTheBottom) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += i % 2 ? WordyLine(8) + "\n" : "N" + std::to_string(i) + "\n";
    text += WordyLine(10); // the last line wraps too
    Load(text);
    m_ctrl->SetWordWrap(TRUE);
    const int onScreen = static_cast<int>(Send(SCI_LINESONSCREEN));
    const int lh = LineHeight();
    const LRESULT end = Send(SCI_GETLENGTH);

    SendMessageA(Hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Y(end), (onScreen - 1) * lh);
    SendMessageA(Hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Y(end), (onScreen - 1) * lh) << "scrolled past the last row";
    SendMessageA(Hwnd(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Y(end), onScreen * lh);
    SendMessageA(Hwnd(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 0);
    EXPECT_EQ(Y(0), 0);

    // Ctrl+End: the caret at the end, on the bottom row.
    Focus();
    vardel::testing::Key(VK_END, Modifiers::Control);
    EXPECT_EQ(Caret(), end);
    EXPECT_EQ(Y(end), (onScreen - 1) * lh);
    // Page Up goes a screen of rows up, the caret with it.
    vardel::testing::Key(VK_PRIOR);
    EXPECT_EQ(Y(end), (2 * onScreen - 2) * lh);
    EXPECT_EQ(Y(Caret()), (onScreen - 1) * lh);

    // The bar's range follows the estimate of the rows: more than the lines.
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ASSERT_TRUE(GetScrollInfo(Hwnd(), SB_VERT, &si));
    EXPECT_GT(si.nMax, static_cast<int>(Send(SCI_GETLINECOUNT)));
}

TEST_F(NcWrap, ALineOf16MiBIsWrappedWithoutReadingIt) {
    const std::string block = "G01 X-12.345 Y67.89 Z-.5 F1200. (PASS) #[#1+2] ";
    std::string line;
    while (line.size() + block.size() <= (16u << 20))
        line += block;
    Load(line);
    Focus();
    const auto before = static_cast<long long>(Send(SCI_GETVIEWBYTESREAD));
    m_ctrl->SetWordWrap(TRUE);
    UpdateWindow(Hwnd());
    const auto length = static_cast<long long>(line.size());
    // Rows of a long line are cells: as many rows as the cells a row holds (less the three a
    // character may need) divide into the line.
    const long long perRow = Capacity() - 3;
    EXPECT_EQ(Send(SCI_WRAPCOUNT, 0), static_cast<LRESULT>((length + perRow - 1) / perRow));

    vardel::testing::Key(VK_END); // the row's end
    vardel::testing::Key(VK_END); // the line's
    UpdateWindow(Hwnd());
    const auto read = static_cast<long long>(Send(SCI_GETVIEWBYTESREAD)) - before;
    EXPECT_EQ(Caret(), length);
    EXPECT_EQ(Y(length), (static_cast<int>(Send(SCI_LINESONSCREEN)) - 1) * LineHeight());
    EXPECT_LT(read, 64 << 10) << "wrap on, End and the paints read " << read << " bytes";

    // Row by row upwards, and a click on a row far into the line.
    const LRESULT end = Caret();
    vardel::testing::Key(VK_UP);
    EXPECT_EQ(Caret(), end - perRow);
    vardel::testing::Click(Hwnd(), CellPoint(0, 2));
    const LRESULT clicked = Caret();
    EXPECT_EQ(Y(clicked), 0);
    EXPECT_EQ(X(clicked), TextLeft() + 2 * Cell());
    EXPECT_GT(static_cast<long long>(clicked), length - 200 * perRow);
    const auto total = static_cast<long long>(Send(SCI_GETVIEWBYTESREAD)) - before;
    EXPECT_LT(total, 256 << 10) << "the keys and the click read " << total << " bytes";
}

TEST_F(NcWrap, DraggingTheThumbMapsItsPlaceToALine) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += i % 2 ? WordyLine(5) + "\n" : "N" + std::to_string(i) + "\n";
    Load(text);
    m_ctrl->SetWordWrap(TRUE);
    vardel::testing::ProcessEvents(); // the bar shows, the text area narrows
    const int lines = static_cast<int>(Send(SCI_GETLINECOUNT));
    RECT rc{};
    GetClientRect(Hwnd(), &rc);
    const int barX = rc.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int thumbY = GetSystemMetrics(SM_CXVSCROLL) + 2;

    // The thumb to the middle of its track: a line near the middle at the top.
    vardel::testing::Drag(Hwnd(), POINT{barX, thumbY}, POINT{barX, thumbY + rc.bottom / 2});
    const auto top = static_cast<int>(Send(SCI_GETFIRSTVISIBLELINE));
    EXPECT_GT(top, lines / 4);
    EXPECT_LT(top, lines * 3 / 4);
    const LRESULT topStart = Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(top));
    EXPECT_LE(Y(topStart), 0);
    EXPECT_GT(Y(topStart), -LineHeight() * 8) << "the top row is a row of the top line";

    // From the top to the end of the track: the last row at the bottom.
    SendMessageA(Hwnd(), WM_VSCROLL, SB_TOP, 0);
    vardel::testing::Drag(Hwnd(), POINT{barX, thumbY}, POINT{barX, rc.bottom + 200});
    const LRESULT end = Send(SCI_GETLENGTH);
    EXPECT_EQ(Y(end), (static_cast<int>(Send(SCI_LINESONSCREEN)) - 1) * LineHeight());
}

TEST_F(NcWrap, EveryProgramOfTheCorpusWrapsAndReachesItsEnd) {
    namespace fs = std::filesystem;
    const fs::path corpus = VARDEL_NC_CORPUS;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no NC corpus at " << corpus;
    Resize(260, kHeight); // narrow: most lines wrap
    m_ctrl->SetWordWrap(TRUE);
    const int lh = LineHeight();
    int programs = 0;
    const vardel::test::TempDir dir;
    for (const fs::path& program : vardel::test::NcCorpusPrograms(corpus)) {
        SCOPED_TRACE(program.string());
        ++programs;
        ASSERT_TRUE(m_ctrl->LoadFile(vardel::test::PrivateCopy(program, dir.path()).c_str()));
        Capture();
        const LRESULT end = Send(SCI_GETLENGTH);
        const int onScreen = static_cast<int>(Send(SCI_LINESONSCREEN));
        // Ctrl+End and a paint: the end on the screen, at the bottom when the rows fill it.
        Send(SCI_GOTOPOS, static_cast<WPARAM>(end));
        Capture();
        EXPECT_GE(Y(end), 0);
        EXPECT_LE(Y(end), (onScreen - 1) * lh);
        SendMessageA(Hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
        if (Y(0) < 0) {
            EXPECT_EQ(Y(end), (onScreen - 1) * lh) << "the last row is not at the bottom";
        }
    }
    EXPECT_GT(programs, 0);
}
