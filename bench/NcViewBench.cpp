// The NC view at size, each figure beside its baseline from the same run, on programs generated
// by scripts/gen_nc.py (1 and 256 MiB, into $TMPDIR or /tmp) and a file of one 16 MiB line:
// - LoadFile of 256 MiB until its first complete paint, against the file side of a load (open,
//   measure, read with the CR LF conversion, close);
// - at 1 and 256 MiB, in a maximised window (1900 x 1000) of styled text: a jump to the last
//   line with its paint, a page down at the end with its paint, a full repaint, a typed
//   character in the middle with its notification, the margin's refresh and the repaint of its
//   line; each against the full repaint of a window of an empty document;
// - the 16 MiB line: open, End and the paint;
// - word wrap at 1 and 256 MiB and on the 16 MiB line: switched on with its paint, the scroll
//   bar to the end and the caret to the end, each with its paint, against a full repaint of the
//   same document without wrap.
// Runs the real module "SciLexer.dll" from beside the executable, under Qt's offscreen
// platform. Usage: NcViewBench [--quick | --line | --wrap] (--quick: 1 and 64 MiB, a 4 MiB
// line; --line: the 16 MiB line alone; --wrap: the word wrap figures alone).
#include "component/include/EditComponent.h"
#include "editctrl/CodeEditCtrl.h"
#include "support/BenchFiles.h"
#include "support/ControlHost.h"
#include "testing/Desktop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

using vardel::bench::Clock;
using vardel::bench::MedianOf;
using vardel::bench::Ms;

namespace {

using vardel::bench::GeneratedProgram;
using vardel::bench::Median;
using vardel::bench::TempFolder;

constexpr int kWidth = 1900;
constexpr int kHeight = 1000;

// One line of NC words, `mib` MiB long, without a line end.
std::string LongLinePath(int mib) {
    const std::string path = TempFolder() + "/vardel-bench-line-" + std::to_string(mib) + "MiB.nc";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0)
        return path;
    const std::string block = "G01 X-12.345 Y67.89 Z-.5 F1200. (PASS) #[#1+2] ";
    std::string line;
    line.reserve(static_cast<std::size_t>(mib) << 20);
    while (line.size() + block.size() <= (static_cast<std::size_t>(mib) << 20))
        line += block;
    std::ofstream(path, std::ios::binary) << line;
    return path;
}

// The control in a shown, maximised-sized host, set up as the program sets it up.
class Editor : public vardel::bench::ControlHost {
public:
    Editor() : ControlHost(kWidth, kHeight, Visibility::Shown) {}
};

void LoadToFirstPaint(int mib) {
    const std::string path = GeneratedProgram(mib);
    std::vector<double> load, side;
    for (int round = 0; round < 3; ++round) {
        {
            const auto start = Clock::now();
            vardel::bench::FileSideOfLoad(path);
            side.push_back(Ms(start));
        }
        {
            Editor ed;
            const auto start = Clock::now();
            ed.Ctrl().LoadFile(path.c_str());
            ed.Paint();
            load.push_back(Ms(start));
        }
    }
    const double l = *std::min_element(load.begin(), load.end());
    const double s = *std::min_element(side.begin(), side.end());
    std::printf("LoadFile %4d MiB to its first paint: %8.1f ms   file side %8.1f ms   ratio %.2f\n",
                mib, l, s, l / s);
}

void ViewAt(int mib, double emptyRepaint) {
    Editor ed;
    ed.Ctrl().LoadFile(GeneratedProgram(mib).c_str());
    ed.Paint();
    const LRESULT length = ed.Send(SCI_GETLENGTH);
    std::vector<double> jumps, pages, repaints, typing;
    for (int i = 0; i < 9; ++i) {
        ed.Send(SCI_GOTOPOS, 0);
        ed.Paint();
        auto start = Clock::now();
        ed.Send(SCI_GOTOLINE, static_cast<WPARAM>(ed.Send(SCI_GETLINECOUNT) - 1));
        ed.Paint();
        jumps.push_back(Ms(start));
        ed.Send(SCI_GOTOPOS, static_cast<WPARAM>(length - 2000));
        ed.Paint();
        start = Clock::now();
        ed.Key(VK_NEXT);
        ed.Paint();
        pages.push_back(Ms(start));
        start = Clock::now();
        ed.FullRepaint();
        repaints.push_back(Ms(start));
    }
    ed.Send(SCI_GOTOPOS, static_cast<WPARAM>(length / 2));
    ed.Paint();
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        ed.Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(i % 40 == 39 ? "\n" : "1"));
        ed.Paint();
        typing.push_back(Ms(start));
    }
    std::printf("%4d MiB: jump to the last line + paint %6.2f ms, page down at the end + paint "
                "%6.2f ms, full repaint %6.2f ms, a key in the middle + notification + margin + "
                "repaint %6.2f ms   (full repaint of an empty document %6.2f ms)\n",
                mib, Median(jumps), Median(pages), Median(repaints), Median(typing), emptyRepaint);
}

