// The toolpath pane under the pointer and keys, in the program with the real component: hover
// and the scale bar, the wheel's zoom and the drag's pan, the splitter, and Esc and Enter. Pointer
// input goes the window system's way: to the widget under the pointer, then to its parents.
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

namespace {

// A square of `side` program units like kSquare's, in inches or millimetres.
std::string Square(const char* units, const char* side, const char* safe, const char* depth) {
    return std::string("G90 G17 ") + units + "\nT1 M6\nG0 X0 Y0 Z" + safe + "\nG1 Z" + depth +
           " F100\nG1 X" + side + "\nG1 Y" + side + "\nG1 X0\nG1 Y0\nG0 Z" + safe + "\nM30\n";
}

} // namespace

TEST(ToolpathPane, HoverAndTheScaleBarSpeakTheProgramsUnits) {
    const struct {
        std::string program;
        float sideMm, mmPerUnit;
        const char* hover; // over the right side, line 6 "G1 Y.."
        const char* unit;
    } cases[] = {
        {Square("G21", "10", "5", "-1"), 10, 1, "行 6  X10.000 Y10.000 Z-1.000 mm", " mm"},
        {Square("G20", "1", "0.2", "-0.04"), 25.4f, 25.4f, "行 6  X1.0000 Y1.0000 Z-0.0400 in",
         " in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        TempDir dir;
        const std::string prog = dir.Put("square.nc", c.program);
        ProgramDriver::Run([&](ProgramDriver& d) {
            PaneProgram p(d);
            ASSERT_TRUE(p.OpenWithPane(prog));
            const HWND pane = p.Pane();
            const RECT rc = p.ClientRect(pane);
            const int plotHeight = rc.bottom - CToolpathPane::kStatusHeight;
            const Fitted f(rc.right, plotHeight, c.sideMm, c.sideMm);
            auto status = [&] {
                return d.Query<std::string>([&] { return p.PaneObject().GetStatusText(); });
            };
            d.MouseMove(pane, POINT{f.X(c.sideMm), f.Y(c.sideMm * 0.6f)});
            d.Settle();
            // The hovered move's time first (the default machine has no acceleration: the
            // side at F100 takes 6 s in mm, 0.6 s in inches), then its line and end.
            EXPECT_EQ(status(),
                      std::string(c.mmPerUnit == 1 ? "用时 6.000 s  " : "用时 0.600 s  ") +
                          c.hover);
            d.MouseMove(pane, POINT{f.X(c.sideMm / 2), f.Y(c.sideMm / 2)});
            d.Settle();
            EXPECT_EQ(status().rfind("俯视 XY", 0), 0u) << status();

            // The bar is 1, 2 or 5 times a power of ten units, as long as that many units are.
            const auto bar =
                d.Query<CToolpathPane::ScaleBar>([&] { return p.PaneObject().GetScaleBar(); });
            EXPECT_TRUE(bar.label.ends_with(c.unit)) << bar.label;
            const float mantissa = bar.length / std::pow(10.0f, std::floor(std::log10(bar.length)));
            EXPECT_TRUE(std::abs(mantissa - 1) < 1e-3f || std::abs(mantissa - 2) < 1e-3f ||
                        std::abs(mantissa - 5) < 1e-3f)
                << bar.length;
            EXPECT_NEAR(bar.pixels, bar.length * c.mmPerUnit / f.pixel, 1.0);
            // Drawn so: the inked run of the bar's row ends 16 pixels from the plot's corner.
            const Image img = d.Capture(pane);
            const int y = plotHeight - 16, x1 = rc.right - 16;
            int x = x1 - 1;
            while (x > 0 && img.Rgb(x - 1, y) != kWhite)
                --x;
            EXPECT_NEAR(x1 - x, bar.pixels, 1);
            d.CloseAll();
        });
    }
}

TEST(ToolpathPane, TheWheelZoomsAtThePointerAndDraggingPans) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const int line = p.SelectionStartLine();
        const POINT corner = p.At({10, 0, -1}), other = p.At({0, 10, -1});

        // A notch away from the user zooms in by 1.25 about the pointer: the corner under it stays.
        d.Wheel(pane, corner, WHEEL_DELTA);
        d.Settle();
        POINT c = p.At({10, 0, -1}), o = p.At({0, 10, -1});
        EXPECT_NEAR(c.x, corner.x, 1);
        EXPECT_NEAR(c.y, corner.y, 1);
        EXPECT_NEAR(o.x - c.x, 1.25 * (other.x - corner.x), 2);
        EXPECT_NEAR(o.y - c.y, 1.25 * (other.y - corner.y), 2);
        EXPECT_NE(InkNear(d.Capture(pane), c.x, c.y), kWhite);
        // Two notches back zoom out past where it was, still about the pointer.
        d.Wheel(pane, corner, -2 * WHEEL_DELTA);
        d.Settle();
        c = p.At({10, 0, -1}), o = p.At({0, 10, -1});
        EXPECT_NEAR(c.x, corner.x, 1);
        EXPECT_NEAR(o.x - c.x, (other.x - corner.x) / 1.25, 2);

        // A drag from inside the square moves the path with the pointer and selects nothing.
        const POINT mid = p.At({5, 5, -1}), side = p.At({10, 5, -1});
        d.Drag(pane, mid, POINT{mid.x - 40, mid.y + 25}, 6);
        d.Settle();
        const POINT moved = p.At({10, 5, -1});
        EXPECT_NEAR(moved.x, side.x - 40, 1);
        EXPECT_NEAR(moved.y, side.y + 25, 1);
        const Image img = d.Capture(pane);
        EXPECT_NE(InkNear(img, moved.x, moved.y), kWhite) << "the side drawn where it went";
        EXPECT_EQ(img.Rgb(side.x, side.y), kWhite) << "and gone from where it was";
        EXPECT_EQ(p.SelectionStartLine(), line);
        // Home fits it again.
        d.OnGui([&] { SetFocus(pane); });
        p.Key(VK_HOME);
        EXPECT_EQ(p.At({10, 0, -1}).x, corner.x);
        EXPECT_EQ(p.At({10, 0, -1}).y, corner.y);
        d.CloseAll();
    });
}

