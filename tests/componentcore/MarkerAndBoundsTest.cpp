// Markers following their lines, and arguments outside the document refused or clamped.
#include "ModelCheck.h"

#include <climits>
#include <string>

namespace vardel::doc::testing {
namespace {

void Load(Document& doc, const std::string& text) {
    ASSERT_TRUE(doc.InsertText(0, text.data(), static_cast<Pos>(text.size())));
}

TEST(Markers, AddGetNextDelete) {
    Document doc;
    Load(doc, "a\nb\nc\n");
    const int h1 = doc.MarkerAdd(1, 3);
    const int h2 = doc.MarkerAdd(1, 0);
    const int h3 = doc.MarkerAdd(3, 31);
    EXPECT_GE(h1, 0);
    EXPECT_NE(h1, h2);
    EXPECT_NE(h2, h3);
    EXPECT_EQ(doc.MarkerGet(1), 0b1001u);
    EXPECT_EQ(doc.MarkerGet(3), 0x80000000u);
    EXPECT_EQ(doc.MarkerNext(0, ~0u), 1);
    EXPECT_EQ(doc.MarkerNext(2, ~0u), 3);
    EXPECT_EQ(doc.MarkerNext(0, 1u << 31), 3);
    EXPECT_EQ(doc.MarkerNext(4, ~0u), -1);
    for (const auto& [line, number] : {std::pair{-1, 0}, {4, 0}, {0, 32}, {0, -1}})
        EXPECT_EQ(doc.MarkerAdd(line, number), -1);
    doc.MarkerDelete(1, 3);
    EXPECT_EQ(doc.MarkerGet(1), 1u);
    doc.MarkerDeleteAll(31);
    EXPECT_EQ(doc.MarkerGet(3), 0u);
    doc.MarkerAdd(0, 5);
    doc.MarkerDeleteAll(-1);
    EXPECT_EQ(doc.MarkerNext(0, ~0u), -1);
}

TEST(Markers, FollowInsertedAndDeletedLines) {
    const struct {
        const char* name;
        const char* text;
        Pos markedLine;
        Pos pos;
        const char* insert; // null: delete `length`
        Pos length;
        Pos expectedLine;
    } cases[] = {
        {"lines inserted above", "a\nb\nc", 2, 0, "x\ny\n", 0, 4},
        {"inserted at the line's start push it down", "a\nb\nc", 1, 2, "x\n", 0, 2},
        {"inserted inside the line leave it", "a\nbb\nc", 1, 3, "\nx", 0, 1},
        {"inserted below leave it", "a\nb\nc", 0, 3, "\n\n", 0, 0},
        {"a lone CR becoming CR LF adds no line", "a\rb", 1, 2, "\n", 0, 1},
        {"lines deleted above", "a\nb\nc\nd", 3, 0, nullptr, 4, 1},
        {"a deleted line's marker goes to the line that absorbs it", "a\nb\nc", 1, 1, nullptr, 2,
         0},
        {"joining CR and LF moves the marker up", "a\rx\nb", 2, 2, nullptr, 1, 1},
        {"cleared: everything on line 0", "a\nb\nc", 2, 0, nullptr, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Load(doc, c.text);
        ASSERT_GE(doc.MarkerAdd(c.markedLine, 7), 0);
        if (c.insert)
            ASSERT_TRUE(
                doc.InsertText(c.pos, c.insert, static_cast<Pos>(std::string(c.insert).size())));
        else
            ASSERT_TRUE(doc.DeleteRange(c.pos, c.length));
        EXPECT_EQ(doc.MarkerNext(0, 1u << 7), c.expectedLine);
        doc.CheckInvariants();
    }
}

TEST(Bounds, ChangesOutsideTheDocumentAreRefused) {
    Document doc;
    Load(doc, "abc\n");
    const struct {
        Pos pos, length;
        bool insert;
    } refused[] = {{-1, 1, true},       {5, 1, true},      {0, -1, true}, {-1, 1, false},
                   {0, -1, false},      {3, 2, false},     {5, 0, false}, {INT_MAX, 1, false},
                   {1, INT_MAX, false}, {INT_MIN, 1, true}};
    for (const auto& r : refused) {
        SCOPED_TRACE(::testing::Message()
                     << r.pos << ", " << r.length << (r.insert ? " insert" : " delete"));
        const bool ok =
            r.insert ? doc.InsertText(r.pos, "xyz", r.length) : doc.DeleteRange(r.pos, r.length);
        EXPECT_FALSE(ok);
    }
    EXPECT_FALSE(doc.InsertText(0, nullptr, 1));
    EXPECT_TRUE(doc.InsertText(0, nullptr, 0));
    // Too long: the sum would reach the limit (refused before any byte is read).
    EXPECT_FALSE(doc.InsertText(0, "x", kMaxLength));
    EXPECT_FALSE(doc.InsertText(0, "x", kMaxLength - doc.Length()));
    EXPECT_FALSE(doc.IsModified() && doc.Length() != 4);
    ExpectMatchesModel(doc, "abc\n");
}

TEST(Bounds, ReadingClampsOrAnswersTheDocumentedValues) {
    Document doc;
    Load(doc, "ab\ncd");
    EXPECT_EQ(doc.LineStart(-1), -1);
    EXPECT_EQ(doc.LineStart(2), 5); // the line after the last: the length
    EXPECT_EQ(doc.LineStart(3), -1);
    EXPECT_EQ(doc.LineEndPosition(-1), -1);
    EXPECT_EQ(doc.LineEndPosition(1), 5);
    EXPECT_EQ(doc.LineEndPosition(2), -1);
    EXPECT_EQ(doc.LineFromPosition(-7), 0);
    EXPECT_EQ(doc.LineFromPosition(99), 1);
    EXPECT_EQ(doc.CharAt(-1), '\0');
    EXPECT_EQ(doc.CharAt(5), '\0');
    char out[8] = {};
    EXPECT_EQ(doc.CopyRange(3, 10, out), 2);
    EXPECT_EQ(std::string(out, 2), "cd");
    EXPECT_EQ(doc.CopyRange(-2, 3, out), 1);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(doc.CopyRange(0, 3, nullptr), 0);
    EXPECT_EQ(doc.CopyRange(6, 1, out), 0);
    EXPECT_EQ(doc.CopyRange(1, -1, out), 0);
    EXPECT_EQ(doc.CopyRange(1, INT_MAX, out), 4);
    EXPECT_EQ(doc.Text(4, 100), "d");
    EXPECT_EQ(doc.Text(INT_MIN, INT_MAX), "");
    const auto parts = doc.Range(1, 100);
    EXPECT_EQ(parts.first.size() + parts.second.size(), 4u);
    EXPECT_EQ(doc.MarkerGet(-3), 0u);
}

// Reading through Range never moves the gap: the spans stay valid until the next change and
// show the text on both sides of it.
TEST(Bounds, RangeSpansTheGap) {
    Document doc;
    Load(doc, "0123456789");
    ASSERT_TRUE(doc.InsertText(5, "ab", 2)); // the gap now sits after "01234ab"
    const auto parts = doc.Range(3, 6);
    const std::string joined = std::string(parts.first.begin(), parts.first.end()) +
                               std::string(parts.second.begin(), parts.second.end());
    EXPECT_EQ(joined, "34ab56");
    // Inserting bytes read from the document itself.
    const auto own = doc.Range(0, 4);
    ASSERT_TRUE(own.second.empty());
    ASSERT_TRUE(doc.InsertText(2, own.first.data(), 4));
    EXPECT_EQ(doc.Text(0, doc.Length()), "010123234ab56789");
}

} // namespace
} // namespace vardel::doc::testing
