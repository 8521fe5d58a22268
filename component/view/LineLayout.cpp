#include "view/LineLayout.h"

#include "editor/Editor.h"
#include "editor/StyleTable.h"
#include "view/FontSet.h"
#include "winapi/Utf8.h"
#include "winapi/WinBase.h"

#include <algorithm>

namespace vardel::view {

using doc::Pos;

namespace {
bool IsControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}
// Glyph text of a run of valid GB18030 characters (their byte lengths in `lengths`), through the
// system's code page 54936: one character each, one UTF-16 unit or a surrogate pair. A
// character the system cannot convert shows as U+FFFD.
void AppendGb18030(std::wstring& out, std::string_view run, const std::vector<int>& lengths) {
    const std::size_t at = out.size();
    out.resize(at + 2 * lengths.size());
    const int units =
        MultiByteToWideChar(54936, MB_ERR_INVALID_CHARS, run.data(), static_cast<int>(run.size()),
                            out.data() + at, static_cast<int>(2 * lengths.size()));
    out.resize(at + static_cast<std::size_t>(std::max(0, units)));
    if (units > 0)
        return;
    // One character at a time, so that one the system lacks spoils only itself.
    std::size_t offset = 0;
    for (int length : lengths) {
        wchar_t one[2];
        const int n =
            MultiByteToWideChar(54936, MB_ERR_INVALID_CHARS, run.data() + offset, length, one, 2);
        if (n > 0)
            out.append(one, static_cast<std::size_t>(n));
        else
            out.push_back(static_cast<wchar_t>(vardel::utf8::kReplacement));
        offset += static_cast<std::size_t>(length);
    }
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
    line = ReadWindow(editor, fonts, line, from, to);
    Decode(editor, line, purpose);
    if (m_cellMode && purpose == Purpose::Positions) {
        m_styles.clear();
        return;
    }
    StyleWindow(editor, line);
    if (!m_cellMode)
        Measure(fonts);
}

Pos LineLayout::ReadWindow(editor::Editor& editor, FontSet& fonts, Pos line, Pos from, Pos to) {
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
        const Pos first = std::clamp(from, 0, length);
        const Pos last = std::clamp(to, first, length);
        m_windowStart = editor.Encodings().CharStart(document, m_lineStart + first);
        m_windowEnd = m_lineStart + last;
        m_bytes = document.Text(m_windowStart, m_windowEnd - m_windowStart);
    } else {
        m_windowStart = m_lineStart;
        m_windowEnd = m_textEnd;
        m_bytes = document.Text(m_lineStart, length);
    }
    return line;
}

void LineLayout::StyleWindow(editor::Editor& editor, Pos line) {
    editor.StyleBytes(line, m_windowStart, m_windowEnd, m_styles);
    // Every byte of a character takes its first byte's style.
    const std::size_t n = m_bytes.size();
    for (std::size_t i = 0; i < n; ++i)
        if (m_lengths[i] == 0 && i > 0)
            m_styles[i] = m_styles[i - 1];
}

void LineLayout::Measure(FontSet& fonts) {
    const std::size_t n = m_bytes.size();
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
        const int u0 = m_unit[i];
        fonts.Extents(m_styles[i],
                      std::wstring_view(m_glyphs).substr(static_cast<std::size_t>(u0),
                                                         static_cast<std::size_t>(m_unit[j] - u0)),
                      extents);
        // Each byte holds the extent at the end of its character: its last unit's.
        for (std::size_t k = i; k < j;) {
            std::size_t end = k + 1;
            while (end < j && m_lengths[end] == 0)
                ++end;
            const int last = m_unit[end] - 1 - u0;
            for (; k < end; ++k)
                m_x[k] = x + (last >= 0 ? extents[static_cast<std::size_t>(last)] : 0);
        }
        x = m_x[j - 1];
        i = j;
    }
}

void LineLayout::Decode(editor::Editor& editor, Pos line, Purpose purpose) {
    const std::size_t n = m_bytes.size();
    m_lengths.assign(n, 0);
    m_kinds.assign(n, Kind::Text);
    m_glyphs.clear();
    m_unit.assign(n + 1, 0);
    const bool glyphs = !m_cellMode || purpose == Purpose::Drawing;
    // A run of GB18030 characters waiting to be converted together.
    std::size_t runStart = 0;
    std::vector<int> run;
    std::size_t runBytes = 0;
    const auto flush = [&] {
        if (!run.empty())
            AppendGb18030(m_glyphs, std::string_view(m_bytes).substr(runStart, runBytes), run);
        run.clear();
        runBytes = 0;
    };
    editor.Encodings().Decode(
        editor.Document(), line, m_windowStart, m_bytes,
        [&](std::size_t i, int length, editor::Encoding e) {
            const auto b = static_cast<unsigned char>(m_bytes[i]);
            m_lengths[i] = static_cast<unsigned char>(std::max(1, length));
            if (b == '\t')
                m_kinds[i] = Kind::Tab;
            else if (length == 0 || IsControl(b))
                m_kinds[i] = Kind::Mark;
            if (!glyphs || m_kinds[i] != Kind::Text)
                return;
            if (e == editor::Encoding::Gb18030 && length > 1) {
                if (run.empty())
                    runStart = i;
                run.push_back(length);
                runBytes += static_cast<std::size_t>(length);
                return;
            }
            flush();
            const auto* s = reinterpret_cast<const unsigned char*>(m_bytes.data()) + i;
            vardel::utf8::AppendUtf16(m_glyphs,
                                      length == 1 ? b : vardel::utf8::Decode(s, n - i).cp);
        });
    if (!glyphs)
        return;
    flush();
    // Glyph units before each byte: the characters' glyphs stand in order, each one unit or a
    // surrogate pair.
    std::size_t units = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t end = std::min(n, i + m_lengths[i]);
        for (std::size_t k = i; k < end; ++k)
            m_unit[k] = static_cast<int>(units);
        if (m_kinds[i] == Kind::Text && units < m_glyphs.size()) {
            const wchar_t u = m_glyphs[units];
            units += u >= 0xD800 && u <= 0xDBFF && units + 1 < m_glyphs.size() ? 2 : 1;
        }
        i = end;
    }
    m_unit[n] = static_cast<int>(units);
}

std::wstring_view LineLayout::Glyphs(Pos from, Pos to) const {
    const auto at = [&](Pos p) {
        return static_cast<std::size_t>(std::clamp(p, m_windowStart, m_windowEnd) - m_windowStart);
    };
    if (m_unit.empty() || m_glyphs.empty())
        return {};
    const auto u0 = static_cast<std::size_t>(m_unit[at(from)]);
    const auto u1 = static_cast<std::size_t>(m_unit[at(to)]);
    return std::wstring_view(m_glyphs).substr(u0, u1 > u0 ? u1 - u0 : 0);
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
               !IsCharStart(static_cast<std::size_t>(pos - m_windowStart)))
            --pos;
        return pos;
    }
    // The first boundary whose x passes the midpoint of its character.
    const auto n = static_cast<Pos>(m_x.size());
    Pos prev = 0; // offset of the last character boundary
    for (Pos i = 0; i < n; ++i) {
        if (!IsCharStart(static_cast<std::size_t>(i)))
            continue;
        // i begins a character that ends where the boundary after its last byte lies.
        const Pos end = std::min<Pos>(n, i + m_lengths[static_cast<std::size_t>(i)]);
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
