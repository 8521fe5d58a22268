// The component's messages as the control and any host rely on them, against the real module.
#include "editing/RealComponentFixture.h"

#include <climits>
#include <cstring>

namespace {

const std::string kWithNul("ab\0cd", 5);

TEST_F(RealComponent, AddTextInsertsExactlyItsBytesAtTheCaretAndLeavesTheCaretAfter) {
    Send(SCI_ADDTEXT, kWithNul.size(), reinterpret_cast<LPARAM>(kWithNul.data()));
    EXPECT_EQ(Text(), kWithNul);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 5);
    Send(SCI_GOTOPOS, 2);
    SendText(SCI_ADDTEXT, 3, "XYZ-not-this");
    EXPECT_EQ(Text(), std::string("abXYZ\0cd", 8));
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 5);
    EXPECT_EQ(Send(SCI_GETLENGTH), 8);
}

TEST_F(RealComponent, GetTextCopiesAtMostSizeLessOneBytesAndAZero) {
    Load(kWithNul);
    struct Case {
        WPARAM size;
        LRESULT copied;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{5, 4}, Case{6, 5}, Case{100, 5}}) {
        SCOPED_TRACE(c.size);
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Send(SCI_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.copied);
        if (c.size == 0) {
            EXPECT_EQ(buffer[0], '#'); // nothing written, not even the zero
            continue;
        }
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(c.copied)),
                  kWithNul.substr(0, static_cast<std::size_t>(c.copied)));
        EXPECT_EQ(buffer[c.copied], '\0');
        EXPECT_EQ(buffer[c.copied + 1], '#'); // not a byte more
    }
    EXPECT_EQ(Send(SCI_GETTEXT, 10, 0), 0); // no buffer
}

TEST_F(RealComponent, LinesAndPositionsAnswerForEveryKindOfLineEnd) {
    Load("a\nbc\r\nd\re"); // lines "a", "bc", "d", "e"
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 4);
    struct Case {
        LONG_PTR line;
        LRESULT start;
    };
    for (const Case c :
         {Case{0, 0}, Case{1, 2}, Case{2, 6}, Case{3, 8}, Case{4, 9} /* after the last */,
          Case{5, -1}, Case{-1, -1}, Case{INT_MAX, -1}, Case{LONG_PTR{1} << 40, -1}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Send(SCI_POSITIONFROMLINE, static_cast<WPARAM>(c.line)), c.start);
    }
    struct PosCase {
        LONG_PTR pos;
        LRESULT line;
    };
    for (const PosCase c :
         {PosCase{0, 0}, PosCase{1, 0}, PosCase{2, 1}, PosCase{4, 1}, PosCase{5, 1}, PosCase{6, 2},
          PosCase{9, 3}, PosCase{-7, 0}, PosCase{1000, 3}}) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(c.pos)), c.line);
    }
    EXPECT_EQ(Send(SCI_LINELENGTH, 1), 4); // "bc\r\n"
    char line[8] = {};
    EXPECT_EQ(Send(SCI_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 4);
    EXPECT_STREQ(line, "bc\r\n");

    Load("");
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 1);
    EXPECT_EQ(Send(SCI_POSITIONFROMLINE, 1), 0);
}

TEST_F(RealComponent, SetSelWithCaretMinusOneSelectsToTheEnd) {
    Load("G01 X10\nG00 Y5\n");
    Send(SCI_SETSEL, 4, static_cast<LPARAM>(-1));
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 4);
    EXPECT_EQ(Send(SCI_GETSELECTIONEND), 15);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 15);
    Send(SCI_SETSEL, 10, 2); // caret before the anchor
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 2);
    EXPECT_EQ(Send(SCI_GETANCHOR), 10);
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 2);
    SendText(SCI_REPLACESEL, 0, "!");
    EXPECT_EQ(Text(), "G0!0 Y5\n");
    Send(SCI_SETSEL, 500, 600); // clamped
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 8);
    EXPECT_EQ(Send(SCI_GETANCHOR), 8);
}

