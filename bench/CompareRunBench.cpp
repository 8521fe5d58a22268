// The whole comparison in the program, at 256 MiB: the open program (scripts/gen_nc.py) in the
// editor, File>Compare's work on a copy of it in which 1 % of the lines differ (the view loads
// it into its read-only side, then compares in NC mode in timer slices while events are
// handled, as in the program), the marks set on both sides. Printed: the load and the run in
// seconds (the target: the run under 5 s), how often the bar's progress changed and the
// longest event turn meanwhile (the window stays responsive), a second run cancelled by closing
// after a second (how long the close took), and the process's peak memory over the two files'
// bytes (the target: at most 2.5; everything the process holds is counted). Then, against the
// single editor before the comparison in the same run: the next difference (F8) with the
// paint of both sides, and a page down with both sides following and painting, against a jump
// of 100 lines and a page down in the single editor, each the median of 15.
// Runs the real module "SciLexer.dll" beside the executable under Qt's offscreen platform.
#include "app/CompareView.h"
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "support/BenchFiles.h"
#include "support/ControlHost.h"
#include "testing/Desktop.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using vardel::bench::Clock;
using vardel::bench::Median;
using vardel::bench::Ms;

namespace {

constexpr int kSide = 950; // each side's width in pixels (a maximised window of 1900 x 1000)
constexpr int kHeight = 1000;

std::size_t PeakBytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    std::size_t kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::strtoull(line + 6, nullptr, 10);
    std::fclose(f);
    return kib * 1024;
}
void ResetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double FileBytes(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0.0;
}

struct Run {
    double seconds = 0, longestTurnMs = 0;
    int progressShown = 0;
};

// Handles events, as the program's loop does, until the view's comparison is done (or `until`).
Run Pump(CCompareView& view, double untilMs = 1e12) {
    Run r;
    CString last;
    const auto start = Clock::now();
    while (view.IsComparing() && Ms(start) < untilMs) {
        const auto turn = Clock::now();
        vardel::testing::ProcessEvents(std::chrono::milliseconds(1));
        r.longestTurnMs = std::max(r.longestTurnMs, Ms(turn));
        const CString bar = view.GetBarText();
        if (bar != last) {
            ++r.progressShown;
            last = bar;
        }
    }
    r.seconds = Ms(start) / 1000.0;
    return r;
}

} // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string leftPath = vardel::bench::GeneratedProgram(256);
    const std::string rightPath = vardel::bench::OnePercentDifferentProgram(256);
    const double files = FileBytes(leftPath) + FileBytes(rightPath);
    ResetPeak();

    vardel::bench::ControlHost ed(kSide, kHeight, vardel::bench::ControlHost::Visibility::Shown);
    CWnd* pHost = ed.Ctrl().GetParent();
    pHost->MoveWindow(0, 0, 2 * kSide + 20, kHeight + 60, TRUE);
    ed.Ctrl().LoadFile(leftPath.c_str());
    ed.Paint();
    const LRESULT lines = ed.Send(SCI_GETLINECOUNT);

    // The single editor: a jump of 100 lines (what the next difference is at 1 %) and a page
    // down, each with its paint.
    std::vector<double> jump, page;
    for (int i = 0; i < 15; ++i) {
        const auto line = static_cast<WPARAM>(lines / 3 + i * 100);
        auto start = Clock::now();
        ed.Send(SCI_GOTOLINE, line);
        ed.Paint();
        jump.push_back(Ms(start));
        start = Clock::now();
        ed.Key(VK_NEXT);
        ed.Paint();
        page.push_back(Ms(start));
    }

    CCompareView view;
    view.Create(pHost, &ed.Ctrl(), [&] {
        view.MoveWindow(kSide, 0, kSide, kHeight, TRUE);
        view.ShowWindow(SW_SHOW);
    });
    auto start = Clock::now();
    view.Open(rightPath.c_str());
    const double loadSeconds = Ms(start) / 1000.0;
    const Run run = Pump(view);
    const std::size_t hunks = view.GetHunks().size();
    const double peak = static_cast<double>(PeakBytes());

    // The next difference from a third of the way down, with both sides' paint; a page down
    // on the left with the right following (as the view's scroll timer makes it) and painting.
    ed.Send(SCI_GOTOLINE, static_cast<WPARAM>(lines / 3));
    const HWND hRight = view.GetRight()->GetSafeHwnd();
    const auto paintBoth = [&] {
        ed.Paint();
        ::UpdateWindow(hRight);
        ::UpdateWindow(view.GetSafeHwnd());
    };
    paintBoth();
    std::vector<double> next, pageBoth;
    for (int i = 0; i < 15; ++i) {
        start = Clock::now();
        view.NextDifference();
        paintBoth();
        next.push_back(Ms(start));
        start = Clock::now();
        ed.Key(VK_NEXT);
        const auto top = static_cast<int>(ed.Send(SCI_GETFIRSTVISIBLELINE));
        view.GetRight()->SendMessage(SCI_SETFIRSTVISIBLELINE, view.LeftToRight(top));
        paintBoth();
        pageBoth.push_back(Ms(start));
    }

    // Another run (text mode), cancelled by closing the view after a second.
    view.ToggleMode();
    const Run cancelled = Pump(view, 1000);
    const bool stillRunning = view.IsComparing();
    start = Clock::now();
    view.Close();
    const double closeMs = Ms(start);

    std::printf("compare two 256 MiB programs 1 %% apart in NC mode, in the program:\n");
    std::printf("  load of the other program %6.2f s\n", loadSeconds);
    std::printf("  comparison                %6.2f s (target under 5), %zu differences\n",
                run.seconds, hunks);
    std::printf("  progress shown %d times, longest event turn %.1f ms\n", run.progressShown,
                run.longestTurnMs);
    std::printf("  cancelled by closing after %.1f s (%s): close took %.1f ms\n", cancelled.seconds,
                stillRunning ? "still running" : "already done", closeMs);
    std::printf("  peak memory %.0f MiB over the two files' %.0f MiB: %.2f (target at most 2.5)\n",
                peak / 1048576.0, files / 1048576.0, peak / files);
    std::printf("against the single editor, medians of 15 (ms):\n");
    std::printf("  next difference, both sides painted %7.3f  against a jump %7.3f  ratio %.2f\n",
                Median(next), Median(jump), Median(next) / Median(jump));
    std::printf("  page down, both sides painted       %7.3f  against %7.3f          ratio %.2f\n",
                Median(pageBoth), Median(page), Median(pageBoth) / Median(page));
    return 0;
}
