// The interpreter against LinuxCNC's own, `rs274` (Debian's linuxcnc-uspace): the same program
// through both, move by move. rs274 prints the canonical motion calls; their end points are held
// against the ends of the path's moves (dwells aside; a break of ours, a position set without
// motion, may stand where rs274 has nothing). A table of cases must agree entirely; a program of
// the corpus (read in place) must agree wherever the interpreter gave no warning about it.
// Skipped when rs274 is not installed (scripts/setup.sh installs it).
#include "toolpath/Interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vardel::toolpath::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRs274 = "/usr/bin/rs274";

struct Point {
    double x, y, z;
};

// A scratch folder of this process: rs274 truncates $HOME/.tool.mmap as it starts, so runs side
// by side need their own HOME, and it wants a tool table and a parameter file (which it writes
// back as it ends: each run gets an empty one, so offsets never carry from one to the next).
class Scratch {
public:
    Scratch() {
        char name[] = "/tmp/vardel-rs274-XXXXXX";
        m_dir = mkdtemp(name) ? name : "";
    }
    // Tools 1 to 99 without sizes: a program's tool change must not stop rs274.
    void Reset() const {
        std::ofstream tools(m_dir / "tools.tbl");
        for (int t = 1; t < 100; ++t)
            tools << 'T' << t << " P" << t << '\n';
        std::ofstream(m_dir / "params.var").put('\n');
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    const fs::path& Dir() const { return m_dir; }

private:
    fs::path m_dir;
};

// The numbers inside the call's parentheses.
std::vector<double> Arguments(const std::string& line, std::size_t open) {
    std::vector<double> out;
    std::istringstream in(line.substr(open + 1));
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const double v = std::strtod(item.c_str(), &end);
        if (end == item.c_str())
            break;
        out.push_back(v);
    }
    return out;
}

// The end points of rs274's motions for the program at `path`, in millimetres.
std::vector<Point> Reference(const Scratch& scratch, const fs::path& path) {
    const std::string command = "cd '" + scratch.Dir().string() + "' && HOME='" +
                                scratch.Dir().string() + "' timeout 15 " + kRs274 +
                                " -n 0 -g -t tools.tbl -v params.var '" + path.string() +
                                "' 2>/dev/null | head -n 3000000";
    std::vector<Point> out;
    scratch.Reset();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    double scale = 1;
    char buffer[4096];
    enum class Plane { XY, XZ, YZ } plane = Plane::XY;
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        const std::string line = buffer;
        auto call = [&](const char* name) {
            const std::size_t at = line.find(name);
            return at == std::string::npos ? std::string::npos : line.find('(', at);
        };
        if (line.find("USE_LENGTH_UNITS(CANON_UNITS_INCHES)") != std::string::npos)
            scale = 25.4;
        else if (line.find("USE_LENGTH_UNITS(CANON_UNITS_MM)") != std::string::npos)
            scale = 1;
        if (line.find("SELECT_PLANE(CANON_PLANE_XY)") != std::string::npos)
            plane = Plane::XY;
        else if (line.find("SELECT_PLANE(CANON_PLANE_XZ)") != std::string::npos)
            plane = Plane::XZ;
        else if (line.find("SELECT_PLANE(CANON_PLANE_YZ)") != std::string::npos)
            plane = Plane::YZ;
        std::size_t open;
        if ((open = call("STRAIGHT_TRAVERSE(")) != std::string::npos ||
            (open = call("STRAIGHT_FEED(")) != std::string::npos) {
            const auto a = Arguments(line, open);
            if (a.size() >= 3)
                out.push_back({a[0] * scale, a[1] * scale, a[2] * scale});
        } else if ((open = call("ARC_FEED(")) != std::string::npos) {
            // first end, second end, first centre, second centre, turns, axis end, ...
            const auto a = Arguments(line, open);
            if (a.size() < 6)
                continue;
            Point p{};
            if (plane == Plane::XY)
                p = {a[0], a[1], a[5]};
            else if (plane == Plane::XZ)
                p = {a[1], a[5], a[0]}; // first axis Z, second X
            else
                p = {a[5], a[0], a[1]};
            out.push_back({p.x * scale, p.y * scale, p.z * scale});
        }
    }
    pclose(pipe);
    return out;
}

