// The toolpath pane over a generated program (256 MiB, or 16 MiB with --quick) loaded into the
// editor: the pane opened as Ctrl+T opens it (the run in timer slices to the whole plot, with
// the longest time a message waited meanwhile) and the run alone in one go; then medians of a
// whole repaint of the pane fitted, zoomed in at its centre and at a corner, and while panned;
// of a caret move to its highlight; of a click's pick; and of the run catching up after an edit
// near the end; then with the checks of a machine profile on: the run again, a click on a
// problem of the list (to its line and moves) and the caret's move with the markers in the
// margin; last, the whole plot's repaint with the time column and tool table beside it against
// a pane too narrow for them, over a plot of the same size. Prints one table; no Google Benchmark
// loop, since each figure needs the loaded program. Options: --quick, --no-open (leaves out the
// opening in timer slices).
#include "BenchFiles.h"
#include "ControlHost.h"

#include "app/ToolpathPane.h"
#include "component/include/EditComponent.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using vardel::bench::Clock;
using vardel::bench::Median;
using vardel::bench::MedianOf;
using vardel::bench::Ms;

namespace {

// The run in timer slices, as the user waits for it after Ctrl+T: a 2 ms timer of the bench's
// own notes how long each of its messages waited behind the run's slices and ends the loop when
// the run has finished.
struct SliceWatch {
    CToolpathPane* pane = nullptr;
    HWND loopOwner = nullptr;
    Clock::time_point last;
    double longestWaitMs = 0;
};
SliceWatch g_watch;

void CALLBACK OnWatchTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto now = Clock::now();
    g_watch.longestWaitMs =
        std::max(g_watch.longestWaitMs,
                 std::chrono::duration<double, std::milli>(now - g_watch.last).count());
    g_watch.last = now;
    if (g_watch.pane->IsRunFinished()) {
        KillTimer(nullptr, id);
        EndModalLoop(g_watch.loopOwner, 0);
    }
}

