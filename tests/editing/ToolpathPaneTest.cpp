// The toolpath pane's plot in the program with the real component: opened and closed by its
// command, the path drawn where fitting puts it (feed moves solid, rapid moves dashed), a click
// on a move selecting its line, the caret's block highlighted, edits re-running the path, the
// lathe view, the machine zero, the holes of cycles, the compensated path and the status strip.
#include "ToolpathPaneProgram.h"
#include "support/TempDir.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vardel::test;
using vardel::testing::Image;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

TEST(ToolpathPane, CtrlTOpensThePaneBesideTheEditorAndClosesIt) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        p.Drop(prog);
        const RECT full = p.ClientRect(p.Main());
        EXPECT_EQ(p.Pane(), nullptr) << "the program starts without the pane";
        auto item = [&] {
            for (const auto& i : d.MenuItems(p.Main(), "查看(&V)"))
                if (i.text == "刀路图(&T)")
                    return i;
            ADD_FAILURE() << "no toolpath item";
            return vardel::testing::MenuItemSeen{};
        };
        EXPECT_EQ(item().shortcut, "Ctrl+T");
        EXPECT_FALSE(item().checked);

        p.Key('T', Modifiers::Control);
        const HWND pane = p.Pane();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindowVisible(pane) != 0; }));
        RECT rcEdit{}, rcPane{};
        d.OnGui([&] {
            GetWindowRect(p.Editor(), &rcEdit);
            GetWindowRect(pane, &rcPane);
        });
        EXPECT_LT(rcEdit.right, rcPane.left) << "a splitter between them";
        EXPECT_LE(rcPane.left - rcEdit.right, 8);
        EXPECT_EQ(rcEdit.top, rcPane.top);
        EXPECT_LT(rcEdit.right - rcEdit.left, full.right - full.left);
        EXPECT_TRUE(item().checked);

        p.Key('T', Modifiers::Control);
        EXPECT_FALSE(d.Query<bool>([&] { return IsWindowVisible(pane) != 0; }));
        const RECT rcAlone = p.ClientRect(p.Editor());
        RECT rcWindow{};
        d.OnGui([&] { GetWindowRect(p.Editor(), &rcWindow); });
        EXPECT_EQ(rcWindow.right - rcWindow.left, full.right - full.left)
            << "closed, the editor fills the client area again";
        EXPECT_GT(rcAlone.right, 0);
        EXPECT_FALSE(item().checked);
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheSquareIsDrawnWhereFittingPutsItAndAClickSelectsItsLine) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const RECT rc = p.ClientRect(pane);
        const int plotHeight = rc.bottom - CToolpathPane::kStatusHeight;
        const Image img = d.Capture(pane);
        ASSERT_EQ(img.width, rc.right);
        const Fitted f(rc.right, plotHeight, 10, 10);
        // Each side's middle is inked in the tool's colour, the square's inside is not.
        const POINT mids[] = {
            {f.X(5), f.Y(0)}, {f.X(10), f.Y(5)}, {f.X(5), f.Y(10)}, {f.X(0), f.Y(5)}};
        for (const POINT m : mids) {
            const std::uint32_t ink = InkNear(img, m.x, m.y);
            EXPECT_NE(ink, kWhite) << m.x << "," << m.y;
            EXPECT_TRUE(Bluish(ink)) << std::hex << ink;
        }
        EXPECT_EQ(img.Rgb(f.X(5), f.Y(5)), kWhite);
        EXPECT_EQ(img.Rgb(f.X(2.5f), f.Y(7.5f)), kWhite);
        // Nothing of the path outside the square's box (away from the decorations' corners).
        for (int y = f.Y(10) - 6; y > f.Y(10) - 30; --y)
            ASSERT_EQ(img.Rgb(f.X(5), y), kWhite) << y;

        // A click on the right side (line 5, "G1 Y10") selects that line.
        d.Click(pane, f.X(10), f.Y(6));
        d.Settle();
        EXPECT_EQ(p.SelectionStartLine(), 5);
        EXPECT_EQ(p.Send(SCI_GETSELECTIONEND), p.Send(SCI_POSITIONFROMLINE, 6));
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetHighlightLine(); }), 5);

        // The caret's block is highlighted; the path before it drawn stronger than after it.
        const Image lit = d.Capture(pane);
        EXPECT_EQ(InkNear(lit, f.X(10), f.Y(5)), 0xFF8C00u) << "highlight";
        const std::uint32_t before = InkNear(lit, f.X(5), f.Y(0)); // line 4
        const std::uint32_t after = InkNear(lit, f.X(5), f.Y(10)); // line 6
        EXPECT_LT((before >> 16) & 0xFF, (after >> 16) & 0xFF)
            << std::hex << before << " " << after;

        // The caret moved in the editor moves the highlight.
        d.OnGui([&] { SendMessageA(p.Editor(), SCI_GOTOLINE, 6, 0); });
        d.Settle();
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetHighlightLine(); }), 6);
        const Image moved = d.Capture(pane);
        EXPECT_EQ(InkNear(moved, f.X(5), f.Y(10)), 0xFF8C00u);
        EXPECT_NE(InkNear(moved, f.X(10), f.Y(5)), 0xFF8C00u);
        d.CloseAll();
    });
}

