#include "core/LineIndex.h"

#include "core/LineEnds.h"
#include "core/TextBuffer.h"
#include "check/Verify.h"

#include <algorithm>

namespace vardel::doc {

namespace {

// Line-end bytes in [a, b) of the text, judged with the byte after b (and *high set when a
// byte above 0x7F is among them).
Pos CountIn(const TextBuffer& text, Pos a, Pos b, bool* high = nullptr) {
    if (b <= a)
        return 0;
    const TextBuffer::Segments parts = text.Range(a, b - a);
    const int after = text.ByteAt(b);
    if (parts.second.empty())
        return LineEnds::Count(parts.first.data(), parts.first.size(), after, high);
    return LineEnds::Count(parts.first.data(), parts.first.size(),
                           static_cast<unsigned char>(parts.second.front()), high) +
           LineEnds::Count(parts.second.data(), parts.second.size(), after, high);
}

// Position of the k-th line-end byte in [a, b); -1 when there are fewer.
Pos FindNthIn(const TextBuffer& text, Pos a, Pos b, Pos k) {
    const TextBuffer::Segments parts = text.Range(a, b - a);
    const int after = text.ByteAt(b);
    if (parts.second.empty()) {
        const auto at = LineEnds::FindNth(parts.first.data(), parts.first.size(), after, k);
        return at < 0 ? -1 : a + static_cast<Pos>(at);
    }
    auto at = LineEnds::FindNth(parts.first.data(), parts.first.size(),
                                static_cast<unsigned char>(parts.second.front()), k);
    if (at >= 0)
        return a + static_cast<Pos>(at);
    at = LineEnds::FindNth(parts.second.data(), parts.second.size(), after, k);
    return at < 0 ? -1 : a + static_cast<Pos>(parts.first.size() + static_cast<std::size_t>(at));
}

} // namespace

LineIndex::LineIndex() : m_blocks{{0, 0}} {}

Pos LineIndex::StartOf(std::size_t i) const {
    return static_cast<Pos>(m_blocks[i].start + (i > m_stepAt ? m_stepStart : 0u));
}

Pos LineIndex::LineOf(std::size_t i) const {
    return static_cast<Pos>(m_blocks[i].line + (i > m_stepAt ? m_stepLine : 0u));
}

Pos LineIndex::EndOf(std::size_t i) const {
    return i + 1 < m_blocks.size() ? StartOf(i + 1) : m_length;
}

void LineIndex::SetStored(std::size_t i, Pos start, Pos line) {
    const std::uint32_t shiftStart = i > m_stepAt ? m_stepStart : 0u;
    const std::uint32_t shiftLine = i > m_stepAt ? m_stepLine : 0u;
    m_blocks[i].start = static_cast<std::uint32_t>(start) - shiftStart;
    m_blocks[i].line = static_cast<std::uint32_t>(line) - shiftLine;
}

template <class Value>
std::size_t LineIndex::LastBelow(Pos target, std::size_t guess, Value value) const {
    // value(0) == 0 < target. Gallop from the guess to bracket the answer in (lo, hi], then
    // halve: on text of even density the guess is a block or two off, so a lookup touches a
    // few blocks instead of a binary search's cache misses over the whole array.
    const std::size_t n = m_blocks.size();
    std::size_t lo = 0, hi = n; // value(lo) < target; hi == n or value(hi) >= target
    guess = std::min(guess, n - 1);
    std::size_t step = 1;
    if (value(guess) < target) {
        lo = guess;
        while (lo + step < n && value(lo + step) < target) {
            lo += step;
            step *= 2;
        }
        hi = std::min(lo + step, n);
    } else {
        hi = guess;
        while (hi >= step && value(hi - step) >= target) {
            hi -= step;
            step *= 2;
        }
        lo = hi >= step ? hi - step : 0;
    }
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (value(mid) < target)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

std::size_t LineIndex::BlockAtPosition(Pos pos) const {
    // Last block whose start is below pos; block 0 starts at 0.
    if (pos <= 0)
        return 0;
    const auto guess = static_cast<std::size_t>(std::int64_t{pos} * std::int64_t(m_blocks.size()) /
                                                (std::int64_t{m_length} + 1));
    return LastBelow(pos, guess, [this](std::size_t i) { return StartOf(i); });
}

std::size_t LineIndex::BlockOfLineEnd(Pos k) const {
    // Last block with fewer than k line-end bytes before it.
    if (k <= 0)
        return 0;
    const auto guess = static_cast<std::size_t>(std::int64_t{k} * std::int64_t(m_blocks.size()) /
                                                (std::int64_t{m_lineEnds} + 1));
    return LastBelow(k, guess, [this](std::size_t i) { return LineOf(i); });
}

void LineIndex::MoveStepTo(std::size_t i) {
    i = std::min(i, m_blocks.size() - 1);
    if (m_stepStart != 0 || m_stepLine != 0) {
        if (i > m_stepAt) {
            for (std::size_t j = m_stepAt + 1; j <= i; ++j) {
                m_blocks[j].start += m_stepStart;
                m_blocks[j].line += m_stepLine;
            }
        } else {
            for (std::size_t j = i + 1; j <= m_stepAt; ++j) {
                m_blocks[j].start -= m_stepStart;
                m_blocks[j].line -= m_stepLine;
            }
        }
    }
    m_stepAt = i;
    if (m_stepAt + 1 >= m_blocks.size()) {
        m_stepStart = 0;
        m_stepLine = 0;
    }
}

Pos LineIndex::LineEndsBefore(const TextBuffer& text, Pos pos) const {
    if (pos <= 0)
        return 0;
    const std::size_t b = BlockAtPosition(pos);
    return LineOf(b) + CountIn(text, StartOf(b), pos);
}

Pos LineIndex::LineStart(const TextBuffer& text, Pos line) const {
    if (line <= 0)
        return 0;
    const std::size_t b = BlockOfLineEnd(line);
    const Pos at = FindNthIn(text, StartOf(b), EndOf(b), line - LineOf(b));
    return at < 0 ? m_length : at + 1;
}

Pos LineIndex::Split(const TextBuffer& text, std::size_t i, Pos end, bool* high) {
    MoveStepTo(i);
    const Pos start = StartOf(i);
    const Pos firstLine = LineOf(i);
    const std::int64_t size = end - start;
    const std::int64_t pieces = std::max<std::int64_t>(1, (size + kTargetBlock - 1) / kTargetBlock);
    std::vector<Block> fresh;
    fresh.reserve(static_cast<std::size_t>(pieces - 1));
    Pos line = firstLine;
    Pos from = start;
    for (std::int64_t k = 1; k <= pieces; ++k) {
        const Pos to = static_cast<Pos>(start + size * k / pieces);
        line += CountIn(text, from, to, high);
        if (k < pieces)
            fresh.push_back({static_cast<std::uint32_t>(to), static_cast<std::uint32_t>(line)});
        from = to;
    }
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(i + 1), fresh.begin(),
                    fresh.end());
    m_stepAt = i + fresh.size(); // the new blocks are exact
    return line - firstLine;
}

Pos LineIndex::Inserted(const TextBuffer& text, Pos pos, Pos length, bool* high) {
    if (length <= 0)
        return 0;
    const std::size_t b = pos == 0 ? 0 : BlockAtPosition(pos);
    const bool last = b + 1 == m_blocks.size();
    const Pos start = StartOf(b);
    const Pos oldEnd = last ? m_length : StartOf(b + 1);
    const Pos oldNextLine = last ? m_lineEnds : LineOf(b + 1);
    MoveStepTo(b);
    m_length += length;
    const Pos newEnd = oldEnd + length;
    Pos added;
    if (newEnd - start <= kMaxBlock) {
        const int after = text.ByteAt(pos + length);
        added = CountIn(text, pos, pos + length, high);
        if (pos > 0) {
            // The byte before the insertion is now followed by another byte.
            const char c = text.CharAt(pos - 1);
            added += (LineEnds::IsLineEnd(c, text.ByteAt(pos)) ? 1 : 0) -
                     (LineEnds::IsLineEnd(c, after) ? 1 : 0);
        }
    } else {
        added = LineOf(b) + Split(text, b, newEnd, high);
        added -= oldNextLine;
    }
    m_stepStart += static_cast<std::uint32_t>(length);
    m_stepLine += static_cast<std::uint32_t>(added);
    m_lineEnds += added;
    return added;
}

LineIndex::Removal LineIndex::Measure(const TextBuffer& text, Pos pos, Pos length) const {
    Removal removal;
    removal.pos = pos;
    removal.length = length;
    removal.lineEnds = LineEndsBefore(text, pos + length) - LineEndsBefore(text, pos);
    removal.endBefore = pos > 0 && LineEnds::IsLineEnd(text.CharAt(pos - 1), text.ByteAt(pos));
    return removal;
}

Pos LineIndex::Removed(const TextBuffer& text, const Removal& removal) {
    const Pos pos = removal.pos;
    const Pos end = pos + removal.length;
    if (removal.length <= 0)
        return 0;
    const std::size_t b = pos == 0 ? 0 : BlockAtPosition(pos);
    MoveStepTo(b);
    // Blocks starting inside the removed bytes go; the tail of the last one joins block b.
    std::size_t lo = b + 1, hi = m_blocks.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (StartOf(mid) < end)
            lo = mid + 1;
        else
            hi = mid;
    }
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(b + 1),
                   m_blocks.begin() + static_cast<std::ptrdiff_t>(lo));
    const bool endBefore = pos > 0 && LineEnds::IsLineEnd(text.CharAt(pos - 1), text.ByteAt(pos));
    const Pos added = -removal.lineEnds + (endBefore ? 1 : 0) - (removal.endBefore ? 1 : 0);
    m_length -= removal.length;
    m_lineEnds += added;
    if (b + 1 < m_blocks.size()) {
        m_stepStart -= static_cast<std::uint32_t>(removal.length);
        m_stepLine += static_cast<std::uint32_t>(added);
    } else {
        m_stepStart = 0;
        m_stepLine = 0;
    }
    Normalise(text, b);
    if (m_blocks.capacity() > 4096 && m_blocks.size() < m_blocks.capacity() / 4)
        m_blocks.shrink_to_fit(); // a cleared large text gives its index back
    return added;
}

