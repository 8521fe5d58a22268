// The compare view in the program with the real component: File>Compare beside the editor,
// both sides scrolling together, the differences of each mode, an edit compared again, the
// keys that go to a difference, and closing back to the single editor.
#include "app/ComparePathOverlay.h"
#include "app/CompareRun.h"
#include "app/CompareView.h"
#include "editctrl/CodeEditCtrl.h"
#include "ToolpathPaneProgram.h"
#include "support/TempDir.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using vardel::compare::Hunk;
using vardel::test::TempDir;
using vardel::testing::Image;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

// Lines "N<10 i> G1 X<i> Y1" for i in [from, to), block numbers from `first`.
std::string Moves(int from, int to, int first = 10) {
    std::string out;
    for (int i = from; i < to; ++i)
        out += "N" + std::to_string(first + 10 * i) + " G1 X" + std::to_string(i) + " Y1\n";
    return out;
}

// The program as the compare view's tests drive it: the view opened by File>Compare, its two
// sides, and waits for what its timers do.
class CompareProgram : public vardel::test::PaneProgram {
public:
    using PaneProgram::PaneProgram;
    // File>Compare with the program at the path, then (unless told otherwise) the whole run.
    void Compare(const std::string& path, bool finish = true) {
        Driver().ChooseMenuItem(Main(), {"文件(&F)", "比较(&C)..."});
        ASSERT_TRUE(Driver().WaitForFileDialog().open);
        Driver().AnswerFileDialog(path);
        Driver().Settle();
        m_view = ChildOfClass(CCompareView::kClassName);
        ASSERT_NE(m_view, nullptr);
        if (finish)
            Driver().OnGui([this] { View().RunToEnd(); });
    }
    // On the program's thread only.
    CCompareView& View() { return *static_cast<CCompareView*>(CWnd::FromHandlePermanent(m_view)); }
    std::vector<Hunk> Hunks() {
        return Driver().Query<std::vector<Hunk>>([this] { return View().GetHunks(); });
    }
    LRESULT Left(UINT msg, WPARAM w = 0, LPARAM l = 0) { return Send(msg, w, l); }
    LRESULT Right(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        return Driver().Query<LRESULT>([&] { return View().GetRight()->SendMessage(msg, w, l); });
    }
    int Width(HWND h) {
        return Driver().Query<int>([&] {
            RECT rc{};
            GetWindowRect(h, &rc);
            return static_cast<int>(rc.right - rc.left);
        });
    }
    // Polls for up to five seconds (the view follows scrolling and compares an edit again from
    // timers; the machine may be busy) until the check holds; a run that started is finished.
    bool WaitFor(const std::function<bool()>& check) {
        for (int i = 0; i < 100; ++i) {
            Driver().OnGui([this] { View().RunToEnd(); });
            if (check())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Driver().Settle();
        }
        return false;
    }
    bool WaitForHunks(const std::vector<Hunk>& expected) {
        return WaitFor([&] { return Hunks() == expected; });
    }
    bool WaitForX(bool left, LRESULT x) {
        return WaitFor([&] { return (left ? Left(SCI_GETXOFFSET) : Right(SCI_GETXOFFSET)) == x; });
    }
    bool WaitForTop(bool left, LRESULT line) {
        return WaitFor([&] {
            return (left ? Left(SCI_GETFIRSTVISIBLELINE) : Right(SCI_GETFIRSTVISIBLELINE)) == line;
        });
    }
    HWND ViewWindow() const { return m_view; }

private:
    HWND m_view = nullptr;
};

} // namespace

