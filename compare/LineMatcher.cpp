#include "compare/LineMatcher.h"

#include "check/Verify.h"
#include "compare/NcTokenizer.h"

namespace vardel::compare {

LineMatcher::LineMatcher(const LineTable& left, const LineTable& right)
    : m_left(left), m_right(right), m_tolerance(ToleranceOf(left.ProgramUnits())) {
    VARDEL_VERIFY(left.Complete() && right.Complete() && left.Mode() == right.Mode());
}

bool LineMatcher::Equal(std::size_t i, std::size_t j) const {
    return m_left.Hash(i) == m_right.Hash(j) &&
           LinesEqual(m_left.Line(i), m_right.Line(j), m_left.Mode(), m_tolerance);
}

} // namespace vardel::compare
