// The NC interpreter and its path on generated programs of 1, 64 and 256 MiB (scripts/gen_nc.py),
// with the baseline measured in the same run: a plain pass that only splits the same bytes into
// words (a letter and its number, comments skipped). Compare the bytes_per_second figures.
// Then the queries a toolpath pane makes on the interpreted path: caret to highlight (a line's
// moves), click to block (the move nearest a point, drawn at a pixel size, and its line), a
// full view's draw list; an edit near the end resumed from the last checkpoint before it; and a
// program of macro loops (blocks per second against the generated program's); a lathe program
// of turning cycles, each operation numbering its contour's blocks again (blocks and bytes per
// second against the generated program's).
// The same run under a profile that knows the work offsets (against the plain run).
// The run with every program check on (BM_InterpretChecked) against the run without them
// (BM_Interpret) on the same program: the target is at most 1.1x its time.
// Counters: path_per_file is the path store's bytes over the file's (the target is at most 0.5).
#include "toolpath/Interpreter.h"
#include "toolpath/path/PathView.h"

#include "support/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

using namespace vardel::toolpath;

namespace {

std::string Read(int mib) {
    std::ifstream in(vardel::bench::GeneratedProgram(mib), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One interpreted program kept between benchmarks of the same size (the largest is 256 MiB).
struct Interpreted {
    std::unique_ptr<NcBufferSource> source;
    std::unique_ptr<Interpreter> interpreter;
    PathView view;
    int mib = 0;
};

Interpreted& Get(int mib) {
    static Interpreted held;
    if (held.mib != mib) {
        held = Interpreted{};
        held.source = std::make_unique<NcBufferSource>(Read(mib));
        held.interpreter = std::make_unique<Interpreter>(*held.source);
        held.interpreter->RunToEnd();
        held.view.Update(held.interpreter->Path());
        held.mib = mib;
    }
    return held;
}

bool IsLetter(char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// The baseline: words split out of the bytes, their numbers parsed, nothing else.
std::size_t SplitWords(const std::string& text, double& sum) {
    std::size_t words = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char c = *p;
        if (c == '(') {
            while (p < end && *p != ')')
                ++p;
            ++p;
            continue;
        }
        if (!IsLetter(c)) {
            ++p;
            continue;
        }
        ++p;
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+'))
            negative = *p++ == '-';
        long long mantissa = 0;
        int fraction = 0;
        bool point = false;
        for (; p < end; ++p) {
            if (*p >= '0' && *p <= '9') {
                mantissa = mantissa * 10 + (*p - '0');
                fraction += point;
            } else if (*p == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        const double v = double(mantissa) / kPow10[fraction > 9 ? 9 : fraction];
        sum += negative ? -v : v;
        ++words;
    }
    return words;
}

void BM_SplitWords(benchmark::State& state) {
    const std::string text = Read(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        benchmark::DoNotOptimize(SplitWords(text, sum));
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Interpret(benchmark::State& state) {
    NcBufferSource source(Read(static_cast<int>(state.range(0))));
    std::size_t moves = 0, memory = 0, warnings = 0;
    for (auto _ : state) {
        Interpreter interpreter(source);
        interpreter.RunToEnd();
        moves = interpreter.Path().Size();
        memory = interpreter.Path().MemoryBytes();
        warnings = interpreter.Warnings().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.Size()));
    state.counters["moves"] = double(moves);
    state.counters["warnings"] = double(warnings);
    state.counters["path_per_file"] = double(memory) / double(source.Size());
}

// The same run under a machine profile that knows G54-G59's zeros and a tool table: the path
// drawn in G54's frame (each point shifted by the frame's zero). Against BM_Interpret.
void BM_InterpretWithProfile(benchmark::State& state) {
    NcBufferSource source(Read(static_cast<int>(state.range(0))));
    InterpreterOptions options;
    for (std::size_t f = 0; f < options.profile.workOffsets.size(); ++f)
        options.profile.workOffsets[f] = {{-400.0 + 50.0 * double(f), -200, -300}, true};
    for (std::int32_t t = 1; t <= 20; ++t)
        options.profile.tools.push_back({t, 2.0 * t, 100, ""});
    std::size_t moves = 0;
    for (auto _ : state) {
        Interpreter interpreter(source, options);
        interpreter.RunToEnd();
        moves = interpreter.Path().Size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.Size()));
    state.counters["moves"] = double(moves);
}

// The run with the cycle time and extents (arg 1) against the run without them (arg 0), on a
// machine with every rate, acceleration and time known.
InterpreterOptions TimedOptions(bool timed) {
    InterpreterOptions o;
    for (auto& axis : o.profile.axes) {
        axis.rapid = 12000;
        axis.acceleration = 500;
    }
    o.profile.maxFeed = 8000;
    o.profile.junctionDeviation = 0.02;
    o.profile.toolChangeTime = 6;
    o.profile.spindleStartTime = 1.5;
    o.timing = timed ? InterpreterOptions::Timing::Planned : InterpreterOptions::Timing::Off;
    return o;
}

void BM_InterpretTimed(benchmark::State& state) {
    NcBufferSource source(Read(static_cast<int>(state.range(0))));
    double seconds = 0;
    for (auto _ : state) {
        Interpreter interpreter(source, TimedOptions(state.range(1) != 0));
        interpreter.RunToEnd();
        seconds = interpreter.Time().Total().Total();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.Size()));
    state.counters["cycle_s"] = seconds;
}

// The time to the caret and a hovered move's time, at moves spread over the whole program.
void BM_TimeToCaret(benchmark::State& state) {
    NcBufferSource source(Read(static_cast<int>(state.range(0))));
    Interpreter interpreter(source, TimedOptions(true));
    interpreter.RunToEnd();
    const CycleTime& time = interpreter.Time();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t move = (i++ * 7919 * ToolPath::kChunk + 255) % (time.Planned() + 1);
        benchmark::DoNotOptimize(time.TimeBefore(move));
        benchmark::DoNotOptimize(time.Duration(move ? move - 1 : 0));
    }
}

// A mill with every check on and all it needs known: codes, travel, safe Z, the work offsets,
// decimal points, a tool table.
vardel::machine::MachineProfile CheckedMill() {
    vardel::machine::MachineProfile p;
    p.checks.fill(vardel::machine::Severity::Warning);
    p.safeZ = 5;
    p.safeZKnown = true;
    p.axes = {vardel::machine::Axis{-2000, 2000}, vardel::machine::Axis{-2000, 2000},
              vardel::machine::Axis{-1000, 1000}};
    for (auto& o : p.workOffsets)
        o.known = true;
    p.needsDecimalPoint = true;
    for (int g : {0,   10,  20,  30,  40,  170, 180, 190, 200, 210, 280, 400, 410,
                  420, 430, 490, 540, 800, 810, 820, 830, 900, 910, 940, 980, 990})
        p.gCodes.push_back(g);
    for (int m : {0, 10, 20, 30, 40, 50, 60, 80, 90, 300})
        p.mCodes.push_back(m);
    for (int t = 1; t <= 20; ++t)
        p.tools.push_back({t, 6.0, 100.0 + t, ""});
    return p;
}

void BM_InterpretChecked(benchmark::State& state) {
    NcBufferSource source(Read(static_cast<int>(state.range(0))));
    InterpreterOptions options;
    options.profile = CheckedMill();
    std::size_t warnings = 0;
    for (auto _ : state) {
        Interpreter interpreter(source, options);
        interpreter.RunToEnd();
        warnings = interpreter.Warnings().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.Size()));
    state.counters["warnings"] = double(warnings);
}

void BM_CaretToMoves(benchmark::State& state) {
    Interpreted& p = Get(static_cast<int>(state.range(0)));
    const ToolPath& path = p.interpreter->Path();
    std::mt19937 rng(1);
    std::vector<std::uint32_t> moves;
    for (auto _ : state) {
        const std::uint32_t line = path.Line(rng() % path.Size());
        moves.clear();
        path.MovesOfLine(line, moves);
        for (std::uint32_t m : moves)
            benchmark::DoNotOptimize(path.At(m));
    }
}

ViewQuery WholeView(const ToolPath& path, const PathView&) {
    Box all;
    for (std::size_t c = 0; c < path.ChunkCount(); ++c)
        all.Add(path.ChunkBox(c));
    ViewQuery q;
    q.u0 = all.lo.x, q.v0 = all.lo.y, q.u1 = all.hi.x, q.v1 = all.hi.y;
    q.pixel = (q.u1 - q.u0) / 1000; // a 1000-pixel-wide pane
    return q;
}

void BM_ClickToLine(benchmark::State& state) {
    Interpreted& p = Get(static_cast<int>(state.range(0)));
    const ToolPath& path = p.interpreter->Path();
    ViewQuery q = WholeView(path, p.view);
    if (state.range(1)) { // zoomed in 100 times around the middle
        const float cu = (q.u0 + q.u1) / 2, cv = (q.v0 + q.v1) / 2;
        const float hu = (q.u1 - q.u0) / 200, hv = (q.v1 - q.v0) / 200;
        q = {q.projection, cu - hu, cv - hv, cu + hu, cv + hv, q.pixel / 100, q.budget};
    }
    // As the pane picks: among the moves its paint walks, within 6 pixels, at the pane's budget.
    q.budget = 12000;
    std::mt19937 rng(2);
    std::int64_t found = 0;
    for (auto _ : state) {
        const float u = q.u0 + (q.u1 - q.u0) * float(rng() % 1000) / 1000;
        const float v = q.v0 + (q.v1 - q.v0) * float(rng() % 1000) / 1000;
        const auto move = p.view.Pick(path, q, u, v, 6 * q.pixel);
        if (move) {
            benchmark::DoNotOptimize(path.Line(*move));
            ++found;
        }
    }
    state.counters["found"] = double(found) / double(state.iterations());
}

void BM_DrawWholeView(benchmark::State& state) {
    Interpreted& p = Get(static_cast<int>(state.range(0)));
    const ToolPath& path = p.interpreter->Path();
    const ViewQuery q = WholeView(path, p.view);
    DrawList list;
    for (auto _ : state) {
        p.view.Draw(path, q, list);
        benchmark::DoNotOptimize(list.segments.data());
    }
    state.counters["segments"] = double(list.segments.size());
}

// Replaces one block near the end with another and back, the run resuming each time.
void BM_EditNearEnd(benchmark::State& state) {
    Interpreted& p = Get(static_cast<int>(state.range(0)));
    const std::string& text = p.source->Bytes();
    const std::size_t start = text.rfind('\n', text.size() - 2000) + 1;
    const std::size_t end = text.find('\n', start);
    const std::string original = text.substr(start, end - start);
    const std::string other = "G1 X1 Y2";
    bool edited = false;
    std::uint64_t redone = 0;
    for (auto _ : state) {
        const std::string& from = edited ? other : original;
        const std::string& to = edited ? original : other;
        p.source->Replace(start, from.size(), to);
        p.interpreter->Edited(start, from.size(), to.size(), 0);
        const std::uint64_t before = p.interpreter->BlocksExecuted();
        p.interpreter->RunToEnd();
        redone = p.interpreter->BlocksExecuted() - before;
        p.view.Update(p.interpreter->Path());
        edited = !edited;
    }
    if (edited) { // leave the program as it was
        p.source->Replace(start, other.size(), original);
        p.interpreter->Edited(start, other.size(), original.size(), 0);
        p.interpreter->RunToEnd();
        p.view.Update(p.interpreter->Path());
    }
    state.counters["blocks_redone"] = double(redone);
}

// Macro loops: a WHILE loop, an o-word repeat and a subprogram called in a loop.
std::string MacroProgram() {
    std::ostringstream p;
    p << "G21 G90 G0 X0 Y0 Z5\n#1=0\nWHILE [#1 LT 200000] DO1\n"
         "G1 X[#1 MOD 100] Y[FIX[#1/100] MOD 50] Z[-1-SIN[#1]]\n#1=#1+1\nEND1\n"
         "o10 repeat [100000]\nG91 G1 X0.01\nG90\no10 endrepeat\n"
         "#2=0\nWHILE [#2 LT 50000] DO2\nM98 P100\n#2=#2+1\nEND2\nM30\n"
         "O100\nG1 X[#2 MOD 7] Y1\nM99\n";
    return p.str();
}

void BM_MacroLoops(benchmark::State& state) {
    NcBufferSource source(MacroProgram());
    std::uint64_t blocks = 0;
    std::size_t moves = 0;
    for (auto _ : state) {
        Interpreter interpreter(source);
        interpreter.RunToEnd();
        blocks = interpreter.BlocksExecuted();
        moves = interpreter.Path().Size();
    }
    state.counters["blocks_per_second"] = benchmark::Counter(
        double(blocks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves"] = double(moves);
}

// A shaft turned over and over: G71 roughing, G70 finishing and a G76 thread per operation, the
// contour's blocks N10-N20 in each (about 1 MiB).
std::string LatheProgram() {
    std::string text = "%\nO2200\nG21 G99\n";
    for (int op = 0; op < 1400; ++op) {
        const int stock = 52 + op % 7;
        text += "T0101\nG0 X" + std::to_string(stock) +
                " Z2\nG71 U2 R0.5\n"
                "G71 P10 Q20 U1 W0.1 F0.25\nN10 G0 X20\nG1 Z-20 F0.1\nX30 Z-30\nZ-50\n"
                "G2 X40 Z-55 R5\nG1 X50\nN20 Z-70\nG70 P10 Q20\nG0 X60 Z15\nT0303\n"
                "G0 X32 Z5\nG76 P010060 Q100 R0.05\nG76 X28.05 Z-18 P975 Q400 F1.5\n"
                "G0 X60 Z15\n";
    }
    return text + "M30\n%\n";
}

void BM_LatheCycles(benchmark::State& state) {
    NcBufferSource source(LatheProgram());
    std::uint64_t blocks = 0;
    std::size_t moves = 0, warnings = 0;
    for (auto _ : state) {
        Interpreter interpreter(source);
        interpreter.RunToEnd();
        blocks = interpreter.BlocksExecuted();
        moves = interpreter.Path().Size();
        warnings = interpreter.Warnings().size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.Size()));
    state.counters["blocks_per_second"] = benchmark::Counter(
        double(blocks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves"] = double(moves);
    state.counters["warnings"] = double(warnings);
}

// The generated program's blocks per second, for comparison with the macro loops'.
void BM_GeneratedBlocks(benchmark::State& state) {
    NcBufferSource source(Read(64));
    std::uint64_t blocks = 0;
    for (auto _ : state) {
        Interpreter interpreter(source);
        interpreter.RunToEnd();
        blocks = interpreter.BlocksExecuted();
    }
    state.counters["blocks_per_second"] = benchmark::Counter(
        double(blocks) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SplitWords)->Arg(1)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interpret)->Arg(1)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretWithProfile)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretTimed)
    ->Args({64, 0})
    ->Args({64, 1})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeToCaret)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterpretChecked)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaretToMoves)->Arg(1)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickToLine)
    ->Args({1, 0})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawWholeView)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditNearEnd)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MacroLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatheCycles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratedBlocks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