void Repaint(HWND pane) {
    InvalidateRect(pane, nullptr, FALSE);
    UpdateWindow(pane);
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // --quick: 16 MiB; --no-open: leaves out the opening in timer slices (whose paints depend on
    // the clock), so that a run under callgrind counts the same paints each time.
    bool quick = false, open = true;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        open = open && std::strcmp(argv[i], "--no-open") != 0;
    }
    const int mib = quick ? 16 : 256;
    vardel::bench::ControlHost host(1200, 900, vardel::bench::ControlHost::Visibility::Shown);
    CCodeEditCtrl& ctrl = host.Ctrl();
    ctrl.LoadFile(vardel::bench::GeneratedProgram(mib).c_str());
    const HWND hHost = ::GetParent(ctrl.GetSafeHwnd());

    // Opening the pane as Ctrl+T does: the run in slices from its timer, to the whole plot.
    auto start = Clock::now();
    double sliced = 0;
    if (open) {
        CToolpathPane first;
        first.Create(RECT{0, 0, 1000, 800}, CWnd::FromHandle(hHost), &ctrl);
        g_watch = SliceWatch{&first, hHost, Clock::now(), 0};
        SetTimer(nullptr, 0, 2, OnWatchTimer);
        RunModalLoop(hHost);
        Repaint(first.GetSafeHwnd());
        sliced = Ms(start);
    }

    CToolpathPane pane;
    pane.Create(RECT{0, 0, 1000, 800}, CWnd::FromHandle(hHost), &ctrl);
    const HWND hPane = pane.GetSafeHwnd();
    start = Clock::now();
    pane.RunToEnd();
    const double run = Ms(start);
    const std::size_t moves = pane.GetPath().Size();

    const double fitted = MedianOf(21, [&] { Repaint(hPane); });
    // Eight wheel notches in at the centre, then at a corner.
    auto wheel = [&](int x, int y, int notches) {
        POINT pt{x, y};
        ClientToScreen(hPane, &pt);
        SendMessageA(hPane, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<short>(notches * WHEEL_DELTA)),
                     MAKELPARAM(pt.x, pt.y));
    };
    wheel(500, 390, 8);
    const double zoomed = MedianOf(21, [&] { Repaint(hPane); });
    SendMessageA(hPane, WM_KEYDOWN, VK_HOME, 0);
    wheel(60, 60, 8);
    const double corner = MedianOf(21, [&] { Repaint(hPane); });
    SendMessageA(hPane, WM_KEYDOWN, VK_HOME, 0);
    // A pan step and a zoom step, each with its repaint.
    SendMessageA(hPane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 400));
    int x = 500;
    const double pan = MedianOf(21, [&] {
        x += 7;
        SendMessageA(hPane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 400));
        UpdateWindow(hPane);
    });
    SendMessageA(hPane, WM_LBUTTONUP, 0, MAKELPARAM(x, 400));
    int step = 0;
    const double zoomStep = MedianOf(21, [&] {
        wheel(500, 390, (step++ % 2) ? -1 : 1);
        UpdateWindow(hPane);
    });
    SendMessageA(hPane, WM_KEYDOWN, VK_HOME, 0);

    // The caret to its block's highlight, the pick under a click.
    const LRESULT lines = ctrl.SendMessage(SCI_GETLINECOUNT, 0, 0);
    int k = 0;
    const double caret = MedianOf(51, [&] {
        const LRESULT line = (lines * (++k % 50)) / 50;
        ctrl.SendMessage(SCI_GOTOPOS, ctrl.SendMessage(SCI_POSITIONFROMLINE, line, 0), 0);
        pane.OnCaretMoved();
    });
    const double pick = MedianOf(51, [&] { (void)pane.MoveAt(POINT{100 + (++k % 50) * 15, 400}); });

    // An edit near the end: typed there, then the run catches up.
    const LRESULT end = ctrl.SendMessage(SCI_POSITIONFROMLINE, lines - 3, 0);
    start = Clock::now();
    ctrl.SendMessage(SCI_SETSEL, end, end);
    ctrl.SendMessage(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("G1 X1 Y1\n"));
    pane.RunToEnd();
    Repaint(hPane);
    const double editEnd = Ms(start);

    // The checks on: a click on a problem goes to its line (and the pane's highlight).
    vardel::machine::MachineProfile profile;
    profile.checks.fill(vardel::machine::Severity::Warning);
    profile.safeZ = 5;
    profile.safeZKnown = true;
    pane.SetMachineProfile(profile);
    start = Clock::now();
    pane.RunToEnd();
    const double checkedRun = Ms(start);
    const HWND hList = pane.GetWarningList().GetSafeHwnd();
    const double click = MedianOf(51, [&] {
        const int row = 1 + ++k % 4;
        SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(40, row * CWarningList::kRowHeight + 4));
        SendMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(40, row * CWarningList::kRowHeight + 4));
    });
    const double caretMarked = MedianOf(51, [&] {
        const LRESULT line = (lines * (++k % 50)) / 50;
        ctrl.SendMessage(SCI_GOTOPOS, ctrl.SendMessage(SCI_POSITIONFROMLINE, line, 0), 0);
        pane.OnCaretMoved();
    });

    // The whole plot with the time column and tool table beside it, against the same plot in a
    // pane too narrow for them (the column shows from twice its width on); the two repaints in
    // turn, so that the machine's drift falls on both alike (side by side: neither covers the
    // other).
    const std::size_t problems = pane.GetWarningCount();
    pane.DestroyWindow();
    const int plotWidth = 2 * CToolpathPane::kTableWidth - 1;
    CToolpathPane bare, tabled;
    bare.Create(RECT{0, 0, plotWidth, 800}, CWnd::FromHandle(hHost), &ctrl);
    tabled.Create(RECT{plotWidth, 0, 2 * plotWidth + CToolpathPane::kTableWidth, 800},
                  CWnd::FromHandle(hHost), &ctrl);
    bare.RunToEnd();
    tabled.RunToEnd();
    const bool columnAsIntended = tabled.IsTimeTableShown() && !bare.IsTimeTableShown();
    std::vector<double> bareMs, tabledMs;
    for (int i = 0; i < 21; ++i) {
        for (auto [one, into] : {std::pair{&bare, &bareMs}, std::pair{&tabled, &tabledMs}}) {
            const auto t0 = Clock::now();
            Repaint(one->GetSafeHwnd());
            into->push_back(Ms(t0));
        }
    }
    const double bareMedian = Median(bareMs), tabledMedian = Median(tabledMs);

    std::printf("toolpath pane, %d MiB program, %zu moves: opened to its whole plot in %.0f ms "
                "(in timer slices; a message waited %.1f ms at most), the run alone (a second "
                "time, in one go) %.0f ms\n",
                mib, moves, sliced, g_watch.longestWaitMs, run);
    std::printf("  repaint fitted %.2f ms, zoomed x%.0f at centre %.2f ms, at a corner %.2f ms\n",
                fitted, 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.25 * 1.25, zoomed, corner);
    std::printf("  pan step %.2f ms, zoom step %.2f ms (each with its repaint)\n", pan, zoomStep);
    std::printf("  caret to highlight %.3f ms, click to move %.3f ms, edit near the end to its "
                "plot %.1f ms\n",
                caret, pick, editEnd);
    std::printf("  with the checks: the run %.0f ms (%zu problems), a click on a problem %.3f ms, "
                "caret to highlight with the markers %.3f ms\n",
                checkedRun, problems, click, caretMarked);
    std::printf("  whole plot (%d px wide) with the time column and tool table %.2f ms, without "
                "%.2f ms: %.2fx%s\n",
                plotWidth, tabledMedian, bareMedian,
                bareMedian > 0 ? tabledMedian / bareMedian : 0.0,
                columnAsIntended ? "" : " (the column's layout was not as intended)");
    return 0;
}
