// The control's conversations with the real component, recorded at the component's window:
// Init's whole set-up in order, a RefreshMargin that changes nothing, and the line-number
// margin following the line count and the zoom.
#include "ncview/NcViewFixture.h"

namespace {

SpiedMessage M(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    return {msg, w, l, {}};
}
SpiedMessage T(UINT msg, WPARAM w, const char* text) {
    return {msg, w, 0, text};
}

} // namespace

TEST_F(NcView, InitSendsTheWholeSetUpInOrder) {
    StartSpy();
    m_ctrl->Init(12, "Fixedsys");
    std::vector<SpiedMessage> seen = StopSpy();
    // Pointers differ from run to run: compare the texts instead.
    for (auto& m : seen)
        if (!m.text.empty())
            m.lParam = 0;

    const LRESULT width = seen.size() > 4 ? seen[4].lParam : -1;
    std::vector<SpiedMessage> expected = {
        M(SCI_SETMARGINWIDTHN, 1, 4),
        M(SCI_GETLINECOUNT),
        M(SCI_GETMARGINWIDTHN, 0),
        T(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 1 "),
        M(SCI_SETMARGINWIDTHN, 0, width), // margin 0 starts at 0 pixels: it is set
        M(SCI_SETSELFORE, 1, 0xFFFFFF),
        M(SCI_SETSELBACK, 1, 0x6A240A),
        M(SCI_STYLESETFORE, STYLE_DEFAULT, 0x000000),
        M(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF),
        M(SCI_STYLESETSIZE, STYLE_DEFAULT, 12),
        T(SCI_STYLESETFONT, STYLE_DEFAULT, "Fixedsys"),
        M(SCI_SETLEXER, 87),
        M(SCI_SETSTYLEBITS, 7),
        M(SCI_SETCARETLINEVISIBLE, 1),
        M(SCI_SETCARETLINEBACK, 0xFFFF),
        M(SCI_SETCARETLINEBACKALPHA, 100),
    };
    const std::pair<int, COLORREF> colours[] = {
        {2, 0xFF0000},  {3, 0xFF0033},  {4, 0x0080FF},  {5, 0x0080FF},  {6, 0x804000},
        {7, 0x804000},  {8, 0xFF0080},  {9, 0xFF0080},  {10, 0x400080}, {11, 0x400080},
        {12, 0x0000FF}, {13, 0x0000FF}, {21, 0x2121FF}, {22, 0x2121FF}, {14, 0x008000},
        {16, 0x808080}, {18, 0x808000}, {19, 0x808000}, {20, 0x4080FF}};
    for (const auto& [style, colour] : colours)
        expected.push_back(M(SCI_STYLESETFORE, static_cast<WPARAM>(style), colour));
    EXPECT_EQ(seen, expected);
    EXPECT_GT(width, 0);

    // The component took all of it.
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 1), 4);
    EXPECT_EQ(Send(SCI_GETLEXER), SCLEX_NC);
    EXPECT_EQ(Send(SCI_GETCARETLINEBACKALPHA), 100);
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, STYLE_DEFAULT), 12);
    EXPECT_EQ(Send(SCI_STYLEGETFORE, 14), 0x008000);
    // Styles the control leaves alone take the default's values.
    EXPECT_EQ(Send(SCI_STYLEGETFORE, 15), 0x000000);
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, 14), 12);
}

TEST_F(NcView, RefreshMarginThatChangesNothingOnlyAsks) {
    m_ctrl->Init(12, "Fixedsys");
    Load("G0 X1\nG1 Y2\n");
    StartSpy();
    m_ctrl->RefreshMargin();
    std::vector<SpiedMessage> seen = StopSpy();
    for (auto& m : seen)
        m.lParam = m.text.empty() ? m.lParam : 0;
    const std::vector<SpiedMessage> expected = {M(SCI_GETLINECOUNT), M(SCI_GETMARGINWIDTHN, 0),
                                                T(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 3 ")};
    EXPECT_EQ(seen, expected);
}

TEST_F(NcView, MarginFollowsTheLineCountAndTheZoom) {
    m_ctrl->Init(12, "Fixedsys");
    Load("N1\nN2\nN3\nN4\nN5\nN6\nN7\nN8\nN9"); // 9 lines
    const LRESULT nine = Send(SCI_GETMARGINWIDTHN, 0);
    EXPECT_EQ(nine, TextWidth(STYLE_LINENUMBER, " 9 "));

    // Typing the tenth line widens the margin through the host's notification handler.
    Send(SCI_GOTOPOS, static_cast<WPARAM>(Send(SCI_GETLENGTH)));
    Send(SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("\nN10"));
    ASSERT_EQ(Send(SCI_GETLINECOUNT), 10);
    const LRESULT ten = Send(SCI_GETMARGINWIDTHN, 0);
    EXPECT_EQ(ten, TextWidth(STYLE_LINENUMBER, " 10 "));
    EXPECT_GT(ten, nine);

    // Undoing it narrows the margin again.
    Send(SCI_UNDO);
    ASSERT_EQ(Send(SCI_GETLINECOUNT), 9);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0), nine);

    // A zoom is reported and the margin is measured again at the new size.
    m_zoomNotifications = 0;
    Send(SCI_SETZOOM, 6);
    EXPECT_EQ(m_zoomNotifications, 1);
    const LRESULT zoomed = Send(SCI_GETMARGINWIDTHN, 0);
    EXPECT_EQ(zoomed, TextWidth(STYLE_LINENUMBER, " 9 "));
    EXPECT_GT(zoomed, nine);
    Send(SCI_SETZOOM, 6); // no change, no report
    EXPECT_EQ(m_zoomNotifications, 1);
}

TEST_F(NcView, MarginAfterInitFitsTheNumbersFinalFontAndTheFirstKeyMovesNoPixel) {
    m_ctrl->Init(12, "Fixedsys");
    // Measured before the default font was set, the width still holds: the line numbers keep
    // a font of their own.
    const LRESULT width = Send(SCI_GETMARGINWIDTHN, 0);
    EXPECT_EQ(width, TextWidth(STYLE_LINENUMBER, " 1 "));
    EXPECT_GT(width, TextWidth(STYLE_LINENUMBER, " 1"));
    SetFocus(Hwnd());
    vardel::testing::ProcessEvents();
    const LRESULT textLeft = Send(SCI_POINTXFROMPOSITION, 0, 0);
    const vardel::testing::Image before = Capture();

    vardel::testing::Key('G', vardel::testing::Modifiers::None, "g");
    vardel::testing::ProcessEvents();
    ASSERT_EQ(Send(SCI_GETLENGTH), 1);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0), width);
    EXPECT_EQ(Send(SCI_POINTXFROMPOSITION, 0, 0), textLeft);
    const vardel::testing::Image after = Capture();
    ASSERT_EQ(after.width, before.width);
    // Everything left of where the text starts (the caret stands there before the key).
    int changed = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < textLeft; ++x)
            changed += before.Rgb(x, y) != after.Rgb(x, y);
    EXPECT_EQ(changed, 0);
}
