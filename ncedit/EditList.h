// Replacements of ranges of a text, in order and not overlapping: what an NC edit hands the
// editor to apply as one change and one undo step. Memory: 24 bytes per edit and the bytes
// inserted; the bytes removed are the document's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::ncedit {

class EditList {
public:
    struct Edit {
        std::size_t position; // in the text before any edit
        std::size_t removed;  // bytes replaced
        std::size_t inserted; // bytes of InsertedBytes() that replace them, in order
    };

    // Appends an edit at or after the end of the previous one.
    void Replace(std::size_t position, std::size_t removed, std::string_view inserted);

    bool Empty() const { return m_edits.empty(); }
    std::size_t Count() const { return m_edits.size(); }
    const std::vector<Edit>& Edits() const { return m_edits; }
    const std::string& InsertedBytes() const { return m_inserted; }

    // The text with every edit applied (for a caller that holds the text itself).
    std::string AppliedTo(std::string_view text) const;

private:
    std::vector<Edit> m_edits;
    std::string m_inserted;
    std::size_t m_end = 0; // the end of the last edit in the old text
};

} // namespace vardel::ncedit
