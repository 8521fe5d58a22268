#include "compare/WordDiff.h"

#include "compare/NcTokenizer.h"

#include <algorithm>

namespace vardel::compare {

namespace {

struct Word {
    std::size_t start, end;
    NcToken token; // NC mode only
};

std::vector<Word> WordsOf(std::string_view line, CompareMode mode) {
    std::vector<Word> words;
    if (mode == CompareMode::Nc) {
        NcTokenizer tokens(line);
        NcToken t;
        while (tokens.Next(t))
            words.push_back(Word{t.start, t.end, t});
        return words;
    }
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(Word{start, i, {}});
    }
    return words;
}

// Words whose difference is a quantity (a distance, a feed, a speed); a G or M word's number is
// a name.
bool HasMagnitude(char letter) {
    return IsAxisLetter(letter) || letter == 'F' || letter == 'S';
}

} // namespace

std::string FormatDifference(char letter, long long d) {
    std::string out(1, letter);
    out += ' ';
    out += d < 0 ? "\xE2\x88\x92" : "+";
    const unsigned long long magnitude =
        d < 0 ? 0ull - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
    const auto scale = static_cast<unsigned long long>(kValueScale);
    out += std::to_string(magnitude / scale);
    std::string fraction = std::to_string(magnitude % scale);
    fraction.insert(0, 7 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        out += '.' + fraction;
    return out;
}

std::vector<WordChange> DiffWords(std::string_view left, std::string_view right, CompareMode mode,
                                  long long tolerance) {
    const std::vector<Word> a = WordsOf(left, mode);
    const std::vector<Word> b = WordsOf(right, mode);
    if (a.size() > kMaxWords || b.size() > kMaxWords)
        return {WordChange{0, left.size(), 0, right.size(), {}}};
    const auto same = [&](const Word& x, const Word& y) {
        if (mode == CompareMode::Nc)
            return TokensEqual(x.token, y.token, tolerance);
        return left.substr(x.start, x.end - x.start) == right.substr(y.start, y.end - y.start);
    };
    // Longest common subsequence of the words, from the ends.
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<unsigned short> lcs((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> unsigned short& {
        return lcs[i * (m + 1) + j];
    };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = same(a[i], b[j]) ? static_cast<unsigned short>(at(i + 1, j + 1) + 1)
                                        : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<WordChange> changes;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        const auto common = [&](std::size_t x, std::size_t y) {
            return x < n && y < m && same(a[x], b[y]) && at(x, y) == at(x + 1, y + 1) + 1;
        };
        if (common(i, j)) {
            ++i;
            ++j;
            continue;
        }
        // The run of words up to the next common one: paired in order, the rest unpaired.
        std::size_t ie = i;
        std::size_t je = j;
        while ((ie < n || je < m) && !common(ie, je)) {
            if (je == m || (ie < n && at(ie + 1, je) >= at(ie, je + 1)))
                ++ie;
            else
                ++je;
        }
        for (std::size_t k = 0; i + k < ie || j + k < je; ++k) {
            WordChange c;
            const bool hasA = i + k < ie;
            const bool hasB = j + k < je;
            if (hasA) {
                c.leftStart = a[i + k].start;
                c.leftEnd = a[i + k].end;
            } else {
                c.leftStart = c.leftEnd = ie < n ? a[ie].start : left.size();
            }
            if (hasB) {
                c.rightStart = b[j + k].start;
                c.rightEnd = b[j + k].end;
            } else {
                c.rightStart = c.rightEnd = je < m ? b[je].start : right.size();
            }
            if (mode == CompareMode::Nc && hasA && hasB) {
                const NcToken& x = a[i + k].token;
                const NcToken& y = b[j + k].token;
                if (x.kind == NcToken::Kind::Word && y.kind == NcToken::Kind::Word &&
                    x.letter == y.letter && HasMagnitude(x.letter) && x.number.Fits() &&
                    y.number.Fits())
                    c.difference =
                        FormatDifference(x.letter, *x.number.Scaled() - *y.number.Scaled());
            }
            changes.push_back(std::move(c));
        }
        i = ie;
        j = je;
    }
    return changes;
}

} // namespace vardel::compare
