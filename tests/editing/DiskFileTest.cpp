// The document's file in the running program with the real component: the text after a Ctrl-Z
// (told once after the load, asked about before a save drops it), a file longer than a document
// holds, and another program's version of the file (asked about when the window is active
// again, and before a save), with the bytes on disk after each answer.
#include "editing/ProgramWindow.h"
#include "support/TempDir.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

using namespace std::string_literals;
using vardel::test::Program;
using vardel::test::ReadBytes;
using vardel::test::TempDir;
using vardel::testing::MessageBoxSeen;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;
namespace fs = std::filesystem;

namespace {

std::string Changed(const std::string& name) {
    return "“" + name + "”已被其他程序修改。";
}
const std::string kReload = "\n\n是否重新载入?";
const std::string kThreeWays =
    "\n\n是(Y)：用这里的内容覆盖它。\n否(N)：重新载入它，这里所做的修改将丢失。"
    "\n取消：暂不处理。";

// Another program writes a new version beside the file and renames it over the file, as CAM
// post-processors do: the same name, another file.
void ReplaceByRename(const std::string& path, const std::string& bytes) {
    const std::string fresh = path + ".new";
    {
        std::FILE* f = std::fopen(fresh.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    fs::rename(fresh, path);
}
void Append(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// No message box is open once everything queued so far (an activation's check) has run.
bool NoBoxAfterSettling(ProgramDriver& d) {
    d.Post([] {});
    d.Post([] {});
    return d.OpenMessageBoxes().empty();
}

} // namespace

// The 69-byte program of the report: a Ctrl-Z inside the comment on line 4.
TEST(DiskFile, TextAfterACtrlZIsToldOfOnceAndASaveOverTheFileAsksBeforeDroppingIt) {
    TempDir dir;
    const std::string head = "%\r\nO0001\r\nG90 G54 G00 X0 Y0\r\n(ROUGH ";
    const std::string tail = "\x1A PASS)\r\nG01 X20 Y10 F3\r\nM30\r\n%\r\n";
    const std::string original = head + tail;
    ASSERT_EQ(original.size(), 69u);
    const std::string prog = dir.Put("prog.nc", original);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Drop(prog);
        MessageBoxSeen box = d.WaitForMessageBox();
        EXPECT_EQ(box.text,
                  "“prog.nc”的第 4 行有一个 Ctrl-Z 字符（0x1A），文本到此结束：它和其后共 " +
                      std::to_string(tail.size()) +
                      " 个字节没有载入。\n\n保存到这个文件之前会再次询问。");
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        d.AnswerMessageBox(IDOK);
        EXPECT_TRUE(NoBoxAfterSettling(d)) << "told once";
        EXPECT_EQ(p.Text(), "%\nO0001\nG90 G54 G00 X0 Y0\n(ROUGH ");

        // No keeps the file as it is.
        const std::string ask =
            "“prog.nc”第 4 行起的 " + std::to_string(tail.size()) +
            " 个字节在载入时没有读入，保存将把它们从文件中删除。\n\n是否仍要保存?";
        p.Key('S', Modifiers::Control);
        box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, ask);
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        d.AnswerMessageBox(IDNO);
        EXPECT_EQ(ReadBytes(prog), original);

        // Yes writes the document without them; the file no longer has them, so the next
        // save asks nothing.
        p.Edit("%\nO0002\n");
        p.Key('S', Modifiers::Control);
        EXPECT_EQ(d.WaitForMessageBox().text, ask);
        d.AnswerMessageBox(IDYES);
        d.Settle();
        EXPECT_EQ(ReadBytes(prog), "%\r\nO0002\r\n");
        EXPECT_FALSE(p.Modified());
        p.Edit("%\nO0003\n");
        p.Key('S', Modifiers::Control);
        EXPECT_TRUE(NoBoxAfterSettling(d));
        EXPECT_EQ(ReadBytes(prog), "%\r\nO0003\r\n");
        d.CloseWindow(p.Main());
    });
}

