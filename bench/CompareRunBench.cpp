// The whole comparison in the program, at 256 MiB: the open program (scripts/gen_nc.py) in the
// editor, File>Compare's work on a copy of it in which 1 % of the lines differ (the view loads
// it into its read-only side, then compares in NC mode in timer slices while events are
// handled, as in the program), the marks set on both sides. Printed: the load and the run in
// seconds (the target: the run under 5 s), how often the bar's progress changed, the longest
// of the run's slices when run again slice by slice (what keeps the window from the user's
// input), a third run cancelled by closing after a second (how long the close took), and the
// process's peak memory over the two files' bytes (the target: at most 2.5; everything the
// process holds is counted). Then, against the
// single editor before the comparison in the same run: the next difference (F8) and a page
// down with this side's paint, and with both sides' (the other following) and the bar's, against
// a jump of 100 lines and a page down in the single editor, each the median of 15.
// Runs the real module "SciLexer.dll" beside the executable under Qt's offscreen platform.
#include "app/CompareRun.h"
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
#include <functional>
#include <string_view>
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
    double seconds = 0;
    int progressShown = 0; // changes of the percentage the bar shows
};

// Handles events, as the program's loop does, until the view's comparison is done (or `until`).
Run Pump(CCompareView& view, double untilMs = 1e12) {
    Run r;
    int last = -1;
    const auto start = Clock::now();
    while (view.IsComparing() && Ms(start) < untilMs) {
        vardel::testing::ProcessEvents(std::chrono::milliseconds(1));
        const int percent = view.GetPercent();
        if (percent != last) {
            ++r.progressShown;
            last = percent;
        }
    }
    r.seconds = Ms(start) / 1000.0;
    return r;
}

struct Keys {
    std::vector<double> next, nextBoth, page, pageBoth; // this side, and with the other's
};

// The single editor: a jump of 100 lines (what the next difference is at 1 %) and a page down,
// each with its paint.
Keys SingleEditor(vardel::bench::ControlHost& ed, LRESULT lines) {
    Keys k;
    for (int i = 0; i < 15; ++i) {
        const auto line = static_cast<WPARAM>(lines / 3 + i * 100);
        auto start = Clock::now();
        ed.Send(SCI_GOTOLINE, line);
        ed.Paint();
        k.next.push_back(Ms(start));
        start = Clock::now();
        ed.Key(VK_NEXT);
        ed.Paint();
        k.page.push_back(Ms(start));
    }
    return k;
}

// The next difference from a third of the way down, and a page down on the left with the right
// following (as the view's scroll timer makes it). Timed apart: this side (the key and the open
// program's paint, what the single editor does) and with the rest (the other side's and the
// bar's paint).
Keys InTheView(vardel::bench::ControlHost& ed, CCompareView& view, LRESULT lines) {
    ed.Send(SCI_GOTOLINE, static_cast<WPARAM>(lines / 3));
    const HWND hRight = view.GetRight()->GetSafeHwnd();
    const auto paintOthers = [&] {
        ::UpdateWindow(hRight);
        ::UpdateWindow(view.GetSafeHwnd());
    };
    ed.Paint();
    paintOthers();
    Keys k;
    for (int i = 0; i < 15; ++i) {
        auto start = Clock::now();
        view.NextDifference();
        ed.Paint();
        k.next.push_back(Ms(start));
        paintOthers();
        k.nextBoth.push_back(Ms(start));
        start = Clock::now();
        ed.Key(VK_NEXT);
        ed.Paint();
        k.page.push_back(Ms(start));
        const auto top = static_cast<int>(ed.Send(SCI_GETFIRSTVISIBLELINE));
        view.GetRight()->SendMessage(SCI_SETFIRSTVISIBLELINE, view.LeftToRight(top));
        paintOthers();
        k.pageBoth.push_back(Ms(start));
    }
    return k;
}

std::string_view TextOf(CCodeEditCtrl& c) {
    return std::string_view(reinterpret_cast<const char*>(c.SendMessage(SCI_GETTEXTPOINTER)),
                            static_cast<std::size_t>(c.SendMessage(SCI_GETLENGTH)));
}

// The baseline: one plain pass over a text, each line split off and its bytes hashed.
std::size_t PlainPass(std::string_view t) {
    std::size_t sum = 0;
    for (std::size_t pos = 0; pos < t.size();) {
        std::size_t end = t.find('\n', pos);
        end = end == std::string_view::npos ? t.size() : end;
        sum += std::hash<std::string_view>{}(t.substr(pos, end - pos));
        pos = end + 1;
    }
    return sum;
}

