// The compact path store against a plain vector of moves: random appends and truncations, lines
// that step, jump back and repeat across chunk boundaries.
#include "toolpath/path/ToolPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace vardel::toolpath {
namespace {

struct ModelMove {
    MoveKind kind;
    Vec3 end;
    float ca, cb;
    std::uint32_t line;
    std::int32_t tool;
    std::uint8_t frame;
};

std::vector<std::int32_t> ModelCuttingTools(const std::vector<ModelMove>& model) {
    std::vector<std::int32_t> tools;
    for (const ModelMove& m : model)
        if (IsCutting(m.kind) && std::find(tools.begin(), tools.end(), m.tool) == tools.end())
            tools.push_back(m.tool);
    std::sort(tools.begin(), tools.end());
    return tools;
}

TEST(ToolPathStore, AgreesWithAPlainModel) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    ToolPath path;
    std::vector<ModelMove> model;
    std::uint32_t line = 0;
    int tool = 1;
    for (int step = 0; step < 20000; ++step) {
        const int what = static_cast<int>(rng() % 100);
        if (what < 2 && !model.empty()) {
            const std::size_t keep = rng() % (model.size() + 1);
            model.resize(keep);
            path.Truncate(keep);
            line = keep ? model.back().line : 0;
            // The tool set loses a tool exactly with its last cutting move.
            ASSERT_EQ(path.CuttingTools(), ModelCuttingTools(model))
                << "after truncating to " << keep;
            const bool machine = std::any_of(model.begin(), model.end(), [](const ModelMove& m) {
                return m.frame == ToolPath::kMachineFrame;
            });
            ASSERT_EQ(path.UsesFrame(ToolPath::kMachineFrame), machine) << keep;
            continue;
        }
        // Lines mostly step by 0..3, sometimes jump (a subprogram) or go back (a loop).
        const int jump = static_cast<int>(rng() % 20);
        line = jump == 0   ? static_cast<std::uint32_t>(rng() % 100000)
               : jump == 1 ? line / 2
                           : line + static_cast<std::uint32_t>(rng() % 4);
        if (rng() % 50 == 0)
            tool = static_cast<int>(rng() % 30);
        const auto kind = static_cast<MoveKind>(rng() % 10);
        const Vec3 end{float(rng() % 1000), float(rng() % 1000), float(rng() % 1000)};
        const std::uint8_t frame = rng() % 40 == 0 ? 6 : 0;
        const float ca = float(rng() % 100), cb = float(rng() % 100);
        if (IsArc(kind))
            path.AppendArc(kind, end, ca, cb, line, tool, frame);
        else
            path.Append(kind, end, line, tool, frame);
        model.push_back({kind, end, ca, cb, line, tool, frame});
    }
    path.CheckInvariants();
    ASSERT_EQ(path.Size(), model.size());
    ASSERT_EQ(path.CuttingTools(), ModelCuttingTools(model));
    for (std::size_t i = 0; i < model.size(); ++i) {
        const Move m = path.At(i);
        ASSERT_EQ(m.kind, model[i].kind) << i;
        ASSERT_EQ(m.end, model[i].end) << i;
        ASSERT_EQ(m.line, model[i].line) << i;
        ASSERT_EQ(m.tool, model[i].tool) << i;
        ASSERT_EQ(m.frame, model[i].frame) << i;
        if (i) {
            ASSERT_EQ(m.start, model[i - 1].end);
        }
        if (IsArc(m.kind)) {
            const Plane p = ArcPlane(m.kind);
            const float a = p == Plane::XY ? m.centre.x : p == Plane::ZX ? m.centre.z : m.centre.y;
            const float b = p == Plane::XY ? m.centre.y : p == Plane::ZX ? m.centre.x : m.centre.z;
            ASSERT_EQ(a, model[i].ca) << i;
            ASSERT_EQ(b, model[i].cb) << i;
        }
    }
    // Line -> moves finds exactly the model's moves of a few lines.
    for (int probe = 0; probe < 50; ++probe) {
        const std::uint32_t want = model[rng() % model.size()].line;
        std::vector<std::uint32_t> got, expected;
        path.MovesOfLine(want, got);
        for (std::size_t i = 0; i < model.size(); ++i)
            if (model[i].line == want)
                expected.push_back(static_cast<std::uint32_t>(i));
        ASSERT_EQ(got, expected) << "line " << want;
    }
}

// The latest line in [first, last] with moves, and its last move, as a plain scan finds them.
bool ModelLastMoveOfLatestLine(const std::vector<std::uint32_t>& lines, std::uint32_t first,
                               std::uint32_t last, std::uint32_t& move) {
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] >= first && lines[i] <= last && (!found || lines[i] >= lines[move])) {
            found = true;
            move = static_cast<std::uint32_t>(i);
        }
    return found;
}

// The line queries over a path made as programs make them: lines ascending for many chunks (a
// line's moves across a chunk's end), then a loop that goes back over earlier lines, then on;
// cut back into the ascending part and grown again. Every line's moves, and the latest line of
// windows of lines, against a plain scan at each stage.
TEST(ToolPathStore, LineQueriesOverAscendingChunksAndLoops) {
    ToolPath path;
    std::vector<std::uint32_t> lines;
    auto add = [&](std::uint32_t line) {
        path.Append(MoveKind::Feed, {float(lines.size()), 0, 0}, line, 1, 0);
        lines.push_back(line);
    };
    auto check = [&](const char* stage) {
        path.CheckInvariants();
        const std::uint32_t top = *std::max_element(lines.begin(), lines.end()) + 3;
        for (std::uint32_t line = 0; line <= top; ++line) {
            std::vector<std::uint32_t> got, expected;
            path.MovesOfLine(line, got);
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i] == line)
                    expected.push_back(static_cast<std::uint32_t>(i));
            ASSERT_EQ(got, expected) << stage << ", line " << line;
            for (std::uint32_t span : {0u, 1u, 7u, 300u}) {
                const std::uint32_t first = line > span ? line - span : 0;
                std::uint32_t a = 0, b = 0;
                const bool found = path.LastMoveOfLatestLine(first, line, a);
                ASSERT_EQ(found, ModelLastMoveOfLatestLine(lines, first, line, b))
                    << stage << ", lines " << first << ".." << line;
                if (found)
                    ASSERT_EQ(a, b) << stage << ", lines " << first << ".." << line;
            }
        }
    };
    for (std::uint32_t line = 0; line < 1000; ++line) // 3 moves a line: 11 chunks and more
        for (int k = 0; k < 3; ++k)
            add(line);
    check("ascending");
    for (int pass = 0; pass < 3; ++pass) // a loop over lines 100..199
        for (std::uint32_t line = 100; line < 200; ++line)
            add(line);
    for (std::uint32_t line = 1000; line < 1100; ++line)
        add(line);
    check("after a loop");
    path.Truncate(5 * ToolPath::kChunk + 17);
    lines.resize(5 * ToolPath::kChunk + 17);
    check("cut back into the ascending chunks");
    const std::uint32_t from = lines.back();
    for (std::uint32_t line = from; line < from + 500; ++line)
        add(line);
    check("grown again");
}

TEST(ToolPathStore, StaysSmall) {
    ToolPath path;
    for (std::uint32_t i = 0; i < 100000; ++i)
        path.Append(MoveKind::Feed, {float(i), 0, 0}, i, 1, 0);
    path.ShrinkToFit();
    // 12 bytes of coordinates, one byte of kind and line step, chunk headers and escapes.
    EXPECT_LT(path.MemoryBytes(), 100000u * 14);
}

} // namespace
} // namespace vardel::toolpath
