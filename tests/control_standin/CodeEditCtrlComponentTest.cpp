// The control's conversation with its component: set-up, the margin, loading and saving.
#include "control_standin/StandinFixture.h"

#include <unistd.h>

namespace {

class ComponentMode : public ControlOnStandin {
protected:
    void SetUp() override {
        ControlOnStandin::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_standin);
        m_standin.SetState(false, 0);
        m_standin.Reset();
    }
};

} // namespace

TEST_F(ComponentMode, InitSendsMarginsDefaultStyleLexerCaretLineAndColoursInOrder) {
    m_ctrl->Init(12, "Fixedsys");
    auto sent = m_standin.Messages();
    ASSERT_GE(sent.size(), 16u);
    const auto face = sent[10].lParam;
    EXPECT_STREQ(reinterpret_cast<const char*>(face), "Fixedsys");
    const auto text = sent[3].lParam; // the formatted line count, gone by now: not compared
    std::vector<Sent> expected = {
        {SCI_SETMARGINWIDTHN, 1, 4},
        {SCI_GETLINECOUNT, 0, 0},
        {SCI_GETMARGINWIDTHN, 0, 0},
        {SCI_TEXTWIDTH, STYLE_LINENUMBER, text},
        {SCI_SETMARGINWIDTHN, 0, 24}, // " 1 " at 8 pixels a character
        {SCI_SETSELFORE, 1, 0xFFFFFF},
        {SCI_SETSELBACK, 1, 0x6A240A},
        {SCI_STYLESETFORE, STYLE_DEFAULT, 0x000000},
        {SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF},
        {SCI_STYLESETSIZE, STYLE_DEFAULT, 12},
        {SCI_STYLESETFONT, STYLE_DEFAULT, face},
        {SCI_SETLEXER, 87, 0},
        {SCI_SETSTYLEBITS, 7, 0},
        {SCI_SETCARETLINEVISIBLE, 1, 0},
        {SCI_SETCARETLINEBACK, 0xFFFF, 0},
        {SCI_SETCARETLINEBACKALPHA, 100, 0},
    };
    const std::pair<int, COLORREF> colours[] = {
        {2, 16711680}, {3, 16711731}, {4, 33023},    {5, 33023},    {6, 8404992},
        {7, 8404992},  {8, 16711808}, {9, 16711808}, {10, 4194432}, {11, 4194432},
        {12, 255},     {13, 255},     {21, 2171391}, {22, 2171391}, {14, 32768},
        {16, 8421504}, {18, 8421376}, {19, 8421376}, {20, 4227327},
    };
    for (const auto& [style, colour] : colours)
        expected.push_back(
            {SCI_STYLESETFORE, static_cast<WPARAM>(style), static_cast<LPARAM>(colour)});
    EXPECT_EQ(sent, expected);
}

TEST_F(ComponentMode, MarginFollowsTheLineCountAndTheZoomAndIsLeftAloneOtherwise) {
    m_ctrl->Init(12, "Fixedsys");
    vardel::test::TempDir dir;
    auto marginWidth = [&] { return m_ctrl->SendMessage(SCI_GETMARGINWIDTHN, 0, 0); };
    m_ctrl->LoadFile(dir.Put("nine.nc", std::string(8, '\n')).c_str()); // 9 lines
    EXPECT_EQ(marginWidth(), 24);
    m_ctrl->LoadFile(dir.Put("ten.nc", std::string(9, '\n')).c_str()); // 10 lines: " 10 "
    EXPECT_EQ(marginWidth(), 32);
    m_ctrl->LoadFile(dir.Put("nine.nc", std::string(8, '\n')).c_str());
    EXPECT_EQ(marginWidth(), 24);

    m_standin.Reset();
    m_ctrl->RefreshMargin(); // unchanged: three questions, no change
    EXPECT_EQ(m_standin.Numbers(),
              (std::vector<UINT>{SCI_GETLINECOUNT, SCI_GETMARGINWIDTHN, SCI_TEXTWIDTH}));

    m_standin.SetState(false, 6); // zoomed in: the same text measures wider
    m_ctrl->RefreshMargin();
    EXPECT_EQ(marginWidth(), 30);
}

