#include "lexer/NcKeywords.h"

#include <algorithm>
#include <array>

namespace vardel::lex {
namespace {

struct Entry {
    std::string_view word; // upper case
    NcKeywordKind kind;
};

using K = NcKeywordKind;

// Macro B and its kin, RS274NGC o-word verbs, the structured words of the Siemens dialect and
// the conversational words with the functions of its Q parameter formulas (INT, FRAC, SGN, NEG,
// SQ, LOG and the string functions), which take their argument with or without parentheses. Sorted
// by word for the binary search; a static_assert keeps it so.
constexpr auto kEntries = std::to_array<Entry>({
    {"ABS", K::Function},     {"ACOS", K::Function},    {"ADP", K::Function},
    {"AMIRROR", K::Plain},    {"AND", K::Operand},      {"APPR", K::Plain},
    {"AROT", K::Plain},       {"ASCALE", K::Plain},     {"ASIN", K::Function},
    {"ATAN", K::Function},    {"ATN", K::Function},     {"ATRANS", K::Plain},
    {"AXIS", K::Plain},       {"BCD", K::Function},     {"BEGIN", K::Plain},
    {"BIN", K::Function},     {"BLK", K::Plain},        {"BOOL", K::Plain},
    {"BPRNT", K::Plain},      {"BREAK", K::Plain},      {"BRISK", K::Plain},
    {"B_AND", K::Operand},    {"B_NOT", K::Operand},    {"B_OR", K::Operand},
    {"B_XOR", K::Operand},    {"CALL", K::Pass},        {"CASE", K::Operand},
    {"CHAR", K::Plain},       {"CHF", K::Plain},        {"CONTINUE", K::Plain},
    {"COS", K::Function},     {"CYCL", K::Plain},       {"DEF", K::Pass},
    {"DEFAULT", K::Plain},    {"DEP", K::Plain},        {"DIV", K::Operand},
    {"DO", K::Numbered},      {"DPRNT", K::Plain},      {"ELSE", K::Plain},
    {"ELSEIF", K::Operand},   {"END", K::Numbered},     {"ENDFOR", K::Plain},
    {"ENDIF", K::Plain},      {"ENDLOOP", K::Plain},    {"ENDREPEAT", K::Plain},
    {"ENDSUB", K::Plain},     {"ENDWHILE", K::Plain},   {"EQ", K::Operand},
    {"EQU", K::Operand},      {"EVERY", K::Operand},    {"EXISTS", K::Function},
    {"EXP", K::Function},     {"EXTERN", K::Plain},     {"FAUTO", K::Plain},
    {"FIX", K::Function},     {"FMAX", K::Plain},       {"FN", K::Numbered},
    {"FOR", K::Plain},        {"FORM", K::Plain},       {"FRAC", K::Function},
    {"FRAME", K::Plain},      {"FUP", K::Function},     {"GE", K::Operand},
    {"GOTO", K::Jump},        {"GOTOB", K::Jump},       {"GOTOC", K::Jump},
    {"GOTOF", K::Jump},       {"GOTOS", K::Jump},       {"GT", K::Operand},
    {"IF", K::Operand},       {"INCH", K::Plain},       {"INSTR", K::Function},
    {"INT", K::Function},     {"LBL", K::Jump},         {"LE", K::Operand},
    {"LN", K::Function},      {"LOG", K::Function},     {"LOOP", K::Plain},
    {"LT", K::Operand},       {"MCALL", K::Plain},      {"MIRROR", K::Plain},
    {"MM", K::Plain},         {"MOD", K::Operand},      {"MSG", K::Function},
    {"NE", K::Operand},       {"NEG", K::Function},     {"NOT", K::Operand},
    {"OF", K::Plain},         {"OR", K::Operand},       {"PCLOS", K::Plain},
    {"PGM", K::Path},         {"PI", K::Plain},         {"POPEN", K::Plain},
    {"POT", K::Function},     {"POW", K::Function},     {"PROC", K::Plain},
    {"REAL", K::Plain},       {"REDEF", K::Plain},      {"REP", K::Plain},
    {"REPEAT", K::Plain},     {"RET", K::Plain},        {"RETURN", K::Plain},
    {"RND", K::Plain},        {"ROT", K::Plain},        {"ROUND", K::Function},
    {"SAVE", K::Plain},       {"SCALE", K::Plain},      {"SEL", K::Plain},
    {"SET", K::Plain},        {"SETAL", K::Function},   {"SGN", K::Function},
    {"SIN", K::Function},     {"SOFT", K::Plain},       {"SQ", K::Function},
    {"SQR", K::Function},     {"SQRT", K::Function},    {"STOP", K::Plain},
    {"STOPRE", K::Plain},     {"STRCOMP", K::Function}, {"STRING", K::Plain},
    {"STRLEN", K::Function},  {"SUB", K::Plain},        {"SUBSTR", K::Function},
    {"SUPA", K::Plain},       {"SYSREAD", K::Plain},    {"TAN", K::Function},
    {"THEN", K::Plain},       {"TO", K::Operand},       {"TOCHAR", K::Function},
    {"TONUMB", K::Function},  {"TOOL", K::Tool},        {"TRANS", K::Plain},
    {"TRUNC", K::Function},   {"UNTIL", K::Operand},    {"WHEN", K::Operand},
    {"WHENEVER", K::Operand}, {"WHILE", K::Operand},    {"XOR", K::Operand},
});

constexpr bool Sorted() {
    for (std::size_t i = 1; i < kEntries.size(); ++i) {
        if (!(kEntries[i - 1].word < kEntries[i].word))
            return false;
    }
    return true;
}
static_assert(Sorted(), "keep the table sorted for the binary search");

constexpr std::size_t LongestWord() {
    std::size_t n = 0;
    for (const Entry& e : kEntries)
        n = std::max(n, e.word.size());
    return n;
}

} // namespace

NcKeywordKind NcKeywords::Lookup(std::string_view word) {
    constexpr std::size_t kLongest = LongestWord();
    if (word.empty() || word.size() > kLongest)
        return K::NotKeyword;
    std::array<char, kLongest> upper{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::string_view key(upper.data(), word.size());
    auto it = std::lower_bound(kEntries.begin(), kEntries.end(), key,
                               [](const Entry& e, std::string_view k) { return e.word < k; });
    return (it != kEntries.end() && it->word == key) ? it->kind : K::NotKeyword;
}

} // namespace vardel::lex
