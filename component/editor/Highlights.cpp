#include "editor/Highlights.h"

#include <algorithm>

namespace vardel::editor {

using doc::Pos;

bool Highlights::SetLines(std::vector<LineBand> bands) {
    Pos next = 0;
    for (const LineBand& b : bands) {
        if (b.line < next || b.count < 1 || b.line > doc::kMaxLength - b.count)
            return false;
        next = b.line + b.count;
    }
    m_lines = std::move(bands);
    return true;
}

bool Highlights::SetRanges(std::vector<RangeBand> ranges) {
    Pos next = 0;
    for (const RangeBand& r : ranges) {
        if (r.start < next || r.end <= r.start)
            return false;
        next = r.end;
    }
    m_ranges = std::move(ranges);
    return true;
}

std::optional<Colour> Highlights::LineBack(Pos line) const {
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), line,
                                     [](Pos l, const LineBand& b) { return l < b.line; });
    if (it == m_lines.begin())
        return std::nullopt;
    const LineBand& b = *(it - 1);
    return line < b.line + b.count ? std::optional<Colour>(b.back) : std::nullopt;
}

std::span<const RangeBand> Highlights::RangesIn(Pos from, Pos to) const {
    const auto first = std::upper_bound(m_ranges.begin(), m_ranges.end(), from,
                                        [](Pos p, const RangeBand& r) { return p < r.end; });
    auto last = first;
    while (last != m_ranges.end() && last->start < to)
        ++last;
    return {first, last};
}

void Highlights::TextChanged(const doc::Change& change, Pos line) {
    if (Empty())
        return;
    switch (change.kind) {
    case doc::ChangeKind::Insert:
        BytesInserted(change.position, change.length);
        break;
    case doc::ChangeKind::Delete:
        BytesRemoved(change.position, change.length);
        break;
    default:
        BytesRemoved(change.position, change.removed);
        BytesInserted(change.position, change.length);
        break;
    }
    if (change.linesAdded > 0)
        LinesInserted(line, change.linesAdded);
    else if (change.linesAdded < 0)
        LinesRemoved(line, -change.linesAdded);
}

// The line was split: the lines after it move down; a band holding it grows.
void Highlights::LinesInserted(Pos line, Pos count) {
    for (LineBand& b : m_lines) {
        if (b.line > line)
            b.line += count;
        else if (line < b.line + b.count)
            b.count += count;
    }
}

// The `count` lines after `line` were joined into it: they leave their bands, later lines move
// up.
void Highlights::LinesRemoved(Pos line, Pos count) {
    const auto map = [&](Pos l) { return l <= line ? l : (l <= line + count ? line : l - count); };
    std::vector<LineBand> kept;
    kept.reserve(m_lines.size());
    for (const LineBand& b : m_lines) {
        Pos first = map(b.line);
        const Pos last = map(b.line + b.count - 1);
        if (!kept.empty())
            first = std::max(first, kept.back().line + kept.back().count);
        if (last >= first)
            kept.push_back(LineBand{first, last - first + 1, b.back});
    }
    m_lines = std::move(kept);
}

void Highlights::BytesInserted(Pos pos, Pos length) {
    for (RangeBand& r : m_ranges) {
        if (r.start >= pos)
            r.start += length;
        if (r.end > pos)
            r.end += length;
    }
}

void Highlights::BytesRemoved(Pos pos, Pos length) {
    const auto map = [&](Pos p) { return p <= pos ? p : (p <= pos + length ? pos : p - length); };
    std::vector<RangeBand> kept;
    kept.reserve(m_ranges.size());
    for (const RangeBand& r : m_ranges) {
        const RangeBand m{map(r.start), map(r.end), r.back};
        if (m.end > m.start)
            kept.push_back(m);
    }
    m_ranges = std::move(kept);
}

} // namespace vardel::editor
