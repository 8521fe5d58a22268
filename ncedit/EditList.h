// Replacements of ranges of a text, in order and not overlapping: what an NC edit hands the
// editor to apply as one change and one undo step. Positions and lengths are 32 bits, as the
// editor's are (a text of 4 GiB or more is refused by Replace). Memory: 12 bytes per edit and
// the bytes inserted; the bytes removed are the document's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::ncedit {

class EditList {
public:
    struct Edit {
        std::uint32_t position; // in the text before any edit
        std::uint32_t removed;  // bytes replaced
        std::uint32_t inserted; // bytes of InsertedBytes() that replace them, in order
    };

    // Appends an edit at or after the end of the previous one.
    void Replace(std::size_t position, std::size_t removed, std::string_view inserted);

    // Room for this many edits and inserted bytes, so that a large list is not moved as it grows.
    void Reserve(std::size_t edits, std::size_t insertedBytes) {
        m_edits.reserve(edits);
        m_inserted.reserve(insertedBytes);
    }

    bool Empty() const { return m_edits.empty(); }
    std::size_t Count() const { return m_edits.size(); }
    const std::vector<Edit>& Edits() const { return m_edits; }
    const std::string& InsertedBytes() const { return m_inserted; }

    struct Addition {
        std::size_t position;
        std::size_t removed;
        std::string inserted;
    };
    // Drops the edits whose `keep` is false, then puts the additions (in order, none overlapping
    // an edit that stays) among the rest by position. In place: no second list, a move of each
    // run of edits between two additions.
    void Revise(const std::vector<bool>& keep, const std::vector<Addition>& additions);

    // The text with every edit applied (for a caller that holds the text itself).
    std::string AppliedTo(std::string_view text) const;

private:
    std::vector<Edit> m_edits;
    std::string m_inserted;
    std::size_t m_end = 0; // the end of the last edit in the old text
};

} // namespace vardel::ncedit
