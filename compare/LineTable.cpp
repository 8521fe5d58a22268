#include "compare/LineTable.h"

#include "check/Verify.h"
#include "compare/NcTokenizer.h"

#include <algorithm>
#include <cstring>

namespace vardel::compare {

LineTable::LineTable(std::string_view text, CompareMode mode) : m_text(text), m_mode(mode) {}

namespace {

// The line's bytes without its line end.
std::string_view Content(std::string_view text, std::size_t start, std::size_t next) {
    std::size_t end = next;
    if (end > start && text[end - 1] == '\n')
        --end;
    if (end > start && text[end - 1] == '\r')
        --end;
    return text.substr(start, end - start);
}

} // namespace

void LineTable::AddLine(std::size_t start, std::size_t next) {
    std::optional<Units>* units = m_mode == CompareMode::Nc && !m_units ? &m_units : nullptr;
    m_starts.push_back(start);
    m_hashes.push_back(HashLine(Content(m_text, start, next), m_mode, units));
}

bool LineTable::Build(std::size_t byteBudget) {
    if (m_complete)
        return true;
    const char* const text = m_text.data();
    const std::size_t size = m_text.size();
    if (m_pos == 0 && size > 0) {
        // Room for the lines that a first look at the text foresees, so that the tables grow
        // without doubling past their need.
        const std::size_t sample = std::min<std::size_t>(size, 1 << 20);
        std::size_t ends = 1;
        for (const char* p = text;
             (p = static_cast<const char*>(std::memchr(p, '\n', sample - (p - text)))) != nullptr;
             ++p)
            ++ends;
        const std::size_t expected = size / sample * ends + ends + 16;
        m_starts.reserve(expected + expected / 16 + 1);
        m_hashes.reserve(expected + expected / 16);
    }
    const std::size_t stop = m_pos + std::max<std::size_t>(byteBudget, 1);
    while (m_pos < stop) {
        const char* begin = text + m_pos;
        const std::size_t rest = size - m_pos;
        const auto* lf = rest ? static_cast<const char*>(std::memchr(begin, '\n', rest)) : nullptr;
        const std::size_t span = lf ? static_cast<std::size_t>(lf - begin) : rest;
        // A CR that is not right before the LF ends a line of its own.
        const auto* cr = span ? static_cast<const char*>(std::memchr(begin, '\r', span)) : nullptr;
        std::size_t next;
        if (cr && cr + 1 != lf) {
            next = static_cast<std::size_t>(cr - text) + 1;
        } else if (lf) {
            next = static_cast<std::size_t>(lf - text) + 1;
        } else {
            // The last line: whatever follows the last line end, possibly nothing.
            AddLine(m_pos, size);
            m_pos = size;
            m_starts.push_back(size);
            m_complete = true;
            return true;
        }
        AddLine(m_pos, next);
        m_pos = next;
    }
    return false;
}

std::string_view LineTable::Line(std::size_t i) const {
    VARDEL_VERIFY(m_complete && i < LineCount());
    return Content(m_text, m_starts[i], m_starts[i + 1]);
}

Units LineTable::ProgramUnits() const {
    return m_units.value_or(Units::Millimetre);
}

} // namespace vardel::compare
