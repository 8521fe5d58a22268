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
// window. Bytes the lexer sees nothing special in are never looked at twice but for that bounded
// look-ahead; the work per byte is constant.
//
// Comments and strings are looked ahead at most kLookahead bytes at a time: an unclosed one
// shows the Unclosed style on its last kLookahead / 2 to kLookahead bytes (all of it when it
// is shorter), the rest of it as a comment or string.
#pragma once

#include "lexer/NcLexState.h"
#include "lexer/NcStyle.h"

#include <cstddef>
#include <span>

namespace vardel::lex {

class NcLexer {
public:
    static constexpr std::size_t kLookahead = 256;

    // Styles the first styles.size() bytes of `text`, starting in `state`, and returns the
    // state after them. `text` holds those bytes and, after them, the next bytes of the line:
    // at least kLookahead of them, or all that are left (the end of `text` is a line end).
    // Needs styles.size() <= text.size().
    static NcLexState StyleChunk(std::span<const char> text, NcLexState state,
                                 std::span<unsigned char> styles);

    // Styles all of `text` (one line or more) from a line start; styles.size() == text.size().
    static void StyleText(std::span<const char> text, std::span<unsigned char> styles);
};

} // namespace vardel::lex