TEST_F(RealComponent, ReadOnlyRefusesEveryChangeOfTheText) {
    Load("KEEP");
    SendText(SCI_ADDTEXT, 1, "x"); // an undo step to try later
    Send(SCI_SETREADONLY, 1);
    EXPECT_NE(Send(SCI_GETREADONLY), 0);
    m_seen.clear();
    Send(SCI_SELECTALL);
    Send(SCI_COPY);
    const std::string before = Text();
    SendText(SCI_ADDTEXT, 3, "abc");
    Send(SCI_CLEARALL);
    Send(SCI_PASTE);
    Send(SCI_CUT);
    Send(SCI_CLEAR);
    SendText(SCI_REPLACESEL, 0, "new");
    EXPECT_EQ(Send(SCI_UNDO), 0);
    EXPECT_EQ(Send(SCI_CANUNDO), 0);
    EXPECT_EQ(Text(), before);
    EXPECT_TRUE(Seen(SCN_MODIFIED).empty());
    Send(SCI_SETREADONLY, 0);
    EXPECT_EQ(Send(SCI_CANUNDO), 1);
}

TEST_F(RealComponent, LoadFileLeavesNothingToUndoAndTheSavePointFollowsUndoAndRedo) {
    vardel::test::TempDir dir;
    SendText(SCI_ADDTEXT, 5, "older");
    Send(SCI_SETREADONLY, 1);
    ASSERT_TRUE(m_ctrl->LoadFile(dir.Put("p.nc", "N10 G01\r\nN20 M30\r\n").c_str()));
    EXPECT_EQ(Text(), "N10 G01\nN20 M30\n");
    EXPECT_EQ(Send(SCI_GETREADONLY), 0);
    EXPECT_EQ(Send(SCI_CANUNDO), 0);
    EXPECT_EQ(Send(SCI_UNDO), 0);
    EXPECT_EQ(Text(), "N10 G01\nN20 M30\n");
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 0);

    m_seen.clear();
    SendText(SCI_ADDTEXT, 1, "%");
    EXPECT_EQ(Send(SCI_GETMODIFY), 1);
    EXPECT_EQ(Send(SCI_UNDO), 1);
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
    EXPECT_EQ(Send(SCI_REDO), 1);
    EXPECT_EQ(Send(SCI_GETMODIFY), 1);
    std::vector<UINT> savePoint;
    for (const auto& s : m_seen)
        if (s.n.nmhdr.code == SCN_SAVEPOINTLEFT || s.n.nmhdr.code == SCN_SAVEPOINTREACHED)
            savePoint.push_back(s.n.nmhdr.code);
    EXPECT_EQ(savePoint,
              (std::vector<UINT>{SCN_SAVEPOINTLEFT, SCN_SAVEPOINTREACHED, SCN_SAVEPOINTLEFT}));
    Send(SCI_SETSAVEPOINT);
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);
    Send(SCI_UNDO); // before the save point: modified again
    EXPECT_EQ(Send(SCI_GETMODIFY), 1);
}

TEST_F(RealComponent, UndoCollectionOffKeepsNothingAndEitherEmptyMessageForgetsTheHistory) {
    Load("");
    Send(SCI_SETUNDOCOLLECTION, 0);
    SendText(SCI_ADDTEXT, 3, "abc");
    Send(SCI_SETUNDOCOLLECTION, 1);
    EXPECT_EQ(Send(SCI_CANUNDO), 0);
    for (UINT empty :
         {static_cast<UINT>(SCI_EMPTYUNDOBUFFER), static_cast<UINT>(EM_EMPTYUNDOBUFFER)}) {
        SendText(SCI_ADDTEXT, 1, "d");
        EXPECT_EQ(Send(SCI_CANUNDO), 1);
        Send(empty);
        EXPECT_EQ(Send(SCI_CANUNDO), 0);
    }
    EXPECT_EQ(Text(), "abcdd");
}

