// One block's words: a letter and its value (a number, or a macro operand: #1, #<name>,
// [expression]), G and M codes kept in order, comments dropped. Assignments (#1 = ...) are made
// as they are met. A run of letters (a keyword, a Sinumerik address such as CR=) is handed back
// to the caller through `keywordAt`. LinuxCNC's polar words, @ (radius) and ^ (angle, degrees),
// are kept apart from the letters.
#pragma once

#include "toolpath/Variables.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vardel::toolpath {

struct Block {
    static constexpr int kMaxCodes = 12;
    // Left unset where `present` says nothing was written: a block is made for every line.
    std::array<double, 26> value;
    std::uint32_t present = 0;
    // Letters (bit letter - 'A') whose value was written as a number without a decimal point
    // and is not zero: a length in the least increment on controls that need the point.
    std::uint32_t noPoint = 0;
    // Letters whose value was written as a number (not a parameter or an expression).
    std::uint32_t literal = 0;
    std::array<int, kMaxCodes> g; // G codes x 10 (G90.1 is 901)
    int gCount = 0;
    std::array<int, kMaxCodes> m;
    int mCount = 0;
    double cr = 0; // Sinumerik CR=
    bool hasCr = false;
    double polar[2] = {0, 0}; // @ radius, ^ angle (degrees), as written
    unsigned polarGiven = 0;  // bit 0: @, bit 1: ^
    char badLetter = 0; // the first letter whose value did not parse or that is not an address
    bool badExpression = false;

    bool Has(char letter) const { return present >> (letter - 'A') & 1; }
    double Get(char letter) const { return Has(letter) ? value[letter - 'A'] : 0.0; }
    bool HasG(int code) const;
    bool HasM(int code) const;
    bool HasAxis() const;
};

// A word's value as a whole number, held within [-1e9, 1e9] (NaN gives 0): programs' numbers can
// be anything, and a conversion out of range is undefined.
inline std::int64_t WholeNumber(double v) {
    if (!(v == v))
        return 0;
    return static_cast<std::int64_t>(v < -1e9 ? -1e9 : v > 1e9 ? 1e9 : v);
}

class BlockParser {
public:
    // Parses `text` (one line, comments included, no line end) from `pos`. Returns false when
    // the block cannot be executed (an assignment or expression that does not evaluate).
    static bool Parse(std::string_view text, std::size_t pos, Variables& vars, Block& out);
    // A decimal number (sign, digits, point) at text[pos]; moves pos past it.
    static bool Number(std::string_view text, std::size_t& pos, double& value);
    // A whole formula in a dialect's parameters (Sinumerik's R1, Heidenhain's Q1), with ( ) for
    // grouping and function arguments; false unless all of `text` evaluates.
    static bool Formula(std::string_view text, char parameter, const Variables& vars,
                        double& value);
    // Past spaces, tabs and comments in parentheses or after ';'.
    static std::size_t SkipBlank(std::string_view text, std::size_t pos);
};

} // namespace vardel::toolpath
