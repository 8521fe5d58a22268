// The editor with a comparison's marks against the same editor without them, in the same run:
// a generated program of 256 MiB (scripts/gen_nc.py) in a maximised window (1900 x 1000), first
// bare, then with a band on every 100th line and a changed word on each (as a comparison of two
// programs 1 % apart marks them). For each: the next difference (a jump to a line 100 lines on,
// with its paint), a page down with its paint, a full repaint, and a key typed in the middle
// with its paint (the marks are carried along by every edit). Runs the real module
// "SciLexer.dll" beside the executable under Qt's offscreen platform.
#include "component/include/EditComponent.h"
#include "support/BenchFiles.h"
#include "support/ControlHost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using vardel::bench::Clock;
using vardel::bench::Median;
using vardel::bench::Ms;

namespace {

struct Figures {
    double next = 0, page = 0, repaint = 0, key = 0;
};

Figures Measure(vardel::bench::ControlHost& ed, LRESULT lines) {
    std::vector<double> next, page, repaint, key;
    for (int i = 0; i < 15; ++i) {
        const auto line = static_cast<WPARAM>((lines / 2 + i * 100) / 100 * 100 + 50);
        auto start = Clock::now();
        ed.Send(SCI_GOTOLINE, line);
        ed.Paint();
        next.push_back(Ms(start));
        start = Clock::now();
        ed.Key(VK_NEXT);
        ed.Paint();
        page.push_back(Ms(start));
        start = Clock::now();
        ed.FullRepaint();
        repaint.push_back(Ms(start));
        start = Clock::now();
        ed.Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("1"));
        ed.Paint();
        key.push_back(Ms(start));
    }
    return {Median(next), Median(page), Median(repaint), Median(key)};
}

} // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vardel::bench::ControlHost ed(1900, 1000, vardel::bench::ControlHost::Visibility::Shown);
    ed.Ctrl().LoadFile(vardel::bench::GeneratedProgram(256).c_str());
    ed.Paint();
    const LRESULT lines = ed.Send(SCI_GETLINECOUNT);
    const Figures bare = Measure(ed, lines);

    std::vector<Sci_LineBack> bands;
    std::vector<Sci_RangeBack> words;
    for (LRESULT line = 50; line < lines; line += 100) {
        bands.push_back(Sci_LineBack{static_cast<Sci_Position>(line), 1, 0xFFE4C8});
        const auto start = static_cast<Sci_Position>(ed.Send(SCI_POSITIONFROMLINE, line));
        const auto end = static_cast<Sci_Position>(ed.Send(SCI_GETLINEENDPOSITION, line));
        if (end > start)
            words.push_back(Sci_RangeBack{start, std::min(end, start + 4), 0x80D0FF});
    }
    ed.Send(SCI_SETLINEBACKS, bands.size(), reinterpret_cast<LPARAM>(bands.data()));
    ed.Send(SCI_SETRANGEBACKS, words.size(), reinterpret_cast<LPARAM>(words.data()));
    const Figures marked = Measure(ed, lines);

    std::printf("256 MiB, %zu lines and %zu words marked, marked against bare (ms):\n",
                bands.size(), words.size());
    std::printf("  next difference + paint %7.3f  against %7.3f  ratio %.2f\n", marked.next,
                bare.next, marked.next / bare.next);
    std::printf("  page down + paint       %7.3f  against %7.3f  ratio %.2f\n", marked.page,
                bare.page, marked.page / bare.page);
    std::printf("  full repaint            %7.3f  against %7.3f  ratio %.2f\n", marked.repaint,
                bare.repaint, marked.repaint / bare.repaint);
    std::printf("  a key + paint           %7.3f  against %7.3f  ratio %.2f\n", marked.key,
                bare.key, marked.key / bare.key);
    return 0;
}
