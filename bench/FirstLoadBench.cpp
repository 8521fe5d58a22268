// The first load as a user meets it: a program of 256 MiB (scripts/gen_nc.py) dropped on a
// freshly started program, from the drop message to the end of the editor's first paint after
// it, each sample in a process of its own, so that every byte it touches is memory the process
// never used before. Beside it, in the same run and also one process per sample, the plain read
// of the same file into fresh memory: open, fstat, malloc of the size plus one, read(), close;
// and the same read into a fresh mapping that asks for huge pages, the fastest a plain read gets.
// The samples take turns (the order swaps each round), and the ratios are taken pair by pair,
// so that a machine whose speed drifts during the run favours neither side.
//
// The load runs the real program (the host's main dialog with the real module "SciLexer.dll"
// from beside the executable) under Qt's offscreen platform; the drop is a real Qt drop event on
// the main window, and the times are taken on the program's thread: when WM_DROPFILES reaches
// the main window, and when the first WM_PAINT of the editor after that handler returned ends.
// A child also reports its peak resident memory.
//
// Memory that another process has just given back is warm: a child started right after another
// one would find its pages ready and run several times faster than a program started on a
// machine that was idle a moment. The parent therefore pauses before each child, so that each
// meets memory the system has not used for a while, as a user's freshly started program does.
//
// Usage: FirstLoadBench [--mib N] [--samples K] [--pause S]
//        (default 256 MiB, 5 samples of each kind, 3 s before each child)
#include "support/BenchFiles.h"
#include "testing/ProgramDriver.h"
#include "winapi/WinUser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double seconds = -1; // negative: the child failed
    long peakKiB = 0;
};

long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

void Report(double seconds) {
    std::printf("%.6f %ld\n", seconds, PeakKiB());
}

// ---- the children -------------------------------------------------------------------------

enum class Memory { Heap, HugePages };

int PlainRead(const char* path, Memory memory) {
    const auto start = Clock::now();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return 1;
    const auto size = static_cast<std::size_t>(st.st_size);
    char* buffer = nullptr;
    if (memory == Memory::Heap) {
        buffer = static_cast<char*>(std::malloc(size + 1));
    } else {
        constexpr std::size_t kHuge = std::size_t{2} << 20;
        const std::size_t length = (size + 1 + kHuge - 1) / kHuge * kHuge;
        void* raw = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            return 1;
        const auto aligned = (reinterpret_cast<std::uintptr_t>(raw) + kHuge - 1) & ~(kHuge - 1);
        buffer = reinterpret_cast<char*>(aligned);
        ::madvise(buffer, length, MADV_HUGEPAGE);
    }
    if (!buffer)
        return 1;
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = ::read(fd, buffer + got, size - got);
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (got != size)
        return 1;
    Report(seconds);
    return 0;
}

// Times taken on the program's thread.
std::atomic<bool> g_dropped{false};      // WM_DROPFILES was handled
std::atomic<bool> g_painted{false};      // the editor's first paint after it ended
Clock::time_point g_dropAt, g_paintedAt; // written on the program's thread only
WNDPROC g_mainProc = nullptr;
WNDPROC g_editorProc = nullptr;

LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_DROPFILES)
        return CallWindowProcA(g_mainProc, h, m, w, l);
    g_dropAt = Clock::now();
    const LRESULT result = CallWindowProcA(g_mainProc, h, m, w, l);
    g_dropped = true;
    return result;
}

LRESULT CALLBACK EditorProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    const LRESULT result = CallWindowProcA(g_editorProc, h, m, w, l);
    if (m == WM_PAINT && g_dropped && !g_painted) {
        g_paintedAt = Clock::now();
        g_painted = true;
    }
    return result;
}

int LoadInProgram(const std::string& path) {
    using vardel::testing::ProgramDriver;
    bool ok = false;
    ProgramDriver::Run([&](ProgramDriver& d) {
        const HWND main = d.WaitForWindow("Vardel");
        if (!main)
            return;
        d.OnGui([&] {
            const HWND editor = GetWindow(main, GW_CHILD);
            g_mainProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MainProc)));
            g_editorProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditorProc)));
        });
        d.Settle(); // the window as it first shows, painted, before the drop
        d.DropFiles(main, {path});
        const auto end = Clock::now() + std::chrono::seconds(120);
        while (!g_painted && Clock::now() < end)
            d.OnGui([] { vardel::testing::ProcessEvents(std::chrono::milliseconds(1)); });
        ok = g_painted && d.OpenMessageBoxes().empty();
        d.CloseAll();
    });
    if (!ok)
        return 1;
    Report(std::chrono::duration<double>(g_paintedAt - g_dropAt).count());
    return 0;
}

