// What the component tells its parent: one SCN_MODIFIED for every insertion and deletion,
// sent when the new state can already be asked for, and safe for a parent that talks back.
#include "editing/RealComponentFixture.h"

#include <stdexcept>

namespace {

struct Expected {
    int type;
    Sci_Position position;
    Sci_Position length;
    Sci_Position linesAdded;
    std::string textInside; // the document as the handler saw it
};

void ExpectModifications(const std::vector<SeenNotification>& seen,
                         const std::vector<Expected>& expected, HWND from) {
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        const ComponentNotification& n = seen[i].n;
        EXPECT_EQ(n.nmhdr.hwndFrom, from);
        EXPECT_EQ(n.nmhdr.idFrom, static_cast<UINT_PTR>(GetDlgCtrlID(from)));
        EXPECT_EQ(n.modificationType, expected[i].type);
        EXPECT_EQ(n.position, expected[i].position);
        EXPECT_EQ(n.length, expected[i].length);
        EXPECT_EQ(n.linesAdded, expected[i].linesAdded);
        EXPECT_EQ(seen[i].text, expected[i].textInside);
        EXPECT_EQ(seen[i].length, static_cast<LRESULT>(expected[i].textInside.size()));
    }
}

constexpr int kInsert = SC_MOD_INSERTTEXT | SC_PERFORMED_USER;
constexpr int kDelete = SC_MOD_DELETETEXT | SC_PERFORMED_USER;

TEST_F(RealComponent, EveryInsertionAndDeletionIsReportedOnceWithItsFields) {
    Load("G0\n");
    Send(SCI_GOTOPOS, 3);
    SendText(SCI_ADDTEXT, 6, "X1\nY2\n");
    Send(SCI_SETSEL, 1, 4);            // "0\nX"
    SendText(SCI_REPLACESEL, 0, "1 "); // a deletion and an insertion
    Send(SCI_UNDO);
    Send(SCI_CLEARALL);
    ExpectModifications(Seen(SCN_MODIFIED),
                        {
                            {kInsert, 3, 6, 2, "G0\nX1\nY2\n"},
                            {kDelete, 1, 3, -1, "G1\nY2\n"},
                            {kInsert, 1, 2, 0, "G1 1\nY2\n"},
                            {SC_MOD_DELETETEXT | SC_PERFORMED_UNDO, 1, 2, 0, "G1\nY2\n"},
                            {SC_MOD_INSERTTEXT | SC_PERFORMED_UNDO, 1, 3, 1, "G0\nX1\nY2\n"},
                            {kDelete, 0, 9, -3, ""},
                        },
                        Hwnd());
}

TEST_F(RealComponent, TheHandlerSeesTheLineCountAndCaretOfTheNewState) {
    Load("");
    SendText(SCI_ADDTEXT, 4, "a\nb\n");
    const auto seen = Seen(SCN_MODIFIED);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].lines, 3);
    EXPECT_EQ(seen[0].caret, 4);
    // A deletion before the caret has moved the caret already when the parent hears of it.
    Send(SCI_GOTOPOS, 4);
    m_seen.clear();
    Send(SCI_SETSEL, 0, 2);
    Send(SCI_CLEAR);
    const auto deleted = Seen(SCN_MODIFIED);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].caret, 0);
    EXPECT_EQ(deleted[0].lines, 2);
}

TEST_F(RealComponent, AParentThatRefreshesTheMarginFromItsHandlerKeepsItRight) {
    m_onNotify = [&](const ComponentNotification& n) {
        if (n.nmhdr.code == SCN_MODIFIED || n.nmhdr.code == SCN_ZOOM)
            m_ctrl->RefreshMargin();
    };
    Load("");
    const LRESULT narrow = Send(SCI_GETMARGINWIDTHN, 0);
    for (int i = 0; i < 9; ++i)
        SendText(SCI_ADDTEXT, 1, "\n"); // ten lines
    const LRESULT wide = Send(SCI_GETMARGINWIDTHN, 0);
    EXPECT_EQ(wide, SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 10 "));
    EXPECT_GT(wide, narrow);
    Send(SCI_UNDO); // back to nine lines
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0), SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 9 "));
    Send(SCI_SETZOOM, 6);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0), SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 9 "));
    EXPECT_GT(Send(SCI_GETMARGINWIDTHN, 0), narrow);
}