TEST(CompareView, OpensBesideTheEditorScrollsTogetherAndClosesBackToOneEditor) {
    TempDir dir;
    // The other program has five lines more after line 40, and its block numbers all differ.
    const std::string left = dir.Put("left.nc", Moves(0, 300));
    const std::string right =
        dir.Put("right.nc",
                Moves(0, 40, 5000) + "G0 Z5\nG0 Z6\nG0 Z7\nG0 Z8\nG0 Z9\n" + Moves(40, 300, 5000));
    ProgramDriver::Run([&](ProgramDriver& d) {
        CompareProgram p(d);
        p.Drop(left);
        const int full = p.Width(p.Editor());
        p.Compare(right);
        EXPECT_EQ(p.Hunks(), (std::vector<Hunk>{{40, 0, 40, 5}}));
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindowVisible(p.ViewWindow()) != 0; }));
        EXPECT_LE(p.Width(p.Editor()), full / 2 + 1)
            << "the editor gives the right half to the view";
        EXPECT_NE(p.Right(SCI_GETREADONLY), 0) << "the other program is read-only";
        EXPECT_EQ(p.Left(SCI_GETREADONLY), 0) << "the open one stays editable";
        EXPECT_EQ(d.Query<std::string>([&] { return std::string(p.View().GetBarText()); }),
                  "更改 0 行，新增 5 行，删除 0 行");

        // Scrolled on either side, the other follows with the lines that face each other.
        p.Left(SCI_SETFIRSTVISIBLELINE, 100);
        EXPECT_TRUE(p.WaitForTop(false, 105));
        p.Right(SCI_SETFIRSTVISIBLELINE, 20);
        EXPECT_TRUE(p.WaitForTop(true, 20));
        p.Right(SCI_SETFIRSTVISIBLELINE, 42); // inside the added lines
        EXPECT_TRUE(p.WaitForTop(true, 40));

        // F8 from the top goes to the added lines; the bar names the difference.
        p.Left(SCI_GOTOPOS, 0);
        d.PressKey(p.Editor(), VK_F8);
        d.Settle();
        EXPECT_EQ(d.Query<int>([&] { return p.View().GetCurrentDifference(); }), 0);
        EXPECT_EQ(p.Left(SCI_LINEFROMPOSITION, p.Left(SCI_GETCURRENTPOS)), 40);

        d.OnGui([&] { p.View().Close(); });
        EXPECT_FALSE(d.Query<bool>([&] { return IsWindowVisible(p.ViewWindow()) != 0; }));
        EXPECT_EQ(p.Width(p.Editor()), full) << "closed, the editor fills the window again";
        d.CloseAll();
    });
}

TEST(CompareView, ModesDecideWhatDiffersAndEditsAreComparedAgain) {
    TempDir dir;
    const std::string left = dir.Put("left.nc", Moves(0, 20));
    const std::string right = dir.Put("right.nc", Moves(0, 20, 700)); // block numbers only
    ProgramDriver::Run([&](ProgramDriver& d) {
        CompareProgram p(d);
        p.Drop(left);
        p.Compare(right);
        EXPECT_TRUE(p.Hunks().empty()) << "only block numbers differ: equal in NC mode";
        EXPECT_EQ(d.Query<std::string>([&] { return std::string(p.View().GetBarText()); }),
                  "两个程序相同");
        d.OnGui([&] {
            p.View().ToggleMode();
            p.View().RunToEnd();
        });
        EXPECT_EQ(p.Hunks(), (std::vector<Hunk>{{0, 20, 0, 20}}))
            << "in text mode every line differs";
        d.OnGui([&] {
            p.View().ToggleMode(); // by path
            p.View().ToggleMode(); // and NC again
            p.View().RunToEnd();
        });

        // A typed change is compared again once typing pauses.
        p.Left(SCI_GOTOLINE, 5);
        d.TypeText(p.Editor(), "M8 ");
        EXPECT_TRUE(p.WaitForHunks({{5, 1, 5, 1}}));
        // Copied back from the right as one step, the programs are equal again; undone, not.
        d.OnGui([&] { p.View().CopyBlockToLeft(); });
        EXPECT_TRUE(p.WaitForHunks({}));
        d.PressKey(p.Editor(), 'Z', Modifiers::Control);
        EXPECT_TRUE(p.WaitForHunks({{5, 1, 5, 1}}));
        d.PressKey(p.Editor(), 'Z', Modifiers::Control); // and the typing before it
        EXPECT_TRUE(p.WaitForHunks({}));
        d.CloseAll();
    });
}

