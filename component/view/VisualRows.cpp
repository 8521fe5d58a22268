#include "view/VisualRows.h"

#include "check/Verify.h"
#include "editor/Editor.h"
#include "view/FontSet.h"
#include "view/TextView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vardel::view {

using doc::Pos;

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

VisualRows::VisualRows(editor::Editor& editor, TextView& view) : m_editor(editor), m_view(view) {}

bool VisualRows::Configure(bool wrap, int width) {
    width = std::max(width, 1);
    if (wrap == m_wrap && (!wrap || width == m_width))
        return false;
    m_wrap = wrap;
    m_width = width;
    Forget();
    return true;
}

void VisualRows::Forget() {
    m_lines.clear();
    m_sampleLines = 0;
    m_sampleExtraRows = 0;
    m_layoutLine = -1;
}

void VisualRows::TextChanged(const doc::Change& change) {
    m_layoutLine = -1;
    // A document emptied or filled from empty (a file loaded) starts the estimate afresh.
    const Pos length = m_editor.Document().Length();
    if (length == 0 || (change.kind == doc::ChangeKind::Insert && change.length == length)) {
        Forget();
        return;
    }
    if (m_lines.empty())
        return;
    // A CR LF made or split at the change may touch the line before it.
    const Pos line = std::max(0, m_editor.Document().LineFromPosition(change.position) - 1);
    if (change.linesAdded == 0) {
        // A replacement may span lines without changing their number.
        const Pos last = change.kind == doc::ChangeKind::Replace
                             ? m_editor.Document().LineFromPosition(change.position + change.length)
                             : line;
        std::erase_if(m_lines, [&](const auto& kept) {
            return kept.first >= line && kept.first <= last + 1;
        });
        return;
    }
    std::erase_if(m_lines, [line](const auto& kept) { return kept.first >= line; });
}

bool VisualRows::LongLine(Pos line) const {
    const doc::Document& d = m_editor.Document();
    return d.LineEndPosition(line) - d.LineStart(line) > LineLayout::kExactLimit;
}

int VisualRows::CellsPerRow() const {
    // A row's start moves back onto a character's start, by at most three bytes: rows are
    // kept that much narrower so that none reaches past the edge.
    const int cells = std::max(1, m_width / std::max(1, m_view.Fonts().CellWidth()));
    return cells > 7 ? cells - 3 : 4;
}

int VisualRows::KnownCount(Pos line) const {
    if (!m_wrap)
        return 1;
    const auto found = m_lines.find(line);
    return found == m_lines.end() ? -1 : found->second.rows;
}

const LineLayout& VisualRows::Layout(Pos line) {
    if (m_layoutLine != line) {
        m_layout.Build(m_editor, m_view.Fonts(), line, 0, LineLayout::kMaxX,
                       LineLayout::Purpose::Positions);
        m_bytesRead += m_layout.Bytes().size();
        m_layoutLine = line;
    }
    return m_layout;
}

const VisualRows::Entry& VisualRows::Measure(Pos line) {
    const auto found = m_lines.find(line);
    if (found != m_lines.end()) {
        found->second.used = ++m_clock;
        return found->second;
    }
    Entry entry;
    Cut(line, entry);
    entry.used = ++m_clock;
    ++m_sampleLines;
    m_sampleExtraRows += entry.rows - 1;
    const Entry& kept = m_lines.emplace(line, std::move(entry)).first->second;
    if (m_lines.size() > kCachedLines) {
        Evict(); // never the line just measured, the newest
        return m_lines.at(line);
    }
    return kept;
}

void VisualRows::Evict() {
    // The older half goes; the line just measured is the newest and stays.
    std::vector<std::uint64_t> uses;
    uses.reserve(m_lines.size());
    for (const auto& [line, entry] : m_lines)
        uses.push_back(entry.used);
    auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    const std::uint64_t cut = *middle;
    std::erase_if(m_lines, [cut](const auto& kept) { return kept.second.used < cut; });
}

