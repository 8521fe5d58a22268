// The NC lexer's speed on a generated 16 MiB program (scripts/gen_nc.py, into $TMPDIR or /tmp
// when absent), against a plain byte-copy loop over the same bytes into the same style array
// measured in the same run: compare the two bytes_per_second figures.
// Then the cost of styling a 200-byte window of a 16 MiB line from the nearest of the
// checkpoints a view keeps every 64 KiB, against styling the same window from the line start.
// Last, the pass that a jump to the end of a 16 MiB line makes to learn the lexer's state there
// (state only, NcLexer::Advance) against the styled pass over the same line, on two lines: the
// generated program joined into one line (arg 0), and NcViewBench's line of one block repeated
// (arg 1).
#include "lexer/NcLexer.h"

#include "support/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

using vardel::lex::NcLexer;
using vardel::lex::NcLexState;

namespace {

constexpr int kMiB = 16;

const std::string& Program() {
    static const std::string text = [] {
        const std::string path = vardel::bench::GeneratedProgram(kMiB);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

// The same program as one line, without its "%" line (that would make all of it a % line).
const std::string& OneLine() {
    static const std::string line = [] {
        std::string s = Program().substr(Program().find('\n') + 1);
        for (char& c : s) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        return s;
    }();
    return line;
}

void BM_ByteCopy(benchmark::State& state) {
    const std::string& text = Program();
    std::vector<unsigned char> styles(text.size());
    for (auto _ : state) {
        const char* src = text.data();
        unsigned char* dst = styles.data();
        for (std::size_t i = 0, n = text.size(); i < n; ++i)
            dst[i] = static_cast<unsigned char>(src[i]);
        benchmark::DoNotOptimize(styles.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_StyleProgram(benchmark::State& state) {
    const std::string& text = Program();
    std::vector<unsigned char> styles(text.size());
    for (auto _ : state) {
        NcLexer::StyleText(text, styles);
        benchmark::DoNotOptimize(styles.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A window near the end of the 16 MiB line, from the checkpoint before it.
void BM_WindowOfLongLineFromCheckpoint(benchmark::State& state) {
    const std::string& line = OneLine();
    constexpr std::size_t kEvery = 64 * 1024, kWindow = 200;
    std::vector<NcLexState> checkpoints;
    {
        std::vector<unsigned char> scratch(kEvery);
        NcLexState lex;
        for (std::size_t at = 0; at < line.size(); at += kEvery) {
            checkpoints.push_back(lex);
            const std::size_t n = std::min(kEvery, line.size() - at);
            const std::size_t seen = std::min(line.size(), at + n + NcLexer::kLookahead) - at;
            lex = NcLexer::StyleChunk({line.data() + at, seen}, lex, std::span(scratch).first(n));
        }
    }
    const std::size_t windowStart = line.size() - kEvery / 2;
    const std::size_t from = windowStart / kEvery * kEvery;
    std::vector<unsigned char> styles(windowStart + kWindow - from);
    for (auto _ : state) {
        const std::size_t seen = std::min(line.size(), from + styles.size() + NcLexer::kLookahead);
        NcLexer::StyleChunk({line.data() + from, seen - from}, checkpoints[from / kEvery], styles);
        benchmark::DoNotOptimize(styles.data());
    }
}

// The same window styled from the line start: what a lexer without resumable state would pay.
void BM_WindowOfLongLineFromLineStart(benchmark::State& state) {
    const std::string& line = OneLine();
    const std::size_t windowEnd = line.size() - 64 * 1024 / 2 + 200;
    std::vector<unsigned char> styles(windowEnd);
    for (auto _ : state) {
        NcLexer::StyleChunk({line.data(), line.size()}, NcLexState{}, styles);
        benchmark::DoNotOptimize(styles.data());
    }
}

// Arg 0: the generated program as one line; 1: one block repeated, as NcViewBench --line has it.
const std::string& LongLine(std::int64_t which) {
    static const std::string repeated = [] {
        const std::string block = "G01 X-12.345 Y67.89 Z-.5 F1200. (PASS) #[#1+2] ";
        std::string s;
        while (s.size() + block.size() <= (static_cast<std::size_t>(kMiB) << 20))
            s += block;
        return s;
    }();
    return which == 0 ? OneLine() : repeated;
}

void BM_StyleLongLine(benchmark::State& state) {
    const std::string& line = LongLine(state.range(0));
    std::vector<unsigned char> styles(line.size());
    for (auto _ : state) {
        NcLexer::StyleChunk(line, NcLexState{}, styles);
        benchmark::DoNotOptimize(styles.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

void BM_AdvanceLongLine(benchmark::State& state) {
    const std::string& line = LongLine(state.range(0));
    for (auto _ : state) {
        NcLexState end = NcLexer::Advance(line, NcLexState{}, line.size());
        benchmark::DoNotOptimize(end);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

} // namespace

BENCHMARK(BM_ByteCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOfLongLineFromCheckpoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowOfLongLineFromLineStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdvanceLongLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
