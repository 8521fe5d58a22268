// Many replacements in one range of the text, applied in one sweep and undone the same way:
// what a replace-all is, without a change report or an undo step per replacement.
//
// The edits lie in order and do not overlap. Each keeps the bytes it removes and the bytes it
// inserts, so that the batch is its own undo record: applied forwards it turns the old range
// into the new one, backwards the new one into the old. Memory: 12 bytes per edit plus the
// bytes of its two sides, never a copy of the range.
//
// Applying moves the gap to the range's start and rewrites the range inside the buffer: the
// unchanged runs between edits move down by the growth so far (a memmove of the range at
// most), and the line index sees one removal of the old range and one insertion of the new.
#pragma once

#include "core/Document.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::doc {

class LineIndex;
class MarkerTable;
class TextBuffer;

class EditBatch {
public:
    enum class Direction { Forward, Backward };

    // Appends an edit that replaces `removed` at `offset` bytes from the range's start (in the
    // old text; at or after the end of the previous edit) with `inserted`.
    void Add(Pos offset, std::string_view removed, std::string_view inserted);

    // Room for this many edits and bytes on each side, so that a large batch is not moved as it
    // grows.
    void Reserve(std::size_t edits, std::size_t removedBytes, std::size_t insertedBytes) {
        m_edits.reserve(edits);
        m_removedBytes.reserve(removedBytes);
        m_insertedBytes.reserve(insertedBytes);
    }

    std::size_t Count() const { return m_edits.size(); }
    bool Empty() const { return m_edits.empty(); }
    // The range's length before (Forward: old) and after the batch is applied.
    Pos SourceLength(Direction d) const { return d == Direction::Forward ? m_oldSpan : m_newSpan; }
    Pos ResultLength(Direction d) const { return d == Direction::Forward ? m_newSpan : m_oldSpan; }

    // Where an offset into the old range (Forward) lands in the new one: unchanged bytes keep
    // their place among the edits, an offset inside a replaced piece goes to the end of its
    // replacement. O(edits).
    Pos MapOffset(Pos offset) const;

    // Rewrites [at, at + SourceLength(d)) of the text in place and updates the line index and
    // the markers; answers the line ends gained. Markers on lines inside the range move as for
    // a deletion of the range and an insertion of the result when the line count changes.
    // False (nothing changes) when the buffer cannot grow.
    bool Apply(TextBuffer& text, LineIndex& lines, MarkerTable& markers, Pos at, Direction d,
               Pos* linesAdded) const;

private:
    struct Edit {
        Pos unchanged; // bytes between the previous edit (or the range's start) and this one
        Pos removed;
        Pos inserted;
    };
    // The most the result runs ahead of the source at any edit: the gap the sweep needs.
    std::size_t Headroom(Direction d) const;

    std::vector<Edit> m_edits;
    std::string m_removedBytes;
    std::string m_insertedBytes;
    Pos m_oldSpan = 0; // from the range's start to the end of the last edit, old text
    Pos m_newSpan = 0; // the same in the new text
};

} // namespace vardel::doc
