// The tally of non-ASCII lines by encoding, kept change by change from the document's reports,
// against a plain recount of the whole text after every edit; and the document's encoding that
// the tally decides, table by table. The random run's seed is printed; VARDEL_SEED=<n> replays it.
#include "core/Document.h"
#include "core/EditBatch.h"
#include "editor/CharDecoder.h"
#include "editor/EncodingTally.h"
#include "editor/LineEncodings.h"
#include "support/RandomSeed.h"
#include "support/TextModels.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using vardel::doc::Pos;
using vardel::editor::CharDecoder;
using vardel::editor::Encoding;
using vardel::editor::EncodingTally;
using vardel::editor::LineEncodings;

// Tells the tally of each change, as the editor does.
class Tallied final : public vardel::doc::DocumentObserver {
public:
    explicit Tallied(vardel::doc::Document& d) : m_doc(d) { d.AddObserver(this); }
    ~Tallied() { m_doc.RemoveObserver(this); }
    void OnTextChanging(Pos position, Pos removed) override {
        tally.TextChanging(m_doc, position, removed);
    }
    void OnTextChanged(const vardel::doc::Change& c) override { tally.TextChanged(m_doc, c); }
    void OnSavePointChanged(bool) override {}
    EncodingTally tally;

private:
    vardel::doc::Document& m_doc;
};

// The model: the text cut into lines by the plain line-start model, each line judged on its
// first window of bytes.
EncodingTally::Counts ModelCount(const std::string& text) {
    EncodingTally::Counts counts;
    std::vector<std::size_t> starts = vardel::test::ModelLineStarts(text);
    starts.push_back(text.size());
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        std::string line = text.substr(starts[i], starts[i + 1] - starts[i]);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const bool whole = line.size() <= static_cast<std::size_t>(LineEncodings::kWindow);
        line.resize(std::min(line.size(), static_cast<std::size_t>(LineEncodings::kWindow)));
        bool ascii = true;
        for (const char c : line)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii)
            continue;
        const Encoding e =
            CharDecoder::Choose(line, whole ? CharDecoder::Edges::Whole : CharDecoder::Edges::Cut);
        ++(e == Encoding::Utf8 ? counts.utf8 : counts.gb18030);
    }
    return counts;
}

std::string Fragment(std::mt19937& rng) {
    static const std::vector<std::string> fragments = {
        "G01 ",
        "X-1.5 ",
        "(",
        ")",
        "\n",
        "\n",
        "\r\n",
        "\r",
        "\xB5\xB6",
        "\xBE\xDF",
        "\x81\x30\x84\x34",
        "\xE5\x88\x80",
        "\xC2\xB7",
        "\x81",
        "\xFF",
        "\xE5",
        "T1",
    };
    return fragments[std::uniform_int_distribution<std::size_t>(0, fragments.size() - 1)(rng)];
}

std::string Fragments(std::mt19937& rng, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += Fragment(rng);
    return s;
}

} // namespace

