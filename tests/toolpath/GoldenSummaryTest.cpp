// A summary of each real program's path, pinned in golden_summaries.txt beside this file: the
// corpus's programs and those in docs/, each run as the pane runs it (the interpreter's own
// defaults, with a block limit of two million so that an endless loop ends in a moment: a
// program cut there shows the limit's warning). Any change to a path shows as a changed line of
// that file, which a reviewer reads in the diff. After a deliberate change, write the file anew
// with
//   scripts/regen_golden.sh
// (it runs this test with VARDEL_REGENERATE_GOLDEN=1) and review the diff before committing.
#include "support/NcCorpus.h"
#include "toolpath/Interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace vardel::toolpath::test {
namespace {

namespace fs = std::filesystem;

const char* KindName(MoveKind k) {
    switch (k) {
    case MoveKind::Rapid:
        return "rapid";
    case MoveKind::Feed:
        return "feed";
    case MoveKind::Break:
        return "break";
    case MoveKind::Dwell:
        return "dwell";
    default:
        return IsClockwise(k) ? "arc-cw" : "arc-ccw";
    }
}

float& PlaneA(Vec3& v, Plane p) {
    return p == Plane::XY ? v.x : p == Plane::ZX ? v.z : v.y;
}
float& PlaneB(Vec3& v, Plane p) {
    return p == Plane::XY ? v.y : p == Plane::ZX ? v.x : v.z;
}
float& Normal(Vec3& v, Plane p) {
    return p == Plane::XY ? v.z : p == Plane::ZX ? v.y : v.x;
}

double Length(const Move& m) {
    Vec3 s = m.start, e = m.end, c = m.centre;
    if (!IsArc(m.kind)) {
        const double dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // A helix' length from its radius, its sweep and its rise; a whole turn when it ends where
    // it starts in its plane.
    const Plane p = ArcPlane(m.kind);
    const double sa = PlaneA(s, p) - PlaneA(c, p), sb = PlaneB(s, p) - PlaneB(c, p);
    const double ea = PlaneA(e, p) - PlaneA(c, p), eb = PlaneB(e, p) - PlaneB(c, p);
    double sweep = std::atan2(eb, ea) - std::atan2(sb, sa);
    if (IsClockwise(m.kind))
        sweep = -sweep;
    while (sweep <= 1e-9)
        sweep += 2 * std::numbers::pi;
    const double r = std::sqrt(sa * sa + sb * sb);
    const double rise = Normal(e, p) - Normal(s, p);
    return std::sqrt(r * sweep * r * sweep + rise * rise);
}

// A warning's detail as the code that raised it names it: a letter, or a G or M code x 10.
std::string Detail(const Warning& w) {
    const bool letter = w.detail >= 'A' && w.detail <= 'Z';
    char text[32];
    switch (w.code) {
    case WarningCode::UnsupportedWord:
        std::snprintf(text, sizeof text, " %c", static_cast<char>(w.detail));
        return text;
    case WarningCode::UnsupportedCode:
    case WarningCode::MachineSetting:
        if (w.code == WarningCode::MachineSetting && letter)
            std::snprintf(text, sizeof text, " %c", static_cast<char>(w.detail));
        else
            std::snprintf(text, sizeof text, " %g", w.detail / 10.0);
        return text;
    case WarningCode::UnsupportedCycle:
        std::snprintf(text, sizeof text, " %d", w.detail);
        return text;
    default:
        return "";
    }
}

std::string Millimetres(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::abs(v) < 5e-4 ? 0.0 : v);
    return text;
}

// The summary of one program: a header line and a few lines after it, each about one thing,
// so that a diff names what changed.
std::string Summarize(const std::string& name, const std::string& bytes) {
    NcBufferSource source(bytes);
    InterpreterOptions options;
    options.minBlockLimit = 2'000'000;
    Interpreter interpreter(source, options);
    const RunStatus status = interpreter.RunToEnd();
    const ToolPath& path = interpreter.Path();
    std::map<std::string, std::size_t> counts;
    double rapid = 0, feed = 0;
    ToolPath::Reader reader(path, 0);
    Move m;
    while (reader.Next(m)) {
        ++counts[KindName(m.kind)];
        if (m.kind == MoveKind::Rapid)
            rapid += Length(m);
        else if (IsCutting(m.kind))
            feed += Length(m);
    }
    Box all;
    for (std::size_t c = 0; c < path.ChunkCount(); ++c)
        all.Add(path.ChunkBox(c));
    std::map<std::string, std::size_t> warnings;
    for (const Warning& w : interpreter.Warnings())
        ++warnings[std::string(WarningText(w.code)) + Detail(w)];

    std::ostringstream out;
    out << "[" << name << "]" << (interpreter.IsLathe() ? " lathe" : " mill")
        << (status == RunStatus::Finished ? "" : " unfinished") << "\n";
    out << "  moves " << path.Size();
    for (const auto& [kind, n] : counts)
        out << ", " << kind << " " << n;
    out << "\n  holes " << interpreter.Holes().size() << "\n";
    out << "  length rapid " << Millimetres(rapid) << ", feed " << Millimetres(feed) << "\n";
    if (all.Empty())
        out << "  extents none\n";
    else
        out << "  extents X " << Millimetres(all.lo.x) << " " << Millimetres(all.hi.x) << ", Y "
            << Millimetres(all.lo.y) << " " << Millimetres(all.hi.y) << ", Z "
            << Millimetres(all.lo.z) << " " << Millimetres(all.hi.z) << "\n";
    for (const auto& [what, n] : warnings)
        out << "  warning " << what << ": " << n << "\n";
    return out.str();
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every program's summary, the corpus's by their paths in it, docs/'s as docs/<name>, in the
// order of those names.
std::vector<std::string> Summaries(const fs::path& corpus) {
    std::vector<std::pair<std::string, fs::path>> programs;
    for (const fs::path& p : vardel::test::NcCorpusPrograms(corpus))
        programs.emplace_back(p.lexically_relative(corpus).generic_string(), p);
    for (const auto& entry : fs::directory_iterator(fs::path(VARDEL_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".nc")
            programs.emplace_back("docs/" + entry.path().filename().string(), entry.path());
    std::sort(programs.begin(), programs.end());
    std::vector<std::string> lines;
    for (const auto& [name, file] : programs) {
        std::istringstream summary(Summarize(name, Read(file)));
        for (std::string line; std::getline(summary, line);)
            lines.push_back(line);
    }
    return lines;
}

TEST(GoldenSummary, EveryProgramsPathAsPinned) {
    const char* env = std::getenv("VARDEL_NC_CORPUS_DIR");
    const fs::path corpus = env ? env : VARDEL_NC_CORPUS;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no NC corpus at " << corpus;
    const fs::path golden = fs::path(VARDEL_SOURCE_DIR) / "tests/toolpath/golden_summaries.txt";
    const std::vector<std::string> now = Summaries(corpus);
    if (const char* regen = std::getenv("VARDEL_REGENERATE_GOLDEN"); regen && *regen == '1') {
        std::ofstream out(golden, std::ios::binary | std::ios::trunc);
        for (const std::string& line : now)
            out << line << "\n";
        ASSERT_TRUE(out.good()) << golden;
        GTEST_SKIP() << "wrote " << now.size() << " lines to " << golden;
    }
    std::vector<std::string> pinned;
    std::istringstream in(Read(golden));
    for (std::string line; std::getline(in, line);)
        pinned.push_back(line);
    ASSERT_FALSE(pinned.empty()) << golden << " is missing: run scripts/regen_golden.sh";
    // Line by line, each difference with the program it belongs to.
    std::string program;
    const std::size_t n = std::max(now.size(), pinned.size());
    int shown = 0;
    for (std::size_t i = 0; i < n && shown < 40; ++i) {
        const std::string& a = i < pinned.size() ? pinned[i] : std::string();
        const std::string& b = i < now.size() ? now[i] : std::string();
        if (!b.empty() && b[0] == '[')
            program = b;
        if (a != b) {
            ADD_FAILURE() << program << " line " << i + 1 << "\n  pinned: " << a
                          << "\n  now:    " << b;
            ++shown;
        }
    }
    EXPECT_EQ(now.size(), pinned.size()) << "regenerate with scripts/regen_golden.sh";
}

} // namespace
} // namespace vardel::toolpath::test
