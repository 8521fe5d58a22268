#include "compare/BoundedDiff.h"

#include <cstdint>

namespace vardel::compare {

namespace {

struct Edit {
    bool insertion; // a right line added; else a left line removed
    std::size_t x;  // the left offset before the edit
    std::size_t y;  // the right offset before the edit
};

} // namespace

std::optional<std::vector<Hunk>> BoundedDiff(const LineMatcher& match, std::size_t l0,
                                             std::size_t l1, std::size_t r0, std::size_t r1,
                                             std::size_t maxDifferences) {
    const auto n = static_cast<std::int64_t>(l1 - l0);
    const auto m = static_cast<std::int64_t>(r1 - r0);
    const std::int64_t dMax =
        std::min<std::int64_t>(n + m, static_cast<std::int64_t>(maxDifferences));
    // v[k + offset]: the furthest x reached on diagonal k = x - y.
    const std::int64_t offset = dMax + 1;
    std::vector<std::int64_t> v(static_cast<std::size_t>(2 * dMax + 3), 0);
    std::vector<std::vector<std::int64_t>> trace; // v before each round, diagonals -d..d
    std::int64_t found = -1;
    for (std::int64_t d = 0; d <= dMax && found < 0; ++d) {
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (std::int64_t k = -d; k <= d; k += 2) {
            std::int64_t x;
            if (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                x = v[offset + k + 1];
            else
                x = v[offset + k - 1] + 1;
            std::int64_t y = x - k;
            while (
                x < n && y < m &&
                match.Equal(l0 + static_cast<std::size_t>(x), r0 + static_cast<std::size_t>(y))) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0)
        return std::nullopt;

    // Back from the end: each round undoes one edit and the run of equal lines after it.
    std::vector<Edit> edits;
    std::int64_t x = n;
    std::int64_t y = m;
    for (std::int64_t d = found; d > 0; --d) {
        const std::vector<std::int64_t>& before = trace[static_cast<std::size_t>(d)];
        const auto at = [&](std::int64_t k) { return before[static_cast<std::size_t>(k + d + 1)]; };
        const std::int64_t k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const std::int64_t prevK = down ? k + 1 : k - 1;
        const std::int64_t prevX = at(prevK);
        const std::int64_t prevY = prevX - prevK;
        edits.push_back(
            Edit{down, static_cast<std::size_t>(prevX), static_cast<std::size_t>(prevY)});
        x = prevX;
        y = prevY;
    }

    std::vector<Hunk> hunks;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        Hunk* last = hunks.empty() ? nullptr : &hunks.back();
        if (!last || last->leftStart + last->leftCount != l0 + it->x ||
            last->rightStart + last->rightCount != r0 + it->y) {
            hunks.push_back(Hunk{l0 + it->x, 0, r0 + it->y, 0});
            last = &hunks.back();
        }
        if (it->insertion)
            ++last->rightCount;
        else
            ++last->leftCount;
    }
    return hunks;
}

} // namespace vardel::compare
