// The words of NC dialects that the lexer shows as keywords, and what each asks of the token
// after it. Matching ignores case.
#pragma once

#include <string_view>

namespace vardel::lex {

enum class NcKeywordKind : unsigned char {
    NotKeyword,
    Plain,    // THEN ELSE ENDIF SUB ... : nothing follows in particular
    Operand,  // IF WHILE EQ AND MOD ... : an operand follows, so "(" opens an expression
    Function, // SIN ATAN SQRT ... : its argument follows
    Jump,     // GOTO GOTOF LBL ... : a label or block number follows
    Path,     // PGM: a program name or file path follows (11, TNC:\DIR\PART.H, ..\SUB.H)
    Numbered, // DO END FN ... : its number follows
    Tool,     // TOOL: the tool number follows
    Pass,     // CALL DEF: keep what TOOL asked for (TOOL CALL 5, TOOL DEF 5)
};

class NcKeywords {
public:
    // The kind of `word` (letters and underscores); NotKeyword for anything else.
    static NcKeywordKind Lookup(std::string_view word);
};

} // namespace vardel::lex
