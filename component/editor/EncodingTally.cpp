#include "editor/EncodingTally.h"

#include "check/Verify.h"
#include "editor/LineEncodings.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vardel::editor {

using doc::Pos;

namespace {

constexpr Pos kWindow = LineEncodings::kWindow;

// The document's bytes [base, base + size) as its (at most two) spans, read in place.
class Bytes {
public:
    Bytes(const doc::Document& d, Pos base, Pos length) : m_base(base) {
        const doc::Document::Segments s = d.Range(base, length);
        m_first = s.first;
        m_second = s.second;
    }
    // The first LF or CR in [from, to), or `to`.
    Pos FindBreak(Pos from, Pos to) const {
        const auto firstSize = static_cast<Pos>(m_first.size());
        Pos i = from - m_base;
        const Pos end = to - m_base;
        for (; i < std::min(end, firstSize); ++i)
            if (IsBreak(m_first[static_cast<std::size_t>(i)]))
                return m_base + i;
        for (; i < end; ++i)
            if (IsBreak(m_second[static_cast<std::size_t>(i - firstSize)]))
                return m_base + i;
        return to;
    }
    // The bytes [from, from + n) in one run: in place when they lie in one span.
    std::string_view Run(Pos from, Pos n, std::string& scratch) const {
        const auto firstSize = static_cast<Pos>(m_first.size());
        const Pos i = from - m_base;
        if (i + n <= firstSize)
            return {m_first.data() + i, static_cast<std::size_t>(n)};
        if (i >= firstSize)
            return {m_second.data() + (i - firstSize), static_cast<std::size_t>(n)};
        scratch.assign(m_first.data() + i, static_cast<std::size_t>(firstSize - i));
        scratch.append(m_second.data(), static_cast<std::size_t>(n - (firstSize - i)));
        return scratch;
    }

private:
    static bool IsBreak(char c) { return c == '\n' || c == '\r'; }
    Pos m_base;
    std::span<const char> m_first, m_second;
};

bool AllAscii(std::string_view s) {
    unsigned char any = 0;
    for (const char c : s) // no early exit: the loop vectorises
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The encoding the line [a, b) counts under, none for a line of ASCII bytes only.
std::optional<Encoding> Judge(const Bytes& bytes, Pos a, Pos b, std::string& scratch) {
    const std::string_view text = bytes.Run(a, std::min(b - a, kWindow), scratch);
    if (AllAscii(text))
        return std::nullopt;
    return CharDecoder::Choose(text, b - a <= kWindow ? CharDecoder::Edges::Whole
                                                      : CharDecoder::Edges::Cut);
}

void Add(EncodingTally::Counts& c, std::optional<Encoding> e, Pos sign = 1) {
    if (e)
        (*e == Encoding::Utf8 ? c.utf8 : c.gb18030) += sign;
}

// The first line end at or after pos, or the document's end.
Pos LineEndAtOrAfter(const doc::Document& d, Pos pos) {
    return std::max(pos, d.LineEndPosition(d.LineFromPosition(pos)));
}

} // namespace

EncodingTally::Counts EncodingTally::CountLines(const doc::Document& d, Pos start, Pos breaksFrom,
                                                Pos breaksTo, Pos end) {
    const Bytes bytes(d, start, end - start);
    std::string scratch;
    Counts counts;
    for (Pos a = start;;) {
        const Pos b = bytes.FindBreak(std::max(a, breaksFrom), breaksTo);
        const bool last = b >= breaksTo;
        Add(counts, Judge(bytes, a, last ? end : b, scratch));
        if (last)
            return counts;
        a = b + 1; // a CR of CR LF leaves an empty line between the two: ASCII, not counted
    }
}

void EncodingTally::TextChanging(const doc::Document& d, Pos position, Pos removed) {
    Pending p;
    p.start = d.LineStart(d.LineFromPosition(position));
    p.position = position;
    p.removed = removed;
    const Pos end = LineEndAtOrAfter(d, position + removed);
    p.tail = end - (position + removed);
    if (p.start == 0 && end == d.Length())
        p.before = m_counts; // the whole text: nothing to read
    else
        p.before = CountLines(d, p.start, std::max(p.start, position - 1), position + removed, end);
    m_pending = p;
    m_hasPending = true;
}

void EncodingTally::TextChanged(const doc::Document& d, const doc::Change& change) {
    const Pos removed = change.kind == doc::ChangeKind::Insert   ? 0
                        : change.kind == doc::ChangeKind::Delete ? change.length
                                                                 : change.removed;
    const Pos inserted = change.kind == doc::ChangeKind::Delete ? 0 : change.length;
    VARDEL_VERIFY_MSG(
        m_hasPending && m_pending.position == change.position && m_pending.removed == removed,
        "a change at %d of %d bytes reported without its announcement", change.position, removed);
    m_hasPending = false;
    // The bytes before the change and after it are as they were, so the same line start and
    // the same line end bound the lines it touched.
    const Pending& p = m_pending;
    const Pos changedEnd = p.position + inserted;
    const Counts after =
        CountLines(d, p.start, std::max(p.start, p.position - 1), changedEnd, changedEnd + p.tail);
    m_counts.utf8 += after.utf8 - p.before.utf8;
    m_counts.gb18030 += after.gb18030 - p.before.gb18030;
}

EncodingTally::Counts EncodingTally::Recount(const doc::Document& d) {
    Counts counts;
    std::string scratch;
    const Bytes bytes(d, 0, d.Length());
    for (Pos line = 0; line < d.LineCount(); ++line)
        Add(counts, Judge(bytes, d.LineStart(line), d.LineEndPosition(line), scratch));
    return counts;
}

void EncodingTally::check_invariants(const doc::Document& d) const {
    const Counts actual = Recount(d);
    VARDEL_VERIFY_MSG(
        m_counts == actual,
        "tally of non-ASCII lines: %d UTF-8 and %d GB18030, a recount finds %d and %d",
        m_counts.utf8, m_counts.gb18030, actual.utf8, actual.gb18030);
}

} // namespace vardel::editor
