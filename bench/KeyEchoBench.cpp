// Key echo near the end of a generated program (256 MiB, scripts/gen_nc.py), with the toolpath
// pane closed and then open, in one run: the real program (its main dialog, the real module
// "SciLexer.dll" beside the executable) under Qt's offscreen platform, the file dropped on it,
// the caret taken to the end with Ctrl+End, then letters typed as a quick typist types them
// (one every `--pace` ms, 100 by default), each a real key event to the focus widget. A key's
// echo runs from the moment the key is queued on the program's thread to the end of the
// editor's next WM_PAINT, so it includes whatever the program does before it gets to the key
// (a slice of the pane's run, a repaint of its plot) and what the key itself sets off. The pane
// is opened with Ctrl+T and its run waited for before its keys are typed. Prints the median and
// the largest echo of each, and their ratio.
// Usage: KeyEchoBench [--mib N] [--keys K] [--pace MS]
#include "support/BenchFiles.h"
#include "testing/ProgramDriver.h"

#include "app/ToolpathPane.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

std::atomic<unsigned> g_paints{0}; // the editor's WM_PAINTs ended
WNDPROC g_editorProc = nullptr;

LRESULT CALLBACK EditorProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    const LRESULT result = CallWindowProcA(g_editorProc, h, m, w, l);
    if (m == WM_PAINT)
        ++g_paints;
    return result;
}

bool WaitForPaint(unsigned after, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (g_paints.load() <= after) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

struct Echoes {
    double median = 0, longest = 0;
};

// Letters typed at the pace, each echo timed.
Echoes Type(ProgramDriver& d, HWND editor, int keys, int paceMs) {
    std::vector<double> each;
    for (int i = 0; i < keys; ++i) {
        const auto next = Clock::now() + std::chrono::milliseconds(paceMs);
        const unsigned before = g_paints.load();
        const auto start = Clock::now();
        d.PressKey(editor, 'A' + i % 26);
        if (WaitForPaint(before, std::chrono::seconds(5)))
            each.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_until(next);
    }
    Echoes e;
    if (!each.empty()) {
        e.longest = *std::max_element(each.begin(), each.end());
        e.median = vardel::bench::Median(each);
    }
    return e;
}

HWND FindPane(HWND main) {
    for (HWND h = GetWindow(main, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char name[64] = {};
        GetClassNameA(h, name, sizeof name);
        if (std::string(name) == CToolpathPane::kClassName)
            return h;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int mib = 256, keys = 40, pace = 100;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mib") == 0)
            mib = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--keys") == 0)
            keys = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--pace") == 0)
            pace = std::atoi(argv[++i]);
    }
    const std::string path = vardel::bench::GeneratedProgram(mib);
    Echoes closed, open;
    double runMs = -1;
    ProgramDriver::Run([&](ProgramDriver& d) {
        const HWND main = d.WaitForWindow("Vardel");
        if (!main)
            return;
        const HWND editor = d.Query<HWND>([&] { return GetWindow(main, GW_CHILD); });
        d.OnGui([&] {
            g_editorProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditorProc)));
        });
        d.Settle();
        unsigned before = g_paints.load();
        d.DropFiles(main, {path});
        if (!WaitForPaint(before, std::chrono::seconds(120)))
            return;
        d.Settle();
        d.PressKey(editor, VK_END, Modifiers::Control);
        d.Settle();
        closed = Type(d, editor, keys, pace);

        const auto start = Clock::now();
        d.PressKey(editor, 'T', Modifiers::Control);
        const HWND pane = d.Query<HWND>([&] { return FindPane(main); });
        if (!pane)
            return;
        auto finished = [&] {
            return d.Query<bool>([&] {
                return static_cast<CToolpathPane*>(CWnd::FromHandlePermanent(pane))
                           ->IsRunFinished() != FALSE;
            });
        };
        while (!finished() && Clock::now() - start < std::chrono::seconds(120))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        runMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        d.Settle();
        open = Type(d, editor, keys, pace);
        d.CloseAll();
    });
    std::printf("key echo near the end of a %d MiB program, %d keys one every %d ms: pane closed "
                "median %.1f ms (longest %.1f), pane open median %.1f ms (longest %.1f), ratio "
                "%.2f; the pane's run after Ctrl+T %.0f ms\n",
                mib, keys, pace, closed.median, closed.longest, open.median, open.longest,
                closed.median > 0 ? open.median / closed.median : 0.0, runMs);
    return 0;
}
