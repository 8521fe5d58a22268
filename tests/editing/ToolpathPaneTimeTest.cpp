// The toolpath pane's tool table and times beside the plot, in the program with the real
// component.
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

TEST(ToolpathPane, TheToolTableListsEveryToolWithItsTimeBesideThePlotWhateverIsInView) {
    TempDir dir;
    // T1 zigzags near the zero, then cuts far to the right; T2 cuts further right still.
    std::string program = "G90 G21\nT1 M6\nG0 X0 Y0 Z1\nG1 Z-1 F100\n";
    for (int i = 0; i < 700; ++i)
        program += "G1 X" + std::to_string(i % 2 * 10) + " Y" + std::to_string(i % 100 / 10) + "\n";
    program += "G0 Z1\nG0 X500 Y0\nG1 Z-1\n";
    for (int i = 0; i < 300; ++i)
        program += "G1 X" + std::to_string(500 + i % 2 * 10) + "\n";
    program += "G0 Z1\nT2 M6\nG0 X1000 Y0\nG1 Z-1\n";
    for (int i = 0; i < 300; ++i)
        program += "G1 X" + std::to_string(1000 + i % 2 * 10) + "\n";
    program += "M30\n";
    const std::string prog = dir.Put("tools.nc", program);
    ProgramDriver::Run([&](ProgramDriver& d) {
        PaneProgram p(d);
        ASSERT_TRUE(p.OpenWithPane(prog));
        // A machine that knows no rates and no accelerations: each feed takes its length / F.
        d.Query<bool>([&] {
            p.PaneObject().SetMachineProfile(vardel::machine::MachineProfile{});
            return true;
        });
        const HWND pane = p.Pane();
        // The splitter dragged left, as a user widens the pane for the table beside the plot.
        const RECT edit = p.RectInMain(p.Editor()), before = p.RectInMain(pane);
        const int splitter = (edit.right + before.left) / 2, y = (edit.top + edit.bottom) / 2;
        d.MouseMove(p.Main(), POINT{splitter, y});
        d.Drag(p.Main(), POINT{splitter, y}, POINT{splitter - 300, y}, 5);
        d.Settle();
        const RECT rc = p.ClientRect(pane);
        ASSERT_GE(rc.right, 2 * CToolpathPane::kTableWidth);
        ASSERT_TRUE(p.WaitForRun());
        ASSERT_TRUE(d.Query<bool>([&] { return p.PaneObject().IsTimeTableShown() != FALSE; }));
        const auto texts =
            d.Query<std::vector<std::string>>([&] { return p.PaneObject().GetTimeTableTexts(); });
        std::string all;
        for (const std::string& t : texts)
            all += t + "\n";
        // Feeds at F100 without acceleration: T1's 700 moves of about 10 mm, its 300 of 10 mm
        // and its plunges; the rapids have no rate on the default machine, so are counted.
        EXPECT_NE(all.find("加工时间 "), std::string::npos) << all;
        EXPECT_NE(all.find("T1 \n行 3  1:40:05"), std::string::npos) << all;
        EXPECT_NE(all.find("T2 \n行 "), std::string::npos) << all;
        EXPECT_NE(all.find("段无法计时"), std::string::npos) << all;
        // T2 begins with the rapid from T1's last cut.
        EXPECT_NE(all.find("X 510.0 ~ 1010.0  Y 0.0 ~ 0.0\nZ -1.0 ~ 1.0"), std::string::npos)
            << all;
        // The caret on T2's first block: T1's time is before it, T2's after.
        p.Send(SCI_GOTOLINE, 1009);
        d.Settle();
        const auto atCaret =
            d.Query<std::vector<std::string>>([&] { return p.PaneObject().GetTimeTableTexts(); });
        EXPECT_NE(std::find(atCaret.begin(), atCaret.end(), "至光标 1:40:05  剩余 29:55"),
                  atCaret.end())
            << atCaret[3];
        // Zoomed in on T1's zigzag, far from T2's moves: the table keeps both, in their colours,
        // right of the plot, which no longer reaches under it.
        const POINT near = p.At({5, 5, 0});
        d.Wheel(pane, near, 14 * WHEEL_DELTA);
        d.Settle();
        const int tableLeft = rc.right - CToolpathPane::kTableWidth;
        ASSERT_GT(p.At({500, 0, 0}).x, tableLeft) << "the far cuts are out of view";
        const Image img = d.Capture(pane);
        auto columnHas = [&](std::uint32_t colour) {
            for (int y = 0; y < rc.bottom; ++y)
                for (int x = tableLeft + 8; x < tableLeft + 26; ++x)
                    if (img.Rgb(x, y) == colour)
                        return true;
            return false;
        };
        EXPECT_TRUE(columnHas(0x00963Cu)) << "T1";
        EXPECT_TRUE(columnHas(0xC81E1Eu)) << "T2";
        // Hovering a move of T1's zigzag in the plot says its time.
        d.MouseMove(pane, near);
        d.Settle();
        const std::string status =
            d.Query<std::string>([&] { return p.PaneObject().GetStatusText(); });
        EXPECT_EQ(status.rfind("用时 ", 0), 0u) << status;
        d.CloseAll();
    });
}
