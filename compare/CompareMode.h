// How two lines are judged equal.
#pragma once

namespace vardel::compare {

enum class CompareMode {
    // Block numbers, spaces, comments, letter case and number format are ignored; the values of
    // axis words are equal within the tolerance of the program's units, other values exactly.
    Nc,
    // The bytes of the lines, without their line ends.
    Text,
};

// Linear units of a program, from its first G20/G70 (inch) or G21/G71 (mm); mm when none.
enum class Units { Millimetre, Inch };

// Axis values are held in units of 1e-7 (of mm or inch).
inline constexpr long long kValueScale = 10'000'000;
// 0.001 mm and 0.0001 in, in those units.
inline constexpr long long ToleranceOf(Units units) {
    return units == Units::Inch ? 1'000 : 10'000;
}

} // namespace vardel::compare
