#include "editor/TextNavigation.h"

#include "core/TextSearch.h"

#include <algorithm>

namespace vardel::editor {

TextNavigation::CharClass TextNavigation::ClassOf(unsigned char b) {
    if (b == ' ' || b == '\t')
        return CharClass::Space;
    if (b == '\r' || b == '\n')
        return CharClass::LineEnd;
    if (doc::TextSearch::IsWordByte(b))
        return CharClass::Word;
    return CharClass::Punctuation;
}

doc::Pos TextNavigation::CharBefore(doc::Pos pos) const {
    pos = std::clamp(pos, 0, m_doc.Length());
    if (pos == 0)
        return 0;
    if (At(pos - 1) == '\n' && pos >= 2 && At(pos - 2) == '\r')
        return pos - 2;
    if (IsLineEnd(pos - 1))
        return pos - 1;
    return m_encodings.CharBefore(m_doc, pos);
}

doc::Pos TextNavigation::CharAfter(doc::Pos pos) const {
    const doc::Pos length = m_doc.Length();
    pos = std::clamp(pos, 0, length);
    if (pos >= length)
        return length;
    if (At(pos) == '\r' && pos + 1 < length && At(pos + 1) == '\n')
        return pos + 2;
    if (IsLineEnd(pos))
        return pos + 1;
    return m_encodings.CharAfter(m_doc, pos);
}

doc::Pos TextNavigation::CharStartOf(doc::Pos pos) const {
    pos = std::clamp(pos, 0, m_doc.Length());
    if (pos == 0 || pos == m_doc.Length())
        return pos;
    if (At(pos) == '\n' && At(pos - 1) == '\r')
        return pos - 1;
    if (IsLineEnd(pos))
        return pos;
    return m_encodings.CharStart(m_doc, pos);
}

doc::Pos TextNavigation::BoundaryAtOrAfter(doc::Pos pos) const {
    const doc::Pos start = CharStartOf(pos);
    return start < pos ? CharAfter(start) : pos;
}

doc::Pos TextNavigation::WordStartAfter(doc::Pos pos) const {
    const doc::Pos length = m_doc.Length();
    pos = std::clamp(pos, 0, length);
    if (pos >= length)
        return length;
    const doc::Pos limit = std::min(length, pos + kMaxWordScan);
    const CharClass cls = ClassOf(At(pos));
    if (cls == CharClass::LineEnd)
        return CharAfter(pos);
    while (pos < limit && ClassOf(At(pos)) == cls)
        ++pos;
    while (pos < limit && ClassOf(At(pos)) == CharClass::Space)
        ++pos;
    return BoundaryAtOrAfter(pos);
}

doc::Pos TextNavigation::WordStartBefore(doc::Pos pos) const {
    pos = std::clamp(pos, 0, m_doc.Length());
    if (pos == 0)
        return 0;
    const doc::Pos limit = std::max(0, pos - kMaxWordScan);
    while (pos > limit && ClassOf(At(pos - 1)) == CharClass::Space)
        --pos;
    if (pos == 0)
        return 0;
    const CharClass cls = ClassOf(At(pos - 1));
    if (cls == CharClass::LineEnd)
        return CharBefore(pos);
    while (pos > limit && ClassOf(At(pos - 1)) == cls)
        --pos;
    return CharStartOf(pos);
}

void TextNavigation::WordAround(doc::Pos pos, doc::Pos* start, doc::Pos* end) const {
    const doc::Pos length = m_doc.Length();
    pos = std::clamp(pos, 0, length);
    // At the end of a word (or of the text) the word before counts.
    doc::Pos probe = pos;
    if (probe == length || (probe > 0 && ClassOf(At(probe)) != CharClass::Word &&
                            ClassOf(At(probe - 1)) == CharClass::Word))
        probe = probe > 0 ? probe - 1 : 0;
    if (length == 0 || ClassOf(At(probe)) == CharClass::LineEnd) {
        *start = *end = pos;
        return;
    }
    const CharClass cls = ClassOf(At(probe));
    doc::Pos s = probe;
    doc::Pos e = probe;
    while (s > 0 && probe - s < kMaxWordScan && ClassOf(At(s - 1)) == cls)
        --s;
    while (e < length && e - probe < kMaxWordScan && ClassOf(At(e)) == cls)
        ++e;
    *start = CharStartOf(s);
    *end = BoundaryAtOrAfter(e);
}

} // namespace vardel::editor