void VisualRows::Cut(Pos line, Entry& entry) {
    const doc::Document& d = m_editor.Document();
    const Pos lineStart = d.LineStart(line);
    const Pos textEnd = d.LineEndPosition(line);
    entry.starts.clear();
    if (textEnd - lineStart > LineLayout::kExactLimit) {
        const long long cells = CellsPerRow();
        entry.rows = static_cast<int>(std::clamp<long long>(
            (textEnd - lineStart + cells - 1) / cells, 1, std::numeric_limits<int>::max()));
        return;
    }
    const LineLayout& layout = Layout(line);
    const std::string& bytes = layout.Bytes();
    const auto byteAt = [&](Pos pos) { return bytes[static_cast<std::size_t>(pos - lineStart)]; };
    const auto nav = m_editor.Navigation();
    entry.starts.push_back(0);
    Pos start = lineStart;
    for (;;) {
        const int x0 = layout.XOf(start);
        if (layout.XOf(textEnd) - x0 <= m_width)
            break;
        // The last position whose x still fits; x never falls along the line.
        Pos fits = start;
        Pos beyond = textEnd;
        while (beyond - fits > 1) {
            const Pos mid = fits + (beyond - fits) / 2;
            if (layout.XOf(mid) - x0 <= m_width)
                fits = mid;
            else
                beyond = mid;
        }
        Pos end = fits;
        if (end == start) {
            end = std::min(textEnd, nav.CharAfter(start)); // a character wider than the row
        } else if (IsSpace(byteAt(end))) {
            while (end < textEnd && IsSpace(byteAt(end)))
                ++end; // the spaces after the last word hang past the edge
        } else {
            Pos wordStart = end;
            while (wordStart > start && !IsSpace(byteAt(wordStart - 1)))
                --wordStart;
            if (wordStart > start)
                end = wordStart; // the word that does not fit begins the next row
        }
        if (end >= textEnd)
            break;
        entry.starts.push_back(static_cast<int>(end - lineStart));
        start = end;
    }
    entry.rows = static_cast<int>(entry.starts.size());
}

int VisualRows::Count(Pos line) {
    if (!m_wrap)
        return 1;
    line = std::clamp(line, 0, m_editor.Document().LineCount() - 1);
    return Measure(line).rows;
}

VisualRows::Place VisualRows::Clamp(Place place) {
    place.line = std::clamp(place.line, 0, m_editor.Document().LineCount() - 1);
    place.row = std::clamp(place.row, 0, Count(place.line) - 1);
    return place;
}

VisualRows::Span VisualRows::RowSpan(Place place) {
    place = Clamp(place);
    const doc::Document& d = m_editor.Document();
    const Pos lineStart = d.LineStart(place.line);
    const Pos textEnd = d.LineEndPosition(place.line);
    if (!m_wrap)
        return Span{lineStart, textEnd, true};
    const Entry& entry = Measure(place.line);
    const bool last = place.row + 1 >= entry.rows;
    if (entry.starts.empty()) {
        const auto nav = m_editor.Navigation();
        const long long cells = CellsPerRow();
        const auto startOf = [&](long long row) {
            if (row == 0)
                return lineStart;
            m_bytesRead += 8; // what finding a character's start may read
            return nav.CharStartOf(static_cast<Pos>(lineStart + row * cells));
        };
        return Span{startOf(place.row), last ? textEnd : startOf(place.row + 1LL), last};
    }
    const auto at = static_cast<std::size_t>(place.row);
    return Span{lineStart + entry.starts[at], last ? textEnd : lineStart + entry.starts[at + 1],
                last};
}

