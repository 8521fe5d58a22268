// The core's search and batch replacement against plain models: random texts with the buffer's
// gap anywhere, random patterns and flags. The seed is printed; VARDEL_SEED=<n> replays one.
#include "ModelCheck.h"

#include "core/EditBatch.h"
#include "core/TextSearch.h"
#include "support/RandomSeed.h"
#include "support/TextModels.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace vardel::doc::testing {
namespace {

// Puts the document's text and its gap at `gap` (an edit there, with undo off).
void Fill(Document& doc, const std::string& text, Pos gap) {
    doc.SetUndoCollection(false);
    doc.ClearAll();
    doc.InsertText(0, text.data(), static_cast<Pos>(text.size()));
    doc.InsertText(gap, "#", 1);
    doc.DeleteRange(gap, 1);
    doc.SetUndoCollection(true);
    doc.EmptyUndoBuffer();
}

// The pattern as a regular expression that matches exactly its bytes.
std::string Escaped(const std::string& p) {
    std::string out;
    char hex[8];
    for (unsigned char c : p) {
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
    }
    return out;
}

TEST(TextSearch, LiteralAndEscapedRegexFindWhatAPlainScanFinds) {
    std::mt19937 rng(
        vardel::test::RandomSeed("TextSearch.LiteralAndEscapedRegexFindWhatAPlainScanFinds"));
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const std::string alphabet = std::string("aAbB1_ \r\n\xe9G", 12) + std::string(1, '\0');
    Document doc;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = pick(4) == 0 ? pick(300) : pick(40);
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[pick(alphabet.size())];
        std::string pattern;
        if (!text.empty() && pick(2) == 0) {
            const std::size_t at = pick(text.size());
            pattern = text.substr(at, 1 + pick(std::min<std::size_t>(6, text.size() - at)));
        } else {
            for (std::size_t i = 1 + pick(3); i > 0; --i)
                pattern += alphabet[pick(alphabet.size())];
        }
        const Pos gap = static_cast<Pos>(pick(text.size() + 1));
        Fill(doc, text, gap);
        SearchOptions options{pick(2) == 0, pick(3) == 0, pick(4) == 0};
        if (options.regex)
            options.wholeWord = false; // the model knows literals; whole words are checked above
        TextSearch search(options.regex ? Escaped(pattern) : pattern, options);
        ASSERT_TRUE(search.Valid());
        const Pos from = static_cast<Pos>(pick(text.size() + 1));
        const Pos to =
            from + static_cast<Pos>(pick(text.size() - static_cast<std::size_t>(from) + 1));
        Pos first = -1, last = -1;
        for (Pos at = from; at + static_cast<Pos>(pattern.size()) <= to; ++at) {
            if (vardel::test::ModelLiteralMatchAt(text, pattern, static_cast<std::size_t>(at),
                                                  options.matchCase ? vardel::test::MatchCase::Yes
                                                                    : vardel::test::MatchCase::No,
                                                  options.wholeWord)) {
                if (first < 0)
                    first = at;
                last = at;
            }
        }
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " gap " << gap << " from " << from << " to " << to
                     << " case " << options.matchCase << " word " << options.wholeWord << " regex "
                     << options.regex);
        const TextSearch::Match f = search.Forward(doc, from, to);
        ASSERT_EQ(f.start, first);
        if (first >= 0) {
            ASSERT_EQ(f.end, first + static_cast<Pos>(pattern.size()));
        }
        const TextSearch::Match b = search.Backward(doc, from, to);
        ASSERT_EQ(b.start, last);
        ASSERT_EQ(doc.Text(0, doc.Length()), text);
    }
}

TEST(TextSearch, EmptyAndInvalidPatternsAreNotValid) {
    EXPECT_FALSE(TextSearch("", {}).Valid());
    EXPECT_FALSE(TextSearch("", {false, false, true}).Valid());
    EXPECT_FALSE(TextSearch("a)", {false, false, true}).Valid());
    EXPECT_FALSE(TextSearch("[", {false, false, true}).Valid());
    EXPECT_TRUE(TextSearch("a)", {}).Valid()); // a literal has no syntax
}

TEST(TextSearch, RegexBackwardsTakesTheLastStartAcrossItsWindows) {
    // Matches far apart, so that the backward search has to widen its window more than once.
    std::string text(300000, 'x');
    text.replace(10, 3, "G02");
    text.replace(200000, 3, "G02");
    Document doc;
    Fill(doc, text, 150000);
    TextSearch search("G0+2", {false, false, true});
    EXPECT_EQ(search.Backward(doc, 0, doc.Length()).start, 200000);
    EXPECT_EQ(search.Backward(doc, 0, 200002).start, 10);
    EXPECT_EQ(search.Backward(doc, 11, 200002).start, -1);
}