TEST_F(RealComponent, UndoAndRedoRestoreTextCaretAndSelection) {
    Load("G01 X10 Y20");
    Send(SCI_SETSEL, 4, 7); // "X10"
    SendText(SCI_REPLACESEL, 0, "X-5.5");
    EXPECT_EQ(Text(), "G01 X-5.5 Y20");
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 9);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "G01 X10 Y20");
    EXPECT_EQ(Send(SCI_GETANCHOR), 4);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 7);
    Send(SCI_REDO);
    EXPECT_EQ(Text(), "G01 X-5.5 Y20");
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 9);
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 9);
}

TEST_F(RealComponent, SetUpIsStoredStylesTakeTheDefaultUntilSetAndMarginsRoundTrip) {
    // Init(12, "Fixedsys") ran in the fixture.
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 1), 4);
    EXPECT_EQ(Send(SCI_GETLEXER), SCLEX_NC);
    EXPECT_EQ(Send(SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(Send(SCI_GETCARETLINEBACK), 0xFFFF);
    EXPECT_EQ(Send(SCI_GETCARETLINEBACKALPHA), 100);
    EXPECT_EQ(Send(SCI_GETSELBACK), 0x6A240A);
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, STYLE_DEFAULT), 12);
    EXPECT_EQ(Send(SCI_STYLEGETFORE, 14), 0x008000);         // set by the colour scheme
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, 14), 12);               // the default's, never set
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, STYLE_LINENUMBER), 10); // its own from the start
    char face[32] = {};
    EXPECT_EQ(Send(SCI_STYLEGETFONT, 0, reinterpret_cast<LPARAM>(face)), 8);
    EXPECT_STREQ(face, "Fixedsys");
    Send(SCI_STYLESETSIZE, STYLE_DEFAULT, 20);
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, 14), 20); // follows the default
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, STYLE_LINENUMBER), 10);
    Send(SCI_STYLECLEARALL);
    EXPECT_EQ(Send(SCI_STYLEGETSIZE, STYLE_LINENUMBER), 20); // now it follows too

    for (WPARAM margin = 0; margin <= SC_MAX_MARGIN; ++margin) {
        Send(SCI_SETMARGINWIDTHN, margin, 7 + static_cast<LPARAM>(margin));
        EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, margin), 7 + static_cast<LRESULT>(margin));
    }
    Send(SCI_SETMARGINWIDTHN, 5, 50);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 5), 0);
    Send(SCI_SETMARGINWIDTHN, 0, -3);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0), 0);
    Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    EXPECT_EQ(Send(SCI_GETWRAPMODE), SC_WRAP_WORD);
    Send(SCI_SETVIEWEOL, 1);
    EXPECT_EQ(Send(SCI_GETVIEWEOL), 1);
}

TEST_F(RealComponent, TextWidthMeasuresInTheStylesFontAtTheZoom) {
    const LRESULT one = SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 1 ");
    const LRESULT ten = SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 10 ");
    EXPECT_GT(one, 0);
    EXPECT_GT(ten, one);
    EXPECT_EQ(SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, ""), 0);
    const LRESULT tenInDefault = SendText(SCI_TEXTWIDTH, 0, " 10 ");
    Send(SCI_STYLESETSIZE, STYLE_LINENUMBER, 24);
    const LRESULT bigger = SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, " 10 ");
    EXPECT_GT(bigger, ten);
    EXPECT_EQ(SendText(SCI_TEXTWIDTH, 0, " 10 "), tenInDefault); // style 0 kept its size
    m_seen.clear();
    Send(SCI_SETZOOM, 4);
    EXPECT_EQ(Seen(SCN_ZOOM).size(), 1u);
    EXPECT_GT(SendText(SCI_TEXTWIDTH, 0, " 10 "), tenInDefault);
    Send(SCI_SETZOOM, 4); // no change, no notification
    EXPECT_EQ(Seen(SCN_ZOOM).size(), 1u);
}