TEST_F(RealComponent, ChangingTheTextFromInsideANotificationIsRefused) {
    Load("abc");
    bool tried = false;
    m_onNotify = [&](const ComponentNotification& n) {
        if (n.nmhdr.code != SCN_MODIFIED || tried)
            return;
        tried = true;
        SendText(SCI_ADDTEXT, 3, "!!!");
        Send(SCI_CLEARALL);
        Send(SCI_UNDO);
        SendText(SCI_REPLACESEL, 0, "?");
        EXPECT_EQ(Send(SCI_CANUNDO), 0); // nothing can be undone from here
        Send(SCI_SETSEL, 0, 1);          // the selection may move
    };
    Send(SCI_GOTOPOS, 3);
    SendText(SCI_ADDTEXT, 1, "d");
    EXPECT_TRUE(tried);
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(Seen(SCN_MODIFIED).size(), 1u);
    EXPECT_EQ(Send(SCI_CANUNDO), 1);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "abc");
}

// Each change the component can refuse answers SC_REFUSED when refused, an answer no success
// gives: read-only refuses the changes of the text, a notification every change of the document.
TEST_F(RealComponent, RefusedChangesAnswerScRefused) {
    struct Case {
        const char* name;
        UINT msg;
        WPARAM w;
        LPARAM l;
        bool textChange; // refused while read-only as well
    };
    const auto text = [](const char* t) { return reinterpret_cast<LPARAM>(t); };
    const Case cases[] = {
        {"SCI_ADDTEXT", SCI_ADDTEXT, 1, text("x"), true},
        {"SCI_CLEARALL", SCI_CLEARALL, 0, 0, true},
        {"SCI_REPLACESEL", SCI_REPLACESEL, 0, text("x"), true},
        {"SCI_CUT", SCI_CUT, 0, 0, true},
        {"SCI_PASTE", SCI_PASTE, 0, 0, true},
        {"SCI_CLEAR", SCI_CLEAR, 0, 0, true},
        {"SCI_SETREADONLY", SCI_SETREADONLY, 0, 0, false},
        {"SCI_SETUNDOCOLLECTION", SCI_SETUNDOCOLLECTION, 1, 0, false},
        {"SCI_EMPTYUNDOBUFFER", SCI_EMPTYUNDOBUFFER, 0, 0, false},
        {"EM_EMPTYUNDOBUFFER", EM_EMPTYUNDOBUFFER, 0, 0, false},
        {"SCI_SETSAVEPOINT", SCI_SETSAVEPOINT, 0, 0, false},
        {"SCI_MARKERADD", SCI_MARKERADD, 0, 1, false},
        {"SCI_MARKERDELETEALL", SCI_MARKERDELETEALL, static_cast<WPARAM>(-1), 0, false},
        {"SCI_BEGINUNDOACTION", SCI_BEGINUNDOACTION, 0, 0, false},
        {"SCI_ENDUNDOACTION", SCI_ENDUNDOACTION, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("abc");
        Send(SCI_SETSEL, 0, 1);
        if (c.textChange) {
            Send(SCI_SETREADONLY, 1);
            EXPECT_EQ(Send(c.msg, c.w, c.l), SC_REFUSED);
            EXPECT_EQ(Text(), "abc");
            Send(SCI_SETREADONLY, 0);
        }
        LRESULT inside = 0;
        bool asked = false;
        m_onNotify = [&](const ComponentNotification& n) {
            if (n.nmhdr.code != SCN_MODIFIED || asked)
                return;
            asked = true;
            inside = Send(c.msg, c.w, c.l);
        };
        SendText(SCI_REPLACESEL, 0, "A");
        m_onNotify = nullptr;
        ASSERT_TRUE(asked);
        EXPECT_EQ(inside, SC_REFUSED);
        EXPECT_EQ(Text(), "Abc");
        // Taken now: whatever it answers, it is not the refusal.
        Send(SCI_SETSEL, 0, 1);
        EXPECT_NE(Send(c.msg, c.w, c.l), SC_REFUSED);
    }
}

// A load asked for from inside a notification is refused before anything changes: the file
// stays the document's, and the failure is the file's access, not memory (as when the
// component's refusals answered like success and the load reached an empty document).
TEST_F(RealComponent, ALoadFromInsideANotificationFailsBeforeAnythingChanges) {
    vardel::test::TempDir dir;
    const std::string first = dir.Put("first.nc", "G01 X1\n");
    const std::string second = dir.Put("second.nc", "G00 Y2\n");
    ASSERT_TRUE(m_ctrl->LoadFile(first.c_str()));
    int cause = -1;
    bool memory = false;
    bool tried = false;
    m_onNotify = [&](const ComponentNotification& n) {
        if (n.nmhdr.code != SCN_MODIFIED || tried)
            return;
        tried = true;
        try {
            m_ctrl->LoadFile(second.c_str());
        } catch (CFileException* e) {
            cause = e->m_cause;
            e->Delete();
        } catch (CMemoryException* e) {
            memory = true;
            e->Delete();
        }
    };
    Send(SCI_CLEARALL); // its notification comes while the document is empty
    m_onNotify = nullptr;
    ASSERT_TRUE(tried);
    EXPECT_FALSE(memory);
    EXPECT_EQ(cause, CFileException::accessDenied);
    EXPECT_EQ(std::string(m_ctrl->GetDocumentFile()), first);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Send(SCI_GETUNDOCOLLECTION), 1);
}

