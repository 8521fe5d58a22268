// The control's file operations in component mode with the real component.
#include "editing/RealComponentFixture.h"
#include "support/TextModels.h"

#include <algorithm>
#include <string>

namespace {

TEST_F(RealComponent, LoadFileConvertsLineEndsKeepsNulAndCutsAtCtrlZ) {
    vardel::test::TempDir dir;
    struct Case {
        std::string file;
        std::string document;
    };
    const Case cases[] = {
        {"", ""},
        {"A\r\nB\r\n", "A\nB\n"},
        {"A\rB\r", "A\rB\r"},
        {std::string("X\0Y\r\n", 5), std::string("X\0Y\n", 4)},
        {"A\x1a"
         "B",
         "A"},
        {"\x1a"
         "B",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_seen.clear();
        ASSERT_TRUE(m_ctrl->LoadFile(dir.Put("p.nc", c.file).c_str()));
        EXPECT_EQ(Text(), c.document);
        EXPECT_EQ(Send(SCI_GETMODIFY), 0);
        EXPECT_EQ(Send(SCI_CANUNDO), 0);
        EXPECT_EQ(Send(SCI_GETCURRENTPOS), 0);
        // The margin fits the new line count.
        const LRESULT lines = Send(SCI_GETLINECOUNT);
        const std::string label = " " + std::to_string(lines) + " ";
        EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0),
                  SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, label.c_str()));
    }
}

TEST_F(RealComponent, SaveFileWritesWhatWasEditedAndLoadsBackTheSame) {
    vardel::test::TempDir dir;
    const std::string path = dir.Put("p.nc", "N10 G01\r\nN20 M30\r\n");
    ASSERT_TRUE(m_ctrl->LoadFile(path.c_str()));
    Send(SCI_GOTOPOS, 8);
    SendText(SCI_ADDTEXT, 9, "N15 X1\0\r\n");
    ASSERT_TRUE(m_ctrl->SaveFile(""));
    EXPECT_EQ(vardel::test::ReadBytes(path),
              std::string("N10 G01\r\nN15 X1\0\r\r\nN20 M30\r\n", 28));
    EXPECT_EQ(Send(SCI_GETMODIFY), 1); // saving does not move the save point
    ASSERT_TRUE(m_ctrl->LoadFile(path.c_str()));
    EXPECT_EQ(Text(), std::string("N10 G01\nN15 X1\0\r\nN20 M30\n", 25));
}

// Files of a few MiB reach the document with the pages of the buffer they were read into; the
// document must be the file's text all the same, edit and undo like any other, and give way to
// the next large file.
TEST_F(RealComponent, LargeFilesLoadWholeAndEditLikeAnyOther) {
    vardel::test::TempDir dir;
    auto program = [](std::size_t bytes, char digit) {
        std::string file;
        for (int n = 0; file.size() < bytes; ++n)
            file += "N" + std::to_string(n) + " G01 X" + digit + "." + std::to_string(n % 997) +
                    (n % 50 == 49 ? "\r" : "\r\n");
        return file;
    };
    const std::string first = program((5u << 20) + 77, '1');
    ASSERT_TRUE(m_ctrl->LoadFile(dir.Put("first.nc", first).c_str()));
    std::string expected = vardel::test::ModelTextRead(first);
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(Send(SCI_LINEFROMPOSITION, expected.size()),
              static_cast<LRESULT>(std::count(expected.begin(), expected.end(), '\n') +
                                   std::count(expected.begin(), expected.end(), '\r')));
    Send(SCI_GOTOPOS, expected.size());
    SendText(SCI_ADDTEXT, 4, "M30\n");
    Send(SCI_GOTOPOS, 0);
    SendText(SCI_ADDTEXT, 2, "%\n");
    EXPECT_EQ(Text(), "%\n" + expected + "M30\n");
    Send(SCI_UNDO);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(Send(SCI_GETMODIFY), 0);

    const std::string second = program((3u << 20) + 5, '2');
    ASSERT_TRUE(m_ctrl->LoadFile(dir.Put("second.nc", second).c_str()));
    EXPECT_EQ(Text(), vardel::test::ModelTextRead(second));
    EXPECT_EQ(Send(SCI_CANUNDO), 0);
}

} // namespace