TEST(CompareView, ARunShowsItsProgressClosingCancelsItAndTypingRestartsIt) {
    TempDir dir;
    std::string big = Moves(0, 400000); // about 9 MiB: many slices of the view's timer
    const std::string left = dir.Put("left.nc", big);
    big.replace(big.find("X1000 "), 6, "X1001 ");
    const std::string right = dir.Put("right.nc", big);
    ProgramDriver::Run([&](ProgramDriver& d) {
        CompareProgram p(d);
        p.Drop(left);
        const auto comparing = [&] {
            return d.Query<bool>([&] { return p.View().IsComparing(); });
        };
        p.Compare(right, false);
        ASSERT_TRUE(comparing());
        const std::string bar =
            d.Query<std::string>([&] { return std::string(p.View().GetBarText()); });
        EXPECT_EQ(bar.rfind("正在比较", 0), 0u) << bar;
        d.OnGui([&] { p.View().Close(); });
        EXPECT_FALSE(comparing()) << "closing cancels the run";

        // Typing during a run is kept: it stops the run, which reads the old text, and the
        // comparison starts again once typing pauses.
        p.Compare(right, false);
        ASSERT_TRUE(comparing());
        p.Left(SCI_GOTOPOS, 0);
        d.TypeText(p.Editor(), "G90 ");
        EXPECT_EQ(p.Left(SCI_GETLENGTH), static_cast<LRESULT>(big.size()) + 4);
        EXPECT_FALSE(comparing());
        EXPECT_TRUE(p.WaitForHunks({{0, 1, 0, 1}, {1000, 1, 1000, 1}}));
        d.CloseAll();
    });
}

TEST(CompareView, ByPathProgramsThatCutTheSameAreEqualWhateverTheirText) {
    TempDir dir;
    const std::string left = dir.Put("left.nc", "G90 G21 G17\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X10\n"
                                                "G1 Y10\nG1 X0\nM30\n");
    // The same square in incremental moves, then one whose third side is 0.5 mm longer.
    const std::string same = dir.Put("same.nc", "G90 G21 G17\nG00 X0 Y0 Z5\nG91 G1 Z-6 F100\n"
                                                "X10\nY10\nX-10\nM30\n");
    const std::string longer = dir.Put("longer.nc", "G90 G21 G17\nG00 X0 Y0 Z5\nG91 G1 Z-6 F100\n"
                                                    "X10\nY10.5\nX-10\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        CompareProgram p(d);
        p.Drop(left);
        p.Compare(same);
        EXPECT_EQ(p.Hunks(), (std::vector<Hunk>{{2, 4, 2, 4}})) << "as NC lines they differ";
        d.OnGui([&] {
            p.View().ToggleMode(); // text
            p.View().ToggleMode(); // path
            p.View().RunToEnd();
        });
        EXPECT_TRUE(d.Query<bool>([&] { return p.View().IsByPath() != FALSE; }));
        EXPECT_TRUE(p.Hunks().empty()) << "their moves are the same";
        // The other program's longer side moves the end of two moves: the lines that made them.
        p.Compare(longer);
        EXPECT_EQ(p.Hunks(), (std::vector<Hunk>{{4, 2, 4, 2}}));
        d.CloseAll();
    });
}

TEST(CompareView, BothSidesScrollTogetherSideways) {
    TempDir dir;
    // Line 10 of both is far wider than either side.
    const std::string wide = "G1 X1 Y1 (" + std::string(400, 'A') + ")\n";
    const std::string left = dir.Put("left.nc", Moves(0, 10) + wide + Moves(10, 40));
    const std::string right = dir.Put("right.nc", Moves(0, 10, 900) + wide + Moves(10, 40, 900));
    ProgramDriver::Run([&](ProgramDriver& d) {
        CompareProgram p(d);
        p.Drop(left);
        p.Compare(right);
        // End on the wide line scrolls the left side to the line's end; the right follows.
        p.Left(SCI_GOTOLINE, 10);
        d.PressKey(p.Editor(), VK_END);
        d.Settle();
        const LRESULT x = p.Left(SCI_GETXOFFSET);
        EXPECT_GT(x, 0) << "the caret at the line's end is scrolled into view";
        EXPECT_TRUE(p.WaitForX(false, x)) << "right side at " << p.Right(SCI_GETXOFFSET);
        // Scrolled back on the right, the left follows.
        p.Right(SCI_SETXOFFSET, 16);
        EXPECT_TRUE(p.WaitForX(true, 16)) << "left side at " << p.Left(SCI_GETXOFFSET);
        d.CloseAll();
    });
}

