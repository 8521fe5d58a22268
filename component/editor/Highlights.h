// Backgrounds the host lays over the text without styling it: bands of whole lines and ranges
// of bytes, each with its colour (a comparison marks changed lines and words this way). Both
// lists are sorted and disjoint; the host replaces a list whole. Edits carry them along: lines
// and bytes after a change move with it, a band grows by the lines inserted inside it, and
// what a deletion removes leaves the lists. A lookup is a binary search; an edit walks the
// lists once (they hold the host's marks, never the document's lines).
#pragma once

#include "core/Document.h"
#include "editor/StyleTable.h"

#include <optional>
#include <span>
#include <vector>

namespace vardel::editor {

struct LineBand {
    doc::Pos line;  // the first line
    doc::Pos count; // at least 1
    Colour back;
};

struct RangeBand {
    doc::Pos start; // [start, end), start < end
    doc::Pos end;
    Colour back;
};

class Highlights {
public:
    // False, and nothing changes, unless the list is sorted and disjoint with no empty entry
    // and nothing negative.
    bool SetLines(std::vector<LineBand> bands);
    bool SetRanges(std::vector<RangeBand> ranges);

    std::optional<Colour> LineBack(doc::Pos line) const;
    // The ranges that reach into [from, to), in order.
    std::span<const RangeBand> RangesIn(doc::Pos from, doc::Pos to) const;
    bool Empty() const { return m_lines.empty() && m_ranges.empty(); }

    // `line` is the line of change.position after the change.
    void TextChanged(const doc::Change& change, doc::Pos line);

private:
    void LinesInserted(doc::Pos line, doc::Pos count);
    void LinesRemoved(doc::Pos line, doc::Pos count);
    void BytesInserted(doc::Pos pos, doc::Pos length);
    void BytesRemoved(doc::Pos pos, doc::Pos length);

    std::vector<LineBand> m_lines;
    std::vector<RangeBand> m_ranges;
};

} // namespace vardel::editor
