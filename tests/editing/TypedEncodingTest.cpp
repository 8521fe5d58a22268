// Chinese typed (committed by the input method) or pasted from another program, in the program
// running with the real component, and the bytes Ctrl+S writes: on a line that holds Chinese
// the line's own encoding, on a new line or one of ASCII only the document's, which its
// non-ASCII lines decide (GB18030, the ANSI code page, when it has none).
#include "support/TempDir.h"
#include "support/TypeToFocus.h"
#include "testing/Desktop.h"
#include "testing/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>

using vardel::test::ReadBytes;
using vardel::test::TempDir;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

const std::string kGbTools = "\xB5\xB6\xBE\xDF";           // 刀具 in GB18030
const std::string kUtf8Tools = "\xE5\x88\x80\xE5\x85\xB7"; // 刀具 in UTF-8
const std::string kGbNew = "\xD0\xC2\xD7\xA2\xCA\xCD";     // 新注释 in GB18030
const std::string kUtf8New = "\xE6\x96\xB0\xE6\xB3\xA8\xE9\x87\x8A";
const char* const kTyped = "\xE6\x96\xB0\xE6\xB3\xA8\xE9\x87\x8A"; // what the input method sends

// Keys and text to the focus widget, as an X server delivers them.
void Key(ProgramDriver& d, int vk, Modifiers m = Modifiers::None) {
    d.OnGui([=] { vardel::testing::Key(vk, m); });
}
void Commit(ProgramDriver& d, const std::string& utf8) {
    d.OnGui([&] { vardel::testing::InputMethodText(utf8); });
}

enum class Where { NewLineAtEnd, EndOfLine2 };
enum class How { Typed, Pasted };

} // namespace

TEST(TypedEncoding, ChineseTypedOrPastedIsWrittenInTheLinesOrTheDocumentsEncoding) {
    struct Case {
        const char* name;
        std::string file;
        Where where;
        How how;
        std::string expected; // the file after the edit and Ctrl+S
    } cases[] = {
        {"GB18030 document, new line", "O1\r\n(" + kGbTools + ")\r\nM30\r\n", Where::NewLineAtEnd,
         How::Typed, "O1\r\n(" + kGbTools + ")\r\nM30\r\n" + kGbNew},
        {"GB18030 document, pasted on a new line", "O1\r\n(" + kGbTools + ")\r\n",
         Where::NewLineAtEnd, How::Pasted, "O1\r\n(" + kGbTools + ")\r\n" + kGbNew},
        {"GB18030 document, its Chinese line", "O1\r\n(" + kGbTools + ")\r\n", Where::EndOfLine2,
         How::Typed, "O1\r\n(" + kGbTools + ")" + kGbNew + "\r\n"},
        {"UTF-8 document, new line", "O1\r\n(" + kUtf8Tools + ")\r\n", Where::NewLineAtEnd,
         How::Typed, "O1\r\n(" + kUtf8Tools + ")\r\n" + kUtf8New},
        {"UTF-8 document, pasted into its Chinese line", "O1\r\n(" + kUtf8Tools + ")\r\n",
         Where::EndOfLine2, How::Pasted, "O1\r\n(" + kUtf8Tools + ")" + kUtf8New + "\r\n"},
        {"ASCII document: the ANSI code page", "O1\r\nG01 X1\r\n", Where::NewLineAtEnd, How::Pasted,
         "O1\r\nG01 X1\r\n" + kGbNew},
        {"mostly GB18030, typed into its UTF-8 line",
         "O1\r\n(" + kUtf8Tools + ")\r\n(" + kGbTools + ")\r\n(" + kGbTools + ")\r\n",
         Where::EndOfLine2, How::Typed,
         "O1\r\n(" + kUtf8Tools + ")" + kUtf8New + "\r\n(" + kGbTools + ")\r\n(" + kGbTools +
             ")\r\n"},
        {"mostly UTF-8, new line",
         "(" + kGbTools + ")\r\n(" + kUtf8Tools + ")\r\n(" + kUtf8Tools + ")\r\n",
         Where::NewLineAtEnd, How::Typed,
         "(" + kGbTools + ")\r\n(" + kUtf8Tools + ")\r\n(" + kUtf8Tools + ")\r\n" + kUtf8New},
    };
    TempDir dir;
    ProgramDriver::Run([&](ProgramDriver& d) {
        const HWND main = d.WaitForWindow("Vardel");
        const HWND edit = d.Query<HWND>([&] { return GetWindow(main, GW_CHILD); });
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = dir.Put("p" + std::to_string(n++) + ".nc", c.file);
            d.DropFiles(main, {path}, POINT{100, 100});
            d.OnGui([&] { SetFocus(edit); });
            if (c.where == Where::NewLineAtEnd) {
                Key(d, VK_END, Modifiers::Control);
            } else {
                Key(d, VK_HOME, Modifiers::Control);
                Key(d, VK_DOWN);
                Key(d, VK_END);
            }
            if (c.how == How::Typed) {
                Commit(d, kTyped);
            } else {
                d.SetClipboardText(kTyped);
                Key(d, 'V', Modifiers::Control);
            }
            Key(d, 'S', Modifiers::Control);
            d.Settle();
            EXPECT_TRUE(d.OpenMessageBoxes().empty());
            EXPECT_EQ(ReadBytes(path), c.expected);
        }
        d.CloseWindow(main);
    });
}

// What a new user does first: start the program and type, here a Chinese comment on the
// second line, and save: the empty document writes the ANSI code page.
TEST(TypedEncoding, ChineseTypedAtStartIsSavedInGb18030) {
    TempDir dir;
    const std::string path = dir / "new.nc";
    ProgramDriver::Run([&](ProgramDriver& d) {
        const HWND main = d.WaitForWindow("Vardel");
        vardel::test::TypeToFocus(d, "o1"); // no click: the editor has the focus

        Key(d, VK_RETURN);
        Commit(d, std::string("(") + kTyped + ")");
        d.Post([] { vardel::testing::Key('S', Modifiers::Control); });
        ASSERT_TRUE(d.WaitForFileDialog().save);
        d.AnswerFileDialog(path);
        EXPECT_EQ(ReadBytes(path), "o1\r\n(" + kGbNew + ")");
        d.CloseWindow(main);
    });
}