// A sparse file of exactly 2^31 - 1 bytes passes the file layer's limit but is one byte more
// than a document holds: the load fails with a message before the document changes.
TEST(DiskFile, AFileLongerThanADocumentHoldsFailsWithAMessageAndTheDocumentAndItsPathStay) {
    TempDir dir;
    const std::string prog = dir.Put("prog.nc", "KEEP\r\n");
    const std::string huge = dir / "huge.nc";
    dir.Put("huge.nc", "");
    fs::resize_file(huge, (std::uintmax_t{1} << 31) - 1);
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Drop(prog);
        p.Edit("EDITED\n");
        p.Drop(huge);
        d.WaitForMessageBox(); // the unsaved edit: No, drop it for the other file
        d.AnswerMessageBox(IDNO);
        const MessageBoxSeen box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, "An unknown error occurred while accessing " + huge + ".");
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        d.AnswerMessageBox(IDOK);
        EXPECT_EQ(p.Text(), "EDITED\n");
        EXPECT_TRUE(p.Modified());
        // The path is still the first file's: a save goes there, not to the huge file.
        p.Key('S', Modifiers::Control);
        EXPECT_TRUE(NoBoxAfterSettling(d));
        EXPECT_EQ(ReadBytes(prog), "EDITED\r\n");
        EXPECT_EQ(fs::file_size(huge), (std::uintmax_t{1} << 31) - 1);
        d.CloseWindow(p.Main());
    });
}

// Another program changes the file; the user switches to it and back. Each case: what it does,
// whether the document was edited first, the question, the answer, and what the editor and the
// file hold afterwards.
TEST(DiskFile,
     AnotherProgramsVersionIsAskedAboutWhenTheWindowIsActiveAgainAndEachAnswerDoesWhatItSays) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        bool edited;
        std::string question; // after the file's name; "" when nothing is asked
        int answer;
        std::string text; // the editor's text afterwards
        std::string file; // the file's bytes afterwards
        bool modified;
    };
    const auto appended = [](const std::string& path) { Append(path, "M30\r\n"); };
    const auto replaced = [](const std::string& path) { ReplaceByRename(path, "O2\r\n"); };
    const auto removed = [](const std::string& path) { fs::remove(path); };
    const Case cases[] = {
        {"appended, reload", appended, false, kReload, IDYES, "O1\nM30\n", "O1\r\nM30\r\n", false},
        {"appended, keep", appended, false, kReload, IDNO, "O1\n", "O1\r\nM30\r\n", false},
        {"replaced, reload", replaced, false, kReload, IDYES, "O2\n", "O2\r\n", false},
        {"edited, appended, overwrite", appended, true, kThreeWays, IDYES, "MINE\n", "MINE\r\n",
         false},
        {"edited, replaced, reload", replaced, true, kThreeWays, IDNO, "O2\n", "O2\r\n", false},
        {"edited, replaced, cancel", replaced, true, kThreeWays, IDCANCEL, "MINE\n", "O2\r\n",
         true},
        // A file that went is told of when the user saves (DiskFile.Saves...).
        {"edited, deleted", removed, true, "", 0, "MINE\n", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string prog = dir.Put("prog.nc", "O1\r\n");
        ProgramDriver::Run([&](ProgramDriver& d) {
            Program p(d);
            p.Drop(prog);
            if (c.edited)
                p.Edit("MINE\n");
            d.SwitchAwayAndBack(p.Main());
            EXPECT_TRUE(NoBoxAfterSettling(d)) << "nothing changed yet";
            c.change(prog);
            d.SwitchAwayAndBack(p.Main());
            if (!c.question.empty()) {
                const MessageBoxSeen box = d.WaitForMessageBox();
                EXPECT_EQ(box.text, Changed("prog.nc") + c.question);
                EXPECT_EQ(box.owner, p.Main());
                d.AnswerMessageBox(c.answer);
            }
            EXPECT_TRUE(NoBoxAfterSettling(d)) << "the box's own activation asks nothing";
            EXPECT_EQ(p.Text(), c.text);
            EXPECT_EQ(p.Modified(), c.modified);
            EXPECT_EQ(fs::exists(prog) ? ReadBytes(prog) : "", c.file);
            // The same version again: never asked twice.
            d.SwitchAwayAndBack(p.Main());
            EXPECT_TRUE(NoBoxAfterSettling(d)) << "asked twice";
            d.CloseAll();
        });
    }
}

