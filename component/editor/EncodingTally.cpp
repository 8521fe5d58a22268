#include "editor/EncodingTally.h"

#include "check/Verify.h"
#include "editor/LineEncodings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    // The first LF or CR in [from, to), or `to`. Lines mostly end in LF: the search for it
    // bounds the one for CR.
    Pos FindBreak(Pos from, Pos to) const {
        return Find(from, to, [](const char* p, std::size_t n) {
            const void* lf = std::memchr(p, '\n', n);
            const std::size_t atLf =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : n;
            const void* cr = std::memchr(p, '\r', atLf);
            return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) : atLf;
        });
    }
    // The last LF or CR in [from, to), or -1.
    Pos FindBreakBefore(Pos from, Pos to) const {
        const Pos secondBase = m_base + static_cast<Pos>(m_first.size());
        const Pos split = std::clamp(secondBase, from, to);
        if (const Pos b = LastBreak(m_second.data(), secondBase, split, to); b >= 0)
            return b;
        return LastBreak(m_first.data(), m_base, from, split);
    }
    // The first byte above 0x7F in [from, to), or `to`: eight bytes a step, where program text
    // has none.
    Pos FindHigh(Pos from, Pos to) const {
        return Find(from, to, [](const char* p, std::size_t n) {
            constexpr std::uint64_t kHigh = 0x8080808080808080u;
            std::size_t i = 0;
            for (; i + 32 <= n; i += 32) {
                std::uint64_t w[4];
                std::memcpy(w, p + i, sizeof w);
                if ((w[0] | w[1] | w[2] | w[3]) & kHigh)
                    break;
            }
            for (; i < n; ++i)
                if (static_cast<unsigned char>(p[i]) & 0x80)
                    return i;
            return n;
        });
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
    // The last LF or CR in [from, to), all of them in the span whose first byte, at position
    // origin, is data[0].
    static Pos LastBreak(const char* data, Pos origin, Pos from, Pos to) {
        if (to <= from)
            return -1;
        const char* begin = data + (from - origin);
        const auto n = static_cast<std::size_t>(to - from);
        const void* lf = memrchr(begin, '\n', n);
        const std::size_t afterLf =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) + 1 : 0;
        const void* cr = memrchr(begin + afterLf, '\r', n - afterLf);
        const char* hit = cr ? static_cast<const char*>(cr) : static_cast<const char*>(lf);
        return hit ? from + static_cast<Pos>(hit - begin) : -1;
    }
    // Runs `scan` (bytes, count -> index of the first hit or count) over the spans' parts in
    // [from, to); the position of the first hit, or `to`.
    template <class Scan> Pos Find(Pos from, Pos to, Scan scan) const {
        const auto firstSize = static_cast<Pos>(m_first.size());
        Pos i = from - m_base;
        const Pos end = to - m_base;
        if (i < std::min(end, firstSize)) {
            const auto n = static_cast<std::size_t>(std::min(end, firstSize) - i);
            const std::size_t hit = scan(m_first.data() + i, n);
            if (hit < n)
                return from + static_cast<Pos>(hit);
            i = firstSize;
        }
        if (i < end) {
            const auto n = static_cast<std::size_t>(end - i);
            const std::size_t hit = scan(m_second.data() + (i - firstSize), n);
            if (hit < n)
                return m_base + i + static_cast<Pos>(hit);
        }
        return to;
    }
    Pos m_base;
    std::span<const char> m_first, m_second;
};

bool AllAscii(std::string_view s) {
    unsigned char any = 0;
    for (const char c : s) // no early exit: the loop vectorises
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The encoding the line [a, b) counts under, none for a line of ASCII bytes only. `high`: where
// its first byte above 0x7F is known to be (a when not known). An ASCII byte is a character
// of its own in either encoding, so a whole line decodes from there as from its start.
std::optional<Encoding> Judge(const Bytes& bytes, Pos a, Pos b, std::string& scratch, Pos high) {
    if (b - a > kWindow)
        high = a; // a window cut out of a long line is judged by its edges too
    const std::string_view text = bytes.Run(high, std::min(b, a + kWindow) - high, scratch);
    if (AllAscii(text))
        return std::nullopt;
    return CharDecoder::Choose(text, b - a <= kWindow ? CharDecoder::Edges::Whole
                                                      : CharDecoder::Edges::Cut);
}

void Add(EncodingTally::Counts& c, std::optional<Encoding> e) {
    if (e)
        ++(*e == Encoding::Utf8 ? c.utf8 : c.gb18030);
}

// The first line end at or after pos, or the document's end.
Pos LineEndAtOrAfter(const doc::Document& d, Pos pos) {
    return std::max(pos, d.LineEndPosition(d.LineFromPosition(pos)));
}

} // namespace

