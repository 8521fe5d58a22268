#include "core/MarkerTable.h"

#include "check/Verify.h"

#include <algorithm>

namespace vardel::doc {

int MarkerTable::Add(Pos line, int number) {
    const int handle = m_nextHandle;
    // Handles are never reused while the table lives; wrapping after 2^31 placements is
    // harmless, as a stale handle is looked up nowhere.
    m_nextHandle = m_nextHandle == 0x7FFFFFFF ? 0 : m_nextHandle + 1;
    m_markers.push_back({handle, number, line});
    return handle;
}

void MarkerTable::Delete(Pos line, int number) {
    std::erase_if(m_markers, [&](const Marker& m) {
        return m.line == line && (number < 0 || m.number == number);
    });
}

bool MarkerTable::DeleteHandle(int handle) {
    return std::erase_if(m_markers, [&](const Marker& m) { return m.handle == handle; }) != 0;
}

void MarkerTable::DeleteAll(int number) {
    std::erase_if(m_markers, [&](const Marker& m) { return number < 0 || m.number == number; });
}

std::uint32_t MarkerTable::Get(Pos line) const {
    std::uint32_t bits = 0;
    for (const Marker& m : m_markers)
        if (m.line == line)
            bits |= std::uint32_t{1} << m.number;
    return bits;
}

Pos MarkerTable::Next(Pos fromLine, std::uint32_t mask) const {
    Pos best = -1;
    for (const Marker& m : m_markers)
        if (m.line >= fromLine && (mask >> m.number & 1u) && (best < 0 || m.line < best))
            best = m.line;
    return best;
}

void MarkerTable::LinesInserted(Pos firstMoved, Pos count) {
    for (Marker& m : m_markers)
        if (m.line >= firstMoved)
            m.line += count;
}

void MarkerTable::LinesRemoved(Pos absorbing, Pos count) {
    for (Marker& m : m_markers) {
        if (m.line > absorbing + count)
            m.line -= count;
        else if (m.line > absorbing)
            m.line = absorbing;
    }
}

void MarkerTable::CheckInvariants(Pos lineCount) const {
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const Marker& m = m_markers[i];
        VARDEL_VERIFY_MSG(m.line >= 0 && m.line < lineCount,
                          "marker on a line outside the document (marker %zu)", i);
        VARDEL_VERIFY_MSG(m.number >= 0 && m.number < kMarkerNumbers,
                          "marker number out of range (marker %zu)", i);
        VARDEL_VERIFY_MSG(m.handle >= 0, "negative handle (marker %zu)", i);
        for (std::size_t j = 0; j < i; ++j)
            VARDEL_VERIFY_MSG(m_markers[j].handle != m.handle, "handle given twice (marker %zu)",
                              i);
    }
}

} // namespace vardel::doc
