// The shortest edit between two ranges of lines (the greedy forward search over diagonals),
// giving up past a number of differences so that its time and memory stay bounded:
// O((n + m) * maxDifferences) time, O(maxDifferences^2) memory.
#pragma once

#include "compare/Hunk.h"
#include "compare/LineMatcher.h"

#include <optional>
#include <vector>

namespace vardel::compare {

// The hunks turning left [l0, l1) into right [r0, r1), in order; empty optional when more than
// `maxDifferences` lines would be removed and added.
std::optional<std::vector<Hunk>> BoundedDiff(const LineMatcher& match, std::size_t l0,
                                             std::size_t l1, std::size_t r0, std::size_t r1,
                                             std::size_t maxDifferences);

} // namespace vardel::compare
