// The control's caret line, line selection and view switches against the real component.
#include "ncview/NcViewFixture.h"

#include <cstring>

namespace {

struct SelectLineCase {
    const char* name;
    const char* text;
    int caret;       // where the caret stands first
    int line;        // SelectLine's argument; -1: GetCurrentLine() - 1
    int currentLine; // GetCurrentLine() before the selection
    int anchor;
    int caretAfter;
};

} // namespace

TEST_F(NcView, CurrentLineAndSelectLine) {
    m_ctrl->Init(12, "Fixedsys");
    const SelectLineCase cases[] = {
        {"first line", "G0 X1\nG1 Y2\n", 0, 0, 1, 0, 6},
        {"caret after the last line end", "G0 X1\nG1 Y2\n", 12, 2, 3, 12, 12},
        {"one line without a line end", "G0 X1", 3, 0, 1, 0, 5},
        {"the last line runs to the end", "N1\nN2\nN3", 0, 2, 1, 6, 8},
        {"the caret's line with its CR LF", "N1\r\nN22\r\nN3", 6, -1, 2, 4, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Send(SCI_CLEARALL);
        Send(SCI_ADDTEXT, std::strlen(c.text), reinterpret_cast<LPARAM>(c.text));
        Send(SCI_GOTOPOS, static_cast<WPARAM>(c.caret));
        EXPECT_EQ(m_ctrl->GetCurrentLine(), c.currentLine);
        m_ctrl->SelectLine(c.line < 0 ? m_ctrl->GetCurrentLine() - 1 : c.line);
        EXPECT_EQ(Send(SCI_GETANCHOR), c.anchor);
        EXPECT_EQ(Send(SCI_GETCURRENTPOS), c.caretAfter);
    }
}

TEST_F(NcView, SwitchesAreSentAsExactlyOneOrZero) {
    m_ctrl->Init(12, "Fixedsys");
    StartSpy();
    m_ctrl->SetWordWrap(2);
    m_ctrl->SetWordWrap(TRUE);
    m_ctrl->ShowLineEnds(-1);
    m_ctrl->ShowLineEnds(FALSE);
    m_ctrl->SetWordWrap(FALSE);
    const std::vector<SpiedMessage> seen = StopSpy();
    const std::vector<SpiedMessage> expected = {
        {SCI_SETWRAPMODE, 1, 0, {}}, {SCI_SETWRAPMODE, 1, 0, {}}, {SCI_SETVIEWEOL, 1, 0, {}},
        {SCI_SETVIEWEOL, 0, 0, {}},  {SCI_SETWRAPMODE, 0, 0, {}},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Send(SCI_GETWRAPMODE), SC_WRAP_NONE);
    EXPECT_EQ(Send(SCI_GETVIEWEOL), 0);
}

TEST_F(NcView, LoadingAFileKeepsWordWrapAndLineEndsAsTheyWere) {
    m_ctrl->Init(12, "Fixedsys");
    const std::string longLine =
        "N10 G01 X1 (" + std::string(300, 'A') + " " + std::string(300, 'B') + ")\nM30\n";
    for (const BOOL on : {TRUE, FALSE}) {
        SCOPED_TRACE(on ? "on" : "off");
        m_ctrl->SetWordWrap(on);
        m_ctrl->ShowLineEnds(on);
        Load(longLine);
        EXPECT_EQ(Send(SCI_GETWRAPMODE), on ? SC_WRAP_WORD : SC_WRAP_NONE);
        EXPECT_EQ(Send(SCI_GETVIEWEOL), on ? 1 : 0);
        // What the view does with them: the long line takes rows of its own only when wrapped.
        EXPECT_EQ(Send(SCI_WRAPCOUNT, 0) > 1, on != FALSE);
    }
}
