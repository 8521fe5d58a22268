// A plain model of word wrap in a fixed-pitch font, for checking the view's rows.
#pragma once

#include <string_view>
#include <vector>

namespace vardel::test {

// Row starts (offsets into the line's text) of greedy word wrap with `capacity` cells a row: a
// row breaks after the spaces and tabs that follow its last whole word; spaces that reach past
// the edge stay on it; a word longer than a row is cut where the row is full.
std::vector<int> WrapModelRows(std::string_view line, int capacity);

} // namespace vardel::test
