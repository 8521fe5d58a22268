// Whether line i of the left side equals line j of the right side: their hashes agree and the
// lines themselves are equal under the mode (NC mode: axis values within the left program's
// tolerance). Tolerance equality is not transitive, which is why the hashes leave axis values
// out and every match is confirmed line against line.
#pragma once

#include "compare/LineTable.h"

namespace vardel::compare {

class LineMatcher {
public:
    // Both tables complete, built in the same mode.
    LineMatcher(const LineTable& left, const LineTable& right);

    bool Equal(std::size_t i, std::size_t j) const;
    const LineTable& Left() const { return m_left; }
    const LineTable& Right() const { return m_right; }
    long long Tolerance() const { return m_tolerance; }

private:
    const LineTable& m_left;
    const LineTable& m_right;
    long long m_tolerance;
};

} // namespace vardel::compare
