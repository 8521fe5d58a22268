// Undo steps, groups, typing runs, the save point derived from the history, collection off
// and read-only.
#include "ModelCheck.h"

#include <string>
#include <vector>

namespace vardel::doc::testing {
namespace {

bool Insert(Document& doc, Pos pos, const std::string& s, UndoMerge merge = UndoMerge::Separate) {
    return doc.InsertText(pos, s.data(), static_cast<Pos>(s.size()), merge);
}

std::string All(const Document& doc) {
    return doc.Text(0, doc.Length());
}

void Type(Document& doc, Pos pos, const std::string& chars) {
    for (std::size_t i = 0; i < chars.size(); ++i)
        ASSERT_TRUE(
            Insert(doc, pos + static_cast<Pos>(i), chars.substr(i, 1), UndoMerge::CoalesceTyping));
}

class SavePointLog final : public DocumentObserver {
public:
    void OnTextChanged(const Change&) override {}
    void OnSavePointChanged(bool atSavePoint) override { events.push_back(atSavePoint); }
    std::vector<bool> events;
};

TEST(Undo, StepsRestoreTextAndAnswerSelections) {
    Document doc;
    ASSERT_TRUE(Insert(doc, 0, "G1 X10\n"));
    ASSERT_TRUE(doc.DeleteRange(3, 3));
    EXPECT_EQ(All(doc), "G1 \n");
    SelectionState sel{-1, -1};
    ASSERT_TRUE(doc.Undo(&sel));
    EXPECT_EQ(All(doc), "G1 X10\n");
    EXPECT_EQ(sel.anchor, 3); // the deleted bytes, selected as before the deletion
    EXPECT_EQ(sel.caret, 6);
    ASSERT_TRUE(doc.Undo(&sel));
    EXPECT_EQ(All(doc), "");
    EXPECT_EQ(sel.caret, 0);
    EXPECT_FALSE(doc.Undo(&sel));
    ASSERT_TRUE(doc.Redo(&sel));
    EXPECT_EQ(sel.caret, 7);
    ASSERT_TRUE(doc.Redo(&sel));
    EXPECT_EQ(All(doc), "G1 \n");
    EXPECT_FALSE(doc.Redo(&sel));
    // A new change drops what could have been redone.
    ASSERT_TRUE(doc.Undo(nullptr));
    ASSERT_TRUE(Insert(doc, 0, ";"));
    EXPECT_FALSE(doc.CanRedo());
    doc.CheckInvariants();
}

TEST(Undo, GroupIsOneStepWithItsSelections) {
    Document doc;
    ASSERT_TRUE(Insert(doc, 0, "abcdef"));
    doc.BeginUndoGroup({1, 4});
    ASSERT_TRUE(doc.DeleteRange(1, 3));
    doc.BeginUndoGroup({9, 9}); // nested: the outer group's selection counts
    ASSERT_TRUE(Insert(doc, 1, "XY"));
    doc.EndUndoGroup({7, 7});
    doc.EndUndoGroup({3, 3});
    EXPECT_EQ(All(doc), "aXYef");
    SelectionState sel;
    ASSERT_TRUE(doc.Undo(&sel));
    EXPECT_EQ(All(doc), "abcdef");
    EXPECT_EQ(sel.anchor, 1);
    EXPECT_EQ(sel.caret, 4);
    ASSERT_TRUE(doc.Redo(&sel));
    EXPECT_EQ(All(doc), "aXYef");
    EXPECT_EQ(sel.caret, 3);
    // An empty group records nothing.
    doc.BeginUndoGroup({0, 0});
    doc.EndUndoGroup({0, 0});
    ASSERT_TRUE(doc.Undo(nullptr));
    EXPECT_EQ(All(doc), "abcdef");
}

TEST(Undo, TypingCoalescesUntilSomethingBreaksIt) {
    struct Case {
        const char* name;
        void (*between)(Document&); // runs after typing "ab" at 0; then "cd" is typed at 2
        const char* afterOneUndo;
    };
    const Case cases[] = {
        {"nothing", [](Document&) {}, ""},
        {"break", [](Document& d) { d.BreakUndoCoalescing(); }, "ab"},
        {"save point", [](Document& d) { d.SetSavePoint(); }, "ab"},
        {"separate insertion elsewhere",
         [](Document& d) {
             ASSERT_TRUE(Insert(d, 0, "#"));
             ASSERT_TRUE(d.DeleteRange(0, 1));
         },
         "ab"},
        {"undo and redo",
         [](Document& d) {
             ASSERT_TRUE(d.Undo(nullptr));
             ASSERT_TRUE(d.Redo(nullptr));
         },
         "ab"},
        {"collection switched", [](Document& d) { d.SetUndoCollection(true); }, "ab"},
        {"group around each key", [](Document&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        Type(doc, 0, "ab");
        c.between(doc);
        if (std::string(c.name) == "group around each key") {
            doc.BeginUndoGroup({2, 2});
            ASSERT_TRUE(Insert(doc, 2, "c", UndoMerge::CoalesceTyping));
            doc.EndUndoGroup({3, 3});
            doc.BeginUndoGroup({3, 3});
            ASSERT_TRUE(Insert(doc, 3, "d", UndoMerge::CoalesceTyping));
            doc.EndUndoGroup({4, 4});
        } else {
            Type(doc, 2, "cd");
        }
        EXPECT_EQ(All(doc), "abcd");
        ASSERT_TRUE(doc.Undo(nullptr));
        EXPECT_EQ(All(doc), c.afterOneUndo);
        doc.CheckInvariants();
    }
    // Typing somewhere else starts a new step.
    Document doc;
    Type(doc, 0, "ab");
    Type(doc, 0, "x");
    ASSERT_TRUE(doc.Undo(nullptr));
    EXPECT_EQ(All(doc), "ab");
}

TEST(Undo, SavePointFollowsTheHistory) {
    Document doc;
    SavePointLog log;
    doc.AddObserver(&log);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(Insert(doc, 0, "a"));
    doc.SetSavePoint();
    ASSERT_TRUE(Insert(doc, 1, "b"));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Undo(nullptr)); // back to the save point
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(doc.Undo(nullptr)); // before it
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Redo(nullptr));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(doc.Redo(nullptr)); // past it
    EXPECT_TRUE(doc.IsModified());
    doc.SetSavePoint(); // again, as a second save would
    doc.SetSavePoint(); // nothing changes: no report
    EXPECT_EQ(log.events, (std::vector<bool>{false, true, false, true, false, true, false, true}));

    // A save point in a dropped redo branch can no longer be reached.
    ASSERT_TRUE(doc.Undo(nullptr));
    ASSERT_TRUE(Insert(doc, 0, "z"));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Undo(nullptr));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(All(doc), "a");
    doc.RemoveObserver(&log);
}

TEST(Undo, EmptyingTheHistoryKeepsOrForgetsTheSavePoint) {
    Document doc;
    ASSERT_TRUE(Insert(doc, 0, "a"));
    doc.SetSavePoint();
    doc.EmptyUndoBuffer();
    EXPECT_FALSE(doc.IsModified()); // the text is still the saved one
    EXPECT_FALSE(doc.CanUndo());
    ASSERT_TRUE(Insert(doc, 1, "b"));
    doc.EmptyUndoBuffer(); // the save point lay in the history that went
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    doc.SetSavePoint();
    EXPECT_FALSE(doc.IsModified());
}

TEST(Undo, CollectionOffKeepsNothing) {
    Document doc;
    SavePointLog log;
    doc.AddObserver(&log);
    ASSERT_TRUE(Insert(doc, 0, "old"));
    doc.SetSavePoint();
    // The sequence a file load sends.
    doc.SetUndoCollection(false);
    doc.EmptyUndoBuffer();
    ASSERT_TRUE(doc.ClearAll());
    doc.MarkerDeleteAll(-1);
    const std::string big(1 << 20, 'x');
    ASSERT_TRUE(Insert(doc, 0, big));
    EXPECT_TRUE(doc.IsModified()); // changed without a history
    EXPECT_FALSE(doc.CanUndo());
    doc.SetUndoCollection(true);
    doc.EmptyUndoBuffer();
    doc.SetSavePoint();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.Undo(nullptr)); // undo right after a load does nothing
    EXPECT_EQ(doc.Length(), 1 << 20);
    EXPECT_EQ(log.events, (std::vector<bool>{false, true, false, true}));

