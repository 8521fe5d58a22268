#include "ncedit/EditList.h"

#include "check/Verify.h"

#include <algorithm>
#include <cstring>

namespace vardel::ncedit {

namespace {
constexpr std::size_t kLimit = 0xFFFFFFFFu;
}

void EditList::Replace(std::size_t position, std::size_t removed, std::string_view inserted) {
    VARDEL_VERIFY(position >= m_end);
    VARDEL_VERIFY(position + removed <= kLimit && inserted.size() <= kLimit);
    if (removed == 0 && inserted.empty())
        return;
    m_edits.push_back(Edit{static_cast<std::uint32_t>(position),
                           static_cast<std::uint32_t>(removed),
                           static_cast<std::uint32_t>(inserted.size())});
    m_inserted.append(inserted);
    m_end = position + removed;
}

void EditList::Revise(const std::vector<bool>& keep, const std::vector<Addition>& additions) {
    VARDEL_VERIFY(keep.size() == m_edits.size());
    std::size_t write = 0;
    std::size_t writeByte = 0;
    std::size_t readByte = 0;
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const Edit e = m_edits[i];
        if (keep[i]) {
            if (writeByte != readByte)
                std::memmove(m_inserted.data() + writeByte, m_inserted.data() + readByte,
                             e.inserted);
            m_edits[write++] = e;
            writeByte += e.inserted;
        }
        readByte += e.inserted;
    }
    m_edits.resize(write);
    m_inserted.resize(writeByte);

    std::size_t addedBytes = 0;
    for (const Addition& a : additions)
        addedBytes += a.inserted.size();
    std::size_t read = m_edits.size(); // edits [0, read) not yet moved
    readByte = m_inserted.size();
    m_edits.resize(m_edits.size() + additions.size());
    m_inserted.resize(m_inserted.size() + addedBytes);
    std::size_t placed = m_edits.size();
    std::size_t placedByte = m_inserted.size();
    for (std::size_t j = additions.size(); j-- > 0;) {
        const Addition& a = additions[j];
        // The run of edits after this addition moves up past the additions still to place.
        const auto first = std::upper_bound(
            m_edits.begin(), m_edits.begin() + static_cast<std::ptrdiff_t>(read), a.position,
            [](std::size_t position, const Edit& e) { return position < e.position; });
        const auto runStart = static_cast<std::size_t>(first - m_edits.begin());
        std::size_t runBytes = 0;
        for (std::size_t k = runStart; k < read; ++k)
            runBytes += m_edits[k].inserted;
        const std::size_t run = read - runStart;
        std::memmove(m_edits.data() + placed - run, m_edits.data() + runStart, run * sizeof(Edit));
        std::memmove(m_inserted.data() + placedByte - runBytes,
                     m_inserted.data() + readByte - runBytes, runBytes);
        placed -= run;
        placedByte -= runBytes;
        read = runStart;
        readByte -= runBytes;
        VARDEL_VERIFY(a.position + a.removed <= kLimit && a.inserted.size() <= kLimit);
        m_edits[--placed] =
            Edit{static_cast<std::uint32_t>(a.position), static_cast<std::uint32_t>(a.removed),
                 static_cast<std::uint32_t>(a.inserted.size())};
        placedByte -= a.inserted.size();
        std::memcpy(m_inserted.data() + placedByte, a.inserted.data(), a.inserted.size());
    }
    VARDEL_VERIFY(placed == read && placedByte == readByte);
    m_end = m_edits.empty() ? 0 : m_edits.back().position + m_edits.back().removed;
}

std::string EditList::AppliedTo(std::string_view text) const {
    VARDEL_VERIFY(m_end <= text.size());
    std::string out;
    std::size_t removed = 0;
    for (const Edit& e : m_edits)
        removed += e.removed;
    out.reserve(text.size() - removed + m_inserted.size());
    std::size_t at = 0;
    std::size_t from = 0;
    for (const Edit& e : m_edits) {
        out.append(text.substr(at, e.position - at));
        out.append(m_inserted, from, e.inserted);
        from += e.inserted;
        at = e.position + e.removed;
    }
    out.append(text.substr(at));
    return out;
}

} // namespace vardel::ncedit
