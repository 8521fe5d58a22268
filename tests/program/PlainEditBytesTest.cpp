// The plain edit control (the component is not beside the program) keeps every byte of a file:
// its text is the ANSI code page, GB18030, shown as the characters it encodes, and bytes that
// encode none come back as they were. Files are dropped on the running program, edited with
// keys to the focus widget as an X server delivers them, and saved with Ctrl+S.
#include "support/TempDir.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>

using vardel::test::ReadBytes;
using vardel::test::TempDir;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

std::string AllHighBytes() {
    std::string s;
    for (int b = 0x80; b <= 0xFF; ++b)
        s.push_back(static_cast<char>(b));
    return s;
}

void Key(ProgramDriver& d, int vk, Modifiers m = Modifiers::None, const std::string& text = "") {
    d.OnGui([=] { vardel::testing::Key(vk, m, text); });
}

void Save(ProgramDriver& d) {
    d.Post([] { vardel::testing::Key('S', Modifiers::Control); });
    d.Settle();
}

const std::string kGbProgram =
    "O1\r\n(\xB3\xCC\xD0\xF2 \xB5\xB6\xBE\xDF tool)\r\nM30\r\n"; // 程序 刀具, and letters in lower
                                                                 // case: only typed ones are
                                                                 // upper-cased

} // namespace

// Each file twice: saved with nothing typed, then with a letter typed at its start (upper-cased
// by the control), which leaves every other byte as it was.
TEST(PlainEditBytes, EveryByteLoadsAndSavesUnchangedWithAndWithoutAnEdit) {
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"GB18030 comments", kGbProgram},
        {"every byte from 0x80 to 0xFF", "(" + AllHighBytes() + ")\r\nM30\r\n"},
        {"lone bytes", "X\xE9\r\n\xFF\r\nY\x80Z\r\n\x81"},
        {"forms cut short or unassigned", "(\x81\x30)\r\n(\x84\x32\x80\x30)\r\n(\x81\x30\x81"},
        {"four-byte characters", "(\x90\x30\x81\x30 \x81\x30\x84\x32 \x84\x31\xA4\x37)\r\n"},
        {"characters the control takes as line breaks", "A\x81\x36\xA6\x36"
                                                        "B\x84\x30\xFA\x32\r\n"},
        {"a no-break space", "A\x81\x30\x84\x32"
                             "B\r\n"},
        {"a lone CR, a CR before CR LF", "G1\rX2\r\r\nM30\r\n"},
        {"UTF-8", "(\xE5\x88\x80\xE5\x85\xB7)\r\n"},
    };
    TempDir dir;
    ProgramDriver::Run([&](ProgramDriver& d) {
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        const HWND main = d.WaitForWindow("Vardel");
        const HWND edit = d.Query<HWND>([&] { return GetWindow(main, GW_CHILD); });
        int n = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.Put("p" + std::to_string(n++) + ".nc", c.file);
            d.DropFiles(main, {path}, POINT{100, 100});
            d.OnGui([&] { SetFocus(edit); });
            Save(d);
            EXPECT_EQ(ReadBytes(path), c.file) << "nothing typed";
            Key(d, VK_HOME, Modifiers::Control);
            Key(d, 'N', Modifiers::None, "n");
            Save(d);
            EXPECT_EQ(ReadBytes(path), "N" + c.file) << "a letter typed at the start";
            EXPECT_TRUE(d.OpenMessageBoxes().empty());
        }
        d.CloseWindow(main);
    });
}

// The control shows GB18030 as its characters (other programs get them from its copy), and
// what the user types or pastes goes in as GB18030: letters upper-cased, Chinese from the input
// method or another program's clipboard.
TEST(PlainEditBytes, Gb18030IsShownAsItsCharactersAndTypedOrPastedChineseIsWrittenInIt) {
    TempDir dir;
    const std::string path = dir.Put("gb.nc", kGbProgram);
    ProgramDriver::Run([&](ProgramDriver& d) {
        d.WaitForMessageBox();
        d.AnswerMessageBox(IDOK);
        const HWND main = d.WaitForWindow("Vardel");
        const HWND edit = d.Query<HWND>([&] { return GetWindow(main, GW_CHILD); });
        d.DropFiles(main, {path}, POINT{100, 100});
        d.OnGui([&] { SetFocus(edit); });
        Key(d, 'A', Modifiers::Control);
        Key(d, 'C', Modifiers::Control);
        EXPECT_EQ(d.Query<std::string>([] { return vardel::testing::ClipboardText(); }),
                  "O1\n(程序 刀具 tool)\nM30\n");

        Key(d, VK_END, Modifiers::Control);
        Key(d, 'G', Modifiers::None, "g");
        d.OnGui([] { vardel::testing::InputMethodText("(新注释)"); });
        d.SetClipboardText("(粘贴)"); // from another program
        Key(d, 'V', Modifiers::Control);
        Save(d);
        EXPECT_EQ(ReadBytes(path), kGbProgram + "G(\xD0\xC2\xD7\xA2\xCA\xCD)(\xD5\xB3\xCC\xF9)");
        d.CloseWindow(main);
    });
}
