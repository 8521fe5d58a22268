// The toolpath pane's list of warnings and problems, in the program with the real component: the
// views chosen by keys, the list scrolled by wheel, bar and keys, the rows an edit leaves, the
// program checks listed by kind and marked in the editor's margin, and a click on a row going
// to its line.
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

TEST(ToolpathPane, KeysChooseTheViewAndAClickOnAWarningSelectsItsLine) {
    TempDir dir;
    // Line 1 cuts from an unknown position: a warning, and a break instead of a move.
    const std::string prog = dir.Put("warn.nc", "G90 G21\nG1 X10 Z-1 F100\nG1 X20\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 1u);

        // The warning's row, under the plot and the status strip: the list's window under the
        // pointer takes the click.
        const RECT rc = p.ClientRect(pane);
        p.ClickAt(pane, POINT{40, rc.bottom - CToolpathPane::kWarningRowHeight / 2});
        EXPECT_EQ(p.SelectionStartLine(), 1);

        // The click gave the list the focus: 1-4 choose the view there too (the pane's keys).
        const struct {
            int key;
            PathViewKind kind;
        } views[] = {{'2', PathViewKind::Front},
                     {'3', PathViewKind::Side},
                     {'4', PathViewKind::Isometric},
                     {'1', PathViewKind::Top}};
        for (const auto& v : views) {
            p.Key(v.key);
            EXPECT_EQ(d.Query<int>([&] { return static_cast<int>(p.PaneObject().GetViewKind()); }),
                      static_cast<int>(v.kind))
                << static_cast<char>(v.key);
        }
        // The feed move at Z-1 from X10 to X20: a horizontal run of pixels in the front view,
        // longer than anything else drawn between the fit margins; a dot seen from the side.
        // Under the plot: the status strip, the problems' header, the kind's row and the warning.
        const int plotHeight =
            rc.bottom - CToolpathPane::kStatusHeight - 3 * CToolpathPane::kWarningRowHeight;
        auto longRows = [&] {
            const Image img = d.Capture(pane);
            int rows = 0;
            for (int y = CPathViewport::kFitMargin - 2;
                 y < plotHeight - CPathViewport::kFitMargin + 2; ++y) {
                int run = 0, longest = 0;
                for (int x = 0; x < rc.right; ++x) {
                    run = img.Rgb(x, y) != kWhite ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                rows += longest >= 40;
            }
            return rows;
        };
        p.Key('2');
        EXPECT_EQ(longRows(), 1) << "front view";
        p.Key('3');
        EXPECT_EQ(longRows(), 0) << "side view";
        d.CloseAll();
    });
}

