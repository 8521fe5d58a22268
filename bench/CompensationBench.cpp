// What cutter radius compensation costs: the generated program interpreted as it is, and again
// with an offset in force from its start (G41 with a radius set by G10), in the same run. Both
// make the same number of moves; the second also keeps the programmed contour. A spline block
// (G5) beside its chords written out as G1 blocks, for what flattening a curve costs.
#include "BenchFiles.h"
#include "toolpath/Interpreter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace vardel::toolpath;

namespace {

std::string Read(int mib) {
    std::ifstream in(vardel::bench::GeneratedProgram(mib), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Run(benchmark::State& state, const std::string& text) {
    NcBufferSource source(text);
    InterpreterOptions options;
    options.dialect = InterpreterOptions::Dialect::LinuxCnc;
    std::size_t moves = 0, contour = 0;
    for (auto _ : state) {
        Interpreter interpreter(source, options);
        interpreter.RunToEnd();
        moves = interpreter.Path().Size();
        contour = interpreter.Contour().Size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["moves"] = double(moves);
    state.counters["contour"] = double(contour);
}

void BM_Plain(benchmark::State& state) {
    Run(state, Read(static_cast<int>(state.range(0))));
}

void BM_Compensated(benchmark::State& state) {
    // After the program's own G40 on its safety line.
    std::string text = Read(static_cast<int>(state.range(0)));
    const std::size_t at = text.find('\n', text.find("G40"));
    text.insert(at + 1, "G10 L1 P1 R1\nG41 D1\n");
    Run(state, text);
}

// 10,000 curves, each flattened into its chords, against the same chords as G1 blocks.
std::string Curves(bool asLines) {
    std::string text = "G0 X0 Y0 Z0\nG1 F100\n";
    char line[160];
    for (int i = 0; i < 10000; ++i) {
        const double x = i * 10.0;
        if (!asLines) {
            std::snprintf(line, sizeof line, "G5 X%.1f Y0 I3 J5 P-3 Q5\n", x + 10);
            text += line;
        } else {
            for (int k = 1; k <= 40; ++k) { // about as many chords as the curve takes
                const double t = k / 40.0, u = 1 - t;
                const double px = u * u * u * x + 3 * u * u * t * (x + 3) +
                                  3 * u * t * t * (x + 7) + t * t * t * (x + 10);
                const double py = 3 * u * u * t * 5 + 3 * u * t * t * 5;
                std::snprintf(line, sizeof line, "G1 X%.4f Y%.4f\n", px, py);
                text += line;
            }
        }
    }
    return text + "M2\n";
}

void BM_SplineBlocks(benchmark::State& state) {
    Run(state, Curves(false));
}

void BM_SplineChordsAsLines(benchmark::State& state) {
    Run(state, Curves(true));
}

} // namespace

BENCHMARK(BM_Plain)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compensated)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplineBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplineChordsAsLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