VisualRows::Place VisualRows::PlaceOf(Pos pos) {
    const doc::Document& d = m_editor.Document();
    const Pos line = d.LineFromPosition(pos);
    if (!m_wrap)
        return Place{line, 0};
    const Entry& entry = Measure(line);
    const Pos offset =
        std::clamp(pos, d.LineStart(line), d.LineEndPosition(line)) - d.LineStart(line);
    if (entry.starts.empty()) {
        int row = static_cast<int>(std::min<long long>(offset / CellsPerRow(), entry.rows - 1));
        if (row + 1 < entry.rows && pos >= RowSpan(Place{line, row + 1}).start)
            ++row;
        return Place{line, row};
    }
    const auto after = std::upper_bound(entry.starts.begin(), entry.starts.end(), offset);
    return Place{line, static_cast<int>(after - entry.starts.begin()) - 1};
}

VisualRows::Place VisualRows::Last() {
    const Pos line = m_editor.Document().LineCount() - 1;
    return Place{line, Count(line) - 1};
}

bool VisualRows::Next(Place& place) {
    if (place.row + 1 < Count(place.line)) {
        ++place.row;
        return true;
    }
    if (place.line + 1 >= m_editor.Document().LineCount())
        return false;
    place = Place{place.line + 1, 0};
    return true;
}

VisualRows::Place VisualRows::Step(Place from, long long rows) {
    Place p = Clamp(from);
    const Pos lastLine = m_editor.Document().LineCount() - 1;
    if (!m_wrap)
        return Place{static_cast<Pos>(std::clamp<long long>(p.line + rows, 0, lastLine)), 0};
    while (rows > 0) {
        const int left = Count(p.line) - 1 - p.row;
        if (rows <= left) {
            p.row += static_cast<int>(rows);
            break;
        }
        if (p.line == lastLine) {
            p.row += left;
            break;
        }
        rows -= left + 1;
        p = Place{p.line + 1, 0};
    }
    while (rows < 0) {
        if (-rows <= p.row) {
            p.row += static_cast<int>(rows);
            break;
        }
        if (p.line == 0) {
            p.row = 0;
            break;
        }
        rows += p.row + 1;
        p.line -= 1;
        p.row = Count(p.line) - 1;
    }
    return p;
}

long long VisualRows::Distance(Place from, Place to, int limit) {
    if (to < from)
        return -Distance(to, from, limit);
    if (!m_wrap)
        return to.line - from.line;
    if (to.line - from.line > limit)
        return limit + 1LL + (to.line - from.line);
    long long rows = 0;
    Place p = from;
    while (p.line < to.line) {
        rows += Count(p.line) - p.row;
        p = Place{p.line + 1, 0};
        if (rows > limit)
            return rows + (to.line - p.line);
    }
    return rows + (to.row - p.row);
}

int VisualRows::XInRow(Pos pos) {
    const Place place = PlaceOf(pos);
    const Span span = RowSpan(place);
    if (LongLine(place.line))
        return LineLayout::ClampX(
            static_cast<long long>(std::clamp(pos, span.start, span.end) - span.start) *
            m_view.Fonts().CellWidth());
    return Layout(place.line).XFrom(span.start, pos);
}

Pos VisualRows::PositionInRow(Place place, int x) {
    place = Clamp(place);
    const Span span = RowSpan(place);
    const auto nav = m_editor.Navigation();
    const Pos limit = span.last ? span.end : std::max(span.start, nav.CharBefore(span.end));
    x = std::clamp(x, 0, LineLayout::kMaxX / 2);
    if (LongLine(place.line)) {
        const int cell = std::max(1, m_view.Fonts().CellWidth());
        const Pos pos = std::min<Pos>(span.start + (x + cell / 2) / cell, limit);
        return std::max(span.start, nav.CharStartOf(pos));
    }
    const LineLayout& layout = Layout(place.line);
    return std::clamp(layout.PositionOfX(layout.XOf(span.start) + x), span.start, limit);
}