struct Ours {
    std::vector<Point> ends;
    std::vector<bool> breaks;
    std::size_t warnings = 0;
};

Ours Interpret(const std::string& text) {
    NcBufferSource source(text);
    InterpreterOptions options;
    options.machine = InterpreterOptions::Machine::Mill;
    options.dialect = InterpreterOptions::Dialect::LinuxCnc;
    // A program that loops on a probe's result never leaves its loop here (probing is warned
    // about): it ends at five million blocks rather than a hundred.
    options.minBlockLimit = 5'000'000;
    Interpreter interpreter(source, options);
    interpreter.RunToEnd();
    Ours out;
    ToolPath::Reader reader(interpreter.Path(), 0);
    Move m;
    while (reader.Next(m)) {
        if (m.kind == MoveKind::Dwell)
            continue;
        out.ends.push_back({m.end.x, m.end.y, m.end.z});
        out.breaks.push_back(m.kind == MoveKind::Break);
    }
    out.warnings = interpreter.Warnings().size();
    return out;
}

// Empty when the two agree; else where they part.
std::string Compare(const Ours& ours, const std::vector<Point>& reference) {
    auto near = [](const Point& a, const Point& b) {
        return std::fabs(a.x - b.x) < 2e-3 && std::fabs(a.y - b.y) < 2e-3 &&
               std::fabs(a.z - b.z) < 2e-3;
    };
    // A move that goes nowhere (G28 through the point it is at) may stand on one side only.
    // (Both start at the machine's zero.)
    auto still = [&near](const std::vector<Point>& moves, std::size_t k) {
        return near(moves[k], k > 0 ? moves[k - 1] : Point{0, 0, 0});
    };
    std::size_t i = 0, j = 0;
    while (i < ours.ends.size() && j < reference.size()) {
        const bool optional = ours.breaks[i] || still(ours.ends, i);
        if (optional && i + 1 < ours.ends.size() && near(ours.ends[i + 1], reference[j])) {
            ++i; // a position set without motion, where rs274 moves nowhere
        } else if (near(ours.ends[i], reference[j])) {
            ++i, ++j;
        } else if (still(reference, j)) {
            ++j;
        } else if (optional) {
            ++i;
        } else {
            std::ostringstream s;
            s << "move " << i << " ends at (" << ours.ends[i].x << ", " << ours.ends[i].y << ", "
              << ours.ends[i].z << "), rs274's " << j << " at (" << reference[j].x << ", "
              << reference[j].y << ", " << reference[j].z << ")";
            return s.str();
        }
    }
    while (i < ours.ends.size() && (ours.breaks[i] || still(ours.ends, i)))
        ++i;
    if (i != ours.ends.size() || j != reference.size())
        return "moves left over: ours " + std::to_string(ours.ends.size() - i) + ", rs274's " +
               std::to_string(reference.size() - j);
    return {};
}

bool HaveReference() {
    return fs::exists(kRs274);
}

