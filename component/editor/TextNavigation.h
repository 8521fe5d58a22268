// Steps through the document by characters and words without looking further than the step
// needs: a character is a whole character of its line's encoding (UTF-8 or GB18030, see
// LineEncodings; a stray byte counts alone) or a CR LF pair; word scans stop after kMaxWordScan
// bytes, so a very long line without a break never makes a key walk all of it, and they end on
// character boundaries.
#pragma once

#include "core/Document.h"
#include "editor/LineEncodings.h"

namespace vardel::editor {

class TextNavigation {
public:
    static constexpr doc::Pos kMaxWordScan = 1 << 16;

    enum class CharClass { Space, LineEnd, Word, Punctuation };
    static CharClass ClassOf(unsigned char byte);

    TextNavigation(const doc::Document& document, LineEncodings& encodings)
        : m_doc(document), m_encodings(encodings) {}

    // The start of the character before pos, and the end of the one that starts at pos.
    doc::Pos CharBefore(doc::Pos pos) const;
    doc::Pos CharAfter(doc::Pos pos) const;
    // Ctrl+Left and Ctrl+Right: the start of the previous word, the start of the next one.
    doc::Pos WordStartBefore(doc::Pos pos) const;
    doc::Pos WordStartAfter(doc::Pos pos) const;
    // The run of bytes of one class around pos (a double-click's word).
    void WordAround(doc::Pos pos, doc::Pos* start, doc::Pos* end) const;
    // Moves pos onto the start of the character that holds it.
    doc::Pos CharStartOf(doc::Pos pos) const;

private:
    unsigned char At(doc::Pos pos) const { return static_cast<unsigned char>(m_doc.CharAt(pos)); }
    bool IsLineEnd(doc::Pos pos) const { return At(pos) == '\r' || At(pos) == '\n'; }
    // The first character boundary at or after pos.
    doc::Pos BoundaryAtOrAfter(doc::Pos pos) const;
    const doc::Document& m_doc;
    LineEncodings& m_encodings;
};

} // namespace vardel::editor