void LongLine(int mib) {
    const std::string path = LongLinePath(mib);
    Editor ed;
    const auto start = Clock::now();
    ed.Ctrl().LoadFile(path.c_str());
    ed.Paint();
    const double open = Ms(start);
    const auto end = Clock::now();
    ed.Key(VK_END);
    ed.Paint();
    const double atEnd = Ms(end);
    const double again = MedianOf(9, [&] { ed.FullRepaint(); });
    std::printf("one line of %d MiB: open + paint %6.1f ms, End + paint %6.1f ms, a repaint at "
                "the end %6.2f ms   (total %6.1f ms)\n",
                mib, open, atEnd, again, open + atEnd);
}

// Word wrap switched on and painted, and the end reached with wrap on, beside a full repaint of
// the same document without wrap. Every measured switch finds no rows measured before it.
void WrapAt(const std::string& path, const char* name, double emptyRepaint) {
    Editor ed;
    ed.Ctrl().LoadFile(path.c_str());
    ed.Paint();
    const double unwrapped = MedianOf(9, [&] { ed.FullRepaint(); });
    const auto length = static_cast<WPARAM>(ed.Send(SCI_GETLENGTH));
    std::vector<double> on, bottom, jump, repaint;
    long long readAtEnd = 0; // bytes the view read for the caret's jump to the end and its paint
    for (int i = 0; i < 9; ++i) {
        ed.Send(SCI_SETWRAPMODE, SC_WRAP_NONE);
        ed.Send(SCI_GOTOPOS, 0);
        ed.Paint();
        auto start = Clock::now();
        ed.Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
        ed.Paint();
        on.push_back(Ms(start));
        start = Clock::now();
        ed.FullRepaint();
        repaint.push_back(Ms(start));
        start = Clock::now();
        ed.Send(WM_VSCROLL, SB_BOTTOM);
        ed.Paint();
        bottom.push_back(Ms(start));
        // Again from the top, with no rows of the end measured.
        ed.Send(SCI_SETWRAPMODE, SC_WRAP_NONE);
        ed.Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
        ed.Send(WM_VSCROLL, SB_TOP);
        ed.Paint();
        const auto readBefore = ed.Send(SCI_GETVIEWBYTESREAD);
        start = Clock::now();
        ed.Send(SCI_GOTOPOS, length);
        ed.Paint();
        jump.push_back(Ms(start));
        readAtEnd = static_cast<long long>(ed.Send(SCI_GETVIEWBYTESREAD) - readBefore);
    }
    // Typing in the middle with wrap on: the notification, the margin and the repaint.
    std::vector<double> typing;
    ed.Send(SCI_GOTOPOS, length / 2);
    ed.Paint();
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        ed.Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>(i % 40 == 39 ? "\n" : "1 "));
        ed.Paint();
        typing.push_back(Ms(start));
    }
    std::printf("%s, word wrap: switched on + paint %6.2f ms, full repaint %6.2f ms, scroll bar to "
                "the end + paint %6.2f ms, caret to the end + paint %6.2f ms (the view read "
                "%lld bytes), a key in the middle + repaint %6.2f ms   (full repaint without wrap "
                "%6.2f ms, of an empty document %6.2f ms)\n",
                name, Median(on), Median(repaint), Median(bottom), Median(jump), readAtEnd,
                Median(typing), unwrapped, emptyRepaint);
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (argc > 1 && std::strcmp(argv[1], "--line") == 0) {
        LongLine(16);
        return 0;
    }
    const bool wrapOnly = argc > 1 && std::strcmp(argv[1], "--wrap") == 0;
    const int big = quick ? 64 : 256;
    double empty;
    {
        Editor ed;
        ed.Paint();
        empty = MedianOf(15, [&] { ed.FullRepaint(); });
    }
    if (!wrapOnly) {
        LoadToFirstPaint(big);
        ViewAt(1, empty);
        ViewAt(big, empty);
        LongLine(quick ? 4 : 16);
    }
    WrapAt(GeneratedProgram(1), "   1 MiB", empty);
    WrapAt(GeneratedProgram(big), big == 256 ? " 256 MiB" : "  64 MiB", empty);
    WrapAt(LongLinePath(quick ? 4 : 16), quick ? "a 4 MiB line" : "a 16 MiB line", empty);
    return 0;
}