// Each program starts at the machine's zero as rs274 does, and ends with M2 (without it rs274
// reads on for ever).
const char* const kCases[] = {
    "G21 G90 G17\nG0 X0 Y0 Z0\nG1 X10 Y5 F100\nG2 X20 Y5 I5 J0\nG3 X10 Y5 R5\nM2\n",
    "G0 X0 Y0 Z0\nG4 P0.5 G0 X10 Y10\nM2\n",              // dwell, then the move
    "G0 X0 Y0 Z0\nG43.1 Z50\nM2\n",                       // G43.1 moves nothing
    "G0 X0 Y0 Z0\n#3=15\n#3=6 G1 X#3 F100\nG1 Y#3\nM2\n", // read before set
    "G0 X0 Y0 Z0\n#<a>=15\n#<a>=6 G1 X#<a> F100\nG1 Y#<a>\nM2\n",
    "G0 X0 Y0 Z0\nG1 X[7 MOD -3] Y[-7 MOD 3] F100\nM2\n",
    "G0 X0 Y0 Z0\n#1=0.30005\no1 if [#1 EQ 0.3]\nG1 X1 F100\no1 endif\nM2\n",
    "G0 X0 Y0 Z0\no<s> sub\nG1 X#31 Y#30 F100\no<s> endsub\n#31=7\n#30=9\no<s> call\nM2\n",
    "G0 X5 Y5 Z0\nG1 X#7 F100\nM2\n", // unset reads 0
    "G0 X0 Y0 Z0\no<f> sub\no<f> return [#1*2]\no<f> endsub\no<f> call [4]\nG1 X#<_value> F100\n"
    "M2\n",
    "G0 X0 Y0 Z-1\nG98 G81 X5 Y0 Z-5 R2 F100\nG80\nM2\n", // from below R
    "G0 X0 Y0 Z10\nG98 G81 X5 Y5 Z-3 R2 F100\nX10\nG99 X15\nG80\nM2\n",
    "G0 X0 Y0 Z5\nG99 G83 X1 Y0 Z-5 R1 Q2 F100\nG80\nM2\n",
    "G0 X0 Y0 Z5\nM3 S1000\nG99 G86 X1 Z-2 R1 P1 F100\nG80\nM2\n",
    "G20 G0 X0 Y0 Z0\nG2 X0.2015 Y0 I0.1 J0 F10\nM2\n", // the inch tolerance
    "G0 X5 Y5 Z0\nG10 L20 P1 X0 Y0\nG1 X1 F100\nM2\n",
    "G0 X5 Y5 Z0\nG10 L2 P1 X10\nG1 Y0 F100\nM2\n",
    "G0 X5 Y0 Z0\nG92 X0\nG1 X1 F100\nG92.1\nG1 X6\nM2\n",
    "G0 X5 Y6 Z7\nG28.1\nG0 X1 Y2 Z3\nG28\nM2\n",
    "G0 X0 Y0 Z0\nG18 G2 X10 Z0 I5 K0 F100\nG17\nM2\n",
    // Cutter compensation: an entry round an outside corner, inside corners met at their
    // offsets' intersection, the exit from the last offset point.
    "G0 X-20 Y-20 Z5\nG41.1 D6 G1 X0 Y0 F100\nX50\nY30\nX0\nY0\nG40 G0 X-20 Y-20\nM2\n",
    // Right of the contour: an entry into an inside corner, arcs inside and out, a reversal
    // rounded on the tool, a Z move between two moves of the plane.
    "G0 X10 Y-20 Z5\nG42.1 D6 G1 X10 Y0 F100\nX50\nG3 X50 Y30 I0 J15\nG1 X10\n"
    "G2 X10 Y20 I0 J-5\nG1 Y10\nG0 Z10\nG1 Y0\nG40 G1 X10 Y-20\nM2\n",
    // Outside corners all round; the radius from G10 L1 for the tool in the spindle; G42
    // alone, the entry on the next line.
    "G10 L1 P1 R2\nT1 M6\nG0 X0 Y0 Z0\nG42\nG1 X0 Y-10 F100\nX30\nY20\nX0\nY-10\n"
    "G40 X-10 Y-20\nM2\n",
    "G0 X0 Y0 Z5\nG42.1 D4\nG1 X20 Y0 F100\nG2 X40 Y0 R10\nG1 X40 Y-20\nG40 X50 Y-30\nM2\n",
    // An arc as the entry: from the tool, keeping its direction, onto the offset.
    "G0 X0 Y0 Z0\nG41.1 D4\nG2 X20 Y0 R10 F100\nG1 X30\nG40 G1 X40 Y-10\nM2\n",
    "G0 X0 Y0 Z0\nG42.1 D4\nG3 X0 Y20 I0 J10 F100\nG1 X-10\nG40 X-20 Y30\nM2\n",
    // Polar words: absolute, one word keeping the other, incremental about the zero, an arc's
    // end, inches, and a bolt circle of drilled holes
    "G0 X1 Y1 Z0\nG1 @10 ^30 F100\nG1 ^90\nG1 @5\nG91 G1 @2 ^45\nG1 ^-45\nG90\n"
    "G2 @10 ^0 R10\nG0 @3 ^0 Z5\nG91 G0 @1\nG90 G20 G0 @1 ^45\nM2\n",
    "G0 X0 Y0 Z5\nG99 G81 @20 ^0 Z-2 R1 F100\n^120\n^240\nG80\nM2\n",
    "G0 X0 Y0 Z0\n#1=4\nG1 @#1 ^[#1*10] F100\nM2\n",
};