TEST(ToolpathPane, RapidMovesAreDashedAndEditsRunAgain) {
    TempDir dir;
    const std::string prog =
        dir.Put("rapid.nc", "G90 G21\nG0 X0 Y0 Z0\nG0 X40\nG1 Y10 F100\nG1 X0\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const RECT rc = p.ClientRect(pane);
        const Image img = d.Capture(pane);
        const Fitted f(rc.right, rc.bottom - CToolpathPane::kStatusHeight, 40, 10);
        // Along the rapid at Y0, away from the zero mark: dashes and gaps.
        int ink = 0, gap = 0;
        for (int x = f.X(4); x < f.X(38); ++x) {
            const int y = f.Y(0);
            const bool inked = img.Rgb(x, y - 1) != kWhite || img.Rgb(x, y) != kWhite ||
                               img.Rgb(x, y + 1) != kWhite;
            (inked ? ink : gap) += 1;
        }
        EXPECT_GT(ink, 10);
        EXPECT_GT(gap, 10);
        // The feed move at X40 is solid.
        for (int y = f.Y(9); y < f.Y(1); ++y)
            ASSERT_NE(InkNear(img, f.X(40), y), kWhite) << y;

        // An edit at the end adds a move, which shows once the run has caught up.
        const std::size_t moves =
            d.Query<std::size_t>([&] { return p.PaneObject().GetPath().Size(); });
        d.OnGui([&] {
            const LRESULT end = SendMessageA(p.Editor(), SCI_POSITIONFROMLINE, 5, 0);
            SendMessageA(p.Editor(), SCI_SETSEL, end, end);
            SendMessageA(p.Editor(), SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("G1 Y20\n"));
        });
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetPath().Size(); }), moves + 1);
        d.CloseAll();
    });
}

