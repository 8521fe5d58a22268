// The control's caret-line, selection and view switches, against the recording stand-in: what
// they ask the component and what they make of its answers.
#include "control_standin/StandinFixture.h"

#include <climits>

namespace {

class CaretLineAndSwitches : public ControlOnStandin {
protected:
    void SetUp() override {
        ControlOnStandin::SetUp();
        if (HasFatalFailure())
            return;
        m_standin.SetState(false, 0);
        m_ctrl->SendMessage(SCI_CLEARALL, 0, 0);
        m_standin.Reset();
    }
    void Document(const std::string& text, LPARAM caret) {
        m_ctrl->SendMessage(SCI_CLEARALL, 0, 0);
        m_ctrl->SendMessage(SCI_ADDTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        m_ctrl->SendMessage(SCI_GOTOPOS, static_cast<WPARAM>(caret), 0);
        m_standin.Reset();
    }
};

} // namespace

TEST_F(CaretLineAndSwitches, CurrentLineCountsFromOneAndReachesTheEmptyLastLine) {
    struct Case {
        const char* text;
        LPARAM caret;
        int line;
    } cases[] = {
        {"", 0, 1},
        {"G1\nG2\nG3", 0, 1},
        {"G1\nG2\nG3", 4, 2},
        {"G1\nG2\n", 6, 3}, // after the last line end: the empty last line, the line count
    };
    for (const auto& c : cases) {
        Document(c.text, c.caret);
        EXPECT_EQ(m_ctrl->GetCurrentLine(), c.line) << c.text << " at " << c.caret;
        const std::vector<Sent> expected = {
            {SCI_GETCURRENTPOS, 0, 0}, {SCI_LINEFROMPOSITION, static_cast<WPARAM>(c.caret), 0}};
        EXPECT_EQ(m_standin.Messages(), expected);
    }
}

TEST_F(CaretLineAndSwitches, SelectLineTakesTheLineWithItsEndAndRunsToTheEndOnTheLastLine) {
    struct Case {
        const char* text;
        int line;
        LPARAM anchor, caret;
    } cases[] = {
        {"ABC", 0, 0, 3},        // one line without a line end: the whole document
        {"G1\nG2\nG3", 0, 0, 3}, // the line end belongs to the selection
        {"G1\nG2\nG3", 1, 3, 6}, //
        {"G1\nG2\nG3", 2, 6, 8}, // the last line: up to the end of the document
        {"G1\nG2\n", 2, 6, 6},   // the empty last line
    };
    for (const auto& c : cases) {
        Document(c.text, 0);
        m_ctrl->SelectLine(c.line);
        EXPECT_EQ(m_standin.Anchor(), c.anchor) << c.text << " line " << c.line;
        EXPECT_EQ(m_standin.Caret(), c.caret) << c.text << " line " << c.line;
        const auto sent = m_standin.Messages();
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0], (Sent{SCI_POSITIONFROMLINE, static_cast<WPARAM>(c.line), 0}));
        EXPECT_EQ(sent[1], (Sent{SCI_POSITIONFROMLINE, static_cast<WPARAM>(c.line + 1), 0}));
        EXPECT_EQ(sent[2], (Sent{SCI_SETSEL, static_cast<WPARAM>(c.anchor), c.caret}));
    }

    // The caret's own line, as a host would ask for it.
    Document("G1\nG2\nG3\n", 4);
    m_ctrl->SelectLine(m_ctrl->GetCurrentLine() - 1);
    EXPECT_EQ(m_standin.Anchor(), 3);
    EXPECT_EQ(m_standin.Caret(), 6);
}

TEST_F(CaretLineAndSwitches, LineNumbersOutsideTheDocumentArePassedOnUntested) {
    Document("G1\nG2", 0);
    m_ctrl->SelectLine(-1);
    m_ctrl->SelectLine(INT_MAX);
    const auto sent = m_standin.Messages();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(static_cast<int>(sent[0].wParam), -1);
    EXPECT_EQ(static_cast<int>(sent[1].wParam), 0);
    EXPECT_EQ(static_cast<int>(sent[3].wParam), INT_MAX);
    EXPECT_EQ(static_cast<int>(sent[4].wParam), INT_MIN); // wraps as a 32-bit line number
}

TEST_F(CaretLineAndSwitches, SwitchesSendExactlyOneOrZero) {
    m_ctrl->SetWordWrap(2);
    m_ctrl->SetWordWrap(TRUE);
    m_ctrl->SetWordWrap(FALSE);
    m_ctrl->ShowLineEnds(-7);
    m_ctrl->ShowLineEnds(FALSE);
    const std::vector<Sent> expected = {
        {SCI_SETWRAPMODE, SC_WRAP_WORD, 0},
        {SCI_SETWRAPMODE, SC_WRAP_WORD, 0},
        {SCI_SETWRAPMODE, SC_WRAP_NONE, 0},
        {SCI_SETVIEWEOL, 1, 0},
        {SCI_SETVIEWEOL, 0, 0},
    };
    EXPECT_EQ(m_standin.Messages(), expected);
}