Pos VisualRows::RowEndCaret(Place place) {
    place = Clamp(place);
    const Span span = RowSpan(place);
    if (span.last)
        return span.end;
    const auto nav = m_editor.Navigation();
    Pos pos = std::max(span.start, nav.CharBefore(span.end));
    const bool longLine = LongLine(place.line);
    const int cell = m_view.Fonts().CellWidth();
    const auto x = [&](Pos p) {
        return longLine ? static_cast<long long>(p - span.start) * cell
                        : Layout(place.line).XFrom(span.start, p);
    };
    // Spaces that hang past the edge: back to the last place the caret shows.
    while (pos > span.start && x(pos) > m_width)
        pos = std::max(span.start, nav.CharBefore(pos));
    return pos;
}

double VisualRows::RowsPerLine() const {
    if (!m_wrap || m_sampleLines == 0)
        return 1.0;
    return static_cast<double>(m_sampleLines + m_sampleExtraRows) /
           static_cast<double>(m_sampleLines);
}

long long VisualRows::EstimatedRows() const {
    const long long lines = m_editor.Document().LineCount();
    if (!m_wrap)
        return lines;
    return std::max(lines, std::llround(static_cast<double>(lines) * RowsPerLine()));
}

long long VisualRows::EstimatedIndex(Place place) const {
    if (!m_wrap)
        return place.line;
    const long long index =
        std::llround(static_cast<double>(place.line) * RowsPerLine()) + place.row;
    return std::clamp(index, 0LL, EstimatedRows() - 1);
}

VisualRows::Place VisualRows::PlaceAtIndex(long long index) {
    const long long lastLine = m_editor.Document().LineCount() - 1;
    index = std::max(0LL, index);
    if (!m_wrap)
        return Place{static_cast<Pos>(std::min(index, lastLine)), 0};
    const double perLine = RowsPerLine();
    const auto line = static_cast<Pos>(std::clamp<long long>(
        static_cast<long long>(std::floor(static_cast<double>(index) / perLine)), 0, lastLine));
    const long long row = index - std::llround(static_cast<double>(line) * perLine);
    return Clamp(Place{line, static_cast<int>(std::clamp<long long>(row, 0, 1 << 30))});
}

void VisualRows::CheckInvariants() const {
    const doc::Document& d = m_editor.Document();
    VARDEL_VERIFY_MSG(m_lines.size() <= kCachedLines, "more lines kept than allowed (%zu, %zu)",
                      m_lines.size(), static_cast<std::size_t>(kCachedLines));
    VARDEL_VERIFY_MSG(m_wrap || m_lines.empty(), "rows kept without wrapping (%zu)",
                      m_lines.size());
    VARDEL_VERIFY_MSG(m_sampleExtraRows >= 0 && m_sampleLines >= 0, "negative sample (%lld, %lld)",
                      static_cast<long long>(m_sampleLines),
                      static_cast<long long>(m_sampleExtraRows));
    for (const auto& [line, entry] : m_lines) {
        VARDEL_VERIFY_MSG(line >= 0 && line < d.LineCount(),
                          "a kept line outside the document (%d, %d)", line, d.LineCount());
        VARDEL_VERIFY_MSG(entry.rows >= 1, "a line without rows (%d, %d)", line, entry.rows);
        const Pos length = d.LineEndPosition(line) - d.LineStart(line);
        if (entry.starts.empty()) {
            VARDEL_VERIFY_MSG(length > LineLayout::kExactLimit,
                              "a short line cut in cells (%d, %d)", line, length);
            continue;
        }
        VARDEL_VERIFY_MSG(static_cast<int>(entry.starts.size()) == entry.rows &&
                              entry.starts[0] == 0,
                          "row starts do not match the rows (%d, %d)", line, entry.rows);
        for (std::size_t i = 1; i < entry.starts.size(); ++i)
            VARDEL_VERIFY_MSG(entry.starts[i] > entry.starts[i - 1] && entry.starts[i] < length,
                              "row starts not rising inside the line (%d, %d)", line,
                              entry.starts[i]);
    }
}

} // namespace vardel::view
