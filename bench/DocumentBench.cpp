// The document core on generated NC programs (scripts/gen_nc.py, LF line ends as after a load):
//
// - AddText: the whole text inserted with undo off, line index included, against a memcpy of
//   the same bytes into a fresh buffer of the same kind plus a count of their LFs; both in
//   every iteration, in turn first. Also the growth of the process's resident memory over the
//   text's size for the insertion (rss_growth; heap the process freed earlier may be reused, so
//   heap_growth, the heap's own count, shows the line index).
// - InsertChar: one character inserted at the start, middle or end (with its report to an
//   observer), median over the iterations, at 1 and 256 MiB.
// - FirstEditAfterJump: the gap at the end, then one character inserted at the start; against
//   MemmoveWholeText, one memmove of the same bytes over the same distance.
// - LineFromPosition / LineStart at random places at 256 MiB (median of single calls); against
//   RandomByteRead, one byte read at a random place of the same text.
//
// The files are generated into $TMPDIR or /tmp when absent.
#include "core/Document.h"
#include "support/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <emmintrin.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vardel::doc;
using Clock = std::chrono::steady_clock;

namespace {

using vardel::bench::GeneratedProgram;

// The program as a load hands it over: CR LF became LF.
const std::string& ProgramText(int mib) {
    return vardel::bench::LoadedProgramText(mib);
}

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Bytes the heap has handed out (the line index lives there; the text is mapped).
std::size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The baseline's buffer, of the kind the document's own storage is: from the heap below 2 MiB,
// else mapped and asked for huge pages.
struct FreshBuffer {
    explicit FreshBuffer(std::size_t n) : size(n), mapped(n >= (std::size_t{2} << 20)) {
        if (!mapped) {
            data = static_cast<char*>(std::malloc(n));
            return;
        }
        data = static_cast<char*>(
            ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ::madvise(data, n, MADV_HUGEPAGE);
    }
    ~FreshBuffer() {
        if (mapped)
            ::munmap(data, size);
        else
            std::free(data);
    }
    char* data;
    std::size_t size;
    bool mapped;
};

// LFs counted a vector at a time.
std::size_t CountLf(const char* p, std::size_t n) {
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t count = 0, i = 0;
    while (i + 16 <= n) {
        __m128i acc = _mm_setzero_si128();
        for (int r = 0; r < 255 && i + 16 <= n; ++r, i += 16)
            acc = _mm_sub_epi8(
                acc, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf));
        const __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) +
                                          _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

class LineCountReader final : public DocumentObserver {
public:
    explicit LineCountReader(const Document& doc) : m_doc(doc) {}
    void OnTextChanged(const Change&) override { benchmark::DoNotOptimize(m_doc.LineCount()); }
    void OnSavePointChanged(bool) override {}

private:
    const Document& m_doc;
};

enum class Side { Baseline, Document };

template <Side side> void AddTextCompare(benchmark::State& state) {
    const std::string& text = ProgramText(static_cast<int>(state.range(0)));
    bool baselineFirst = true;
    double growth = 0;
    double heap = 0;
    Pos lines = 0;
    for (auto _ : state) {
        double seconds[2] = {};
        for (int k = 0; k < 2; ++k) {
            const bool baseline = (k == 0) == baselineFirst;
            if (baseline) {
                const auto start = Clock::now();
                FreshBuffer buffer(text.size() + 1);
                std::memcpy(buffer.data, text.data(), text.size());
                benchmark::DoNotOptimize(CountLf(buffer.data, text.size()));
                seconds[0] = std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                auto doc = std::make_unique<Document>();
                doc->SetUndoCollection(false);
                const long before = ResidentBytes();
                const std::size_t heapBefore = HeapInUse();
                const auto start = Clock::now();
                doc->InsertText(0, text.data(), static_cast<Pos>(text.size()));
                seconds[1] = std::chrono::duration<double>(Clock::now() - start).count();
                // The largest growth: later iterations may reuse heap freed by earlier ones.
                growth = std::max(growth, static_cast<double>(ResidentBytes() - before) /
                                              static_cast<double>(text.size()));
                lines = doc->LineCount();
                heap = static_cast<double>(HeapInUse() - heapBefore) /
                       static_cast<double>(text.size());
            }
        }
        baselineFirst = !baselineFirst;
        state.SetIterationTime(seconds[side == Side::Baseline ? 0 : 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    if (side == Side::Document) {
        state.counters["rss_growth"] = growth;
        state.counters["heap_growth"] = heap;
        state.counters["lines"] = static_cast<double>(lines);
    }
}

void MemcpyAndCount(benchmark::State& state) {
    AddTextCompare<Side::Baseline>(state);
}
void AddText(benchmark::State& state) {
    AddTextCompare<Side::Document>(state);
}

BENCHMARK(MemcpyAndCount)
    ->Arg(1)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(3);
BENCHMARK(AddText)
    ->Arg(1)
    ->Arg(64)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(3);

// One loaded document per size, shared by the editing benchmarks.
Document& Loaded(int mib) {
    static std::map<int, std::unique_ptr<Document>> docs;
    auto& doc = docs[mib];
    if (!doc) {
        doc = std::make_unique<Document>();
        const std::string& text = ProgramText(mib);
        doc->SetUndoCollection(false);
        doc->InsertText(0, text.data(), static_cast<Pos>(text.size()));
        doc->SetUndoCollection(true);
        doc->SetSavePoint();
    }
    return *doc;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// range(0): MiB; range(1): 0 start, 1 middle, 2 end.
void InsertChar(benchmark::State& state) {
    Document& doc = Loaded(static_cast<int>(state.range(0)));
    LineCountReader reader(doc);
    doc.AddObserver(&reader);
    std::vector<double> samples;
    const Pos length = doc.Length();
    const Pos pos = state.range(1) == 0 ? 0 : state.range(1) == 1 ? length / 2 : length;
    Pos typed = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        doc.InsertText(pos + typed, "X", 1, UndoMerge::CoalesceTyping);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1e6);
        if (++typed == 4096) { // a long line of typing; then start again, untimed
            doc.DeleteRange(pos, typed);
            doc.EmptyUndoBuffer();
            typed = 0;
        }
    }
    doc.DeleteRange(pos, typed);
    doc.EmptyUndoBuffer();
    doc.RemoveObserver(&reader);
    state.counters["median_us"] = Median(samples);
}
BENCHMARK(InsertChar)
    ->ArgsProduct({{1, 256}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void FirstEditAfterJump(benchmark::State& state) {
    Document& doc = Loaded(256);
    for (auto _ : state) {
        doc.InsertText(doc.Length(), "X", 1); // the gap goes to the end (untimed)
        const auto start = Clock::now();
        doc.InsertText(0, "Y", 1);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        doc.Undo(nullptr);
        doc.Undo(nullptr);
    }
    doc.EmptyUndoBuffer();
}
BENCHMARK(FirstEditAfterJump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The baseline of the jump: one memmove of the same bytes over a gap of the document's slack
// (1/32 of the text), in memory already touched, alternately up and down.
void MemmoveWholeText(benchmark::State& state) {
    const std::string& text = ProgramText(256);
    const std::size_t gap = text.size() / 32;
    FreshBuffer buffer(text.size() + gap);
    std::memcpy(buffer.data, text.data(), text.size());
    bool up = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (up)
            std::memmove(buffer.data + gap, buffer.data, text.size());
        else
            std::memmove(buffer.data, buffer.data + gap, text.size());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        up = !up;
    }
}
BENCHMARK(MemmoveWholeText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

template <bool byPosition> void Lookup(benchmark::State& state) {
    const Document& doc = Loaded(256);
    std::mt19937 rng(7);
    std::uniform_int_distribution<Pos> pick(0, byPosition ? doc.Length() : doc.LineCount() - 1);
    std::vector<double> samples;
    for (auto _ : state) {
        const Pos arg = pick(rng);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(byPosition ? doc.LineFromPosition(arg) : doc.LineStart(arg));
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count() * 1e6);
    }
    // One clock reading's own cost, to read the medians against.
    std::vector<double> empty;
    for (int i = 0; i < 10000; ++i) {
        const auto start = Clock::now();
        empty.push_back(std::chrono::duration<double>(Clock::now() - start).count() * 1e6);
    }
    state.counters["median_us"] = Median(samples);
    state.counters["clock_us"] = Median(empty);
}
void LineFromPosition(benchmark::State& state) {
    Lookup<true>(state);
}
void LineStart(benchmark::State& state) {
    Lookup<false>(state);
}
BENCHMARK(LineFromPosition)->Unit(benchmark::kNanosecond)->Iterations(200000);
BENCHMARK(LineStart)->Unit(benchmark::kNanosecond)->Iterations(200000);

// The baseline of a lookup: one byte read at a random place of the same text (a cache miss).
void RandomByteRead(benchmark::State& state) {
    const std::string& text = ProgramText(256);
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, text.size() - 1);
    std::vector<double> samples;
    for (auto _ : state) {
        const std::size_t at = pick(rng);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(*static_cast<const volatile char*>(&text[at]));
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count() * 1e6);
    }
    state.counters["median_us"] = Median(samples);
}
BENCHMARK(RandomByteRead)->Unit(benchmark::kNanosecond)->Iterations(200000);

// Prints the usual table, then the AddText ratios against the baseline: best and median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (name == "AddText" || name == "MemcpyAndCount")
                m_times[std::stoi(run.run_name.args)][name].push_back(run.GetAdjustedRealTime());
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%8s %14s %14s %10s %10s\n", "size MiB", "baseline best", "addtext best",
                    "ratio best", "ratio med");
        for (auto& [size, times] : m_times) {
            auto base = times.find("MemcpyAndCount");
            auto add = times.find("AddText");
            if (base == times.end() || add == times.end())
                continue;
            std::printf("%8d %11.2f ms %11.2f ms %10.2f %10.2f\n", size, Best(base->second),
                        Best(add->second), Best(add->second) / Best(base->second),
                        Median(add->second) / Median(base->second));
        }
    }

private:
    static double Best(const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    }
    std::map<int, std::map<std::string, std::vector<double>>> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