TEST_F(RealComponent, BadArgumentsAreRefusedOrClampedAndNeverCrash) {
    Load("N1\nN2\n");
    const WPARAM huge = ~WPARAM{0};
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
    };
    const Case cases[] = {
        {SCI_ADDTEXT, 5, 0},
        {SCI_ADDTEXT, huge, 0},
        {SCI_ADDTEXT, static_cast<WPARAM>(INT_MAX) + 5, reinterpret_cast<LPARAM>("x")},
        {SCI_GETTEXT, huge, 0},
        {SCI_GETTEXTRANGE, 0, 0},
        {SCI_REPLACESEL, 0, 0},
        {SCI_STYLESETFONT, 0, 0},
        {SCI_STYLESETFONT, 9999, reinterpret_cast<LPARAM>("x")},
        {SCI_STYLESETFORE, huge, 5},
        {SCI_STYLEGETFONT, 0, 0},
        {SCI_TEXTWIDTH, 0, 0},
        {SCI_TEXTWIDTH, huge, reinterpret_cast<LPARAM>("x")},
        {SCI_GETLINE, 0, 0},
        {SCI_GETLINE, huge, 0},
        {SCI_MARKERADD, huge, 1},
        {SCI_MARKERADD, 0, 99},
        {SCI_MARKERDELETEALL, 77, 0},
        {SCI_LINELENGTH, huge, 0},
        {SCI_GOTOPOS, huge, 0},
        {SCI_GOTOLINE, huge, 0},
        {SCI_SETSEL, huge, -1},
        {SCI_SETMARGINWIDTHN, huge, 1},
        {SCI_GETMARGINWIDTHN, huge, 0},
        {SCI_SETZOOM, huge, 0},
        {SCI_POSITIONFROMPOINT, huge, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        Send(c.msg, c.w, c.l);
        EXPECT_EQ(Text(), "N1\nN2\n");
    }
    // SCI_ADDTEXT tells a refusal from an insertion: a host that emptied the document for a
    // load must not take the empty one for the file.
    const auto x = reinterpret_cast<LPARAM>("x");
    EXPECT_EQ(Send(SCI_ADDTEXT, 5, 0), SC_REFUSED);
    EXPECT_EQ(Send(SCI_ADDTEXT, static_cast<WPARAM>(SC_MAX_DOCUMENT_LENGTH) + 1, x), SC_REFUSED);
    EXPECT_EQ(Send(SCI_ADDTEXT, SC_MAX_DOCUMENT_LENGTH, x), SC_REFUSED) << "with the text there";
    Send(SCI_SETREADONLY, 1);
    EXPECT_EQ(Send(SCI_ADDTEXT, 1, x), SC_REFUSED);
    Send(SCI_SETREADONLY, 0);
    EXPECT_EQ(Text(), "N1\nN2\n");
    EXPECT_EQ(Send(SCI_MARKERADD, huge, 1), -1);
    EXPECT_EQ(Send(SCI_GETLINE, huge, 0), 0);
    EXPECT_EQ(Send(SCI_LINELENGTH, huge), 0);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, huge), 0);
    // Clamped rather than refused:
    Send(SCI_GOTOPOS, huge); // -1: the start
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 0);
    Send(SCI_GOTOPOS, 1000);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 6);
    Sci_TextRange range{1, 500, nullptr};
    char buffer[16];
    range.lpstrText = buffer;
    EXPECT_EQ(Send(SCI_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)), 5);
    EXPECT_STREQ(buffer, "1\nN2\n");
}

TEST_F(RealComponent, MarkersAreAddedAndDeletedAll) {
    Load("N1\nN2\nN3\n");
    EXPECT_GE(Send(SCI_MARKERADD, 1, 3), 0);
    EXPECT_GE(Send(SCI_MARKERADD, 2, 0), 0);
    EXPECT_EQ(Send(SCI_MARKERGET, 1), 1 << 3);
    Send(SCI_MARKERDELETEALL, 3);
    EXPECT_EQ(Send(SCI_MARKERGET, 1), 0);
    EXPECT_EQ(Send(SCI_MARKERGET, 2), 1);
    Send(SCI_MARKERDELETEALL, static_cast<WPARAM>(-1));
    EXPECT_EQ(Send(SCI_MARKERGET, 2), 0);
}

} // namespace
