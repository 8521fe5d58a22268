// Find and replace in the document core on generated NC programs (scripts/gen_nc.py, LF line
// ends as after a load), each against a baseline over one flat buffer of the same bytes,
// measured in the same iteration (in turn first):
//
// - FindLastLine: a string that occurs only in the last line, searched from the start with the
//   buffer's gap in the middle; against memmem over the flat copy. Case matched and folded.
// - FindNextCommon: "G01 " (the generator's common word) from random places, median and worst
//   of single searches; at 1 and 256 MiB the same.
// - RegexWholeDocument: every match of G0*2\s+X, the gap in the middle before each run (the
//   first search moves it); against pcre2_jit_match over the flat copy.
// - ReplaceAll: every "G00 " (about 850 thousand at 256 MiB) replaced by "G0 ", or by "G000 "
//   (the text grows), and undone; against building the replaced text once in a fresh buffer
//   (memmem over the flat copy). peak_over_file: the document's bytes plus the growth of the
//   process's peak resident memory during the replace, over the file's size.
//
// The files are generated into $TMPDIR or /tmp when absent.
#include "core/Document.h"
#include "core/EditBatch.h"
#include "core/TextSearch.h"
#include "support/BenchFiles.h"

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace vardel::doc;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kLastLine = "(END OF PART 682-A)";

// The program as a load hands it over (CR LF became LF), with a last line of its own.
const std::string& ProgramText(int mib) {
    static std::map<int, std::string> texts;
    auto it = texts.find(mib);
    if (it == texts.end())
        it = texts.emplace(mib, vardel::bench::LoadedProgramText(mib) + kLastLine + "\n").first;
    return it->second;
}

// A document holding the program, with its gap in the middle.
std::unique_ptr<Document> LoadedDocument(const std::string& text) {
    auto doc = std::make_unique<Document>();
    doc->InsertText(0, text.data(), static_cast<Pos>(text.size()));
    doc->EmptyUndoBuffer();
    const Pos middle = doc->Length() / 2;
    doc->SetUndoCollection(false);
    doc->InsertText(middle, "~", 1);
    doc->DeleteRange(middle, 1);
    doc->SetUndoCollection(true);
    return doc;
}

void GapToMiddle(Document& doc) {
    doc.SetUndoCollection(false);
    doc.InsertText(doc.Length() / 2, "~", 1);
    doc.DeleteRange(doc.Length() / 2, 1);
    doc.SetUndoCollection(true);
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void FindLastLine(benchmark::State& state) {
    const std::string& text = ProgramText(static_cast<int>(state.range(0)));
    const bool matchCase = state.range(1) != 0;
    auto doc = LoadedDocument(text);
    const std::string pattern = kLastLine;
    TextSearch search(pattern, {matchCase, false, false});
    std::vector<double> ratios;
    double ours = 0, base = 0;
    bool baseFirst = true;
    for (auto _ : state) {
        double o = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto t0 = Clock::now();
            if ((turn == 0) == baseFirst) {
                const void* at = ::memmem(text.data(), text.size(), pattern.data(), pattern.size());
                benchmark::DoNotOptimize(at);
                b = Seconds(t0, Clock::now());
            } else {
                const TextSearch::Match m = search.Forward(*doc, 0, doc->Length());
                if (m.start != static_cast<Pos>(text.size() - pattern.size() - 1))
                    state.SkipWithError("wrong match");
                o = Seconds(t0, Clock::now());
            }
        }
        baseFirst = !baseFirst;
        state.SetIterationTime(o);
        ours += o;
        base += b;
        ratios.push_back(o / b);
    }
    state.counters["ours_ms"] = ours * 1e3 / static_cast<double>(state.iterations());
    state.counters["memmem_ms"] = base * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio_median"] = vardel::bench::Median(ratios);
}
BENCHMARK(FindLastLine)
    ->ArgsProduct({{256}, {1, 0}})
    ->ArgNames({"MiB", "matchCase"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void FindNextCommon(benchmark::State& state) {
    const std::string& text = ProgramText(static_cast<int>(state.range(0)));
    auto doc = LoadedDocument(text);
    TextSearch search("G01 ", {});
    std::mt19937 rng(7);
    std::vector<double> times;
    for (auto _ : state) {
        const Pos from = static_cast<Pos>(rng() % static_cast<unsigned>(doc->Length() - 1000));
        const auto t0 = Clock::now();
        const TextSearch::Match m = search.Forward(*doc, from, doc->Length());
        const double t = Seconds(t0, Clock::now());
        if (!m.Found())
            state.SkipWithError("no match");
        times.push_back(t);
        state.SetIterationTime(t);
    }
    state.counters["median_us"] = vardel::bench::Median(times) * 1e6;
    state.counters["worst_us"] = *std::max_element(times.begin(), times.end()) * 1e6;
}
BENCHMARK(FindNextCommon)
    ->Arg(1)
    ->Arg(256)
    ->ArgName("MiB")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

void RegexWholeDocument(benchmark::State& state) {
    const std::string& text = ProgramText(static_cast<int>(state.range(0)));
    auto doc = LoadedDocument(text);
    const std::string pattern = "G0*2\\s+X";
    TextSearch search(pattern, {false, false, true});
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_MULTILINE | PCRE2_CASELESS, &error, &offset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    std::vector<double> ratios;
    double ours = 0, base = 0;
    bool baseFirst = true;
    long count = 0;
    for (auto _ : state) {
        GapToMiddle(*doc);
        double o = 0, b = 0;
        long ourCount = 0, baseCount = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto t0 = Clock::now();
            if ((turn == 0) == baseFirst) {
                const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
                for (PCRE2_SIZE at = 0;;) {
                    if (pcre2_jit_match(code, subject, text.size(), at, 0, data, nullptr) < 0)
                        break;
                    ++baseCount;
                    at = pcre2_get_ovector_pointer(data)[1];
                }
                b = Seconds(t0, Clock::now());
            } else {
                for (Pos at = 0;;) {
                    const TextSearch::Match m = search.Forward(*doc, at, doc->Length());
                    if (!m.Found())
                        break;
                    ++ourCount;
                    at = m.end;
                }
                o = Seconds(t0, Clock::now());
            }
        }
        if (ourCount != baseCount)
            state.SkipWithError("match counts differ");
        count = ourCount;
        baseFirst = !baseFirst;
        state.SetIterationTime(o);
        ours += o;
        base += b;
        ratios.push_back(o / b);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    state.counters["matches"] = static_cast<double>(count);
    state.counters["ours_ms"] = ours * 1e3 / static_cast<double>(state.iterations());
    state.counters["pcre2_flat_ms"] = base * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio_median"] = vardel::bench::Median(ratios);
}
BENCHMARK(RegexWholeDocument)
    ->Arg(256)
    ->ArgName("MiB")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

long StatusKiB(const char* field) {
    long value = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0)
                value = std::atol(line + n);
        std::fclose(f);
    }
    return value;
}

