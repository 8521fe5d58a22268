// Comparing two programs (compare/) on generated programs of 16 and 256 MiB (scripts/gen_nc.py)
// against a copy of them in which 1 % of the lines differ (changed, inserted and deleted in
// turn, scattered). The baseline, measured in the same run, is a plain pass over both texts
// that splits them into lines and hashes each line's bytes: compare bytes_per_second. Counters:
// seconds for the whole comparison (both line tables and the differences), hunks found, and
// peak_per_files, the process's peak memory over the two texts' bytes (the texts themselves
// included; the target is at most 2.5).
#include "compare/LineDiff.h"

#include "support/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

using namespace vardel::compare;

namespace {

std::string Read(int mib) {
    std::ifstream in(vardel::bench::GeneratedProgram(mib), std::ios::binary | std::ios::ate);
    std::string text(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

struct Pair {
    std::string left, right;
    int mib = 0;
};

Pair& Get(int mib) {
    static Pair held;
    if (held.mib != mib) {
        held = Pair{};
        held.left = Read(mib);
        held.right = vardel::bench::OnePercentDifferent(held.left);
        held.mib = mib;
    }
    return held;
}

// The process's peak resident memory in bytes (VmHWM), reset to the current size first.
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

std::size_t HashLines(const std::string& text) {
    std::size_t sum = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
        const std::size_t end = nl ? static_cast<const char*>(nl) - text.data() : text.size();
        sum += std::hash<std::string_view>{}(std::string_view(text.data() + pos, end - pos));
        pos = end + 1;
    }
    return sum;
}

void BM_Baseline_HashLines(benchmark::State& state) {
    const Pair& p = Get(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HashLines(p.left) + HashLines(p.right));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(p.left.size() + p.right.size()));
}

void Compare(benchmark::State& state, CompareMode mode) {
    const Pair& p = Get(static_cast<int>(state.range(0)));
    std::size_t hunks = 0;
    double seconds = 0;
    ResetPeak();
    for (auto _ : state) {
        const auto start = vardel::bench::Clock::now();
        LineTable left(p.left, mode);
        LineTable right(p.right, mode);
        left.Build(static_cast<std::size_t>(-1) / 2);
        right.Build(static_cast<std::size_t>(-1) / 2);
        LineMatcher match(left, right);
        LineDiff diff(match);
        while (!diff.Step(1 << 20)) {
        }
        hunks = diff.Hunks().size();
        seconds = vardel::bench::Ms(start) / 1000.0;
    }
    const double files = static_cast<double>(p.left.size() + p.right.size());
    state.counters["seconds"] = seconds;
    state.counters["hunks"] = static_cast<double>(hunks);
    state.counters["peak_per_files"] = static_cast<double>(PeakBytes()) / files;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(files));
}

void BM_CompareNc(benchmark::State& state) {
    Compare(state, CompareMode::Nc);
}
void BM_CompareText(benchmark::State& state) {
    Compare(state, CompareMode::Text);
}

} // namespace

BENCHMARK(BM_Baseline_HashLines)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompareNc)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CompareText)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
