// What observers hear: one report per change with the right fields, after the document is
// consistent; no changes from inside a report; removal while reports run.
#include "ModelCheck.h"

#include <string>
#include <vector>

namespace vardel::doc::testing {
namespace {

struct Seen {
    Change change;
    Pos length;    // the document's length inside the report
    Pos lineCount; // and its line count
    std::string text;
    bool canUndo;
    bool modified;
};

class Recorder final : public DocumentObserver {
public:
    explicit Recorder(Document& doc) : m_doc(doc) {}
    void OnTextChanged(const Change& c) override {
        seen.push_back({c, m_doc.Length(), m_doc.LineCount(), m_doc.Text(0, m_doc.Length()),
                        m_doc.CanUndo(), m_doc.IsModified()});
        m_doc.CheckInvariants();
        // Changes from inside a report are refused.
        refusedInside += !m_doc.InsertText(0, "x", 1);
        refusedInside += !m_doc.DeleteRange(0, m_doc.Length() > 0 ? 1 : 0) ? 1 : 0;
        refusedInside += !m_doc.Undo(nullptr);
    }
    void OnSavePointChanged(bool at) override { savePoints.push_back(at); }

    std::vector<Seen> seen;
    std::vector<bool> savePoints;
    int refusedInside = 0;

private:
    Document& m_doc;
};

TEST(Observers, OneReportPerChangeWithTheNewState) {
    Document doc;
    Recorder rec(doc);
    doc.AddObserver(&rec);
    doc.AddObserver(&rec); // added once only
    ASSERT_TRUE(doc.InsertText(0, "a\r\nb", 4));
    ASSERT_TRUE(doc.InsertText(2, "\n\n", 2)); // splits the pair: CR, LF, LF+LF
    ASSERT_TRUE(doc.DeleteRange(1, 4));
    ASSERT_TRUE(doc.InsertText(0, "", 0)); // empty: no report
    ASSERT_TRUE(doc.DeleteRange(0, 0));
    ASSERT_EQ(rec.seen.size(), 3u);
    const struct {
        ChangeKind kind;
        Pos position, length, linesAdded, docLength;
        const char* text;
    } expected[] = {{ChangeKind::Insert, 0, 4, 1, 4, "a\r\nb"},
                    {ChangeKind::Insert, 2, 2, 2, 6, "a\r\n\n\nb"},
                    {ChangeKind::Delete, 1, 4, -3, 2, "ab"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Seen& s = rec.seen[i];
        EXPECT_EQ(s.change.kind, expected[i].kind);
        EXPECT_EQ(s.change.source, ChangeSource::User);
        EXPECT_EQ(s.change.position, expected[i].position);
        EXPECT_EQ(s.change.length, expected[i].length);
        EXPECT_EQ(s.change.linesAdded, expected[i].linesAdded);
        EXPECT_EQ(s.length, expected[i].docLength);
        EXPECT_EQ(s.text, expected[i].text);
        EXPECT_TRUE(s.canUndo); // the history already holds the change
        EXPECT_TRUE(s.modified);
    }
    EXPECT_EQ(rec.refusedInside, 9);
    EXPECT_EQ(rec.savePoints, std::vector<bool>{false}); // left once, never back
    doc.RemoveObserver(&rec);
}

TEST(Observers, UndoAndRedoReportEachChangeOfTheStep) {
    Document doc;
    ASSERT_TRUE(doc.InsertText(0, "abc", 3));
    doc.SetSavePoint();
    doc.BeginUndoGroup({});
    ASSERT_TRUE(doc.DeleteRange(0, 1));
    ASSERT_TRUE(doc.InsertText(2, "\n", 1));
    doc.EndUndoGroup({});
    Recorder rec(doc);
    doc.AddObserver(&rec);
    ASSERT_TRUE(doc.Undo(nullptr));
    ASSERT_EQ(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[0].change.source, ChangeSource::Undo);
    EXPECT_EQ(rec.seen[0].change.kind, ChangeKind::Delete); // the insertion, undone first
    EXPECT_EQ(rec.seen[0].change.linesAdded, -1);
    EXPECT_EQ(rec.seen[1].change.kind, ChangeKind::Insert);
    EXPECT_EQ(rec.seen[1].text, "abc");
    ASSERT_TRUE(doc.Redo(nullptr));
    ASSERT_EQ(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen[2].change.source, ChangeSource::Redo);
    EXPECT_EQ(rec.seen[3].text, "bc\n");
    EXPECT_EQ(rec.savePoints, (std::vector<bool>{true, false}));
    doc.RemoveObserver(&rec);
}

// Emptying the history or moving the save point from inside a report of an undo would pull
// the step from under the undo that is applying it: both are ignored there.
class HistoryMeddler final : public DocumentObserver {
public:
    explicit HistoryMeddler(Document& doc) : m_doc(doc) {}
    void OnTextChanged(const Change&) override {
        m_doc.EmptyUndoBuffer();
        m_doc.SetSavePoint();
    }
    void OnSavePointChanged(bool) override { m_doc.EmptyUndoBuffer(); }

private:
    Document& m_doc;
};

TEST(Observers, HistoryStaysWhileAStepIsApplied) {
    Document doc;
    ASSERT_TRUE(doc.InsertText(0, "abc", 3));
    doc.BeginUndoGroup({});
    ASSERT_TRUE(doc.DeleteRange(0, 1));
    ASSERT_TRUE(doc.InsertText(1, "xy", 2));
    doc.EndUndoGroup({});
    HistoryMeddler meddler(doc);
    doc.AddObserver(&meddler);
    ASSERT_TRUE(doc.Undo(nullptr));
    EXPECT_EQ(doc.Text(0, doc.Length()), "abc");
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());
    EXPECT_TRUE(doc.IsModified());
    doc.CheckInvariants();
    doc.RemoveObserver(&meddler);
}

class SelfRemover final : public DocumentObserver {
public:
    SelfRemover(Document& doc, DocumentObserver* other) : m_doc(doc), m_other(other) {}
    void OnTextChanged(const Change&) override {
        ++calls;
        m_doc.RemoveObserver(this);
        if (m_other)
            m_doc.RemoveObserver(m_other);
    }
    void OnSavePointChanged(bool) override {}
    int calls = 0;

private:
    Document& m_doc;
    DocumentObserver* m_other;
};

TEST(Observers, RemovedDuringAReportHearNoMore) {
    Document doc;
    Recorder later(doc);
    SelfRemover first(doc, &later);
    doc.AddObserver(&first);
    doc.AddObserver(&later);
    ASSERT_TRUE(doc.InsertText(0, "a", 1));
    ASSERT_TRUE(doc.InsertText(0, "b", 1));
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(later.seen.empty()); // removed before its turn came
}

} // namespace
} // namespace vardel::doc::testing
