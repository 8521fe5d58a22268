// The NC lexer: sorts the bytes of NC program text into NcStyle values.
//
// Styling is line-local: a line's styles depend on its own bytes only. CR and LF end a line
// (they get the Whitespace style) and put the lexer back at a line start, so text of several
// lines may be styled in one call.
//
// Styling is resumable anywhere inside a line: the state returned after a chunk is what the
// next chunk starts from, and a line styled in one call or in any split into chunks gets the
// same styles, provided each call can see kLookahead bytes past its chunk (or the rest of the
// line, when that is shorter). No decision looks further ahead than that, so a caller that keeps
// states at checkpoints along a 16 MiB line styles any window of it in time proportional to the
// window. The work per byte is bounded: look-ahead happens where a token starts, and a comment
// or string is read at most twice.
//
// Comments and strings are looked ahead at most kLookahead bytes at a time: an unclosed one
// shows the Unclosed style on its last kLookahead / 2 to kLookahead bytes (all of it when it
// is shorter), the rest of it as a comment or string.
#pragma once

#include "lexer/NcLexState.h"

#include <cstddef>
#include <span>

namespace vardel::lex {

// The styles of the NC lexer: one byte per text byte. The control colours 2 to 14, 16 and 18 to
// 22; 15 and 17 are drawn in the default colour. Pairs that share a colour (4/5, 6/7, 8/9,
// 10/11, 12/13, 18/19, 21/22) are kept apart so that a host can tell them apart if it wants to.
enum class NcStyle : unsigned char {
    Whitespace = 0, // blanks, tabs and the line end bytes
    Text = 1,       // names and numbers of no special meaning (DATUM, 7.0 in CYCL DEF 7.0)
    GCode = 2,      // G words with their value: G1, G01, G43.4, G 01
    MCode = 3,      // M words with their value
    AxisLetter = 4, // X Y Z A B C U V W, and incremental axes IX IY IZ
    AxisValue = 5,  // the value of an axis word, sign included
    Arc = 6,        // arc centre words I J K
    Radius = 7,     // radius words R
    Feed = 8,       // feed words F
    Speed = 9,      // spindle speed words S
    Tool = 10,      // tool words T, the number of TOOL CALL / TOOL DEF
    Offset = 11,    // offset words D H
    Sequence = 12,  // sequence numbers N, bare block numbers at the start of a line
    Program = 13,   // program numbers O and ':', o-words, labels and jump targets, program
                    // names and file paths (PGM 11, CALL PGM TNC:\DIR\PART.H)
    Comment = 14,   // (...) and ; to the line end
    Address = 15,   // other address words P Q L E ..., multi-letter ones (DIST25.0, DL+0.1)
    Block = 16,     // % lines, block delete / with its level
    String = 17,    // "..." and '...'
    Variable = 18,  // #100 #<name> #[..] ##1, R1= Q1=, $SYSTEM, _NAME, assignment targets
    Operator = 19,  // expressions: brackets, parentheses, operators ([ ] ( ) + - * / = < > , : and
                    // % ^ || in formulas) and the numbers among them (2 in #1=[#2*2])
    Keyword = 20,   // IF GOTO WHILE DO EQ..., functions SIN ATAN..., o-word verbs, CYCLE81(
    Unknown = 21,   // what no NC dialect allows here: stray ) ], a second decimal point, @ ...
    Unclosed = 22,  // a comment or string the line ends inside
};

inline constexpr int kNcStyleCount = 23; // every style is below this

class NcLexer {
public:
    static constexpr std::size_t kLookahead = 256;

    // Styles the first styles.size() bytes of `text`, starting in `state`, and returns the
    // state after them. `text` holds those bytes and, after them, the next bytes of the line:
    // at least kLookahead of them, or all that are left (the end of `text` is a line end).
    // Styles past text.size() are left as they are.
    static NcLexState StyleChunk(std::span<const char> text, NcLexState state,
                                 std::span<unsigned char> styles);

    // The state after the first `length` bytes of `text`, starting in `state`: what StyleChunk
    // returns for them, without writing their styles (runs whose style is decided are passed
    // over at once). `text` holds the look-ahead as for StyleChunk.
    static NcLexState Advance(std::span<const char> text, NcLexState state, std::size_t length);

    // Styles all of `text` (one line or more) from a line start; styles.size() == text.size().
    static void StyleText(std::span<const char> text, std::span<unsigned char> styles);
};

} // namespace vardel::lex
