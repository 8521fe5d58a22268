// Styles of the document's bytes, worked out on demand from the lexer: a line's styles
// depend on its own bytes only, so any line or any window of a long line is styled without
// looking at the rest of the document. Nothing is stored per byte.
//
// Inside a long line the lexer resumes from states kept every kCheckpointSpacing bytes, so a
// window at the end of a 16 MiB line costs one pass over the line the first time and a short
// one after that; that pass follows the lexer's state without styling (NcLexer::Advance). An
// edit keeps the checkpoints that lie before it.
#pragma once

#include "core/Document.h"
#include "lexer/NcLexState.h"

#include <span>
#include <string>
#include <vector>

namespace vardel::editor {

class LineStyler {
public:
    static constexpr doc::Pos kCheckpointSpacing = 1 << 16; // bytes
    // StyleAt styles this many bytes from the one asked for (within its line) and keeps them, so
    // that a host reading styles byte by byte along a line pays for a window once.
    static constexpr doc::Pos kStyleAtWindow = 4096; // bytes

    // styles[i] = the style of byte from + i, for the bytes [from, to) of `line` (clamped to the
    // line, its line end included). Without the NC lexer every byte has style 0; so have the
    // line end bytes.
    void Style(const doc::Document& document, int lexer, doc::Pos line, doc::Pos from, doc::Pos to,
               std::vector<unsigned char>& styles);
    // The style of the byte at pos (0 outside the document).
    int StyleAt(const doc::Document& document, int lexer, doc::Pos pos);

    // Forgets what the change made stale.
    void TextChanged(const doc::Change& change);

    // Checkpoints kept for the long line last styled (for tests).
    std::size_t CheckpointCount() const { return m_checkpoints.size(); }

private:
    // The lexer's state at pos, a position inside the text of the line [lineStart, textEnd).
    lex::NcLexState StateAt(const doc::Document& document, doc::Pos lineStart, doc::Pos textEnd,
                            doc::Pos pos);
    // The bytes [from, to) and the look-ahead after them, up to textEnd: a view of the document
    // where they lie on one side of its gap, else a copy in m_bytes.
    std::span<const char> Read(const doc::Document& document, doc::Pos textEnd, doc::Pos from,
                               doc::Pos to);
    // Styles [from, to) starting in `state`, reading the look-ahead the lexer needs.
    lex::NcLexState Run(const doc::Document& document, doc::Pos textEnd, doc::Pos from, doc::Pos to,
                        lex::NcLexState state, unsigned char* styles);
    // The state after [from, to), starting in `state`, without styling.
    lex::NcLexState Advance(const doc::Document& document, doc::Pos textEnd, doc::Pos from,
                            doc::Pos to, lex::NcLexState state);

    doc::Pos m_checkpointLine = -1;             // start of the line the checkpoints belong to
    std::vector<lex::NcLexState> m_checkpoints; // [i]: the state at m_checkpointLine + i * spacing
    std::string m_bytes;                        // bytes read across the document's gap
    // StyleAt's window: the styles of [m_windowStart, m_windowStart + size) under m_windowLexer;
    // empty after any change of the text.
    doc::Pos m_windowStart = 0;
    int m_windowLexer = 0;
    std::vector<unsigned char> m_window;
};

} // namespace vardel::editor