    // A change made without recording makes an older history meaningless: it goes.
    ASSERT_TRUE(Insert(doc, 0, "a"));
    doc.SetUndoCollection(false);
    ASSERT_TRUE(doc.DeleteRange(0, 5));
    doc.SetUndoCollection(true);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.IsModified());
    doc.CheckInvariants();
    doc.RemoveObserver(&log);
}

TEST(Undo, ReadOnlyRefusesEveryChange) {
    Document doc;
    ASSERT_TRUE(Insert(doc, 0, "ab"));
    ASSERT_TRUE(Insert(doc, 2, "c"));
    ASSERT_TRUE(doc.Undo(nullptr));
    doc.SetReadOnly(true);
    EXPECT_TRUE(doc.IsReadOnly());
    EXPECT_FALSE(Insert(doc, 0, "x"));
    EXPECT_FALSE(doc.DeleteRange(0, 1));
    EXPECT_FALSE(doc.ClearAll());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    SelectionState sel{5, 5};
    EXPECT_FALSE(doc.Undo(&sel));
    EXPECT_FALSE(doc.Redo(&sel));
    EXPECT_EQ(sel.anchor, 5);
    EXPECT_EQ(All(doc), "ab");
    doc.SetReadOnly(false);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());
}

TEST(Undo, LargeInsertionIsNotCopiedIntoTheHistory) {
    // The history takes a copy of an insertion only when it is undone.
    Document doc;
    std::string big(4 << 20, 'G');
    for (std::size_t i = 0; i < big.size(); i += 31)
        big[i] = '\n';
    ASSERT_TRUE(Insert(doc, 0, big));
    ASSERT_TRUE(doc.Undo(nullptr));
    EXPECT_EQ(doc.Length(), 0);
    ASSERT_TRUE(doc.Redo(nullptr));
    EXPECT_EQ(All(doc), big);
    doc.CheckInvariants();
}

} // namespace
} // namespace vardel::doc::testing