TEST_F(ComponentMode, LoadFileSendsTheResetSequenceAndLeavesAFreshDocument) {
    vardel::test::TempDir dir;
    const std::string path = dir.Put("prog.nc", std::string("G01\r\nX1\0Y\r\n\x1a"
                                                            "after",
                                                            14));
    m_standin.SetState(true, 0); // read-only before the load
    ASSERT_TRUE(m_ctrl->LoadFile(path.c_str()));

    const auto numbers = m_standin.Numbers();
    const std::vector<UINT> head = {
        SCI_GETREADONLY,       SCI_SETREADONLY,    SCI_CANCEL,          SCI_SETUNDOCOLLECTION,
        SCI_EMPTYUNDOBUFFER,   SCI_CLEARALL,       SCI_MARKERDELETEALL, SCI_ADDTEXT,
        SCI_SETUNDOCOLLECTION, EM_EMPTYUNDOBUFFER, SCI_SETSAVEPOINT,    SCI_GOTOPOS,
        SCI_CHOOSECARETX,      SCI_GETLINECOUNT};
    ASSERT_GE(numbers.size(), head.size());
    EXPECT_EQ(std::vector<UINT>(numbers.begin(), numbers.begin() + head.size()), head);
    const auto sent = m_standin.Messages();
    EXPECT_EQ(sent[1], (Sent{SCI_SETREADONLY, 0, 0}));
    EXPECT_EQ(sent[3], (Sent{SCI_SETUNDOCOLLECTION, 0, 0}));
    EXPECT_EQ(sent[6], (Sent{SCI_MARKERDELETEALL, static_cast<WPARAM>(-1), 0}));
    EXPECT_EQ(sent[7].wParam, 9u); // the converted length: two CR LF pairs, cut at the Ctrl-Z
    EXPECT_EQ(sent[8], (Sent{SCI_SETUNDOCOLLECTION, 1, 0}));

    EXPECT_EQ(m_standin.Text(), std::string("G01\nX1\0Y\n", 9)); // NUL kept
    EXPECT_EQ(m_standin.UndoSteps(), 0);
    EXPECT_TRUE(m_standin.AtSavePoint());
    EXPECT_EQ(m_standin.Caret(), 0);
    EXPECT_EQ(std::string(m_ctrl->GetDocumentFile()), path);
}

TEST_F(ComponentMode, ReadOnlyDocumentIsNotAskedToChangeWhenAlreadyEditable) {
    vardel::test::TempDir dir;
    ASSERT_TRUE(m_ctrl->LoadFile(dir.Put("a.nc", "A").c_str()));
    const auto numbers = m_standin.Numbers();
    ASSERT_GE(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], static_cast<UINT>(SCI_GETREADONLY));
    EXPECT_EQ(numbers[1], static_cast<UINT>(SCI_CANCEL));
}

TEST_F(ComponentMode, FailedLoadChangesNothingAndNothingAtThePathIsFalse) {
    vardel::test::TempDir dir;
    ASSERT_TRUE(m_ctrl->LoadFile(dir.Put("first.nc", "KEEP\r\n").c_str()));
    const CString remembered = m_ctrl->GetDocumentFile();
    m_standin.Reset();

    EXPECT_FALSE(m_ctrl->LoadFile((dir / "missing.nc").c_str()));
    try {
        m_ctrl->LoadFile(dir.path().c_str()); // a folder
        ADD_FAILURE() << "a folder loaded";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        e->Delete();
    }
    EXPECT_TRUE(m_standin.Messages().empty());
    EXPECT_EQ(m_standin.Text(), "KEEP\n");
    EXPECT_EQ(m_ctrl->GetDocumentFile(), remembered);
}

TEST_F(ComponentMode, SaveFileWritesTheConvertedTextOverAnExistingFileOnly) {
    vardel::test::TempDir dir;
    const std::string loaded = dir.Put("prog.nc", "A\r\nB\r\n");
    ASSERT_TRUE(m_ctrl->LoadFile(loaded.c_str()));
    m_ctrl->SendMessage(SCI_GOTOPOS, 4, 0);
    m_ctrl->SendMessage(WM_VARDEL_TEXTINPUT, 2, reinterpret_cast<LPARAM>("C\r")); // now "A\nB\nC\r"
    EXPECT_FALSE(m_standin.AtSavePoint());

    const std::string other = dir.Put("other.nc", std::string(100, 'x')); // longer than the text
    m_standin.Reset();
    EXPECT_TRUE(m_ctrl->SaveFile(other.c_str()));
    EXPECT_EQ(m_standin.Messages(),
              (std::vector<Sent>{{SCI_GETLENGTH, 0, 0},
                                 {SCI_GETTEXT, 7, m_standin.Messages()[1].lParam}}));
    EXPECT_EQ(vardel::test::ReadBytes(other), "A\r\nB\r\nC\r");
    // Saving elsewhere leaves the remembered path and the save point alone.
    EXPECT_EQ(std::string(m_ctrl->GetDocumentFile()), loaded);
    EXPECT_FALSE(m_standin.AtSavePoint());

    EXPECT_TRUE(m_ctrl->SaveFile("")); // the remembered path
    EXPECT_EQ(vardel::test::ReadBytes(loaded), "A\r\nB\r\nC\r");

    EXPECT_FALSE(m_ctrl->SaveFile((dir / "new.nc").c_str()));
    EXPECT_FALSE(::access((dir / "new.nc").c_str(), F_OK) == 0);
}

TEST_F(ComponentMode, SaveWithEmptyPathBeforeAnyLoadIsFalse) {
    EXPECT_FALSE(m_ctrl->SaveFile(""));
}
