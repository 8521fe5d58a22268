#include "compare/LineMatcher.h"

#include "check/Verify.h"
#include "compare/NcTokenizer.h"

namespace vardel::compare {

LineMatcher::LineMatcher(const LineTable& left, const LineTable& right)
    : m_left(left), m_right(right), m_tolerance(ToleranceOf(left.ProgramUnits())) {
    VARDEL_VERIFY(left.Complete() && right.Complete() && left.Mode() == right.Mode());
}

bool LineMatcher::Equal(std::size_t i, std::size_t j) const {
    if (m_left.Hash(i) != m_right.Hash(j))
        return false;
    // The same bytes are equal in every mode; only lines that differ are read word by word.
    const std::string_view a = m_left.Line(i);
    const std::string_view b = m_right.Line(j);
    return a == b || LinesEqual(a, b, m_left.Mode(), m_tolerance);
}

} // namespace vardel::compare