TEST(ToolpathPane, ALatheProgramOpensInTheLatheViewWithItsRoughingPasses) {
    // docs/lathe_demo.nc: a shaft roughed by G71 in seven levels of X, finished by G70, threaded.
    const std::string prog = VARDEL_SOURCE_DIR "/docs/lathe_demo.nc";
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        auto kind = [&] { return d.Query<int>([&] { return int(p.PaneObject().GetViewKind()); }); };
        EXPECT_EQ(kind(), int(PathViewKind::Lathe));
        EXPECT_EQ(d.Query<std::string>([&] {
                       return p.PaneObject().GetStatusText();
                   }).rfind("车床 ZX", 0),
                  0u);
        // Z to the right, X up: the contour's end (Z-70, X50) is left of and above its start.
        const POINT start = p.At({10, 0, -20}), end = p.At({25, 0, -70});
        EXPECT_LT(end.x, start.x);
        EXPECT_LT(end.y, start.y);

        // The roughing cuts run along Z at their levels: rows of long runs of pixels, one for
        // each level and more for the contour; seen from the top the whole path is one line.
        const RECT rc = p.ClientRect(pane);
        const int plotHeight = rc.bottom - CToolpathPane::kStatusHeight;
        auto longRows = [&] {
            const Image img = d.Capture(pane);
            int rows = 0;
            for (int y = 0; y < plotHeight; ++y) {
                int run = 0, longest = 0;
                for (int x = 0; x < rc.right; ++x) {
                    run = img.Rgb(x, y) != kWhite ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                rows += longest >= 30;
            }
            return rows;
        };
        EXPECT_GE(longRows(), 7) << "lathe view";
        p.ClickAt(pane, POINT{4, 4}); // the pane takes the keys: a click where nothing is drawn
        p.Key('1');
        EXPECT_EQ(kind(), int(PathViewKind::Top));
        EXPECT_LE(longRows(), 2) << "top view";
        // The user's choice holds when the program runs again after an edit; 5 comes back.
        d.OnGui([&] { SendMessageA(p.Editor(), SCI_SETSEL, 0, 0); });
        d.OnGui(
            [&] { SendMessageA(p.Editor(), SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("\n")); });
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(kind(), int(PathViewKind::Top));
        p.Key('5');
        EXPECT_EQ(kind(), int(PathViewKind::Lathe));
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheStatusStripShowsTheFullestFormOfItsTextThatFitsThePanesWidth) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        auto shown = [&] {
            return d.Query<std::string>([&] { return p.PaneObject().GetShownStatusText(); });
        };
        const std::string full =
            d.Query<std::string>([&] { return p.PaneObject().GetStatusText(); });
        // Nothing is drawn into the strip's right margin: the text ends before it.
        auto fits = [&] {
            const RECT rc = p.ClientRect(pane);
            const Image img = d.Capture(pane);
            for (int y = rc.bottom - CToolpathPane::kStatusHeight; y < rc.bottom; ++y)
                for (int x = rc.right - CToolpathPane::kStatusPadX + 1; x < rc.right; ++x)
                    if (img.Rgb(x, y) != 0xECECEC)
                        return false;
            return true;
        };
        const struct {
            const char* name;
            int drag; // the splitter's move, pixels
            int full; // whether the full text shows: 1, 0, or -1 whichever
        } widths[] = {{"default", 0, -1}, {"wide", -300, 1}, {"narrow", 400, 0}};
        for (const auto& w : widths) {
            SCOPED_TRACE(w.name);
            if (w.drag) {
                const RECT edit = p.RectInMain(p.Editor()), pn = p.RectInMain(pane);
                const int at = (edit.right + pn.left) / 2, y = (edit.top + edit.bottom) / 2;
                d.MouseMove(p.Main(), POINT{at, y});
                d.Drag(p.Main(), POINT{at, y}, POINT{at + w.drag, y}, 5);
                d.Settle();
            }
            EXPECT_TRUE(fits());
            if (w.full >= 0)
                EXPECT_EQ(shown() == full, w.full == 1) << shown();
            EXPECT_EQ(shown().rfind("俯视 XY", 0), 0u) << shown();
        }
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheMachineZeroIsMarkedOnlyForMovesInMachineCoordinates) {
    const char* const path = "G90 G21\nT1 M6\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X30 Y0\nG1 Y30\n"
                             "G0 Z5\n";
    const struct {
        std::string program;
        bool machine;
    } cases[] = {
        {std::string(path) + "G0 X0 Y0\nM30\n", false},
        {std::string(path) + "G28 X0 Y0\nM30\n", true},
        {std::string(path) + "G53 G0 X0 Y0\nM30\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TempDir dir;
        const std::string prog = dir.Put("zero.nc", c.program);
        ProgramDriver::Run([&](ProgramDriver& d) {
            PaneProgram p(d);
            ASSERT_TRUE(p.OpenWithPane(prog));
            ASSERT_EQ(d.Query<bool>([&] {
                return p.PaneObject().GetPath().UsesFrame(
                    vardel::toolpath::ToolPath::kMachineFrame);
            }),
                      c.machine);
            const POINT zero = p.At({0, 0, 0});
            const Image img = d.Capture(p.Pane());
            // Inside the work zero's square, the machine zero's filled quarter (top left), away
            // from the path, which leaves the zero to the right, upwards and up-right.
            EXPECT_EQ(img.Rgb(zero.x - 2, zero.y - 2) == kWhite, !c.machine);
            EXPECT_NE(img.Rgb(zero.x - 6, zero.y), kWhite) << "the work zero's cross";
            d.CloseAll();
        });
    }
}

// The holes of canned cycles are marked in every view, in the tool's colour: a ring of a few
// pixels when the tool's diameter is unknown, the tool's circle when G10 L1 gave it; a click
// inside a hole's mark selects the hole's line.
TEST(ToolpathPane, HolesAreMarkedInEveryViewAndAClickInOneSelectsItsLine) {
    TempDir dir;
    const std::string prog = dir.Put("holes.nc", "G90 G17 G21\n"
                                                 "T1 M6\n"
                                                 "G0 X0 Y0 Z5\n"
                                                 "G99 G81 X0 Y0 Z-3 R1 F100\n"
                                                 "X40\n"
                                                 "X40 Y30\n"
                                                 "G80\n"
                                                 "G10 L1 P2 R4\n"
                                                 "T2 M6\n"
                                                 "G81 X0 Y30 Z-3 R1\n"
                                                 "G80\n"
                                                 "M30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const int r = CToolpathPane::kHoleMarkRadius;

        // Top view: below the second hole (toward -Y) only its ring is drawn (the work zero's
        // mark is at the first).
        const POINT second = p.At({40, 0, -3});
        Image img = d.Capture(pane);
        EXPECT_NE(InkNear(img, second.x, second.y + r), kWhite) << "the second hole's ring";
        EXPECT_EQ(img.Rgb(second.x, second.y + r + 4), kWhite);
        // The fourth hole's tool is 8 mm across: its circle, above the hole (toward +Y).
        const POINT fourth = p.At({0, 30, -3}), edge = p.At({0, 34, -3});
        ASSERT_GT(fourth.y - edge.y, 3 * r) << "the circle is larger than a ring";
        EXPECT_NE(InkNear(img, edge.x, edge.y), kWhite) << "the tool's circle";
        EXPECT_EQ(img.Rgb(fourth.x, fourth.y - r - 3), kWhite) << "no ring inside it";

        // A click inside the circle, away from every move, selects the hole's line.
        const POINT inside{fourth.x - (fourth.y - edge.y) / 2, fourth.y - (fourth.y - edge.y) / 2};
        p.ClickAt(pane, inside);
        EXPECT_EQ(p.SelectionStartLine(), 9);

        // Front view: under the second hole's bottom only its ring is drawn.
        d.OnGui([&] { SetFocus(pane); });
        p.Key('2');
        const POINT front = p.At({40, 0, -3});
        img = d.Capture(pane);
        EXPECT_NE(InkNear(img, front.x, front.y + r), kWhite) << "the ring in the front view";
        d.CloseAll();
    });
}