TEST(ToolpathPane, DraggingTheSplitterResizesTheEditorAndThePane) {
    TempDir dir;
    const std::string prog = dir.Put("square.nc", kSquare);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        const RECT edit = p.RectInMain(p.Editor()), before = p.RectInMain(pane);
        const int splitter = (edit.right + before.left) / 2, y = (edit.top + edit.bottom) / 2;
        ASSERT_LT(edit.right, splitter);
        d.MouseMove(p.Main(), POINT{splitter, y});
        d.Drag(p.Main(), POINT{splitter, y}, POINT{splitter - 120, y}, 5);
        d.Settle();
        const RECT editAfter = p.RectInMain(p.Editor()), paneAfter = p.RectInMain(pane);
        EXPECT_NEAR(editAfter.right, edit.right - 120, 1);
        EXPECT_NEAR(paneAfter.left, before.left - 120, 1);
        EXPECT_EQ(editAfter.left, edit.left);
        EXPECT_EQ(paneAfter.right, before.right);
        EXPECT_EQ(paneAfter.top, before.top);
        EXPECT_EQ(paneAfter.bottom, before.bottom);
        // The pane fitted the path to its new width: the square's centre in the plot's centre.
        const RECT rc = p.ClientRect(pane);
        const POINT centre = p.At({5, 5, -1});
        EXPECT_NEAR(centre.x, rc.right / 2, 1);
        EXPECT_NEAR(centre.y, (rc.bottom - CToolpathPane::kStatusHeight) / 2, 1);
        d.CloseAll();
    });
}

// Esc and Enter in the pane and its list are theirs: the main window is a dialog, where either
// would end the program. Esc ends a drag with the view back where it began; Enter on the list
// goes to the current warning's line.
TEST(ToolpathPane, EscAndEnterStayInThePaneAndItsList) {
    TempDir dir;
    std::string program = kSquare;
    program.insert(program.find("M30"), "G51 X0 Y0 P2\nG51 X0 Y0 P2\n"); // warnings, lines 9, 10
    const std::string prog = dir.Put("square.nc", program);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane(), list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 2u);
        auto mainOpen = [&] { return d.Query<bool>([&] { return IsWindow(p.Main()) != 0; }); };

        // A drag under way, ended by Esc: the view is back, the button's release then does
        // nothing, and the program goes on.
        const POINT corner = p.At({10, 0, -1}), mid = p.At({5, 5, -1});
        d.OnGui([&] { vardel::testing::MousePress(pane, mid); });
        for (int i = 1; i <= 4; ++i)
            d.OnGui([&] {
                vardel::testing::MouseMove(pane, POINT{mid.x - 10 * i, mid.y + 6 * i},
                                           {vardel::testing::Button::Left});
            });
        d.Settle();
        EXPECT_NE(p.At({10, 0, -1}).x, corner.x) << "the drag moved the view";
        p.Key(VK_ESCAPE);
        EXPECT_EQ(p.At({10, 0, -1}).x, corner.x);
        EXPECT_EQ(p.At({10, 0, -1}).y, corner.y);
        d.OnGui([&] { vardel::testing::MouseRelease(pane, POINT{mid.x - 40, mid.y + 24}); });
        d.Settle();
        EXPECT_EQ(p.At({10, 0, -1}).x, corner.x);
        p.Key(VK_RETURN);
        p.Key(VK_ESCAPE);
        ASSERT_TRUE(mainOpen()) << "Esc and Enter in the pane";

        // The second warning clicked (under its kind's row and the first), the caret moved
        // away, Enter in the list goes back to it.
        p.ClickAt(list, POINT{60, 2 * CWarningList::kRowHeight + 4});
        ASSERT_EQ(d.Query<HWND>([] { return GetFocus(); }), list);
        EXPECT_EQ(p.SelectionStartLine(), 10);
        p.Send(SCI_GOTOLINE, 2);
        ASSERT_EQ(p.SelectionStartLine(), 2);
        p.Key(VK_RETURN);
        EXPECT_EQ(p.SelectionStartLine(), 10);
        p.Key(VK_ESCAPE);
        ASSERT_TRUE(mainOpen()) << "Esc and Enter in the list";
        EXPECT_EQ(d.Query<HWND>([] { return GetFocus(); }), list);
        d.CloseAll();
    });
}
