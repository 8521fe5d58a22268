// Where the NC lexer stands inside a line: what the next byte continues and what the words
// before it asked for. A small value: copy it, store it, compare it, resume from it.
// A default-constructed state is the start of a line.
#pragma once

#include <cstdint>

namespace vardel::lex {

struct NcLexState {
    std::uint8_t mode = 0;       // the token the next byte continues (the lexer's Mode)
    std::uint8_t style = 0;      // style of that token
    std::uint16_t run = 0;       // bytes of it already decided by looking ahead
    std::uint8_t context = 0;    // what the next token is: an address's value, a jump target...
    std::uint8_t valueStyle = 0; // the style that context gives it
    std::uint8_t flags = 0;      // the lexer's Flag bits
    std::uint8_t brackets = 0;   // open [ of expressions (saturating)
    std::uint8_t parens = 0;     // open ( of expressions and argument lists (saturating)

    friend bool operator==(const NcLexState&, const NcLexState&) = default;
};

} // namespace vardel::lex