// Before a save over the file: the other version is asked about (overwrite, reload, cancel),
// and a file that went is told of with Save As offered.
TEST(DiskFile, ASaveOverTheFileAsksAboutAnotherVersionAndOffersSaveAsForAFileThatWent) {
    TempDir dir;
    const std::string prog = dir.Put("prog.nc", "O1\r\n");
    const std::string elsewhere = dir / "elsewhere.nc";
    ProgramDriver::Run([&](ProgramDriver& d) {
        Program p(d);
        p.Drop(prog);
        p.Edit("MINE\n");
        Append(prog, "M30\r\n");
        p.Key('S', Modifiers::Control);
        MessageBoxSeen box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, Changed("prog.nc") + kThreeWays);
        d.AnswerMessageBox(IDCANCEL);
        EXPECT_TRUE(NoBoxAfterSettling(d));
        EXPECT_EQ(ReadBytes(prog), "O1\r\nM30\r\n") << "cancel saves nothing";
        EXPECT_TRUE(p.Modified());

        // A newer version still: asked again, and Yes overwrites it.
        ReplaceByRename(prog, "O2\r\n");
        p.Key('S', Modifiers::Control);
        EXPECT_EQ(d.WaitForMessageBox().text, Changed("prog.nc") + kThreeWays);
        d.AnswerMessageBox(IDYES);
        d.Settle();
        EXPECT_EQ(ReadBytes(prog), "MINE\r\n");
        EXPECT_FALSE(p.Modified());

        // Unedited, a save over a newer version asks the same without losing edits.
        Append(prog, "M30\r\n");
        p.Key('S', Modifiers::Control);
        box = d.WaitForMessageBox();
        EXPECT_EQ(box.text,
                  Changed("prog.nc") +
                      "\n\n是(Y)：用这里的内容覆盖它。\n否(N)：重新载入它。\n取消：不保存。");
        d.AnswerMessageBox(IDNO);
        EXPECT_TRUE(NoBoxAfterSettling(d));
        EXPECT_EQ(p.Text(), "MINE\nM30\n") << "reloaded";

        // Gone: told, Save As offered; No makes nothing, Yes saves where the user says.
        p.Edit("LAST\n");
        fs::remove(prog);
        const std::string gone = "“prog.nc”已不存在（已被删除或移走）。\n\n是否另存为?";
        p.Key('S', Modifiers::Control);
        EXPECT_EQ(d.WaitForMessageBox().text, gone);
        d.AnswerMessageBox(IDNO);
        EXPECT_TRUE(NoBoxAfterSettling(d));
        EXPECT_FALSE(fs::exists(prog));
        p.Key('S', Modifiers::Control);
        d.Settle();
        ASSERT_TRUE(fs::exists(prog)) << "once told, a save makes the file again";
        EXPECT_EQ(ReadBytes(prog), "LAST\r\n");
        fs::remove(prog);
        p.Edit("AFTER\n");
        p.Key('S', Modifiers::Control);
        EXPECT_EQ(d.WaitForMessageBox().text, gone);
        d.AnswerMessageBox(IDYES);
        ASSERT_TRUE(d.WaitForFileDialog().save);
        d.AnswerFileDialog(elsewhere);
        d.Settle();
        EXPECT_EQ(ReadBytes(elsewhere), "AFTER\r\n");
        EXPECT_FALSE(fs::exists(prog));
        d.CloseWindow(p.Main());
    });
}
