#include "editor/LineEncodings.h"

#include "check/Verify.h"

#include <algorithm>

namespace vardel::editor {

using doc::Pos;

namespace {
std::uint64_t Key(Pos line, Pos window) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(line)) << 32 |
           static_cast<std::uint32_t>(window);
}
Pos LineOfKey(std::uint64_t key) {
    return static_cast<Pos>(key >> 32);
}
} // namespace

LineEncodings::Line LineEncodings::LineOf(const doc::Document& d, Pos pos) const {
    const Pos line = d.LineFromPosition(pos);
    return {line, d.LineStart(line), d.LineEndPosition(line)};
}

LineEncodings::Decision LineEncodings::Judge(const doc::Document& d, Pos line, Pos pos) {
    line = std::clamp(line, 0, d.LineCount() - 1);
    const Pos start = d.LineStart(line);
    const Pos length = d.LineEndPosition(line) - start;
    const bool whole = length <= kWindow;
    const Pos window = whole ? 0 : std::clamp(pos - start, 0, length - 1) / kWindow;
    const std::uint64_t key = Key(line, window);
    if (auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    const Pos from = start + window * kWindow;
    const std::string bytes = d.Text(from, std::min(kWindow, length - window * kWindow));
    const Decision e{
        CharDecoder::Choose(bytes, whole ? CharDecoder::Edges::Whole : CharDecoder::Edges::Cut),
        std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })};
    if (m_cache.size() >= kMaxEntries)
        m_cache.clear(); // the view moved far away: start again around it
    m_cache.emplace(key, e);
    return e;
}

Pos LineEncodings::ResyncPoint(const doc::Document& d, const Line& l, Pos limit) const {
    const Pos floor = std::max(l.start, limit - kMaxResync);
    // Backwards a little at a time: in program text a byte that stands alone is never far.
    constexpr Pos kChunk = 256;
    for (Pos end = limit; end > floor;) {
        const Pos begin = std::max(floor, end - kChunk);
        const std::string bytes = d.Text(begin, end - begin);
        for (std::size_t i = bytes.size(); i > 0; --i)
            if (CharDecoder::IsSyncByte(static_cast<unsigned char>(bytes[i - 1])))
                return begin + static_cast<Pos>(i);
        end = begin;
    }
    return floor;
}

Pos LineEncodings::CharStart(const doc::Document& d, Pos pos) {
    pos = std::clamp(pos, 0, d.Length());
    const Line l = LineOf(d, pos);
    if (pos <= l.start || pos >= l.textEnd)
        return pos;
    const Pos from = ResyncPoint(d, l, pos);
    const Pos to = std::min(l.textEnd, pos + 4);
    Pos result = from;
    bool found = false;
    Decode(d, l.line, from, d.Text(from, to - from), [&](std::size_t i, int length, Encoding) {
        const Pos at = from + static_cast<Pos>(i);
        if (!found && at <= pos && at + std::max(1, length) > pos) {
            result = at;
            found = true;
        }
    });
    return result;
}

Pos LineEncodings::CharBefore(const doc::Document& d, Pos pos) {
    pos = std::clamp(pos, 0, d.Length());
    const Line l = LineOf(d, pos);
    if (pos <= l.start)
        return l.start;
    pos = std::min(pos, l.textEnd);
    const Pos from = ResyncPoint(d, l, pos - 1);
    // A few bytes past pos, so that a character that holds pos decodes whole.
    const Pos to = std::min(l.textEnd, pos + 3);
    Pos result = from;
    Decode(d, l.line, from, d.Text(from, to - from), [&](std::size_t i, int, Encoding) {
        const Pos at = from + static_cast<Pos>(i);
        if (at < pos)
            result = at; // the last start before pos
    });
    return result;
}

Pos LineEncodings::CharAfter(const doc::Document& d, Pos pos) {
    pos = std::clamp(pos, 0, d.Length());
    const Line l = LineOf(d, pos);
    if (pos >= l.textEnd)
        return pos;
    const std::string bytes = d.Text(pos, std::min<Pos>(4, l.textEnd - pos));
    const int length = CharDecoder::Length(
        At(d, l.line, pos), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return pos + std::max(1, length);
}

void LineEncodings::TextChanged(const doc::Document& d, const doc::Change& change) {
    // The lines the change's text now spans. An insertion can also change the text of the line
    // after it without adding one: "\n(" inserted after a lone CR makes CR LF of it and moves
    // "(" onto the next line. The line before is dropped too, whose end the change touches.
    const Pos at = std::min(change.position, d.Length());
    const Pos inserted = change.kind == doc::ChangeKind::Delete ? 0 : change.length;
    const Pos first = std::max(0, d.LineFromPosition(at) - 1);
    const Pos last = d.LineFromPosition(std::min(d.Length(), at + inserted));
    std::erase_if(m_cache, [&](const auto& entry) {
        const Pos l = LineOfKey(entry.first);
        return l >= first && (change.linesAdded != 0 || l <= last);
    });
}

void LineEncodings::CheckInvariants() const {
    VARDEL_VERIFY_MSG(m_cache.size() <= kMaxEntries, "%zu cached decisions, more than %zu",
                      m_cache.size(), kMaxEntries);
}

} // namespace vardel::editor
