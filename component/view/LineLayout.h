// Where the bytes of one line stand horizontally, in document pixels (0 = the line's start,
// before scrolling and margins). Only a window of the line is laid out:
// - a line of at most kExactLimit bytes is measured whole (each run in its style's font);
// - a longer line is laid out in cells (every byte one cell of the font's digit width), so
//   that the x of any position is arithmetic and only the bytes in view are read.
// Characters are those of the line's encoding (UTF-8 or GB18030, editor::LineEncodings); the
// window's characters are also kept as UTF-16 glyph text for drawing and measuring. Tabs
// advance to the next multiple of kTabCells cells. Control bytes and bytes that begin no valid
// character are shown as marks (a boxed name or hex value), as wide as their text in a short
// line and one cell in a long one.
#pragma once

#include "core/Document.h"

namespace vardel::editor {
class Editor;
}

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::view {

class FontSet;

class LineLayout {
public:
    static constexpr doc::Pos kExactLimit = 4096;
    static constexpr int kTabCells = 8;
    // Pixel coordinates are kept within ±kMaxX, so that sums of a few never overflow an int
    // (a 2 GiB line is wider than that).
    static constexpr int kMaxX = 1 << 29;
    static int ClampX(long long x) {
        return static_cast<int>(std::clamp<long long>(x, -kMaxX, kMaxX));
    }

    // Lays out the line's bytes that cover document x in [fromX, toX) (the whole line when
    // it is short). The line end is not part of the layout.
    // For positions only, a long line's window is not styled: its x are arithmetic, and
    // styling a window far into a long line costs a pass over the line the first time.
    enum class Purpose { Drawing, Positions };
    void Build(editor::Editor& editor, FontSet& fonts, doc::Pos line, int fromX, int toX,
               Purpose purpose = Purpose::Drawing);
    // The same for the bytes [from, to) of the line, as offsets from its start: a window of a
    // long line found by position, also beyond the x that pixels can reach.
    void BuildSpan(editor::Editor& editor, FontSet& fonts, doc::Pos line, doc::Pos from,
                   doc::Pos to, Purpose purpose = Purpose::Drawing);

    // What a byte of the window is drawn as.
    enum class Kind : unsigned char { Text, Tab, Mark };
    // The mark's text of a byte shown as a mark ("NUL", "CR", "xE9").
    static std::string MarkText(unsigned char byte);
    // Pixels added around a mark's text.
    static constexpr int kMarkPadding = 4;

    doc::Pos LineStart() const { return m_lineStart; }
    doc::Pos TextEnd() const { return m_textEnd; } // where the line end begins
    doc::Pos WindowStart() const { return m_windowStart; }
    doc::Pos WindowEnd() const { return m_windowEnd; }
    bool CellMode() const { return m_cellMode; }
    // The bytes of the window.
    const std::string& Bytes() const { return m_bytes; }
    // Styles and kinds of the window's bytes; every byte of a character holds its first byte's.
    // The styles are empty for a long line laid out for positions only.
    const std::vector<unsigned char>& Styles() const { return m_styles; }
    const std::vector<Kind>& Kinds() const { return m_kinds; }
    // Whether a character begins at byte i of the window.
    bool IsCharStart(std::size_t i) const { return m_lengths[i] != 0; }
    // The UTF-16 glyph text of the text characters of the window's bytes [from, to) (document
    // positions on character boundaries); marks and tabs have none. Empty for a long line laid
    // out for positions only.
    std::wstring_view Glyphs(doc::Pos from, doc::Pos to) const;

    // Document x of a position of the line (clamped into it).
    int XOf(doc::Pos pos) const;
    // The x of pos measured from the position `origin` of the line (a wrapped row's start).
    int XFrom(doc::Pos origin, doc::Pos pos) const;
    // The position whose boundary lies nearest to document x (never inside a character).
    doc::Pos PositionOfX(int x) const;
    // The width of the line's text (without its line end).
    int Width() const;

private:
    // The phases of BuildSpan, in order. ReadWindow picks the window of the line (the whole of
    // a short line) and reads its bytes, answering the line clamped into the document; Decode
    // finds its characters, their kinds and glyphs; StyleWindow styles the bytes; Measure, for a
    // short line, finds the x of every byte.
    doc::Pos ReadWindow(editor::Editor& editor, FontSet& fonts, doc::Pos line, doc::Pos from,
                        doc::Pos to);
    void Decode(editor::Editor& editor, doc::Pos line, Purpose purpose);
    void StyleWindow(editor::Editor& editor, doc::Pos line);
    void Measure(FontSet& fonts);
    int BoundaryX(doc::Pos offsetInWindow) const; // x of the boundary before byte i of the window

    doc::Pos m_lineStart = 0;
    doc::Pos m_textEnd = 0;
    doc::Pos m_windowStart = 0;
    doc::Pos m_windowEnd = 0;
    bool m_cellMode = false;
    int m_cell = 8;
    std::string m_bytes;
    std::vector<unsigned char> m_styles;
    std::vector<Kind> m_kinds;
    std::vector<unsigned char> m_lengths; // a character's bytes at its first byte, 0 after it
    std::wstring m_glyphs;
    std::vector<int> m_unit; // m_unit[i]: glyph units before byte i (n + 1 entries)
    // Exact mode: m_x[i] = x of the boundary after byte i of the window; bytes inside a
    // character hold the character's end.
    std::vector<int> m_x;
};

} // namespace vardel::view
