#include "compare/LineDiff.h"

#include "compare/BoundedDiff.h"
#include "compare/NcTokenizer.h"

#include <algorithm>

namespace vardel::compare {

namespace {

// The shortest-edit search in a gap may look at about this many pairs of lines.
constexpr std::size_t kGapWork = std::size_t{1} << 24;
// Edits the first, quick try at a window allows.
constexpr std::size_t kQuickEdits = 32;

// The longest chain of anchors increasing on both sides (anchors sorted by their left line).
std::vector<std::pair<std::size_t, std::size_t>>
LongestChain(const std::vector<std::pair<std::size_t, std::size_t>>& anchors) {
    std::vector<std::size_t> tails; // index of the anchor ending a chain of length i+1
    std::vector<std::size_t> before(anchors.size()); // the anchor before each in its chain
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    for (std::size_t a = 0; a < anchors.size(); ++a) {
        const auto pos = std::lower_bound(
            tails.begin(), tails.end(), anchors[a].second,
            [&](std::size_t t, std::size_t right) { return anchors[t].second < right; });
        before[a] = pos == tails.begin() ? kNone : *(pos - 1);
        if (pos == tails.end())
            tails.push_back(a);
        else
            *pos = a;
    }
    std::vector<std::pair<std::size_t, std::size_t>> chain;
    for (std::size_t a = tails.empty() ? kNone : tails.back(); a != kNone; a = before[a])
        chain.push_back(anchors[a]);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

void AppendTo(std::vector<Hunk>& hunks, const Hunk& h) {
    if (h.leftCount == 0 && h.rightCount == 0)
        return;
    if (!hunks.empty()) {
        Hunk& last = hunks.back();
        if (last.leftStart + last.leftCount == h.leftStart &&
            last.rightStart + last.rightCount == h.rightStart) {
            last.leftCount += h.leftCount;
            last.rightCount += h.rightCount;
            return;
        }
    }
    hunks.push_back(h);
}

} // namespace

LineDiff::LineDiff(const LineMatcher& match)
    : m_match(match), m_leftEnd(match.Left().LineCount()), m_rightEnd(match.Right().LineCount()) {}

double LineDiff::Progress() const {
    if (m_done)
        return 1.0;
    const std::size_t total = m_match.Left().LineCount();
    return total == 0 ? 0.0 : static_cast<double>(m_left) / static_cast<double>(total);
}

void LineDiff::SkipCommonSuffix(std::size_t& budget) {
    while (budget > 0 && m_leftEnd > 0 && m_rightEnd > 0 &&
           m_match.Equal(m_leftEnd - 1, m_rightEnd - 1)) {
        --m_leftEnd;
        --m_rightEnd;
        --budget;
    }
    if (budget > 0)
        m_suffixDone = true;
}

bool LineDiff::Step(std::size_t lineBudget) {
    std::size_t budget = std::max<std::size_t>(lineBudget, 1);
    if (!m_suffixDone)
        SkipCommonSuffix(budget);
    while (!m_done && budget > 0) {
        if (m_left == m_leftEnd || m_right == m_rightEnd) {
            Append(Hunk{m_left, m_leftEnd - m_left, m_right, m_rightEnd - m_right});
            m_left = m_leftEnd;
            m_right = m_rightEnd;
            m_done = true;
        } else if (m_match.Equal(m_left, m_right)) {
            ++m_left;
            ++m_right;
            --budget;
        } else {
            budget -= std::min(budget, ResolveDifference());
        }
    }
    return m_done;
}

std::size_t LineDiff::ResolveDifference() {
    std::size_t looked = 0;
    for (std::size_t window = kFirstWindow;; window *= 4) {
        const std::size_t l1 = std::min(m_leftEnd, m_left + window);
        const std::size_t r1 = std::min(m_rightEnd, m_right + window);
        const bool atEnd = l1 == m_leftEnd && r1 == m_rightEnd;
        looked += (l1 - m_left) + (r1 - m_right);
        const std::vector<Hunk> hunks = AlignWindow(m_left, l1, m_right, r1);
        // A difference is settled once equal lines follow it inside the window, or once it ends
        // in the window's first half on both sides: the window's end may have cut the lines
        // that would pair with those before it, but not so near its start. (The second rule
        // keeps differences every other line from growing every window to the largest.)
        const std::size_t leftHalf = m_left + (l1 - m_left) / 2;
        const std::size_t rightHalf = m_right + (r1 - m_right) / 2;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < hunks.size(); ++i) {
            const std::size_t after = hunks[i].leftStart + hunks[i].leftCount;
            const std::size_t rightAfter = hunks[i].rightStart + hunks[i].rightCount;
            const std::size_t next = i + 1 < hunks.size() ? hunks[i + 1].leftStart : l1;
            if ((atEnd && i + 1 == hunks.size()) || next - after >= kSyncLines ||
                (after < leftHalf && rightAfter < rightHalf))
                kept = i + 1;
            else
                break;
        }
        if (kept == 0 && (window >= kMaxWindow || atEnd))
            kept = std::min<std::size_t>(1, hunks.size());
        if (kept == 0)
            continue;
        for (std::size_t i = 0; i < kept; ++i)
            Append(hunks[i]);
        m_left = hunks[kept - 1].leftStart + hunks[kept - 1].leftCount;
        m_right = hunks[kept - 1].rightStart + hunks[kept - 1].rightCount;
        return looked;
    }
}

std::vector<Hunk> LineDiff::AlignWindow(std::size_t l0, std::size_t l1, std::size_t r0,
                                        std::size_t r1) {
    if (auto quick = BoundedDiff(m_match, l0, l1, r0, r1, kQuickEdits))
        return std::move(*quick);
    // Lines found once on each side anchor the window; the longest chain of them in order on
    // both sides is kept.
    // In NC mode the lines' own hashes leave the axis values out, so that most lines of a
    // program (G1 and coordinates) hash alike and none would be found once: anchors are found
    // by a hash with the values' digits instead (an anchor's lines are still Equal).
    const LineTable& left = m_match.Left();
    const LineTable& right = m_match.Right();
    const bool values = left.Mode() == CompareMode::Nc;
    const auto anchorHash = [values](const LineTable& t, std::size_t i) {
        return values ? HashLineWithValues(t.Line(i), CompareMode::Nc) : t.Hash(i);
    };
    m_leftAnchorHashes.clear();
    m_seen.clear();
    for (std::size_t i = l0; i < l1; ++i) {
        m_leftAnchorHashes.push_back(anchorHash(left, i));
        Occurrence& o = m_seen[m_leftAnchorHashes.back()];
        ++o.leftCount;
        o.left = i;
    }
    for (std::size_t j = r0; j < r1; ++j) {
        const auto it = m_seen.find(anchorHash(right, j));
        if (it != m_seen.end()) {
            ++it->second.rightCount;
            it->second.right = j;
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> anchors;
    for (std::size_t i = l0; i < l1; ++i) {
        const Occurrence& o = m_seen[m_leftAnchorHashes[i - l0]];
        if (o.leftCount == 1 && o.rightCount == 1 && m_match.Equal(i, o.right))
            anchors.emplace_back(i, o.right);
    }
    std::vector<Hunk> out;
    std::size_t pl = l0;
    std::size_t pr = r0;
    for (const auto& [a, b] : LongestChain(anchors)) {
        AlignGap(pl, a, pr, b, out);
        pl = a + 1;
        pr = b + 1;
    }
    AlignGap(pl, l1, pr, r1, out);
    return out;
}

void LineDiff::AlignGap(std::size_t l0, std::size_t l1, std::size_t r0, std::size_t r1,
                        std::vector<Hunk>& out) {
    while (l0 < l1 && r0 < r1 && m_match.Equal(l0, r0)) {
        ++l0;
        ++r0;
    }
    while (l0 < l1 && r0 < r1 && m_match.Equal(l1 - 1, r1 - 1)) {
        --l1;
        --r1;
    }
    if (l0 == l1 || r0 == r1) {
        AppendTo(out, Hunk{l0, l1 - l0, r0, r1 - r0});
        return;
    }
    const std::size_t maxEdits = std::min(kMaxEdits, kGapWork / ((l1 - l0) + (r1 - r0)) + 1);
    if (auto hunks = BoundedDiff(m_match, l0, l1, r0, r1, maxEdits)) {
        for (const Hunk& h : *hunks)
            AppendTo(out, h);
    } else {
        AppendTo(out, Hunk{l0, l1 - l0, r0, r1 - r0});
    }
}

void LineDiff::Append(const Hunk& hunk) {
    AppendTo(m_hunks, hunk);
}

} // namespace vardel::compare