// Under cutter compensation the tool's offset path is drawn solid and the programmed
// contour thin and dotted beside it.
TEST(ToolpathPane, TheProgrammedContourIsDrawnDottedBesideTheCompensatedPath) {
    TempDir dir;
    const std::string prog = dir.Put("comp.nc", "G90 G17 G21\nG10 L12 P1 R2\nT1 M6\n"
                                                "G0 X-10 Y-10 Z5\nG1 Z-1 F100\nG41 D1 G1 X0 Y0\n"
                                                "X40\nY20\nX0\nY0\nG40 X-10 Y-10\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const Image img = d.Capture(p.Pane());
        const POINT from = p.At({5, 0, -1}), to = p.At({35, 0, -1});
        const POINT offset = p.At({20, 2, -1});
        ASSERT_GT(offset.y + 4, from.y - 100); // both in the plot
        ASSERT_LT(offset.y, from.y - 4);       // the offset lies apart from the contour
        // The programmed edge at Y0: grey dots and gaps.
        int grey = 0, gap = 0;
        for (int x = from.x; x < to.x; ++x) {
            const std::uint32_t rgb = img.Rgb(x, from.y);
            if (rgb == kWhite)
                ++gap;
            else if (((rgb >> 16) & 0xFF) == (rgb & 0xFF)) // neutral: red as blue
                ++grey;
        }
        EXPECT_GT(grey, 10);
        EXPECT_GT(gap, 5);
        // The tool's path at Y2: solid in the tool's colour.
        for (int x = from.x; x < to.x; ++x)
            ASSERT_NE(InkNear(img, x, offset.y), kWhite) << x;
        d.CloseAll();
    });
}