// ---- the parent ---------------------------------------------------------------------------

std::string SelfPath() {
    char path[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// Runs this program as `--child kind path` and reads the figures it prints.
Sample RunChild(const std::string& kind, const std::string& path, int pauseSeconds) {
    ::sleep(static_cast<unsigned>(pauseSeconds));
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = SelfPath();
    std::vector<std::string> args = {self, "--child", kind, path};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    // The figures are the last line the child printed.
    const auto lineStart = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
    Sample s;
    if (std::sscanf(text.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1), "%lf %ld",
                    &s.seconds, &s.peakKiB) != 2)
        return {};
    return s;
}

std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Reads the file once so that every sample finds it in the page cache, as a file just written
// or copied is.
void WarmPageCache(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    }
}

int Parent(int mib, int samples, int pauseSeconds) {
    using vardel::bench::Median;
    const std::string path = vardel::bench::GeneratedProgram(mib);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 1;
    WarmPageCache(path);
    const char* kinds[] = {"load", "plain", "plain-huge"};
    std::vector<Sample> runs[3];
    std::vector<double> ratioPlain, ratioHuge;
    std::printf("first load of %d MiB (%lld bytes) in fresh processes; load average %s\n", mib,
                static_cast<long long>(st.st_size), LoadAverage().c_str());
    for (int round = 0; round < samples; ++round) {
        Sample got[3];
        // The load first in even rounds, last in odd ones.
        const int order[2][3] = {{0, 1, 2}, {2, 1, 0}};
        for (int k : order[round % 2])
            got[k] = RunChild(kinds[k], path, pauseSeconds);
        std::printf("  round %d: load %7.3f s  plain read %7.3f s  plain read, huge pages %7.3f s"
                    "   (peak RSS %ld / %ld / %ld MiB)\n",
                    round, got[0].seconds, got[1].seconds, got[2].seconds, got[0].peakKiB / 1024,
                    got[1].peakKiB / 1024, got[2].peakKiB / 1024);
        if (got[0].seconds < 0 || got[1].seconds < 0 || got[2].seconds < 0) {
            std::fprintf(stderr, "a child failed\n");
            return 1;
        }
        for (int k = 0; k < 3; ++k)
            runs[k].push_back(got[k]);
        ratioPlain.push_back(got[0].seconds / got[1].seconds);
        ratioHuge.push_back(got[0].seconds / got[2].seconds);
    }
    auto median = [](const std::vector<Sample>& v) {
        std::vector<double> s;
        for (const auto& x : v)
            s.push_back(x.seconds);
        return Median(s);
    };
    std::printf("median: load %.3f s, plain read %.3f s, plain read into huge pages %.3f s\n",
                median(runs[0]), median(runs[1]), median(runs[2]));
    std::printf("load / plain read: median of pairs %.2f   load / plain read into huge pages: "
                "median of pairs %.2f\n",
                Median(ratioPlain), Median(ratioHuge));
    std::vector<double> peaks;
    for (const auto& s : runs[0])
        peaks.push_back(static_cast<double>(s.peakKiB) * 1024.0);
    std::printf("peak RSS of the load (median) %.2fx the file; load average at the end %s\n",
                Median(peaks) / static_cast<double>(st.st_size), LoadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        const std::string kind = argv[2];
        if (kind == "plain")
            return PlainRead(argv[3], Memory::Heap);
        if (kind == "plain-huge")
            return PlainRead(argv[3], Memory::HugePages);
        if (kind == "load")
            return LoadInProgram(argv[3]);
        return 2;
    }
    int mib = 256;
    int samples = 5;
    int pause = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mib") == 0)
            mib = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--samples") == 0)
            samples = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--pause") == 0)
            pause = std::atoi(argv[i + 1]);
    }
    if (mib <= 0 || samples <= 0 || pause < 0) {
        std::fprintf(stderr, "usage: FirstLoadBench [--mib N] [--samples K] [--pause S]\n");
        return 2;
    }
    return Parent(mib, samples, pause);
}
