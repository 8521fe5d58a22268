#include "view/LineLayout.h"

#include "editor/StyleTable.h"
#include "view/FontSet.h"

#include <algorithm>

namespace vardel::view {

using doc::Pos;

namespace {
bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}
bool IsControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}
} // namespace

void LineLayout::Build(const doc::Document& document, FontSet& fonts, Pos line, int fromX,
                       int toX) {
    line = std::clamp(line, 0, document.LineCount() - 1);
    m_lineStart = document.LineStart(line);
    m_textEnd = document.LineEndPosition(line);
    m_cell = fonts.CellWidth();
    const Pos length = m_textEnd - m_lineStart;
    m_cellMode = length > kExactLimit;
    m_x.clear();
    if (m_cellMode) {
        // Only the bytes in view, widened a little and moved back onto a character's start.
        Pos first = std::clamp(std::max(0, fromX) / m_cell - 1, 0, length);
        Pos last = std::clamp(std::max(0, toX) / m_cell + 2, first, length);
        for (int i = 0;
             i < 3 && first > 0 &&
             IsContinuation(static_cast<unsigned char>(document.CharAt(m_lineStart + first)));
             ++i)
            --first;
        m_windowStart = m_lineStart + first;
        m_windowEnd = m_lineStart + last;
        m_bytes = document.Text(m_windowStart, m_windowEnd - m_windowStart);
        return;
    }
    m_windowStart = m_lineStart;
    m_windowEnd = m_textEnd;
    m_bytes = document.Text(m_lineStart, length);
    m_x.assign(m_bytes.size(), 0);
    // Runs of printable text are measured together; tabs and control bytes in between.
    const int tabWidth = std::max(1, kTabCells * fonts.SpaceWidth());
    std::vector<int> extents;
    int x = 0;
    std::size_t i = 0;
    while (i < m_bytes.size()) {
        const auto b = static_cast<unsigned char>(m_bytes[i]);
        if (b == '\t') {
            x = (x / tabWidth + 1) * tabWidth;
            m_x[i++] = x;
            continue;
        }
        if (IsControl(b)) {
            x += m_cell;
            m_x[i++] = x;
            continue;
        }
        std::size_t j = i;
        while (j < m_bytes.size() && !IsControl(static_cast<unsigned char>(m_bytes[j])))
            ++j;
        fonts.Extents(editor::StyleTable::kDefault, std::string_view(m_bytes).substr(i, j - i),
                      extents);
        for (std::size_t k = 0; k < extents.size(); ++k)
            m_x[i + k] = x + extents[k];
        x = m_x[j - 1];
        i = j;
    }
}

int LineLayout::BoundaryX(Pos i) const {
    return i <= 0 ? 0 : m_x[static_cast<std::size_t>(i - 1)];
}

int LineLayout::XOf(Pos pos) const {
    pos = std::clamp(pos, m_lineStart, m_textEnd);
    if (m_cellMode)
        return ClampX(static_cast<long long>(pos - m_lineStart) * m_cell);
    return BoundaryX(pos - m_lineStart);
}

int LineLayout::Width() const {
    return XOf(m_textEnd);
}

Pos LineLayout::PositionOfX(int x) const {
    if (x <= 0)
        return m_lineStart;
    if (m_cellMode) {
        Pos offset = std::min<Pos>((x + m_cell / 2) / m_cell, m_textEnd - m_lineStart);
        if (x >= kMaxX)
            offset = m_textEnd - m_lineStart; // beyond what pixels can tell: the end
        Pos pos = m_lineStart + offset;
        // Onto a character's start, using the bytes in the window when they reach it.
        while (pos > m_windowStart && pos < m_windowEnd &&
               IsContinuation(static_cast<unsigned char>(
                   m_bytes[static_cast<std::size_t>(pos - m_windowStart)])))
            --pos;
        return pos;
    }
    // The first boundary whose x passes the midpoint of its character.
    const auto n = static_cast<Pos>(m_x.size());
    Pos prev = 0; // offset of the last character boundary
    for (Pos i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(m_bytes[static_cast<std::size_t>(i)]);
        if (IsContinuation(b))
            continue;
        // i begins a character that ends where the boundary after its last byte lies.
        Pos end = i + 1;
        while (end < n &&
               IsContinuation(static_cast<unsigned char>(m_bytes[static_cast<std::size_t>(end)])))
            ++end;
        const int left = BoundaryX(i);
        const int right = BoundaryX(end);
        if (x < (left + right + 1) / 2)
            return m_lineStart + i;
        prev = end;
        i = end - 1;
    }
    return m_lineStart + std::min(prev, n);
}

} // namespace vardel::view
