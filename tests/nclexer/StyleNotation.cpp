#include "StyleNotation.h"

#include "lexer/NcLexer.h"

#include <vector>

namespace vardel::lex::testing {

std::string StyleOf(std::string_view line) {
    std::vector<unsigned char> styles(line.size());
    NcLexer::StyleText(line, styles);
    return Notation(styles);
}

} // namespace vardel::lex::testing
