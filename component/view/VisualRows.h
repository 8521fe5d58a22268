// The rows the view shows a document in. Without wrapping every line is one row. With word
// wrap a line is cut into rows no wider than the text area:
// - a line of at most LineLayout::kExactLimit bytes is measured in its styles' fonts and cut
//   after the spaces and tabs that end the last word that fits (a word wider than the row is
//   cut inside it, between characters); spaces that reach past the edge stay on the row;
// - a longer line is cut every CellsPerRow() cells (bytes), moved back onto a character's
//   start, so row N of a 16 MiB line is found without reading the line.
// Lines are measured only when asked about (they come into view, the caret moves through
// them), and their rows are kept for the most recently used lines. The number of rows of the
// whole document is never counted: it is estimated from the lines measured so far.
#pragma once

#include "core/Document.h"
#include "view/LineLayout.h"

#include <compare>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vardel::editor {
class Editor;
}

namespace vardel::view {

class TextView;

class VisualRows {
public:
    // Lines whose rows are kept; the least recently used go first.
    static constexpr std::size_t kCachedLines = 2048;

    // A row of a line: row 0 is the line's first.
    struct Place {
        doc::Pos line = 0;
        int row = 0;
        friend auto operator<=>(const Place&, const Place&) = default;
    };
    // The bytes of a row: [start, end), end being the next row's start or the line's text end.
    struct Span {
        doc::Pos start = 0;
        doc::Pos end = 0;
        bool last = true; // the line's last row (its line end follows)
    };

    VisualRows(editor::Editor& editor, TextView& view);

    // Wrapping on at `width` pixels of text, or off. Forgets every line's rows and answers true
    // when the mode or the width changed.
    bool Configure(bool wrap, int width);
    bool Wrapping() const { return m_wrap; }
    int Width() const { return m_width; }
    // Forgets every line's rows (fonts, styles or zoom changed).
    void Forget();
    // Forgets the rows the change made stale: its line's, and every later line's when lines
    // came or went (they are kept by line number).
    void TextChanged(const doc::Change& change);
    // The rows of the line if they are known now, without measuring it; -1 when not.
    int KnownCount(doc::Pos line) const;

    int Count(doc::Pos line);
    Span RowSpan(Place place);
    Place PlaceOf(doc::Pos pos);
    Place Last();
    // Moves by `rows` rows, stopping at the document's first and last rows.
    Place Step(Place from, long long rows);
    // The next row; false at the last one.
    bool Next(Place& place);
    // Rows from `from` down to `to` (negative upwards): exact while at most `limit` rows apart,
    // beyond that a value past the limit that only grows with the distance.
    long long Distance(Place from, Place to, int limit);
    // The place clamped into the document (a row past its line's last becomes the last).
    Place Clamp(Place place);

    // Row-relative x, wrapping only: pixels from its row's start to pos.
    int XInRow(doc::Pos pos);
    // The position nearest to x in the row; in a row that is not its line's last never its
    // end (which is the next row's start).
    doc::Pos PositionInRow(Place place, int x);
    // Where End puts the caret on the row: the line's text end on its last row, else before the
    // row's last character that ends inside the text area.
    doc::Pos RowEndCaret(Place place);

    // The scroll bar's scale: every row of the document, estimated, and the index of a row and
    // back. Exact for a document whose lines were all measured or that does not wrap.
    long long EstimatedRows() const;
    long long EstimatedIndex(Place place) const;
    Place PlaceAtIndex(long long index);

    // Cells per row of a long line.
    int CellsPerRow() const;
    // Bytes read from the document to measure lines (for tests and measurements).
    std::uint64_t BytesRead() const { return m_bytesRead; }

    // Every kept line: rows start at 0, rise strictly and lie inside the line.
    void CheckInvariants() const;

private:
    struct Entry {
        std::vector<int> starts; // offsets of row starts from the line's start; empty: long line
        int rows = 1;
        std::uint64_t used = 0;
    };
    const Entry& Measure(doc::Pos line);
    void Cut(doc::Pos line, Entry& entry);
    void Evict();
    bool LongLine(doc::Pos line) const;
    // The line laid out whole (a short line), kept for the next question about it.
    const LineLayout& Layout(doc::Pos line);
    double RowsPerLine() const;

    editor::Editor& m_editor;
    TextView& m_view;
    bool m_wrap = false;
    int m_width = 0;
    std::unordered_map<doc::Pos, Entry> m_lines;
    std::uint64_t m_clock = 0;
    // Lines measured since the last Forget and their rows beyond the first, for the estimate.
    long long m_sampleLines = 0;
    long long m_sampleExtraRows = 0;

    LineLayout m_layout;
    doc::Pos m_layoutLine = -1;
    std::uint64_t m_bytesRead = 0;
};

} // namespace vardel::view
