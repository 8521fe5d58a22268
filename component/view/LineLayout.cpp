#include "view/LineLayout.h"

#include "editor/Editor.h"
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
// Bytes of the valid UTF-8 character at bytes[i], or 0 when none begins there.
std::size_t Utf8Length(const std::string& bytes, std::size_t i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80)
        return 1;
    std::size_t n;
    unsigned min;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > bytes.size())
        return 0;
    unsigned cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        if (!IsContinuation(c))
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
constexpr const char* kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
} // namespace

std::string LineLayout::MarkText(unsigned char byte) {
    if (byte < 0x20)
        return kControlNames[byte];
    if (byte == 0x7F)
        return "DEL";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{'x', kHex[byte >> 4], kHex[byte & 0xF]};
}

void LineLayout::Build(editor::Editor& editor, FontSet& fonts, Pos line, int fromX, int toX,
                       Purpose purpose) {
    const int cell = std::max(1, fonts.CellWidth());
    BuildSpan(editor, fonts, line, std::max(0, fromX) / cell - 1, std::max(0, toX) / cell + 2,
              purpose);
}

void LineLayout::BuildSpan(editor::Editor& editor, FontSet& fonts, Pos line, Pos from, Pos to,
                           Purpose purpose) {
    const doc::Document& document = editor.Document();
    line = std::clamp(line, 0, document.LineCount() - 1);
    m_lineStart = document.LineStart(line);
    m_textEnd = document.LineEndPosition(line);
    m_cell = fonts.CellWidth();
    const Pos length = m_textEnd - m_lineStart;
    m_cellMode = length > kExactLimit;
    m_x.clear();
    if (m_cellMode) {
        // Only the bytes in view, widened a little and moved back onto a character's start.
        Pos first = std::clamp(from, 0, length);
        Pos last = std::clamp(to, first, length);
        for (int i = 0;
             i < 3 && first > 0 &&
             IsContinuation(static_cast<unsigned char>(document.CharAt(m_lineStart + first)));
             ++i)
            --first;
        m_windowStart = m_lineStart + first;
        m_windowEnd = m_lineStart + last;
        m_bytes = document.Text(m_windowStart, m_windowEnd - m_windowStart);
    } else {
        m_windowStart = m_lineStart;
        m_windowEnd = m_textEnd;
        m_bytes = document.Text(m_lineStart, length);
    }
    if (m_cellMode && purpose == Purpose::Positions) {
        m_styles.clear();
        m_kinds.clear();
        return;
    }
    editor.StyleBytes(line, m_windowStart, m_windowEnd, m_styles);

    // Kinds, with every byte of a character taking its first byte's style.
    const std::size_t n = m_bytes.size();
    m_kinds.assign(n, Kind::Text);
    for (std::size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(m_bytes[i]);
        if (b == '\t') {
            m_kinds[i++] = Kind::Tab;
            continue;
        }
        const std::size_t len = IsControl(b) ? 0 : Utf8Length(m_bytes, i);
        if (len == 0) {
            // A window may begin inside a long line's character: its tail is no mark.
            if (m_cellMode && i == 0 && IsContinuation(b)) {
                ++i;
                continue;
            }
            m_kinds[i++] = Kind::Mark;
            continue;
        }
        for (std::size_t k = 1; k < len; ++k)
            m_styles[i + k] = m_styles[i];
        i += len;
    }
    if (m_cellMode)
        return;

    m_x.assign(n, 0);
    // Runs of text of one style are measured together; tabs and marks in between.
    const int tabWidth = std::max(1, kTabCells * fonts.SpaceWidth());
    std::vector<int> extents;
    int x = 0;
    std::size_t i = 0;
    while (i < n) {
        if (m_kinds[i] == Kind::Tab) {
            x = (x / tabWidth + 1) * tabWidth;
            m_x[i++] = x;
            continue;
        }
        if (m_kinds[i] == Kind::Mark) {
            x += fonts.TextWidth(editor::StyleTable::kDefault,
                                 MarkText(static_cast<unsigned char>(m_bytes[i]))) +
                 kMarkPadding;
            m_x[i++] = x;
            continue;
        }
        std::size_t j = i;
        while (j < n && m_kinds[j] == Kind::Text && m_styles[j] == m_styles[i])
            ++j;
        fonts.Extents(m_styles[i], std::string_view(m_bytes).substr(i, j - i), extents);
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

int LineLayout::XFrom(Pos origin, Pos pos) const {
    if (m_cellMode) {
        origin = std::clamp(origin, m_lineStart, m_textEnd);
        pos = std::clamp(pos, m_lineStart, m_textEnd);
        return ClampX(static_cast<long long>(pos - origin) * m_cell);
    }
    return XOf(pos) - XOf(origin);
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
