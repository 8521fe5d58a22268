// One side of a comparison: the lines of a text (ended by LF, CR LF or a lone CR, so that they
// are numbered as the editor numbers them) with a hash of each under the mode. The text is read
// in place and must outlive the table and stay unchanged; per line the table keeps 16 bytes.
// It is built in steps, so that a caller can show progress and stop.
#pragma once

#include "compare/CompareMode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vardel::compare {

class LineTable {
public:
    LineTable(std::string_view text, CompareMode mode);

    // Reads at least `byteBudget` more bytes (whole lines); true once every line is in.
    bool Build(std::size_t byteBudget);
    bool Complete() const { return m_complete; }
    std::size_t BytesRead() const { return m_pos; }

    // Once complete: the lines, at least one.
    std::size_t LineCount() const { return m_hashes.size(); }
    std::string_view Line(std::size_t i) const; // without its line end
    std::uint64_t Hash(std::size_t i) const { return m_hashes[i]; }
    std::uint64_t LineStart(std::size_t i) const { return m_starts[i]; }
    // NC mode: the units of the program's first unit word; mm when it has none.
    Units ProgramUnits() const;
    CompareMode Mode() const { return m_mode; }
    std::string_view Text() const { return m_text; }

private:
    void AddLine(std::size_t start, std::size_t end);

    std::string_view m_text;
    CompareMode m_mode;
    std::vector<std::uint64_t> m_starts; // one per line, then the text's length
    std::vector<std::uint64_t> m_hashes;
    std::optional<Units> m_units;
    std::size_t m_pos = 0;
    bool m_complete = false;
};

} // namespace vardel::compare