// Replacing every match as one batch, then undo and redo, against a plain model; the document's
// own invariants (line index, undo history) after each.
TEST(EditBatch, ReplaceAllUndoRedoAgreeWithAPlainModel) {
    std::mt19937 rng(vardel::test::RandomSeed("EditBatch.ReplaceAllUndoRedoAgreeWithAPlainModel"));
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const std::vector<std::string> pieces = {"ab", "\r", "\n", "\r\n", "a", "b", "xyz"};
    const std::vector<std::string> withs = {"", "\n", "\r", "bb", "a\r\nb", "QQQQQQQ"};
    Document doc;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (std::size_t i = pick(200); i > 0; --i)
            text += pieces[pick(pieces.size())];
        Fill(doc, text, static_cast<Pos>(pick(text.size() + 1)));
        const std::string pattern = pieces[pick(pieces.size())];
        const std::string with = withs[pick(withs.size())];
        const Pos from = static_cast<Pos>(pick(text.size() + 1));
        const Pos to =
            from + static_cast<Pos>(pick(text.size() - static_cast<std::size_t>(from) + 1));
        const std::string model = vardel::test::ModelReplaceAll(
            text, pattern, with, vardel::test::MatchCase::Yes, static_cast<std::size_t>(from),
            static_cast<std::size_t>(to));
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TextSearch search(pattern, {true, false, false});
        auto batch = std::make_shared<EditBatch>();
        Pos first = -1;
        ASSERT_EQ(search.CollectAll(doc, from, to, with, *batch, &first), TextSearch::Status::Ok);
        if (batch->Empty()) {
            ASSERT_EQ(model, text);
            continue;
        }
        ASSERT_TRUE(doc.ApplyBatch(first, batch));
        ExpectMatchesModel(doc, model);
        ASSERT_TRUE(doc.Undo(nullptr));
        ExpectMatchesModel(doc, text);
        ASSERT_TRUE(doc.Redo(nullptr));
        ExpectMatchesModel(doc, model);
    }
}

TEST(EditBatch, ALargeTextShrunkToAFractionUndoesExactly) {
    std::string text;
    for (int i = 0; i < 300000; ++i)
        text += i % 7 == 0 ? "G01\n" : "G01 X1.000 Y2.000\r\n";
    Document doc;
    Fill(doc, text, static_cast<Pos>(text.size() / 3));
    TextSearch search("G01 X1.000 Y2.000", {true, false, false});
    auto batch = std::make_shared<EditBatch>();
    Pos first = -1;
    search.CollectAll(doc, 0, doc.Length(), "", *batch, &first);
    ASSERT_TRUE(doc.ApplyBatch(first, batch));
    std::string model;
    for (int i = 0; i < 300000; ++i)
        model += i % 7 == 0 ? "G01\n" : "\r\n";
    ExpectMatchesModel(doc, model, 500);
    ASSERT_TRUE(doc.Undo(nullptr));
    ExpectMatchesModel(doc, text, 500);
    ASSERT_TRUE(doc.Redo(nullptr));
    ExpectMatchesModel(doc, model, 500);
}

TEST(EditBatch, MarkersKeepTheirLinesWhenTheLineCountStays) {
    Document doc;
    Fill(doc, "G1 X1\nG1 X2\nG1 X3\n", 0);
    doc.MarkerAdd(2, 1);
    TextSearch search("G1", {true, false, false});
    auto batch = std::make_shared<EditBatch>();
    Pos first = -1;
    search.CollectAll(doc, 0, doc.Length(), "G01", *batch, &first);
    ASSERT_TRUE(doc.ApplyBatch(first, batch));
    EXPECT_EQ(doc.MarkerGet(2), 2u);
    doc.Undo(nullptr);
    EXPECT_EQ(doc.MarkerGet(2), 2u);
    doc.CheckInvariants();
}

TEST(EditBatch, RefusedWhileReadOnlyAndReportedAsOneChange) {
    struct Counter final : DocumentObserver {
        int changes = 0;
        Change last{};
        void OnTextChanged(const Change& c) override {
            ++changes;
            last = c;
        }
        void OnSavePointChanged(bool) override {}
    } counter;
    Document doc;
    Fill(doc, "a\na\na\n", 3);
    doc.AddObserver(&counter);
    auto batch = std::make_shared<EditBatch>();
    Pos first = -1;
    TextSearch("a", {}).CollectAll(doc, 0, doc.Length(), "bb\n", *batch, &first);
    doc.SetReadOnly(true);
    EXPECT_FALSE(doc.ApplyBatch(first, batch));
    EXPECT_EQ(counter.changes, 0);
    doc.SetReadOnly(false);
    ASSERT_TRUE(doc.ApplyBatch(first, batch));
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(counter.last.kind, ChangeKind::Replace);
    EXPECT_EQ(counter.last.position, 0);
    EXPECT_EQ(counter.last.removed, 5); // "a\na\na"
    EXPECT_EQ(counter.last.length, 11); // "bb\n\nbb\n\nbb\n"
    EXPECT_EQ(counter.last.linesAdded, 3);
    doc.RemoveObserver(&counter);
}

} // namespace
} // namespace vardel::doc::testing
