#include "ncedit/EditList.h"

#include "check/Verify.h"

namespace vardel::ncedit {

void EditList::Replace(std::size_t position, std::size_t removed, std::string_view inserted) {
    VARDEL_VERIFY(position >= m_end);
    if (removed == 0 && inserted.empty())
        return;
    m_edits.push_back(Edit{position, removed, inserted.size()});
    m_inserted.append(inserted);
    m_end = position + removed;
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