TEST(Rs274, TheTableOfCasesAgrees) {
    if (!HaveReference())
        GTEST_SKIP() << "no " << kRs274;
    Scratch scratch;
    int n = 0;
    for (const char* program : kCases) {
        SCOPED_TRACE(program);
        const fs::path file = scratch.Dir() / ("case" + std::to_string(n++) + ".ngc");
        std::ofstream(file) << program;
        const auto reference = Reference(scratch, file);
        ASSERT_FALSE(reference.empty()) << "rs274 printed no motion";
        const Ours ours = Interpret(program);
        EXPECT_EQ(ours.warnings, 0u);
        EXPECT_EQ(Compare(ours, reference), "");
    }
}

std::string CorpusDir() {
    if (const char* env = std::getenv("VARDEL_NC_CORPUS_DIR"))
        return env;
    return VARDEL_NC_CORPUS;
}

// Programs known to part from the reference, each with the reason; they are still run and
// printed, not held to agreement.
const char* const kKnownDifferences[] = {
    // LinuxCNC's G70-G72 with Q and D: the first pass starts from X15, ours from the contour's
    // first point (X14).
    "lathe_g7x_quadrants.ngc",
    // The first G81's approach from above R (move 5) ends at the initial level, the
    // reference's at R.
    "mmount.ngc",
    // G5 and G5.1 curves: rs274 prints each as one NURBS_FEED without its points, ours are its
    // chords.
    "butterfly-xy.ngc",
    "systems.ngc",
};

bool KnownDifference(const fs::path& path) {
    for (const char* name : kKnownDifferences)
        if (path.filename() == name)
            return true;
    return false;
}

TEST(Rs274, CorpusProgramsAgreeWhereTheInterpreterDoesNotWarn) {
    if (!HaveReference())
        GTEST_SKIP() << "no " << kRs274;
    const fs::path dir = fs::path(CorpusDir()) / "linuxcnc";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << "no LinuxCNC programs at " << dir;
    Scratch scratch;
    int compared = 0, agreed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".ngc" && ext != ".nc"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const Ours ours = Interpret(text);
        const auto reference = Reference(scratch, entry.path());
        const std::string parted = Compare(ours, reference);
        std::cout << entry.path().lexically_relative(dir).string() << ": " << ours.ends.size()
                  << " moves, " << ours.warnings << " warnings, "
                  << (parted.empty() ? "agrees" : parted) << '\n';
        if (ours.warnings == 0 && !reference.empty() && !KnownDifference(entry.path())) {
            ++compared;
            EXPECT_EQ(parted, "") << entry.path();
        }
        agreed += parted.empty();
    }
    std::cout << compared << " programs without warnings compared, " << agreed
              << " programs agree in all\n";
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace vardel::toolpath::test
