// Line ends: LF, CR LF and a lone CR are one line end each, and edits that split or join a
// CR LF pair keep the count and the line starts right.
#include "ModelCheck.h"

#include "core/LineEnds.h"

#include <random>
#include <string>
#include <vector>

namespace vardel::doc::testing {
namespace {

void Load(Document& doc, const std::string& text) {
    ASSERT_TRUE(doc.InsertText(0, text.data(), static_cast<Pos>(text.size())));
}

TEST(LineEnds, EachKindIsOneLineEnd) {
    const struct {
        const char* text;
        Pos lines;
    } cases[] = {{"", 1},       {"a", 1},        {"\n", 2},       {"\r", 2},
                 {"\r\n", 2},   {"\n\r", 3},     {"a\r\nb", 2},   {"a\rb\nc\r\n", 4},
                 {"\r\r\n", 3}, {"\r\n\r\n", 3}, {"\n\n\r\r", 5}, {"x\r", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        Document doc;
        Load(doc, c.text);
        EXPECT_EQ(doc.LineCount(), c.lines);
        ExpectMatchesModel(doc, c.text);
    }
}

TEST(LineEnds, EditsThatSplitOrJoinPairs) {
    struct Edit {
        const char* name;
        const char* before;
        Pos pos;
        const char* insert; // null: delete `length` bytes at pos
        Pos length;
        Pos linesAdded;
    };
    const Edit edits[] = {
        {"insert between CR and LF", "a\r\nb", 2, "x", 0, 1},
        {"insert LF between CR and LF", "a\r\nb", 2, "\n", 0, 1},
        {"insert CR between CR and LF", "a\r\nb", 2, "\r", 0, 1},
        {"insert LF after a lone CR", "a\rb", 2, "\n", 0, 0},
        {"insert LF after a CR at the end", "a\r", 2, "\n", 0, 0},
        {"insert CR before an LF", "a\nb", 1, "\r", 0, 0},
        {"insert CR LF before an LF", "a\nb", 1, "\r\n", 0, 1},
        {"insert text ending in CR before an LF", "a\nb", 1, "x\r", 0, 0},
        {"delete the CR of a pair", "a\r\nb", 1, nullptr, 1, 0},
        {"delete the LF of a pair", "a\r\nb", 2, nullptr, 1, 0},
        {"delete a pair", "a\r\nb", 1, nullptr, 2, -1},
        {"delete what separates CR from LF", "a\rx\nb", 2, nullptr, 1, -1},
        {"delete across two pairs joining CR and LF", "a\r\nx\r\nb", 2, nullptr, 3, -1},
        {"delete the start of a CR LF pair at the start", "\r\n", 0, nullptr, 1, 0},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        std::string model = e.before;
        Document doc;
        Load(doc, model);
        const Pos before = doc.LineCount();
        if (e.insert) {
            ASSERT_TRUE(
                doc.InsertText(e.pos, e.insert, static_cast<Pos>(std::string(e.insert).size())));
            model.insert(static_cast<std::size_t>(e.pos), e.insert);
        } else {
            ASSERT_TRUE(doc.DeleteRange(e.pos, e.length));
            model.erase(static_cast<std::size_t>(e.pos), static_cast<std::size_t>(e.length));
        }
        EXPECT_EQ(doc.LineCount() - before, e.linesAdded);
        ExpectMatchesModel(doc, model);
    }
}

// The index keeps blocks of a few KiB: pairs split across block boundaries, edits at the
// boundaries and a text shrinking to nothing must keep it right.
TEST(LineEnds, EditsAcrossIndexBlocks) {
    std::string model;
    for (int i = 0; i < 3000; ++i)
        model += i % 3 == 0 ? "N10 G1 X1\r\n" : i % 3 == 1 ? "Y2\r" : "Z3\n";
    Document doc;
    Load(doc, model);
    ExpectMatchesModel(doc, model);
    // Split every tenth pair, then join them back, then remove most of the text in pieces.
    for (std::size_t i = 0; i + 1 < model.size(); i += 97) {
        if (model[i] == '\r' && model[i + 1] == '\n') {
            ASSERT_TRUE(doc.InsertText(static_cast<Pos>(i + 1), "#", 1));
            model.insert(i + 1, "#");
        }
    }
    ExpectMatchesModel(doc, model);
    for (std::size_t i = model.size(); i-- > 1;) {
        if (model[i] == '#' && model[i - 1] == '\r') {
            ASSERT_TRUE(doc.DeleteRange(static_cast<Pos>(i), 1));
            model.erase(i, 1);
        }
    }
    ExpectMatchesModel(doc, model);
    while (model.size() > 100) {
        const std::size_t pos = model.size() / 3;
        const std::size_t n = std::min<std::size_t>(model.size() - pos, 5000);
        ASSERT_TRUE(doc.DeleteRange(static_cast<Pos>(pos), static_cast<Pos>(n)));
        model.erase(pos, n);
        ExpectMatchesModel(doc, model);
    }
    ASSERT_TRUE(doc.ClearAll());
    ExpectMatchesModel(doc, "");
}

TEST(LineEnds, NulBytesAreText) {
    const std::string text("a\0b\n\0", 5);
    Document doc;
    Load(doc, text);
    EXPECT_EQ(doc.Length(), 5);
    EXPECT_EQ(doc.CharAt(1), '\0');
    ExpectMatchesModel(doc, text);
}

} // namespace
} // namespace vardel::doc::testing

namespace vardel::doc::testing {
namespace {

// The vector scans against a byte-by-byte reading, for every length around their 16- and
// 64-byte steps and every kind of byte after the run.
TEST(LineEnds, VectorScansAgreeWithAPlainReading) {
    std::mt19937 rng(20261215);
    const char bytes[] = {'\r', '\n', 'x'};
    for (std::size_t n = 0; n <= 150; ++n) {
        for (int round = 0; round < 20; ++round) {
            std::string run(n, 'x');
            for (char& c : run)
                c = bytes[rng() % (round % 2 ? 3 : 2)];
            for (const int after : {LineEnds::kNoByte, int{'\n'}, int{'\r'}, int{'x'}}) {
                std::vector<std::size_t> ends;
                for (std::size_t i = 0; i < n; ++i) {
                    const int next = i + 1 < n ? static_cast<unsigned char>(run[i + 1]) : after;
                    if (LineEnds::IsLineEnd(run[i], next))
                        ends.push_back(i);
                }
                SCOPED_TRACE(::testing::Message()
                             << ::testing::PrintToString(run) << " after " << after);
                ASSERT_EQ(LineEnds::Count(run.data(), n, after), static_cast<Pos>(ends.size()));
                for (std::size_t k = 1; k <= ends.size() + 1; ++k) {
                    Pos left = static_cast<Pos>(k);
                    const auto at = LineEnds::FindNth(run.data(), n, after, left);
                    if (k <= ends.size()) {
                        ASSERT_EQ(at, static_cast<std::ptrdiff_t>(ends[k - 1])) << "k " << k;
                    } else {
                        ASSERT_EQ(at, -1);
                        ASSERT_EQ(left, 1); // fewer: their number taken off k
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace vardel::doc::testing
