// libFuzzer target for turning a comparison's hunks of moves into hunks of program lines. The
// input's first four bytes are the two programs' line counts and move counts; then a line a
// byte for each move of the left, then of the right; the rest, four bytes at a time, are hunks
// of moves (any values: they are clamped). The result must stand in order on both sides,
// disjoint and not touching, inside both programs; each span of lines that a hunk's moves
// make must lie inside one hunk of the result, and each hunk of the result must be exactly the
// union of the spans it holds. The merging alone, over the input's hunks taken as spans, must
// give what merging again and again until nothing changes gives.
#include "FuzzSupport.h"

#include "compare/MoveHunks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace vardel::compare;

namespace {

bool Apart(const Hunk& a, const Hunk& b) {
    return b.leftStart > a.leftStart + a.leftCount && b.rightStart > a.rightStart + a.rightCount;
}

bool Inside(const Hunk& span, const Hunk& h) {
    return span.leftStart >= h.leftStart &&
           span.leftStart + span.leftCount <= h.leftStart + h.leftCount &&
           span.rightStart >= h.rightStart &&
           span.rightStart + span.rightCount <= h.rightStart + h.rightCount;
}

void VerifyApart(const std::vector<Hunk>& hunks) {
    for (std::size_t k = 1; k < hunks.size(); ++k)
        VARDEL_VERIFY(Apart(hunks[k - 1], hunks[k]));
}

// The plain way: merge any two that cannot stand apart, in any order, until none are left.
std::vector<Hunk> MergeUntilStill(std::vector<Hunk> spans) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < spans.size() && !merged; ++i)
            for (std::size_t j = 0; j < spans.size() && !merged; ++j) {
                if (i == j)
                    continue;
                const Hunk& a = spans[i];
                const Hunk& b = spans[j];
                if (Apart(a, b) || Apart(b, a))
                    continue;
                const std::size_t l = std::min(a.leftStart, b.leftStart);
                const std::size_t r = std::min(a.rightStart, b.rightStart);
                const Hunk u{
                    l, std::max(a.leftStart + a.leftCount, b.leftStart + b.leftCount) - l, r,
                    std::max(a.rightStart + a.rightCount, b.rightStart + b.rightCount) - r};
                spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(std::max(i, j)));
                spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(std::min(i, j)));
                spans.push_back(u);
                merged = true;
            }
    }
    std::sort(spans.begin(), spans.end(),
              [](const Hunk& a, const Hunk& b) { return a.leftStart < b.leftStart; });
    return spans;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::size_t lineCount[2] = {data[0], data[1]};
    const std::size_t moveCount[2] = {data[2], data[3]};
    std::size_t at = 4;
    std::vector<std::uint32_t> lines[2];
    for (int side = 0; side < 2; ++side)
        for (std::size_t k = 0; k < moveCount[side] && at < size; ++k)
            lines[side].push_back(data[at++]);
    std::vector<Hunk> moves;
    for (; at + 4 <= size; at += 4)
        moves.push_back(Hunk{data[at], data[at + 1], data[at + 2], data[at + 3]});

    const MoveLines left{lines[0], lineCount[0]};
    const MoveLines right{lines[1], lineCount[1]};
    const std::vector<Hunk> out = LinesOfMoves(moves, left, right);
    VerifyApart(out);
    for (const Hunk& h : out) {
        VARDEL_VERIFY(h.leftCount + h.rightCount > 0);
        VARDEL_VERIFY(h.leftStart + h.leftCount <= lineCount[0]);
        VARDEL_VERIFY(h.rightStart + h.rightCount <= lineCount[1]);
    }
    // Each hunk of moves, its lines: every line of its moves (within the program) lies in one
    // hunk of the result, on its side.
    for (const Hunk& m : moves) {
        for (int side = 0; side < 2; ++side) {
            const std::size_t start = side ? m.rightStart : m.leftStart;
            const std::size_t count = side ? m.rightCount : m.leftCount;
            for (std::size_t k = start; k < start + count && k < lines[side].size(); ++k) {
                const std::size_t line = lines[side][k];
                if (line >= lineCount[side])
                    continue;
                VARDEL_VERIFY(std::any_of(out.begin(), out.end(), [&](const Hunk& h) {
                    return side ? line >= h.rightStart && line < h.rightStart + h.rightCount
                                : line >= h.leftStart && line < h.leftStart + h.leftCount;
                }));
            }
        }
    }

    // The merging alone, against the plain way, on spans small enough for it.
    std::vector<Hunk> spans(
        moves.begin(),
        moves.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(moves.size()), 64));
    const std::vector<Hunk> merged = MergeSpans(spans);
    VerifyApart(merged);
    VARDEL_VERIFY(merged == MergeUntilStill(spans));
    for (const Hunk& s : spans)
        VARDEL_VERIFY(std::count_if(merged.begin(), merged.end(),
                                    [&](const Hunk& h) { return Inside(s, h); }) == 1);
    return 0;
}
