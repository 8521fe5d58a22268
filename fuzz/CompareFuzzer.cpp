// libFuzzer target for the comparison of two programs: the input's first byte picks the mode
// and the step size, the rest is split at the first 0 byte into the two sides. The hunks must
// be in order, neither overlapping nor touching, inside both sides; the lines between them must
// pair up equal; built and compared in steps they must equal the result of one step; and the
// changed words of every changed pair must lie inside their lines.
#include "FuzzSupport.h"

#include "compare/LineDiff.h"
#include "compare/WordDiff.h"

#include <cstdint>
#include <string_view>
#include <vector>

using namespace vardel::compare;

namespace {

std::vector<Hunk> Compare(const LineMatcher& match, std::size_t budget) {
    LineDiff diff(match);
    while (!diff.Step(budget)) {
    }
    return diff.Hunks();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const CompareMode mode = (data[0] & 1) ? CompareMode::Text : CompareMode::Nc;
    const std::size_t step = 1 + (data[0] >> 1);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t zero = rest.find('\0');
    const std::string_view a = rest.substr(0, zero);
    const std::string_view b =
        zero == std::string_view::npos ? std::string_view{} : rest.substr(zero + 1);

    LineTable left(a, mode);
    LineTable right(b, mode);
    while (!left.Build(step)) {
    }
    VARDEL_VERIFY(right.Build(static_cast<std::size_t>(-1) / 2));
    LineMatcher match(left, right);
    const std::vector<Hunk> hunks = Compare(match, 1 << 30);
    VARDEL_VERIFY(Compare(match, step) == hunks);

    std::size_t i = 0;
    std::size_t j = 0;
    const auto equalUpTo = [&](std::size_t li, std::size_t rj) {
        VARDEL_VERIFY(li - i == rj - j);
        for (; i < li; ++i, ++j)
            VARDEL_VERIFY(match.Equal(i, j));
    };
    for (const Hunk& h : hunks) {
        VARDEL_VERIFY(h.leftCount + h.rightCount > 0);
        VARDEL_VERIFY(h.leftStart >= i && h.rightStart >= j);
        VARDEL_VERIFY(i == 0 || h.leftStart > i || h.rightStart > j); // not touching
        equalUpTo(h.leftStart, h.rightStart);
        VARDEL_VERIFY(h.leftStart + h.leftCount <= left.LineCount());
        VARDEL_VERIFY(h.rightStart + h.rightCount <= right.LineCount());
        for (std::size_t k = 0; k < h.Changed(); ++k) {
            const std::string_view l = left.Line(h.leftStart + k);
            const std::string_view r = right.Line(h.rightStart + k);
            for (const WordChange& w : DiffWords(l, r, mode, match.Tolerance())) {
                VARDEL_VERIFY(w.leftStart <= w.leftEnd && w.leftEnd <= l.size());
                VARDEL_VERIFY(w.rightStart <= w.rightEnd && w.rightEnd <= r.size());
            }
        }
        i = h.leftStart + h.leftCount;
        j = h.rightStart + h.rightCount;
    }
    equalUpTo(left.LineCount(), right.LineCount());
    return 0;
}