TEST(CompareView, ByPathTheMovesThatDifferAreDrawnInTheToolpathPane) {
    TempDir dir;
    const std::string left = dir.Put("left.nc", "G90 G21 G17\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X10\n"
                                                "G1 Y10\nG1 X0\nM30\n");
    // The same square in incremental moves, its third side 0.5 mm further up.
    const std::string longer = dir.Put("longer.nc", "G90 G21 G17\nG00 X0 Y0 Z5\nG91 G1 Z-6 F100\n"
                                                    "X10\nY10.5\nX-10\nM30\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        CompareProgram p(d);
        p.Drop(left);
        d.PressKey(p.Editor(), 'T', Modifiers::Control);
        d.Settle();
        const HWND pane = p.Pane();
        ASSERT_NE(pane, nullptr);
        d.OnGui([&] {
            auto* pPane = static_cast<CToolpathPane*>(CWnd::FromHandlePermanent(pane));
            pPane->RunToEnd();
            pPane->FitToWindow();
        });
        const auto at = [&](vardel::toolpath::Vec3 v) {
            return d.Query<POINT>([&] {
                return static_cast<CToolpathPane*>(CWnd::FromHandlePermanent(pane))->PointOfPath(v);
            });
        };
        // Midpoints: of the top side in each program, and of a side both share.
        const POINT leftTop = at({5, 10, -1}), rightTop = at({5, 10.5f, -1}),
                    bottom = at({5, 0, -1});
        ASSERT_GE(leftTop.y - rightTop.y, 6) << "the two top sides are apart in the pane";
        const auto colours = [&] {
            d.Settle();
            const Image img = d.Capture(pane);
            return std::vector<std::uint32_t>{img.Rgb(leftTop.x, leftTop.y),
                                              img.Rgb(rightTop.x, rightTop.y),
                                              img.Rgb(bottom.x, bottom.y)};
        };
        const std::uint32_t white = 0xFFFFFF;
        const std::uint32_t red = 0xE60000, green = 0x00AA00; // kLeftColour, kRightColour as RGB
        const std::vector<std::uint32_t> before = colours();
        EXPECT_NE(before[0], red);
        EXPECT_EQ(before[1], white) << "the other program is not drawn before comparing by path";

        p.Compare(longer);
        EXPECT_EQ(colours(), before) << "comparing by lines leaves the pane as it was";
        d.OnGui([&] {
            p.View().ToggleMode(); // text
            p.View().ToggleMode(); // path
            p.View().RunToEnd();
        });
        const std::vector<std::uint32_t> byPath = colours();
        EXPECT_EQ(byPath[0], red) << "this program's differing move";
        EXPECT_EQ(byPath[1], green) << "the other program's differing move";
        EXPECT_EQ(byPath[2], before[2]) << "a move both make is drawn as before";

        d.OnGui([&] { p.View().Close(); });
        EXPECT_EQ(colours(), before) << "closed, the pane shows the program alone again";
        d.CloseAll();
    });
}

// The marks are worked out in slices (of 4,096 hunks and changed pairs): 2,000 hunks of one
// changed line, then one of 1,000 changed lines, then 2,000 of one again, so that a slice ends
// inside the long hunk's lines and another just after a hunk's bands. Every hunk is banded
// once, in order, and every changed line's word is marked.
TEST(CompareRun, MarksEachHunkOnceWhereverItsSlicesEnd) {
    std::string left, right;
    // Every fourth line of 8,000 (three equal lines end a difference); `at` picks which.
    const auto every4th = [&](const char* word, int at) {
        for (int i = 0; i < 8000; ++i) {
            left += "G1 X" + std::to_string(i) + " " + word + "1\n";
            right += "G1 X" + std::to_string(i) + " " + word + (i % 4 == at ? "2\n" : "1\n");
        }
    };
    every4th("Z", 0);
    for (int i = 0; i < 1000; ++i) {
        left += "G1 X" + std::to_string(i) + " Y1\n";
        right += "G1 X" + std::to_string(i) + " Y2\n";
    }
    every4th("A", 3);
    CCompareRun run(left, right, vardel::compare::CompareMode::Nc);
    while (!run.Step(std::chrono::milliseconds(1000))) {
    }
    ASSERT_EQ(run.Hunks().size(), 4001u);
    EXPECT_EQ(run.Changed(), 5000u);
    for (const CCompareRun::Marks* m : {&run.LeftMarks(), &run.RightMarks()}) {
        ASSERT_EQ(m->lines.size(), 4001u);
        for (std::size_t k = 1; k < m->lines.size(); ++k)
            EXPECT_GT(m->lines[k].line, m->lines[k - 1].line + m->lines[k - 1].count - 1);
        EXPECT_EQ(m->words.size(), 5000u);
    }
}
