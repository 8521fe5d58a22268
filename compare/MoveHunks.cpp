#include "compare/MoveHunks.h"

#include <algorithm>
#include <utility>

namespace vardel::compare {

namespace {

struct Span {
    std::size_t start, count;
};

Span LinesOf(const MoveLines& side, std::size_t start, std::size_t count) {
    const std::size_t moves = side.lines.size();
    start = std::min(start, moves);
    count = std::min(count, moves - start);
    const auto clamp = [&](std::size_t line) { return std::min(line, side.lineCount); };
    if (count == 0)
        return {clamp(start < moves ? side.lines[start] : side.lineCount), 0};
    const auto first = side.lines.begin() + static_cast<std::ptrdiff_t>(start);
    const auto [lo, hi] = std::minmax_element(first, first + static_cast<std::ptrdiff_t>(count));
    const std::size_t from = clamp(*lo);
    return {from, clamp(std::size_t{*hi} + 1) - from};
}

// b after a in left order: whether they cannot stand apart (b overlaps or touches a on either
// side, or stands before it on the right).
bool Conflict(const Hunk& a, const Hunk& b) {
    return b.leftStart <= a.leftStart + a.leftCount || b.rightStart <= a.rightStart + a.rightCount;
}

Hunk Union(const Hunk& a, const Hunk& b) {
    const std::size_t left = std::min(a.leftStart, b.leftStart);
    const std::size_t right = std::min(a.rightStart, b.rightStart);
    const std::size_t leftEnd = std::max(a.leftStart + a.leftCount, b.leftStart + b.leftCount);
    const std::size_t rightEnd = std::max(a.rightStart + a.rightCount, b.rightStart + b.rightCount);
    return Hunk{left, leftEnd - left, right, rightEnd - right};
}

} // namespace

std::vector<Hunk> MergeSpans(std::vector<Hunk> spans) {
    std::sort(spans.begin(), spans.end(), [](const Hunk& a, const Hunk& b) {
        return a.leftStart < b.leftStart ||
               (a.leftStart == b.leftStart && a.rightStart < b.rightStart);
    });
    // A stack of hunks that stand apart: a new one merges with the top for as long as they
    // cannot, so each hunk is pushed and popped once.
    std::vector<Hunk> out;
    for (Hunk h : spans) {
        while (!out.empty() && Conflict(out.back(), h)) {
            h = Union(out.back(), h);
            out.pop_back();
        }
        out.push_back(h);
    }
    return out;
}

std::vector<Hunk> LinesOfMoves(const std::vector<Hunk>& moves, MoveLines left, MoveLines right) {
    std::vector<Hunk> spans;
    spans.reserve(moves.size());
    for (const Hunk& h : moves) {
        if (h.leftCount == 0 && h.rightCount == 0)
            continue;
        const Span l = LinesOf(left, h.leftStart, h.leftCount);
        const Span r = LinesOf(right, h.rightStart, h.rightCount);
        if (l.count == 0 && r.count == 0)
            continue; // moves past the lines the programs have
        spans.push_back(Hunk{l.start, l.count, r.start, r.count});
    }
    return MergeSpans(std::move(spans));
}

} // namespace vardel::compare