void LineIndex::Normalise(const TextBuffer& text, std::size_t i) {
    Pos size = EndOf(i) - StartOf(i);
    if (size < kMinBlock && m_blocks.size() > 1) {
        if (i + 1 < m_blocks.size()) {
            MoveStepTo(i);
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            MoveStepTo(i - 1);
            m_blocks.pop_back();
            --i;
        }
        MoveStepTo(m_stepAt); // drops the step when nothing is pending any more
        size = EndOf(i) - StartOf(i);
    }
    if (size > kMaxBlock)
        Split(text, i, EndOf(i));
}

void LineIndex::CheckInvariants(const TextBuffer& text) const {
    using LL = long long;
    VARDEL_VERIFY_MSG(m_length == text.Length(), "length differs from the text (%lld, %lld)",
                      LL{m_length}, LL{text.Length()});
    VARDEL_VERIFY_MSG(!m_blocks.empty(), "no blocks");
    VARDEL_VERIFY_MSG(m_stepAt < m_blocks.size(), "step point past the blocks (%zu, %zu)", m_stepAt,
                      m_blocks.size());
    VARDEL_VERIFY_MSG(StartOf(0) == 0 && LineOf(0) == 0,
                      "first block not at the start (%lld, %lld)", LL{StartOf(0)}, LL{LineOf(0)});
    // A plain byte-by-byte recount, independent of the vector code.
    Pos ends = 0;
    std::size_t next = 0;
    const TextBuffer::Segments parts = text.Range(0, m_length);
    Pos pos = 0;
    const auto checkBlocksAt = [&] {
        for (; next < m_blocks.size() && StartOf(next) == pos; ++next)
            VARDEL_VERIFY_MSG(LineOf(next) == ends,
                              "block line differs from a recount (block %zu, line %lld)", next,
                              LL{LineOf(next)});
    };
    for (const auto& part : {parts.first, parts.second}) {
        for (std::size_t i = 0; i < part.size(); ++i, ++pos) {
            checkBlocksAt();
            const char c = part[i];
            if (c == '\n' || (c == '\r' && text.ByteAt(pos + 1) != '\n'))
                ++ends;
        }
    }
    checkBlocksAt();
    VARDEL_VERIFY_MSG(next == m_blocks.size(),
                      "block starts not increasing within the text (%zu, %zu)", next,
                      m_blocks.size());
    VARDEL_VERIFY_MSG(ends == m_lineEnds, "line count differs from a recount (%lld, %lld)",
                      LL{ends}, LL{m_lineEnds});
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const Pos size = EndOf(i) - StartOf(i);
        VARDEL_VERIFY_MSG(size <= kMaxBlock && (m_blocks.size() == 1 || size >= kMinBlock),
                          "block size out of bounds (block %zu, %lld bytes)", i, LL{size});
    }
}

} // namespace vardel::doc
