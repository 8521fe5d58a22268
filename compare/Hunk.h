// A run of lines where the two sides differ: left lines [leftStart, leftStart + leftCount)
// stand where the right side has [rightStart, rightStart + rightCount). Of a hunk with lines on
// both sides, the first min(leftCount, rightCount) pairs are changed lines and the rest are
// removed (left only) or added (right only).
#pragma once

#include <algorithm>
#include <cstddef>

namespace vardel::compare {

struct Hunk {
    std::size_t leftStart = 0;
    std::size_t leftCount = 0;
    std::size_t rightStart = 0;
    std::size_t rightCount = 0;

    std::size_t Changed() const { return std::min(leftCount, rightCount); }
    std::size_t Removed() const { return leftCount - Changed(); }
    std::size_t Added() const { return rightCount - Changed(); }
    bool operator==(const Hunk&) const = default;
};

} // namespace vardel::compare
