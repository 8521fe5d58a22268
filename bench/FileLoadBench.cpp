// The file side of loading a program: open the text file without sharing, measure it, allocate
// the buffer, read it with CR LF conversion and the Ctrl-Z cut, close it. Compared in the same
// run with a plain read() of the same file into the same kind of buffer, for 16, 64 and 256 MiB
// programs. The files are generated (scripts/gen_nc.py) into $TMPDIR or /tmp when absent.
//
// Both sides get a fresh buffer each time, as a load does: first-touch memory is the larger part
// of the cost, and the buffers ask for huge pages.
#include "afx/CStdioFile.h"
#include "crt/FileBuffer.h"
#include "support/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using vardel::crt::FileBuffer;

namespace {

using vardel::bench::GeneratedProgram;

// A plain read() of the whole file into a fresh buffer; returns the bytes read.
std::size_t ReadPlainly(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    FileBuffer buffer = FileBuffer::Allocate(size + 1);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t r = ::read(fd, buffer.data() + got, size - got);
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return got;
}

enum class Side { PlainRead, FileSide };

// Every iteration runs both sides, in turn first, and counts the time of one: the machine's
// caches (a large last-level cache holds a whole 16 MiB file) then favour neither.
template <Side side> void Compare(benchmark::State& state) {
    const std::string path = GeneratedProgram(static_cast<int>(state.range(0)));
    std::size_t fileBytes = 0;
    std::size_t docBytes = 0;
    bool plainFirst = true;
    for (auto _ : state) {
        double seconds[2] = {};
        for (int k = 0; k < 2; ++k) {
            const bool plain = (k == 0) == plainFirst;
            const auto start = std::chrono::steady_clock::now();
            if (plain)
                fileBytes = ReadPlainly(path);
            else
                docBytes = vardel::bench::FileSideOfLoad(path);
            seconds[plain ? 0 : 1] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        plainFirst = !plainFirst;
        state.SetIterationTime(side == Side::PlainRead ? seconds[0] : seconds[1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
    state.counters["doc_bytes"] = static_cast<double>(docBytes);
}

void PlainRead(benchmark::State& state) {
    Compare<Side::PlainRead>(state);
}
void FileSideOfLoad(benchmark::State& state) {
    Compare<Side::FileSide>(state);
}

// Repeated, so that a busy machine's outliers can be told from the real figure.
BENCHMARK(PlainRead)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5);
BENCHMARK(FileSideOfLoad)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5);

// Prints the usual table, then for each size the best and the median time of each side over the
// repetitions, and their ratios. The best is the figure to compare on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const std::string size = run.run_name.args;
            m_times[std::stoi(size)][name].push_back(run.GetAdjustedRealTime());
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%8s %12s %12s %12s %12s %10s %10s\n", "size MiB", "read best", "load best",
                    "read median", "load median", "ratio best", "ratio med");
        for (auto& [size, times] : m_times) {
            auto plain = times.find("PlainRead");
            auto load = times.find("FileSideOfLoad");
            if (plain == times.end() || load == times.end())
                continue;
            const double pb = Best(plain->second), lb = Best(load->second);
            const double pm = Median(plain->second), lm = Median(load->second);
            std::printf("%8d %9.1f ms %9.1f ms %9.1f ms %9.1f ms %10.2f %10.2f\n", size, pb, lb, pm,
                        lm, lb / pb, lm / pm);
        }
    }

private:
    static double Best(const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    }
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    std::map<int, std::map<std::string, std::vector<double>>> m_times; // MiB -> side -> ms
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
