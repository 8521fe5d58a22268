// The words that differ within a changed pair of lines, with the difference of their values
// ("Z −0.015"): the left value minus the right one, so that the figure says how the open
// program differs from the one it is compared with.
#pragma once

#include "compare/CompareMode.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::compare {

struct WordChange {
    // Byte ranges in each line; an empty range where a word has no counterpart.
    std::size_t leftStart = 0, leftEnd = 0;
    std::size_t rightStart = 0, rightEnd = 0;
    // "<letter> <sign><magnitude>" (UTF-8, the sign '+' or U+2212) for two values of the same
    // axis, feed or speed word; empty otherwise.
    std::string difference;
};

// NC mode: words as NcTokenizer reads them, equal within `tolerance` for axis words. Text mode:
// runs of bytes between blanks, equal when their bytes are. Lines of more than kMaxWords words
// give one change covering both.
std::vector<WordChange> DiffWords(std::string_view left, std::string_view right, CompareMode mode,
                                  long long tolerance);
inline constexpr std::size_t kMaxWords = 256;

// A difference in kValueScale units as "<letter> <sign><magnitude>", trailing zeros dropped.
std::string FormatDifference(char letter, long long scaledDifference);

} // namespace vardel::compare
