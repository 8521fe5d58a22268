// The words of one NC line as the comparison sees them: a word is a letter and its number
// (G01, X-3.100); anything else is a single byte of its own. Spaces, tabs, comments "(...)" and
// "; ..." and a leading block number (N123, after an optional '/') are skipped; letters are
// upper-cased. A number keeps its digits as spans of the line, so that no line is copied.
#pragma once

#include "compare/CompareMode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vardel::compare {

struct NcNumber {
    bool negative = false;     // never set for a value that is zero
    std::string_view integral; // digits without leading zeros ("" for zero)
    std::string_view fraction; // digits without trailing zeros
    // Whether the value fits kValueScale units in 63 bits, and that value, rounded (worked out
    // when asked: hashing only needs to know that it fits).
    static constexpr std::size_t kMaxIntegralDigits = 11;
    bool Fits() const { return integral.size() <= kMaxIntegralDigits; }
    std::optional<long long> Scaled() const;

    bool SameDigits(const NcNumber& other) const {
        return negative == other.negative && integral == other.integral &&
               fraction == other.fraction;
    }
};

struct NcToken {
    enum class Kind { Word, Byte };
    Kind kind = Kind::Byte;
    char letter = 0;       // Word: upper case; Byte: the byte (letters upper-cased)
    NcNumber number;       // Word only
    std::size_t start = 0; // where the token lies in the line, in bytes
    std::size_t end = 0;
};

// Linear and rotary axes and the arc's words: their values are equal within the tolerance.
bool IsAxisLetter(char upper);

class NcTokenizer {
public:
    explicit NcTokenizer(std::string_view line);
    // The next token; false at the line's end.
    bool Next(NcToken& token);

private:
    void SkipIgnored();
    std::string_view m_line;
    std::size_t m_pos = 0;
    bool m_first = true;
};

// A 64-bit hash of the line under the mode: in NC mode axis values are left out (they are
// compared within the tolerance when lines are matched), so that values equal within it never
// hash apart.
// When `units` is given and empty, a unit word found on the line is put there.
std::uint64_t HashLine(std::string_view line, CompareMode mode,
                       std::optional<Units>* units = nullptr);
// As HashLine, but in NC mode with the axis values' digits in the hash: lines with the same hash
// here have the same words and values as written (format aside), so that among a program's many
// lines that differ only in their coordinates the ones found once can anchor an alignment. Lines
// equal within the tolerance but not in their digits hash apart.
std::uint64_t HashLineWithValues(std::string_view line, CompareMode mode);

// Equality under the mode, axis values within `tolerance` (kValueScale units).
bool LinesEqual(std::string_view a, std::string_view b, CompareMode mode, long long tolerance);

// Equality of two tokens in NC mode, axis values within `tolerance`.
bool TokensEqual(const NcToken& a, const NcToken& b, long long tolerance);

// The units a G word selects, if it selects any.
std::optional<Units> UnitsOfWord(const NcToken& token);

} // namespace vardel::compare