void ResetPeakResident() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The replaced text built once in a fresh buffer (mapped with huge pages, as the document's
// own storage is).
std::size_t BuildReplaced(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t room = text.size() + text.size() / 4 + 4096;
    auto* out = static_cast<char*>(
        ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ::madvise(out, room, MADV_HUGEPAGE);
    std::size_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (const void* hit =
               ::memmem(p, static_cast<std::size_t>(end - p), from.data(), from.size())) {
        const auto* h = static_cast<const char*>(hit);
        std::memcpy(out + n, p, static_cast<std::size_t>(h - p));
        n += static_cast<std::size_t>(h - p);
        std::memcpy(out + n, to.data(), to.size());
        n += to.size();
        p = h + from.size();
    }
    std::memcpy(out + n, p, static_cast<std::size_t>(end - p));
    n += static_cast<std::size_t>(end - p);
    benchmark::DoNotOptimize(out[n / 2]);
    ::munmap(out, room);
    return n;
}

void ReplaceAll(benchmark::State& state) {
    const std::string& text = ProgramText(static_cast<int>(state.range(0)));
    const std::string from = "G00 ";
    const std::string to = state.range(1) != 0 ? "G000 " : "G0 ";
    auto doc = LoadedDocument(text);
    std::vector<double> ratios, undoRatios;
    double ours = 0, undo = 0, base = 0, peak = 0;
    std::size_t count = 0;
    bool baseFirst = true;
    for (auto _ : state) {
        double o = 0, u = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == baseFirst) {
                const auto t0 = Clock::now();
                benchmark::DoNotOptimize(BuildReplaced(text, from, to));
                b = Seconds(t0, Clock::now());
                continue;
            }
            const long before = StatusKiB("VmRSS:");
            ResetPeakResident();
            const auto t0 = Clock::now();
            TextSearch search(from, {true, false, false});
            auto batch = std::make_shared<EditBatch>();
            Pos first = -1;
            search.CollectAll(*doc, 0, doc->Length(), to, *batch, &first);
            if (!doc->ApplyBatch(first, batch))
                state.SkipWithError("replace refused");
            o = Seconds(t0, Clock::now());
            const long high = StatusKiB("VmHWM:");
            peak =
                (static_cast<double>(high - before) * 1024.0 + static_cast<double>(text.size())) /
                static_cast<double>(text.size());
            count = batch->Count();
            batch.reset();
            const auto t1 = Clock::now();
            if (!doc->Undo(nullptr))
                state.SkipWithError("undo refused");
            u = Seconds(t1, Clock::now());
        }
        baseFirst = !baseFirst;
        state.SetIterationTime(o);
        ours += o;
        undo += u;
        base += b;
        ratios.push_back(o / b);
        undoRatios.push_back(u / b);
    }
    if (doc->Length() != static_cast<Pos>(text.size()))
        state.SkipWithError("undo did not restore the length");
    const auto n = static_cast<double>(state.iterations());
    state.counters["matches"] = static_cast<double>(count);
    state.counters["ours_ms"] = ours * 1e3 / n;
    state.counters["undo_ms"] = undo * 1e3 / n;
    state.counters["fresh_build_ms"] = base * 1e3 / n;
    state.counters["ratio_median"] = vardel::bench::Median(ratios);
    state.counters["undo_ratio_median"] = vardel::bench::Median(undoRatios);
    state.counters["peak_over_file"] = peak;
}
BENCHMARK(ReplaceAll)
    ->ArgsProduct({{256}, {0, 1}})
    ->ArgNames({"MiB", "grow"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