TEST(ToolpathPane, TheWarningsListScrollsByWheelBarAndKeysAndAClickGoesToTheLine) {
    TempDir dir;
    // Forty warnings, one a line from line 2 (0-based) on: warning k is on line 2 + k.
    std::string program = "G90 G21\nG0 X0 Y0 Z0\n";
    for (int i = 0; i < 40; ++i)
        program += "G51 X0 Y0 P2\n";
    program += "G1 X10 F100\nM30\n";
    const std::string prog = dir.Put("warn.nc", program);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane(), list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 40u);
        ASSERT_TRUE(d.Query<bool>([&] { return IsWindowVisible(list) != 0; }));
        auto top = [&] {
            return d.Query<std::size_t>(
                [&] { return p.PaneObject().GetWarningList().GetTopIndex(); });
        };
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetWarningList().GetPageRows(); }),
                  CToolpathPane::kWarningRows);
        const RECT rc = p.ClientRect(pane);
        const int firstRow = rc.bottom - CToolpathPane::kWarningRows * CWarningList::kRowHeight;
        const POINT zero = p.At({0, 0, 0});

        // The wheel over the list (pointed at in the pane's coordinates) scrolls it, not the plot.
        d.Wheel(pane, POINT{60, firstRow + 20}, -WHEEL_DELTA);
        d.Settle();
        EXPECT_EQ(top(), std::size_t{CWarningList::kWheelRows});
        d.Wheel(pane, POINT{60, firstRow + 20}, -2 * WHEEL_DELTA);
        d.Settle();
        EXPECT_EQ(top(), std::size_t{3 * CWarningList::kWheelRows});
        EXPECT_EQ(p.At({0, 0, 0}).x, zero.x) << "the plot did not zoom";
        // A click on a row goes to its warning's line (row 0 is the kind's: row r lists
        // warning r - 1).
        p.ClickAt(pane, POINT{60, firstRow + CWarningList::kRowHeight + 4});
        EXPECT_EQ(p.SelectionStartLine(), static_cast<int>(2 + top()));

        // The keys of a list, the click having given it the focus.
        const struct {
            int key;
            std::size_t top;
        } keys[] = {{VK_END, 36}, {VK_HOME, 0},  {VK_NEXT, 5}, {VK_DOWN, 6},
                    {VK_UP, 5},   {VK_PRIOR, 0}, {VK_UP, 0}};
        for (const auto& k : keys) {
            p.Key(k.key);
            EXPECT_EQ(top(), k.top) << k.key;
        }
        // The scroll bar: a click low on it goes down the list.
        // (It sits in the list's frame right of the client area; in client coordinates.)
        const POINT bar = d.Query<POINT>([&] {
            RECT window{}, client{};
            GetWindowRect(list, &window);
            GetClientRect(list, &client);
            POINT corner{window.right, window.bottom};
            ScreenToClient(list, &corner);
            return POINT{(client.right + corner.x) / 2, corner.y - 6};
        });
        ASSERT_GT(bar.x, p.ClientRect(list).right) << "the list has a scroll bar";
        p.ClickAt(list, bar);
        EXPECT_GT(top(), 0u);
        // And the list shows its rows where they are: the new top row's text is drawn.
        const Image img = d.Capture(list);
        int inked = 0;
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < CWarningList::kRowHeight; ++y)
                inked += (img.Rgb(x, y) & 0xFF) < 0x80;
        EXPECT_GT(inked, 20);
        d.CloseAll();
    });
}

// Typed text that takes away a warning: once the keys pause the run catches up, and the list
// shows the warnings left, its row of the one taken away painted blank.
TEST(ToolpathPane, AfterTypingTheListShowsTheWarningsTheEditLeft) {
    TempDir dir;
    const std::string prog =
        dir.Put("warn.nc", "G90 G21\nG0 X0 Y0 Z0\nG51 X0 Y0 P2\nG51 X0 Y0 P2\nG51 X0 Y0 P2\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 3u);
        auto inkedRows = [&] {
            const Image img = d.Capture(list);
            std::vector<int> rows;
            for (int row = 0; row < 4; ++row) {
                int inked = 0;
                for (int y = row * CWarningList::kRowHeight;
                     y < std::min(img.height, (row + 1) * CWarningList::kRowHeight); ++y)
                    for (int x = 0; x < img.width; ++x)
                        inked += (img.Rgb(x, y) & 0xFF) < 0x80;
                rows.push_back(inked > 20);
            }
            return rows;
        };
        // The kind's heading, then its three warnings.
        EXPECT_EQ(inkedRows(), (std::vector<int>{1, 1, 1, 1}));
        // The last G51 made a comment, typed as a user types it.
        p.Send(SCI_GOTOLINE, 4);
        d.TypeText(p.Editor(), "(");
        p.Key(VK_END);
        d.TypeText(p.Editor(), ")");
        d.Settle();
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 2u);
        EXPECT_EQ(inkedRows(), (std::vector<int>{1, 1, 1, 0}));
        d.CloseAll();
    });
}