struct Slices {
    int count = 0;
    double longestMs = 0;
};

// The same comparison slice by slice as the view's timer runs it (CCompareRun::Step with the
// view's 12 ms budget): the longest slice is how long the window can be kept from the user.
Slices SliceBySlice(std::string_view left, std::string_view right) {
    Slices s;
    CCompareRun run(left, right, vardel::compare::CompareMode::Nc);
    for (bool done = false; !done; ++s.count) {
        const auto slice = Clock::now();
        done = run.Step(std::chrono::milliseconds(12));
        s.longestMs = std::max(s.longestMs, Ms(slice));
    }
    return s;
}

void PrintKeys(const Keys& single, const Keys& view) {
    const double jump = Median(single.next), page = Median(single.page);
    std::printf("against the single editor, medians of 15 (ms):\n");
    std::printf("  next difference, this side %7.3f, both sides %7.3f  against a jump %7.3f: "
                "ratios %.2f, %.2f\n",
                Median(view.next), Median(view.nextBoth), jump, Median(view.next) / jump,
                Median(view.nextBoth) / jump);
    std::printf("  page down,       this side %7.3f, both sides %7.3f  against       %7.3f: "
                "ratios %.2f, %.2f\n",
                Median(view.page), Median(view.pageBoth), page, Median(view.page) / page,
                Median(view.pageBoth) / page);
}

} // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string leftPath = vardel::bench::GeneratedProgram(256);
    const std::string rightPath = vardel::bench::OnePercentDifferentProgram(256);
    const double files = FileBytes(leftPath) + FileBytes(rightPath);
    ResetPeak();

    vardel::bench::ControlHost ed(kSide, kHeight, vardel::bench::ControlHost::Visibility::Shown);
    // The host's window (a temporary CWnd of it would not outlive the events handled below).
    const HWND hHost = ::GetParent(ed.Ctrl().GetSafeHwnd());
    ::MoveWindow(hHost, 0, 0, 2 * kSide + 20, kHeight + 60, TRUE);
    ed.Ctrl().LoadFile(leftPath.c_str());
    ed.Paint();
    const LRESULT lines = ed.Send(SCI_GETLINECOUNT);
    const Keys single = SingleEditor(ed, lines);

    CCompareView view;
    if (!view.Create(CWnd::FromHandle(hHost), &ed.Ctrl(),
                     [&] { view.MoveWindow(kSide, 0, kSide, kHeight, TRUE); })) {
        std::fprintf(stderr, "the compare view could not be made\n");
        return 1;
    }
    auto start = Clock::now();
    view.Open(rightPath.c_str());
    const double loadSeconds = Ms(start) / 1000.0;
    if (!view.IsOpen()) {
        std::fprintf(stderr, "the other program could not be opened\n");
        return 1;
    }
    const Run run = Pump(view);
    const std::size_t hunks = view.GetHunks().size();
    const double peak = static_cast<double>(PeakBytes());
    const Keys keys = InTheView(ed, view, lines);

    start = Clock::now();
    volatile std::size_t sink = PlainPass(TextOf(ed.Ctrl())) + PlainPass(TextOf(*view.GetRight()));
    (void)sink;
    const double plainPass = Ms(start) / 1000.0;
    const Slices slices = SliceBySlice(TextOf(ed.Ctrl()), TextOf(*view.GetRight()));

    // Another run (text mode), cancelled by closing the view after a second.
    view.ToggleMode();
    const Run cancelled = Pump(view, 1000);
    const bool stillRunning = view.IsComparing();
    start = Clock::now();
    view.Close();
    const double closeMs = Ms(start);

    std::printf("compare two 256 MiB programs 1 %% apart in NC mode, in the program:\n");
    std::printf("  load of the other program %6.2f s\n", loadSeconds);
    std::printf("  comparison                %6.2f s (target under 5), %zu differences; against a "
                "plain pass hashing both texts' lines %.2f s: ratio %.1f\n",
                run.seconds, hunks, plainPass, run.seconds / plainPass);
    std::printf("  progress shown %d times; slice by slice: %d slices, the longest %.1f ms "
                "(budget 12)\n",
                run.progressShown, slices.count, slices.longestMs);
    std::printf("  cancelled by closing after %.1f s (%s): close took %.1f ms\n", cancelled.seconds,
                stillRunning ? "still running" : "already done", closeMs);
    std::printf("  peak memory %.0f MiB over the two files' %.0f MiB: %.2f (target at most 2.5)\n",
                peak / 1048576.0, files / 1048576.0, peak / files);
    PrintKeys(single, keys);
    return 0;
}
