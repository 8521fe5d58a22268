// The small edits against plain models, on random programs (the seed is printed): blocks of
// words with runs of spaces and tabs, comments, '/' and level digits, mixed with the lines the
// edits leave alone ('%', O lines, labels, comment-only and blank lines), with LF or CR LF ends.
// Each program is also read in windows of a few bytes, which must not change the result.
#include "ncedit/ChoppySource.h"

#include "ncedit/BlockEdits.h"
#include "support/RandomSeed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace vardel::ncedit;

// One piece of a block line as the generator made it.
struct Piece {
    enum Kind { Word, Space, Comment } kind;
    std::string text;
};

struct Line {
    bool block = false;
    std::string indent; // spaces before the block's first byte
    std::string slash;  // "", "/" or "/2"
    std::vector<Piece> pieces;
    std::string other; // the whole text of a line that is not a block
    std::string end;   // "\n" or "\r\n"
};

class Programs {
public:
    explicit Programs(unsigned seed) : m_rng(seed) {}

    std::vector<Line> Next() {
        std::vector<Line> lines(1 + Pick(12));
        for (Line& l : lines) {
            l.end = Pick(3) == 0 ? "\r\n" : "\n";
            if (Pick(5) == 0) {
                static const char* const kOthers[] = {"%",  "O1000",  "(ONLY A NOTE)", "",
                                                      "  ", "START:", "O<PART> (P)"};
                l.other = kOthers[Pick(7)];
                continue;
            }
            l.block = true;
            l.indent = std::string(Pick(3) == 0 ? 1 + Pick(2) : 0, ' ');
            l.slash = Pick(3) == 0 ? (Pick(2) ? "/" : "/2") : "";
            const std::size_t words = 1 + Pick(5);
            for (std::size_t w = 0; w < words; ++w) {
                if (w > 0 && Pick(2) == 0)
                    l.pieces.push_back({Piece::Space, Blanks()});
                if (w > 0 && Pick(6) == 0) {
                    l.pieces.push_back({Piece::Comment, Pick(2) ? "(A B)" : "(C3D4)"});
                    l.pieces.push_back({Piece::Space, Blanks()});
                }
                l.pieces.push_back({Piece::Word, WordText()});
            }
            if (Pick(4) == 0)
                l.pieces.push_back({Piece::Space, Blanks()});
        }
        return lines;
    }

private:
    std::size_t Pick(std::size_t n) { return static_cast<std::size_t>(m_rng() % n); }
    std::string Blanks() {
        std::string s;
        for (std::size_t i = 1 + Pick(3); i > 0; --i)
            s += Pick(3) == 0 ? '\t' : ' ';
        return s;
    }
    std::string WordText() {
        static const char kLetters[] = "GXYZFSMTIJ";
        static const char* const kValues[] = {"0", "1", "12", "-1.5", "2.", "0.25", "-3"};
        return std::string(1, kLetters[Pick(10)]) + kValues[Pick(7)];
    }

    std::mt19937 m_rng;
};

enum class Edit { Remove, Insert, Toggle };

// The text of the lines, each block written through `write` (which sees the pieces in order).
template <class Write> std::string Render(const std::vector<Line>& lines, Write write) {
    std::string out;
    for (const Line& l : lines) {
        out += l.block ? write(l) : l.other;
        out += l.end;
    }
    return out;
}

std::string Plain(const Line& l, const std::string& slash) {
    std::string s = l.indent + slash;
    for (const Piece& p : l.pieces)
        s += p.text;
    return s;
}

// Spaces between two words go; those beside a comment and at the end stay.
std::string RemovedModel(const Line& l) {
    std::string s = l.indent + l.slash;
    for (std::size_t i = 0; i < l.pieces.size(); ++i) {
        const Piece& p = l.pieces[i];
        const bool between = p.kind == Piece::Space && i > 0 && i + 1 < l.pieces.size() &&
                             l.pieces[i - 1].kind == Piece::Word &&
                             l.pieces[i + 1].kind == Piece::Word;
        if (!between)
            s += p.text;
    }
    return s;
}

// One space between two words that touch; a level digit ("/2") ends a word too.
std::string InsertedModel(const Line& l) {
    std::string s = l.indent + l.slash;
    if (l.slash.size() > 1 && !l.pieces.empty() && l.pieces[0].kind == Piece::Word)
        s += ' ';
    for (std::size_t i = 0; i < l.pieces.size(); ++i) {
        if (i > 0 && l.pieces[i].kind == Piece::Word && l.pieces[i - 1].kind == Piece::Word)
            s += ' ';
        s += l.pieces[i].text;
    }
    return s;
}

std::string Model(const std::vector<Line>& lines, Edit edit) {
    switch (edit) {
    case Edit::Remove:
        return Render(lines, RemovedModel);
    case Edit::Insert:
        return Render(lines, InsertedModel);
    case Edit::Toggle:
        break;
    }
    bool all = true;
    for (const Line& l : lines)
        all = all && (!l.block || !l.slash.empty());
    return Render(lines, [&](const Line& l) {
        return Plain(l, all ? "" : l.slash.empty() ? "/" : l.slash);
    });
}

EditList Applied(Edit edit, TextSource& source) {
    switch (edit) {
    case Edit::Remove:
        return RemoveSpaces(source, {});
    case Edit::Insert:
        return InsertSpaces(source, {});
    case Edit::Toggle:
        break;
    }
    return ToggleBlockDelete(source, {});
}

TEST(BlockEdits, RandomProgramsAgreeWithThePlainModelOfEachEdit) {
    const unsigned seed =
        vardel::test::RandomSeed("BlockEdits.RandomProgramsAgreeWithThePlainModelOfEachEdit");
    Programs programs(seed);
    for (int round = 0; round < 3000; ++round) {
        const std::vector<Line> lines = programs.Next();
        const std::string text = Render(lines, [](const Line& l) { return Plain(l, l.slash); });
        for (const Edit edit : {Edit::Remove, Edit::Insert, Edit::Toggle}) {
            StringSource whole(text);
            const std::string result = Applied(edit, whole).AppliedTo(text);
            ASSERT_EQ(result, Model(lines, edit))
                << "edit " << static_cast<int>(edit) << ", round " << round << ", text:\n"
                << text;
            vardel::test::ChoppySource choppy(text, 1 + round % 4);
            ASSERT_EQ(Applied(edit, choppy).AppliedTo(text), result)
                << "in windows, round " << round;
        }
    }
}

} // namespace
