// The plain model of the editing component's per-line decoding, and the adapter that tells a
// LineEncodings cache of each change of its document as the editor does. Shared by the
// encodings suite and the LineEncodings fuzz target; header-only, for code that links the
// component's editor layer.
#pragma once

#include "core/Document.h"
#include "editor/LineEncodings.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vardel::test {

// Tells the cache of every change of the document, for as long as it lives.
class EncodingsObserver final : public doc::DocumentObserver {
public:
    EncodingsObserver(doc::Document& document, editor::LineEncodings& encodings)
        : m_doc(document), m_enc(encodings) {
        m_doc.AddObserver(this);
    }
    ~EncodingsObserver() { m_doc.RemoveObserver(this); }
    EncodingsObserver(const EncodingsObserver&) = delete;
    EncodingsObserver& operator=(const EncodingsObserver&) = delete;
    void OnTextChanged(const doc::Change& change) override { m_enc.TextChanged(m_doc, change); }
    void OnSavePointChanged(bool) override {}

private:
    doc::Document& m_doc;
    editor::LineEncodings& m_enc;
};

// The character boundaries of a line's text [start, end] of `text` (both ends included): the
// line decoded from its start, each character in the encoding chosen for the window it begins
// in (the whole line when it fits one window).
inline std::vector<doc::Pos> ModelCharBoundaries(std::string_view text, doc::Pos start,
                                                 doc::Pos end) {
    using editor::CharDecoder;
    using editor::LineEncodings;
    const std::string_view line =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    const auto* s = reinterpret_cast<const unsigned char*>(line.data());
    const doc::Pos n = end - start;
    const bool whole = n <= LineEncodings::kWindow;
    std::vector<doc::Pos> out;
    editor::Encoding e = editor::Encoding::Utf8;
    doc::Pos window = -1;
    for (doc::Pos i = 0; i < n;) {
        out.push_back(start + i);
        if (i / LineEncodings::kWindow != window) {
            window = i / LineEncodings::kWindow;
            e = CharDecoder::Choose(
                whole ? line
                      : line.substr(static_cast<std::size_t>(window * LineEncodings::kWindow),
                                    LineEncodings::kWindow),
                whole ? CharDecoder::Edges::Whole : CharDecoder::Edges::Cut);
        }
        i += std::max(1, CharDecoder::Length(e, s + i, static_cast<std::size_t>(n - i)));
    }
    out.push_back(end);
    return out;
}

} // namespace vardel::test