TEST_F(RealComponent, TheHistoryStaysWholeWhenAHandlerTriesToChangeItDuringAnUndo) {
    Load("");
    SendText(SCI_ADDTEXT, 2, "ab");
    Send(SCI_SETSEL, 0, 2);
    SendText(SCI_REPLACESEL, 0, "xyz"); // a deletion and an insertion in one step
    int calls = 0;
    m_onNotify = [&](const ComponentNotification& n) {
        if (n.nmhdr.code != SCN_MODIFIED)
            return;
        ++calls;
        Send(SCI_EMPTYUNDOBUFFER);
        Send(EM_EMPTYUNDOBUFFER);
        Send(SCI_SETUNDOCOLLECTION, 0);
        Send(SCI_SETSAVEPOINT);
        Send(SCI_SETREADONLY, 1);
        Send(SCI_MARKERDELETEALL, static_cast<WPARAM>(-1));
    };
    Send(SCI_UNDO);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Send(SCI_GETREADONLY), 0);
    EXPECT_EQ(Send(SCI_GETMODIFY), 1);
    m_onNotify = nullptr;
    EXPECT_EQ(Send(SCI_REDO), 1);
    EXPECT_EQ(Text(), "xyz");
    EXPECT_EQ(Send(SCI_UNDO), 1);
    EXPECT_EQ(Send(SCI_UNDO), 1);
    EXPECT_EQ(Text(), "");
}

TEST_F(RealComponent, CaretAndSelectionMovesAreReportedOncePerMessage) {
    Load("G01 X1\n");
    Send(SCI_SETSEL, 0, 3);
    Send(SCI_GOTOPOS, 5);
    Send(SCI_GOTOPOS, 5); // no move
    const auto moves = Seen(SCN_UPDATEUI);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].n.anchor, 0);
    EXPECT_EQ(moves[0].n.caret, 3);
    EXPECT_EQ(moves[1].n.caret, 5);
}

} // namespace

// The window procedure counts how deeply it is nested and tells the parent of caret moves when
// the outermost message is done. An exception that leaves a nested call (here the parent's
// handler) must not leave that count raised, or the parent would never hear of a caret move again.
TEST_F(RealComponent, ACaretMoveIsStillReportedAfterAnExceptionLeftTheParentsHandler) {
    Load("G0 X1\nG1 Y2\n");
    m_onNotify = [](const ComponentNotification& n) {
        if (n.nmhdr.code == SCN_MODIFIED)
            throw std::runtime_error("the parent failed");
    };
    EXPECT_THROW(SendText(SCI_ADDTEXT, 3, "Z3\n"), std::runtime_error);
    m_onNotify = nullptr;
    m_seen.clear();
    Send(SCI_GOTOPOS, 8);
    EXPECT_EQ(Seen(SCN_UPDATEUI).size(), 1u);
}
