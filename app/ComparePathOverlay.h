// What a comparison by path shows in the toolpath pane: the moves the two programs make
// differently, drawn over the pane's own path. The open program's differing moves (changed or
// removed) are drawn in kLeftColour, the other program's (changed or added) in kRightColour,
// both thicker than the path, so that where the programs part shows as two coloured strokes
// side by side. The moves are kept as the comparison's own interpretation made them (in
// millimetres, in their work offset's frame, as the pane draws), not as indices into the
// pane's path, which an edit may change meanwhile. At most kMaxMoves a side are kept: a paint
// then costs at most that many moves, whatever the programs' size.
#pragma once

#include "afx/AfxWin.h"
#include "toolpath/path/ToolPath.h"

#include <cstddef>
#include <functional>
#include <vector>

class CComparePathOverlay {
public:
    enum class Side { Left, Right };
    static constexpr std::size_t kMaxMoves = 20000;
    static constexpr COLORREF kLeftColour = RGB(230, 0, 0);  // red: this program's
    static constexpr COLORREF kRightColour = RGB(0, 170, 0); // green: the other program's
    static constexpr int kPenWidth = 3;

    // A move of one side that differs; past kMaxMoves a side, or a move without a drawn path
    // (a break, a dwell), it is not kept.
    void Add(Side side, const vardel::toolpath::Move& move);
    std::size_t MoveCount(Side side) const { return m_moves[Index(side)].size(); }
    bool Empty() const { return m_moves[0].empty() && m_moves[1].empty(); }

    // Draws both sides: `toClient` maps a point of the path to the pane's client area, arcs
    // are flattened to `pixel` (millimetres a pixel) / 2.
    void Paint(HDC hdc, const std::function<POINT(vardel::toolpath::Vec3)>& toClient,
               float pixel) const;

private:
    static std::size_t Index(Side side) { return side == Side::Left ? 0 : 1; }
    std::vector<vardel::toolpath::Move> m_moves[2];
};
