// What renumbering promises, against a plain model of how a control finds a jump's block:
// random programs of numbered and unnumbered blocks, jumps (GOTO, M97 P, G70 P Q), comments
// that look like them, several programs; renumbered in each mode over all lines or a part,
// every jump finds the same line after (or, if it found none, still none).
#include "ncedit/Renumberer.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

namespace {

using namespace vardel::ncedit;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// For each jump, in order: the line of the block it finds (-1: none). In its own program, the
// first line after it with that number, else the first from the program's start.
std::vector<int> ModelJumps(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    const std::regex number("^/?N([0-9]+)");
    const std::regex jump("(GOTO |M97 P|G70 P|Q)([0-9]+)");
    const std::regex comment("\\([^)]*\\)");
    std::vector<int> programOf(lines.size());
    for (std::size_t i = 0, p = 0; i < lines.size(); ++i)
        programOf[i] = static_cast<int>(p += lines[i].starts_with("O") ? 1 : 0);
    std::vector<long> numbers(lines.size(), -1);
    std::smatch m;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (std::regex_search(lines[i], m, number))
            numbers[i] = std::stol(m[1]);
    std::vector<int> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string words = std::regex_replace(lines[i], comment, "");
        for (auto it = std::sregex_iterator(words.begin(), words.end(), jump);
             it != std::sregex_iterator(); ++it) {
            const long n = std::stol((*it)[2]);
            int target = -1;
            for (std::size_t k = i + 1; k < lines.size() && programOf[k] == programOf[i]; ++k)
                if (numbers[k] == n) {
                    target = static_cast<int>(k);
                    break;
                }
            for (std::size_t k = 0; target < 0 && k <= i; ++k)
                if (programOf[k] == programOf[i] && numbers[k] == n)
                    target = static_cast<int>(k);
            found.push_back(target);
        }
    }
    return found;
}

std::string RandomProgram(std::mt19937& rng) {
    std::string text;
    const int lines = 1 + static_cast<int>(rng() % 30);
    const auto n = [&] { return std::to_string(1 + rng() % 12); };
    for (int i = 0; i < lines; ++i) {
        switch (rng() % 9) {
        case 0:
            text += "N" + n() + " X1";
            break;
        case 1:
            text += "G0 X1";
            break;
        case 2:
            text += "N" + n() + " GOTO " + n();
            break;
        case 3:
            text += "N" + n() + " M97 P" + n();
            break;
        case 4:
            text += "N" + n() + " G70 P" + n() + " Q" + n();
            break;
        case 5:
            text += "(N" + n() + " GOTO " + n() + ")";
            break;
        case 6:
            text += "/N" + n() + " X2";
            break;
        case 7:
            text += "O" + n();
            break;
        default:
            break;
        }
        text += "\n";
    }
    return text;
}

TEST(JumpsKept, EveryJumpFindsTheSameLineAfterRenumbering) {
    std::mt19937 rng(vardel::test::RandomSeed("JumpsKept"));
    int applied = 0;
    for (int round = 0; round < 2000; ++round) {
        const std::string before = RandomProgram(rng);
        RenumberOptions o;
        o.mode = static_cast<RenumberMode>(rng() % 3);
        o.start = rng() % 20;
        o.increment = 1 + rng() % 10;
        o.width = static_cast<int>(rng() % 4);
        const bool whole = rng() % 2 == 0;
        if (!whole) {
            o.scope = RenumberScope::Lines;
            o.firstLine = rng() % 30;
            o.lastLine = o.firstLine + rng() % 10;
        }
        StringSource source(before);
        const RenumberResult r = Renumber(source, o);
        SCOPED_TRACE("round " + std::to_string(round) + ":\n" + before);
        if (whole)
            ASSERT_TRUE(r.status == RenumberStatus::Ready || r.status == RenumberStatus::Captured);
        if (r.status != RenumberStatus::Ready)
            continue;
        const std::string after = r.edits.AppliedTo(before);
        ASSERT_EQ(Lines(after).size(), Lines(before).size()) << after;
        const std::vector<int> was = ModelJumps(before);
        const std::vector<int> is = ModelJumps(after);
        ASSERT_EQ(is.size(), was.size()) << after;
        for (std::size_t j = 0; j < was.size(); ++j)
            ASSERT_EQ(is[j], was[j]) << "jump " << j << " after:\n" << after;
        applied += r.edits.Empty() ? 0 : 1;
    }
    EXPECT_GT(applied, 500); // the rounds do renumber
}

} // namespace