EncodingTally::Counts EncodingTally::CountLines(const doc::Document& d, Pos start, Pos breaksFrom,
                                                Pos breaksTo, Pos end, Pos asciiFrom, Pos asciiTo) {
    // Only a line's first window counts, so only these bytes can: the first line's window
    // (no line end lies before breaksFrom), and from breaksFrom on up to a window past the
    // last place a line end may be. Program text mostly has no byte above 0x7F at all: the
    // search for one skips whole lines, and only a line that holds one is read again.
    const Pos firstEnd = std::min(start + kWindow, breaksFrom);
    const Pos scanEnd = static_cast<Pos>(
        std::min<std::int64_t>(end, std::int64_t{std::max(breaksTo, start)} + kWindow));
    const Bytes bytes(d, start, end - start);
    std::string scratch;
    Counts counts;
    // The first byte above 0x7F in [p, limit), stepping over the range known to have none.
    const auto findHigh = [&](Pos p, Pos limit) {
        if (asciiFrom < asciiTo && p < asciiTo) {
            const Pos before = std::min(limit, asciiFrom);
            if (p < before) {
                const Pos h = bytes.FindHigh(p, before);
                if (h < before)
                    return h;
            }
            p = std::max(p, asciiTo);
        }
        return p < limit ? bytes.FindHigh(p, limit) : limit;
    };
    for (Pos p = start; p < scanEnd;) {
        const bool inFirst = p < firstEnd;
        const Pos limit = inFirst ? firstEnd : scanEnd;
        const Pos h = findHigh(p, limit);
        if (h >= limit) {
            if (!inFirst)
                break;
            p = breaksFrom; // the rest of the first line lies past its window
            continue;
        }
        // The line that holds h, judged when h lies in its first window.
        Pos lineStart = start;
        if (h >= breaksFrom) {
            const Pos from = std::max({start, breaksFrom, h - kWindow});
            const Pos b = bytes.FindBreakBefore(from, h);
            lineStart = b >= 0 ? b + 1 : (from == h - kWindow ? -1 : start);
        }
        const Pos lineEnd =
            h < breaksTo ? bytes.FindBreak(std::max(h, breaksFrom), breaksTo) : breaksTo;
        const bool last = lineEnd >= breaksTo; // no line end after it: the line runs to `end`
        if (lineStart >= 0)
            Add(counts, Judge(bytes, lineStart, last ? end : lineEnd, scratch, h));
        if (last)
            break;
        p = lineEnd + 1;
    }
    return counts;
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
    const bool ascii = change.kind == doc::ChangeKind::Insert && change.ascii;
    const Counts after =
        CountLines(d, p.start, std::max(p.start, p.position - 1), changedEnd, changedEnd + p.tail,
                   ascii ? p.position : 0, ascii ? changedEnd : 0);
    m_counts.utf8 += after.utf8 - p.before.utf8;
    m_counts.gb18030 += after.gb18030 - p.before.gb18030;
}

EncodingTally::Counts EncodingTally::Recount(const doc::Document& d) {
    Counts counts;
    std::string scratch;
    const Bytes bytes(d, 0, d.Length());
    for (Pos line = 0; line < d.LineCount(); ++line)
        Add(counts,
            Judge(bytes, d.LineStart(line), d.LineEndPosition(line), scratch, d.LineStart(line)));
    return counts;
}

void EncodingTally::CheckInvariants(const doc::Document& d) const {
    const Counts actual = Recount(d);
    VARDEL_VERIFY_MSG(
        m_counts == actual,
        "tally of non-ASCII lines: %d UTF-8 and %d GB18030, a recount finds %d and %d",
        m_counts.utf8, m_counts.gb18030, actual.utf8, actual.gb18030);
}

} // namespace vardel::editor
