// Saving through the control against the plainest way to write the same file, in the same run:
// - SaveFile of a loaded 256 MiB program over an existing file (the text copied out of the
//   component, LF written as CR LF through the run-time's text stream into a new file beside the
//   target, flushed to the disk and renamed over it);
// - a plain loop over the same document bytes that converts them to CR LF in large blocks (memchr
//   for each LF, the stretches between copied whole into a 1 MiB buffer) and writes them with
//   write(2), then fsync(2) (the same durability), and without the fsync.
// Each figure is the median of a few alternating runs. Runs the real module "SciLexer.dll" from
// beside the executable, under Qt's offscreen platform. Usage: SaveBench [--quick] (64 MiB).
#include "component/include/EditComponent.h"
#include "support/BenchFiles.h"
#include "support/ControlHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

enum class Sync { No, Yes };

// The plainest fast way to write the text with CR LF: a search for each LF (memchr), the
// stretch before it copied whole into a 1 MiB buffer, the buffer written when full.
void PlainLoop(const std::string& path, const std::string& text, Sync sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::vector<char> buffer(1 << 20);
    std::size_t used = 0;
    const auto flush = [&] {
        if (::write(fd, buffer.data(), used) != static_cast<ssize_t>(used)) {
            std::perror("write");
            std::exit(1);
        }
        used = 0;
    };
    const auto append = [&](const char* from, std::size_t n) {
        while (n > 0) {
            if (used == buffer.size())
                flush();
            const std::size_t take = std::min(n, buffer.size() - used);
            std::memcpy(buffer.data() + used, from, take);
            used += take;
            from += take;
            n -= take;
        }
    };
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = lf ? lf : end;
        append(p, static_cast<std::size_t>(stop - p));
        if (!lf)
            break;
        append("\r\n", 2);
        p = lf + 1;
    }
    flush();
    if (sync == Sync::Yes)
        ::fsync(fd);
    ::close(fd);
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int mib = quick ? 64 : 256;
    const std::string source = vardel::bench::GeneratedProgram(mib);
    const std::string folder = vardel::bench::TempFolder();
    const std::string target = folder + "/vardel-bench-save.nc";
    const std::string plain = folder + "/vardel-bench-save-plain.nc";

    vardel::bench::ControlHost ed(1200, 800, vardel::bench::ControlHost::Visibility::Hidden);
    ed.Ctrl().LoadFile(source.c_str());
    const auto length = static_cast<std::size_t>(ed.Send(SCI_GETLENGTH));
    std::string text(length + 1, '\0');
    ed.Send(SCI_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    PlainLoop(target, "", Sync::No); // SaveFile writes only over a file that exists

    std::vector<double> save, loopSync, loopNoSync;
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        ed.Ctrl().SaveFile(target.c_str());
        save.push_back(Seconds(start));
        start = Clock::now();
        PlainLoop(plain, text, Sync::Yes);
        loopSync.push_back(Seconds(start));
        start = Clock::now();
        PlainLoop(plain, text, Sync::No);
        loopNoSync.push_back(Seconds(start));
    }
    const double s = vardel::bench::Median(save);
    const double l = vardel::bench::Median(loopSync);
    const double n = vardel::bench::Median(loopNoSync);
    std::printf("SaveFile %d MiB: median %.3f s; plain CR LF loop with fsync %.3f s (%.2fx), "
                "without fsync %.3f s (%.2fx)\n",
                mib, s, l, s / l, n, s / n);
    ::unlink(target.c_str());
    ::unlink(plain.c_str());
    return 0;
}
