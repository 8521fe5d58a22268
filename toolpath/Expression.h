// Macro expressions as Fanuc macro B and LinuxCNC write them: numbers, #n, #[expr], ##n,
// #<name>, [ ... ] groups, unary + -, ** (power), * / MOD, + -, EQ NE GT GE LT LE, AND OR XOR,
// and the functions below with their argument in brackets (ATAN[a]/[b] for two arguments).
// Angles are in degrees. Words are matched ignoring case; spaces between tokens are skipped.
//
// The function names repeat a few entries of the editing component's NC keyword table: this
// layer includes nothing outside itself, and it needs the evaluation beside each name.
#pragma once

#include "toolpath/Variables.h"

#include <cstddef>
#include <string_view>

namespace vardel::toolpath {

class Expression {
public:
    // Evaluates the expression starting at text[pos]: on success sets `value` and moves `pos`
    // past it; on failure returns false and leaves `pos` anywhere.
    static bool Evaluate(std::string_view text, std::size_t& pos, const Variables& vars,
                         double& value);
    // A word's value: a number, a variable or a bracketed group, with an optional sign.
    static bool EvaluateOperand(std::string_view text, std::size_t& pos, const Variables& vars,
                                double& value);
    // A value for arithmetic: vacant is 0.
    static double Number(double v) { return v != v ? 0.0 : v; }
};

} // namespace vardel::toolpath
