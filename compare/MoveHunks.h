// Hunks of moves turned into hunks of the lines that made them. A comparison by path finds its
// differences between the two programs' sequences of moves; each move knows the (0-based) line
// of the block that made it. A hunk's moves on a side make the span of lines from the least to
// the greatest of their lines; a side without moves stands, empty, at the line of the move after
// them (or at the end). Loops, subprograms and cycles make moves out of line order, so these
// spans may overlap, touch or cross: they are merged until they stand in order on both sides,
// disjoint and not touching, each the least span covering the hunks of moves merged into it
// (merging only where two of them could not stand apart, so the result is the finest such).
// Out-of-range move indices and lines are clamped: the moves' hunks come from a comparison, the
// lines from an interpreter, and neither is trusted to agree with the other.
#pragma once

#include "compare/Hunk.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vardel::compare {

struct MoveLines {
    std::span<const std::uint32_t> lines; // the line of each move
    std::size_t lineCount = 0;            // the program's lines
};

std::vector<Hunk> LinesOfMoves(const std::vector<Hunk>& moves, MoveLines left, MoveLines right);

// The merging alone: `spans` in order on both sides, disjoint and not touching (as above).
std::vector<Hunk> MergeSpans(std::vector<Hunk> spans);

} // namespace vardel::compare