// Inserts, deletes (across lines, inside CR LF, of everything), replace-all batches, and undo
// and redo steps of several changes; now and then a line longer than a window, judged on its
// first window only.
TEST(EncodingTally, MatchesAPlainRecountThroughRandomEdits) {
    const unsigned seed =
        vardel::test::RandomSeed("EncodingTally.MatchesAPlainRecountThroughRandomEdits");
    std::mt19937 rng(seed);
    vardel::doc::Document d;
    Tallied t(d);
    const auto pick = [&](Pos lo, Pos hi) {
        return std::uniform_int_distribution<Pos>(lo, hi)(rng);
    };
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int action = pick(0, 19);
        if (action < 8 || d.Length() == 0) {
            std::string insert = Fragments(rng, pick(1, 30));
            if (action == 0) {
                // High bytes before, at and after the end of its first window.
                std::string longLine(static_cast<std::size_t>(pick(4000, 9000)), 'X');
                for (int k = pick(0, 3); k > 0; --k)
                    longLine.insert(
                        static_cast<std::size_t>(pick(3900, static_cast<Pos>(longLine.size()))),
                        Fragment(rng));
                insert += longLine;
            }
            ASSERT_TRUE(d.InsertText(pick(0, d.Length()), insert.data(),
                                     static_cast<Pos>(insert.size()),
                                     action < 4 ? vardel::doc::UndoMerge::CoalesceTyping
                                                : vardel::doc::UndoMerge::Separate));
        } else if (action < 13) {
            const Pos at = pick(0, d.Length() - 1);
            ASSERT_TRUE(d.DeleteRange(at, pick(1, std::min(80, d.Length() - at))));
        } else if (action == 13) {
            ASSERT_TRUE(d.ClearAll());
        } else if (action < 16) {
            // A batch of replacements over a range, as replace all makes one.
            const Pos at = pick(0, d.Length());
            const Pos span = pick(0, std::min(200, d.Length() - at));
            auto batch = std::make_shared<vardel::doc::EditBatch>();
            for (Pos offset = 0; offset < span;) {
                const Pos removed = pick(0, std::min(5, span - offset));
                batch->Add(offset, d.Text(at + offset, removed), Fragments(rng, pick(0, 2)));
                offset += removed + pick(1, 20);
            }
            ASSERT_TRUE(d.ApplyBatch(at, batch));
        } else if (action < 18) {
            vardel::doc::SelectionState s;
            d.Undo(&s);
        } else {
            vardel::doc::SelectionState s;
            d.Redo(&s);
        }
        const std::string text = d.Text(0, d.Length());
        const EncodingTally::Counts expected = ModelCount(text);
        ASSERT_EQ(t.tally.Lines().utf8, expected.utf8);
        ASSERT_EQ(t.tally.Lines().gb18030, expected.gb18030);
        t.tally.CheckInvariants(d);
    }
}

// The document's encoding by its non-ASCII lines: none gives GB18030, the ANSI code page; a
// mixed document follows the majority, a tie the ANSI code page.
TEST(EncodingTally, TheMajorityOfNonAsciiLinesDecidesTiesGoToGb18030) {
    const std::string gb = "(\xB5\xB6\xBE\xDF)\n";
    const std::string utf8 = "(\xE5\x88\x80\xE5\x85\xB7)\n";
    const std::string lone = "X\xE9\n"; // a lone byte: undecoded either way, shown as UTF-8
    struct Case {
        std::string text;
        Encoding expected;
    } cases[] = {
        {"", Encoding::Gb18030},
        {"G01 X1\r\nM30\r\n", Encoding::Gb18030},
        {gb, Encoding::Gb18030},
        {utf8, Encoding::Utf8},
        {utf8 + "G1\n" + gb + gb + utf8, Encoding::Gb18030},
        {utf8 + gb + utf8, Encoding::Utf8},
        {lone, Encoding::Utf8},
        {gb + "O1" + std::string(5000, 'X') + utf8 + utf8, Encoding::Gb18030}, // past the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        vardel::doc::Document d;
        Tallied t(d);
        ASSERT_TRUE(d.InsertText(0, c.text.data(), static_cast<Pos>(c.text.size())));
        EXPECT_EQ(t.tally.DocumentEncoding(), c.expected);
    }
}

// An edit changes the decision as soon as the lines change: the one UTF-8 line of a document
// made GB18030 by a typed byte, then deleted, then brought back by undo.
TEST(EncodingTally, AnEditOfOneLineChangesTheDocumentsEncoding) {
    vardel::doc::Document d;
    Tallied t(d);
    const std::string text = "O1\n(\xE5\x88\x80)\nM30\n";
    ASSERT_TRUE(d.InsertText(0, text.data(), static_cast<Pos>(text.size())));
    EXPECT_EQ(t.tally.DocumentEncoding(), Encoding::Utf8);
    ASSERT_TRUE(d.InsertText(5, "\xB6", 1)); // E5 B6 88 80: no longer UTF-8, two GB18030 pairs
    EXPECT_EQ(t.tally.DocumentEncoding(), Encoding::Gb18030);
    ASSERT_TRUE(d.DeleteRange(5, 1));
    EXPECT_EQ(t.tally.DocumentEncoding(), Encoding::Utf8);
    ASSERT_TRUE(d.DeleteRange(3, 6)); // the whole comment line
    EXPECT_EQ(t.tally.Lines(), (EncodingTally::Counts{0, 0}));
    vardel::doc::SelectionState s;
    ASSERT_TRUE(d.Undo(&s));
    EXPECT_EQ(t.tally.DocumentEncoding(), Encoding::Utf8);
    t.tally.CheckInvariants(d);
}
