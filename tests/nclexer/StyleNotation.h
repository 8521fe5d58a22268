// One character per style, so that a line and its expected styles can be written one above the
// other in a test table.
#pragma once

#include "lexer/NcLexer.h"

#include <span>
#include <string>
#include <string_view>

namespace vardel::lex::testing {

//  ' ' whitespace   . text        G g-code     M m-code     X axis letter  x axis value
//  I arc            R radius      F feed       S speed      T tool         D offset
//  N sequence       O program     c comment    P address    % block        s string
//  v variable       o operator    k keyword    ? unknown    ! unclosed
inline constexpr std::string_view kStyleCodes = " .GMXxIRFSTDNOcP%svok?!";

inline std::string Notation(std::span<const unsigned char> styles) {
    std::string s;
    for (unsigned char style : styles)
        s += style < kStyleCodes.size() ? kStyleCodes[style] : '#';
    return s;
}

// The styles of one line styled on its own.
std::string StyleOf(std::string_view line);

} // namespace vardel::lex::testing
