// EditList::Revise against a plain model: random edits of a random text, some dropped, others
// added among them; the revised list must apply as the kept and added edits sorted by position.
#include "ncedit/EditList.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using vardel::ncedit::EditList;

struct Plain {
    std::size_t position;
    std::size_t removed;
    std::string inserted;
};

std::string ModelApply(std::string_view text, std::vector<Plain> edits) {
    std::sort(edits.begin(), edits.end(),
              [](const Plain& a, const Plain& b) { return a.position < b.position; });
    std::string out;
    std::size_t at = 0;
    for (const Plain& e : edits) {
        out.append(text.substr(at, e.position - at));
        out.append(e.inserted);
        at = e.position + e.removed;
    }
    return out.append(text.substr(at));
}

TEST(EditList, ReviseDropsAndAddsAsAPlainModel) {
    std::mt19937 rng(vardel::test::RandomSeed("EditList.Revise"));
    for (int round = 0; round < 300; ++round) {
        const std::size_t size = rng() % 200;
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text += static_cast<char>('a' + rng() % 26);
        // Cut the text into slots; each slot holds an edit, an addition or nothing.
        EditList list;
        std::vector<bool> keep;
        std::vector<Plain> expected;
        std::vector<EditList::Addition> additions;
        for (std::size_t at = 0; at < size;) {
            const std::size_t removed = std::min<std::size_t>(rng() % 3, size - at);
            // (An edit that changes nothing is not kept in a list.)
            const std::string inserted(removed == 0 ? 1 + rng() % 3 : rng() % 4,
                                       static_cast<char>('A' + rng() % 26));
            switch (rng() % 4) {
            case 0: // an edit that stays
                list.Replace(at, removed, inserted);
                keep.push_back(true);
                expected.push_back({at, removed, inserted});
                break;
            case 1: // an edit dropped
                list.Replace(at, removed, inserted);
                keep.push_back(false);
                break;
            case 2: // an addition
                additions.push_back({at, removed, inserted});
                expected.push_back({at, removed, inserted});
                break;
            default:
                break;
            }
            at += removed + 1 + rng() % 3;
        }
        list.Revise(keep, additions);
        ASSERT_EQ(list.AppliedTo(text), ModelApply(text, expected)) << "round " << round;
        ASSERT_EQ(list.Count(), expected.size());
    }
}

} // namespace