// The checks of a machine profile given to the pane: their findings listed by kind with counts
// and marked in the editor's margin in their severity's colour; the header's filter hides the
// kinds below it; a click on a problem selects its line, whose moves the pane then highlights.
TEST(ToolpathPane, ChecksAreListedByKindMarkedInTheMarginAndAClickGoesToTheLine) {
    TempDir dir;
    // The spindle is never started (line 3 cuts); line 6 rapids sideways at Z-1.
    const std::string prog = dir.Put(
        "checks.nc", "G90 G21\nT1 M6\nG0 X0 Y0 Z5\nG1 Z-1 F100\nX10\nY10\nG0 X20\nG0 Z5\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        const HWND pane = p.Pane(), list = p.List();
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 0u);
        d.OnGui([&] {
            vardel::machine::MachineProfile profile;
            profile.checks[static_cast<int>(vardel::machine::CheckKind::SpindleStopped)] =
                vardel::machine::Severity::Error;
            profile.checks[static_cast<int>(vardel::machine::CheckKind::RapidBelowSafeZ)] =
                vardel::machine::Severity::Warning;
            profile.safeZ = 2;
            profile.safeZKnown = true;
            p.PaneObject().SetMachineProfile(profile);
        });
        ASSERT_TRUE(p.WaitForRun());
        ASSERT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 2u);
        auto rows = [&] {
            return d.Query<std::size_t>(
                [&] { return p.PaneObject().GetWarningList().GetRowCount(); });
        };
        EXPECT_EQ(rows(), 4u) << "two kinds, a problem each";

        // The markers, on their lines, drawn in margin 1 in the severity's fill.
        EXPECT_EQ(p.Send(SCI_MARKERGET, 3), LRESULT{1} << CToolpathPane::kMarkerError);
        EXPECT_EQ(p.Send(SCI_MARKERGET, 6), LRESULT{1} << CToolpathPane::kMarkerWarning);
        EXPECT_EQ(p.Send(SCI_MARKERGET, 4), 0);
        const int margin0 = static_cast<int>(p.Send(SCI_GETMARGINWIDTHN, 0));
        const int margin1 = static_cast<int>(p.Send(SCI_GETMARGINWIDTHN, 1));
        auto markerFill = [&](int line) {
            const int y = static_cast<int>(
                p.Send(SCI_POINTYFROMPOSITION, 0, p.Send(SCI_POSITIONFROMLINE, line)));
            const Image img = d.Capture(p.Editor());
            int hits = 0;
            std::uint32_t fill = 0;
            for (int x = margin0; x < margin0 + margin1; ++x)
                for (int dy = 0; dy < 14; ++dy) {
                    const std::uint32_t rgb = img.Rgb(x, y + dy);
                    if (rgb == 0xD21E1E || rgb == 0xF09600) {
                        fill = rgb;
                        ++hits;
                    }
                }
            return hits > 4 ? fill : 0u;
        };
        EXPECT_EQ(markerFill(3), 0xD21E1Eu) << "the error's red circle";
        EXPECT_EQ(markerFill(6), 0xF09600u) << "the warning's orange arrow";
        EXPECT_EQ(markerFill(4), 0u);

        // The header row above the list steps the filter: warnings and errors, errors, all.
        // (The strip is as tall as its rows: the header moves with them.)
        auto clickHeader = [&] {
            const RECT rcList = p.RectInMain(list), rcPane = p.RectInMain(pane);
            p.ClickAt(pane,
                      POINT{40, rcList.top - rcPane.top - CToolpathPane::kWarningRowHeight / 2});
        };
        clickHeader();
        EXPECT_EQ(rows(), 4u);
        clickHeader();
        EXPECT_EQ(rows(), 2u) << "errors only";
        clickHeader();
        EXPECT_EQ(rows(), 4u);

        // Row 3 is the rapid's (its kind's row above it): a click goes to line 6, the pane's
        // highlight follows; Enter in the list goes back there after the caret moved.
        p.ClickAt(list, POINT{60, 3 * CWarningList::kRowHeight + 4});
        EXPECT_EQ(p.SelectionStartLine(), 6);
        EXPECT_EQ(d.Query<int>([&] { return p.PaneObject().GetHighlightLine(); }), 6);
        p.Send(SCI_GOTOLINE, 1);
        p.Key(VK_RETURN);
        EXPECT_EQ(p.SelectionStartLine(), 6);

        // An edit that starts the spindle takes the error and its marker back.
        p.Send(SCI_GOTOLINE, 2);
        d.OnGui([&] { SetFocus(p.Editor()); });
        p.Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("S1000 M3\n"));
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(d.Query<std::size_t>([&] { return p.PaneObject().GetWarningCount(); }), 1u);
        EXPECT_EQ(p.Send(SCI_MARKERGET, 4), 0) << "the old error's line, moved down";
        EXPECT_EQ(p.Send(SCI_MARKERGET, 7), LRESULT{1} << CToolpathPane::kMarkerWarning);
        d.CloseAll();
    });
}
