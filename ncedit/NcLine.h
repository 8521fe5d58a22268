// One line of an NC program as the renumbering and the small edits see it: what kind of line it
// is, its block number (the N word at its start, after a block delete), and the words in it
// that name a block number. Comments, in parentheses or after ';', are never read as words, so
// "(N10)" is text.
//
// Words that name a block: GOTO n (also after IF [...]); P of M97 (a local subprogram) and of
// M99 (a return to a block); P and Q of the lathe's cycles G70-G73. M98 P and G65 P name a
// program, not a block. G73 on a mill is peck drilling, whose Q is a depth: a G70-G73 block
// with an X, Y, Z or R word is a drilling cycle, and its P and Q are left alone. A target that
// is not a whole number (GOTO #1, M97 P[#2+1], P100.) is computed: no one can tell which
// block it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vardel::ncedit {

enum class LineKind {
    Blank,        // nothing but spaces and tabs
    CommentOnly,  // comments and spaces only
    Percent,      // begins with '%': the start or end of the tape
    ProgramStart, // O1000, O<NAME> or :1000: a program begins
    Label,        // a label of its own: a name and ':'
    Block,        // anything else
};

// Numbers are kept up to this; a longer one is read as this and names nothing.
inline constexpr std::uint64_t kNumberCeiling = 0xFFFFFFFFull;

enum class TargetKind { Goto, LocalCall, Return, CycleStart, CycleEnd };

struct TargetWord {
    TargetKind kind = TargetKind::Goto;
    std::size_t offset = 0; // the value's first byte in the line
    std::size_t length = 0; // the value's bytes
    bool computed = false;
    std::uint64_t number = 0; // when not computed
};

struct NcLine {
    LineKind kind = LineKind::Blank;
    std::size_t indent = 0;          // leading spaces and tabs
    std::size_t blockDelete = 0;     // bytes of a leading '/' (with its level digit), 0 without
    std::size_t insertAt = 0;        // where an N word goes: after the indent and the '/'
    bool hasNumber = false;          // an N word at insertAt
    std::size_t numberDigits = 0;    // offset of its digits (insertAt + 1)
    std::size_t numberLength = 0;    // count of its digits
    std::uint64_t number = 0;        // its value, at most kNumberCeiling
    std::size_t numberEnd = 0;       // after the N word and the spaces that follow it
    std::vector<TargetWord> targets; // in the order of their offsets
};

// Whether the words after the N word are read for targets (Skip: a caller that knows the line
// has none leaves `targets` empty).
enum class NcWords { Read, Skip };

// Reads one line (without its line end) into `out`, reusing its storage.
void ParseNcLine(std::string_view text, NcLine& out, NcWords words = NcWords::Read);

// The spans of `text` that are comments: calls f(begin, end) for each, in order. A '(' without
// its ')' runs to the end of the line, as does ';'.
template <typename F> void ForEachComment(std::string_view text, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '(') {
            std::size_t j = text.find(')', i + 1);
            j = j == std::string_view::npos ? text.size() : j + 1;
            f(i, j);
            i = j;
        } else if (text[i] == ';') {
            f(i, text.size());
            return;
        } else {
            ++i;
        }
    }
}

} // namespace vardel::ncedit
