// The path side of a comparison: both programs interpreted (in steps), each move written as a
// line of words, "M<kind> X Y Z" in millimetres and for an arc its centre as I J K, so that the
// line comparison in NC mode finds the moves that differ beyond the axes' tolerance whatever the
// text that made them (G91 against G90, another block numbering, a loop against its lines).
//
// How moves are matched: in order, as the longest common sequence of equal moves (LineDiff),
// two moves being equal when they are of the same kind (rapid, feed, arc of a plane and turn)
// and their end points (and an arc's centre) agree within the axes' tolerance, 0.001 mm. A
// move's start is the previous move's end, so two moves that are equal cut the same line or
// arc. Renumbered, re-formatted, incremental against absolute, or looped against written-out
// programs that cut the same thus show no difference; a move cut as two (the same line in two
// pieces) or in another direction does.
//
// The moves' hunks are then turned into hunks of the programs' lines (compare/MoveHunks.h):
// the lines that made the moves, widened where a loop or a subprogram made them out of order,
// so that both sides' hunks stay in order, disjoint and not touching. The differing moves
// themselves are handed to the toolpath pane (CComparePathOverlay).
#pragma once

#include "compare/Hunk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::toolpath {
class Interpreter;
class NcBufferSource;
} // namespace vardel::toolpath

class CComparePathOverlay;

class CComparePath {
public:
    CComparePath(std::string_view left, std::string_view right);
    ~CComparePath();

    // Interprets about `blocks` more blocks; TRUE once both moves' texts stand.
    bool Step(std::uint64_t blocks);
    // Of both programs' blocks, how far the interpretation went (0..1, by bytes read).
    double Progress() const;
    const std::string& LeftMoves() const { return m_side[0].moves; }
    const std::string& RightMoves() const { return m_side[1].moves; }
    // The moves' hunks as hunks of the programs' lines.
    std::vector<vardel::compare::Hunk>
    ToLines(const std::vector<vardel::compare::Hunk>& moves) const;
    // The moves of the hunks, for the toolpath pane (once both texts stand).
    std::unique_ptr<CComparePathOverlay>
    Overlay(const std::vector<vardel::compare::Hunk>& moves) const;

private:
    struct Side {
        std::unique_ptr<vardel::toolpath::NcBufferSource> source;
        std::unique_ptr<vardel::toolpath::Interpreter> interpreter; // kept for its path
        std::string moves;                                          // one line a move
        std::vector<std::uint32_t> lines;                           // the program line of each move
        std::size_t lineCount = 1;
        bool done = false;
    };
    void Write(Side& side);
    Side m_side[2];
};
