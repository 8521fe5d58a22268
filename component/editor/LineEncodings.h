// Which encoding each line is shown in, and where its characters begin and end. The decision
// is per line and bounded: a line of up to kWindow bytes is judged on all its bytes; in a
// longer line each position is judged on the aligned window of kWindow bytes that holds it,
// so nothing reads a whole long line. Decisions are cached for the lines recently asked about
// (those near the view and the caret) and dropped when their text changes.
//
// Character boundaries: decoding runs forward from the line's start, each character in the
// encoding of the window it begins in, a byte that begins no valid character standing alone.
// Stepping back resynchronises at the nearest byte that can only stand alone
// (CharDecoder::IsSyncByte) or the line's start, at most kMaxResync bytes back, and decodes
// forward from there. Line ends are not characters of a line: callers step over them.
#pragma once

#include "core/Document.h"
#include "editor/CharDecoder.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace vardel::editor {

class LineEncodings {
public:
    static constexpr doc::Pos kWindow = 4096;
    static constexpr doc::Pos kMaxResync = 4096;
    static constexpr std::size_t kMaxEntries = 512;

    // The encoding of the bytes at pos (in the line's text, or at its end) of `line`.
    Encoding At(const doc::Document& d, doc::Pos line, doc::Pos pos) {
        return Judge(d, line, pos).encoding;
    }
    // Whether the bytes judged for pos (its line, or its window of a long line) are all
    // ASCII, so that they show no encoding of their own.
    bool AsciiAt(const doc::Document& d, doc::Pos line, doc::Pos pos) {
        return Judge(d, line, pos).ascii;
    }

    // pos clamped into its line's text [start, text end]; a position inside the line end is
    // returned as it is by CharStart.
    // The start of the character that holds pos (pos itself at a boundary).
    doc::Pos CharStart(const doc::Document& d, doc::Pos pos);
    // The start of the character before boundary pos; the line's start for pos at it.
    doc::Pos CharBefore(const doc::Document& d, doc::Pos pos);
    // The end of the character that begins at boundary pos; the text end for pos at it.
    doc::Pos CharAfter(const doc::Document& d, doc::Pos pos);

    // Calls f(offset, length, encoding) for each character of `bytes`, the document's bytes
    // from `from` (a boundary of `line`) on, up to the line's text end: length 0 for a byte that
    // begins no valid character (it stands alone), else the character's bytes. A character
    // cut by the end of `bytes` is decoded from what is there.
    template <class F>
    void Decode(const doc::Document& d, doc::Pos line, doc::Pos from, std::string_view bytes, F f);

    // Forgets the decisions for the lines the change touched, and those below when it added or
    // removed lines.
    void TextChanged(const doc::Document& d, const doc::Change& change);
    void Clear() { m_cache.clear(); }
    std::size_t CachedDecisions() const { return m_cache.size(); }
    // Checks that the cache stays within its bound. For tests.
    void CheckInvariants() const;

private:
    struct Decision {
        Encoding encoding;
        bool ascii;
    };
    Decision Judge(const doc::Document& d, doc::Pos line, doc::Pos pos);
    struct Line {
        doc::Pos line, start, textEnd;
    };
    Line LineOf(const doc::Document& d, doc::Pos pos) const;
    // Where decoding towards pos may start: a boundary at or before `limit` (< pos).
    doc::Pos ResyncPoint(const doc::Document& d, const Line& l, doc::Pos limit) const;

    std::unordered_map<std::uint64_t, Decision> m_cache; // by line << 32 | window
};

template <class F>
void LineEncodings::Decode(const doc::Document& d, doc::Pos line, doc::Pos from,
                           std::string_view bytes, F f) {
    const doc::Pos start = d.LineStart(line);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    doc::Pos window = -1;
    Encoding e = Encoding::Utf8;
    for (std::size_t i = 0; i < n;) {
        const doc::Pos pos = from + static_cast<doc::Pos>(i);
        if ((pos - start) / kWindow != window) {
            window = (pos - start) / kWindow;
            e = At(d, line, pos);
        }
        const int length = CharDecoder::Length(e, s + i, n - i);
        f(i, length, e);
        i += static_cast<std::size_t>(length > 0 ? length : 1);
    }
}

} // namespace vardel::editor
