// File>Open and dropped files in the running program (plain-edit mode: the component is not
// beside the program), and the messages the user sees when a file cannot be read.
#include "crt/FileBuffer.h"
#include "support/TempDir.h"
#include "testing/ProgramDriver.h"
#include "winapi/FileApi.h"
#include "winapi/WinBase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

using vardel::testing::MessageBoxSeen;
using vardel::testing::ProgramDriver;
namespace fs = std::filesystem;

namespace {

std::string ExecutableStem() {
    char path[4096] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return fs::path(path).stem().string();
}

struct Running {
    HWND main = nullptr;
    HWND edit = nullptr;
};

Running Start(ProgramDriver& d) {
    d.WaitForMessageBox();
    d.AnswerMessageBox(IDOK);
    Running r;
    r.main = d.WaitForWindow("Vardel");
    r.edit = d.Query<HWND>([&] { return GetWindow(r.main, GW_CHILD); });
    return r;
}

std::string EditorText(ProgramDriver& d, HWND edit) {
    return d.Query<std::string>([edit] {
        std::string s(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
        s.resize(
            static_cast<std::size_t>(GetWindowTextA(edit, s.data(), static_cast<int>(s.size()))));
        return s;
    });
}

void OpenThroughMenu(ProgramDriver& d, HWND main) {
    d.ChooseMenuItem(main, {"文件(&F)", "打开(&O)"});
}

} // namespace

namespace {

// A word of Latin letters with a small letter in it ("Folder", "bytes", "Look"): English, where
// a suffix or a unit in capitals ("NC 文件", "KB") is not.
bool HasEnglishWord(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        bool small = false;
        while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) {
            small = small || std::islower(static_cast<unsigned char>(text[j]));
            ++j;
        }
        if (j - i >= 2 && small)
            return true;
        i = j + 1;
    }
    return false;
}

// The file dialog once its folder is listed (the sub-folder's type is among its texts).
vardel::testing::FileDialogSeen WaitForListedDialog(ProgramDriver& d) {
    auto seen = d.WaitForFileDialog();
    for (int i = 0;
         i < 100 && std::find(seen.texts.begin(), seen.texts.end(), "文件夹") == seen.texts.end();
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seen = d.WaitForFileDialog();
    }
    return seen;
}

} // namespace

TEST(FileOpen, TheDialogsSpeakChineseAndStartInTheOpenDocumentsFolder) {
    vardel::test::TempDir dir;
    const std::string prog = dir.Put("prog.nc", "G01 X1\r\n");
    dir.Put("notes", "");
    fs::create_directory(dir / "sub");
    dir.Put("sub/other.nc", "");
    ProgramDriver::Run([&](ProgramDriver& d) {
        const Running r = Start(d);
        ASSERT_NE(r.main, nullptr);

        // Untitled: the current folder.
        OpenThroughMenu(d, r.main);
        auto dialog = d.WaitForFileDialog();
        ASSERT_TRUE(dialog.open);
        EXPECT_EQ(dialog.directory, fs::current_path().string());
        d.AnswerFileDialog(prog);
        ASSERT_EQ(EditorText(d, r.edit), "G01 X1\r\n");

        struct {
            std::vector<std::string> menu;
            std::string title;
        } const dialogs[] = {{{"文件(&F)", "打开(&O)"}, "打开"},
                             {{"文件(&F)", "另存为(&A)..."}, "另存为"}};
        for (const auto& c : dialogs) {
            SCOPED_TRACE(c.title);
            d.ChooseMenuItem(r.main, c.menu);
            dialog = WaitForListedDialog(d);
            ASSERT_TRUE(dialog.open);
            EXPECT_EQ(dialog.title, c.title);
            EXPECT_EQ(dialog.directory, dir.path()) << "the open document's folder";
            for (const char* word : {"文件夹", "NC 文件", "文件", "名称", "大小", "类型",
                                     "修改日期", "计算机", "取消", "1 KB", "0 KB"})
                EXPECT_NE(std::find(dialog.texts.begin(), dialog.texts.end(), word),
                          dialog.texts.end())
                    << word;
            for (const std::string& text : dialog.texts)
                EXPECT_FALSE(HasEnglishWord(text)) << text;
            d.CancelFileDialog();
        }
        d.CloseWindow(r.main);
    });
}

TEST(FileOpen, DialogLoadsAChosenFileAndCancelOrAMissingNameChangesNothing) {
    vardel::test::TempDir dir;
    const std::string prog = dir.Put("prog.nc", "%\r\nO1000\r\nG01 X1\r\n");
    dir.Put("PART", "FROM PART\r\n");
    dir.Put("PART.nc", "FROM PART.NC\r\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        const Running r = Start(d);
        ASSERT_NE(r.main, nullptr);

        OpenThroughMenu(d, r.main);
        auto dialog = d.WaitForFileDialog();
        ASSERT_TRUE(dialog.open);
        EXPECT_EQ(dialog.owner, r.main);
        EXPECT_FALSE(dialog.resizable);
        EXPECT_TRUE(dialog.filters.empty() ||
                    dialog.filters == std::vector<std::string>{"所有文件 (*)"});
        EXPECT_FALSE(d.Query<bool>([&] { return IsWindowEnabled(r.main) != 0; })); // modal over it
        d.AnswerFileDialog(prog);
        EXPECT_EQ(EditorText(d, r.edit), "%\r\nO1000\r\nG01 X1\r\n");
        EXPECT_TRUE(d.Query<bool>([&] { return IsWindowEnabled(r.main) != 0; }));

        OpenThroughMenu(d, r.main);
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.CancelFileDialog();
        OpenThroughMenu(d, r.main);
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog((dir / "missing.nc"));
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        EXPECT_EQ(EditorText(d, r.edit), "%\r\nO1000\r\nG01 X1\r\n");

        // A name typed without extension is taken as typed.
        OpenThroughMenu(d, r.main);
        ASSERT_TRUE(d.WaitForFileDialog().open);
        d.AnswerFileDialog((dir / "PART"));
        EXPECT_EQ(EditorText(d, r.edit), "FROM PART\r\n");
        d.CloseWindow(r.main);
    });
}

TEST(FileDrop, DropOfThreeFilesLoadsTheFirst) {
    vardel::test::TempDir dir;
    const auto a = dir.Put("a.nc", "FIRST\r\n");
    const auto b = dir.Put("b.nc", "SECOND\r\n");
    const auto c = dir.Put("c.nc", "THIRD\r\n");
    ProgramDriver::Run([&](ProgramDriver& d) {
        const Running r = Start(d);
        ASSERT_NE(r.main, nullptr);
        d.DropFiles(r.main, {a, b, c}, POINT{100, 100}); // over the editor: it passes the drop on
        EXPECT_EQ(EditorText(d, r.edit), "FIRST\r\n");
        d.CloseWindow(r.main);
    });
}

TEST(FileErrors, UnreadablePathsShowThePlatformTextAndKeepTheEditorText) {
    vardel::test::TempDir dir;
    const auto good = dir.Put("good.nc", "KEEP ME\r\n");
    const auto held = dir.Put("held.nc", "LOCKED\r\n");
    const std::string folderNoSlash = dir.path();
    ProgramDriver::Run([&](ProgramDriver& d) {
        const Running r = Start(d);
        ASSERT_NE(r.main, nullptr);
        d.DropFiles(r.main, {good});
        ASSERT_EQ(EditorText(d, r.edit), "KEEP ME\r\n");

        // A folder.
        d.DropFiles(r.main, {folderNoSlash});
        MessageBoxSeen box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, "Access to " + folderNoSlash + " was denied.");
        EXPECT_EQ(box.caption, ExecutableStem());
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_EQ(box.owner, r.main);
        d.AnswerMessageBox(IDOK);
        EXPECT_EQ(EditorText(d, r.edit), "KEEP ME\r\n");

        // A file another program holds locked.
        const int fd = ::open(held.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        d.DropFiles(r.main, {held});
        box = d.WaitForMessageBox();
        EXPECT_EQ(box.text, "A sharing violation occurred while accessing " + held + ".");
        d.AnswerMessageBox(IDOK);
        ::close(fd);
        EXPECT_EQ(EditorText(d, r.edit), "KEEP ME\r\n");

        // A path too long for the drop buffer is never used cut short: cut to 259 characters it
        // would name a folder here (and show a message); whole, it loads nothing either.
        std::string deep = dir.path() + "/";
        while (deep.size() + 41 < 259)
            deep += std::string(40, 'd') + "/";
        deep += std::string(259 - deep.size(), 'e');
        ASSERT_EQ(deep.size(), 259u);
        fs::create_directories(deep);
        const std::string longPath = deep + "/long.nc";
        std::ofstream(longPath) << "TOO LONG\r\n";
        d.DropFiles(r.main, {longPath});
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        EXPECT_EQ(EditorText(d, r.edit), "KEEP ME\r\n");

        // Nothing at the path: nothing happens.
        d.DropFiles(r.main, {(dir / "gone.nc")});
        EXPECT_TRUE(d.OpenMessageBoxes().empty());
        EXPECT_EQ(EditorText(d, r.edit), "KEEP ME\r\n");
        d.CloseWindow(r.main);
    });
}

// What the user sees of a load that fails on the way: a read error, a file another program
// lengthens while it is read, and a buffer that cannot be had. The editor keeps its text.
TEST(FileErrors, FaultsWhileLoadingShowThePlatformTextAndKeepTheEditorText) {
    namespace faults = vardel::files::testing;
    vardel::test::TempDir dir;
    const auto good = dir.Put("good.nc", "KEEP ME\r\n");
    std::string large;
    while (large.size() < (3u << 20))
        large += "N10 G01 X1.5 Y2.25 F300\r\n";
    const auto big = dir.Put("big.nc", large);
    ProgramDriver::Run([&](ProgramDriver& d) {
        const Running r = Start(d);
        ASSERT_NE(r.main, nullptr);
        d.DropFiles(r.main, {good});
        ASSERT_EQ(EditorText(d, r.edit), "KEEP ME\r\n");

        struct Fault {
            const char* what;
            std::function<void()> arm;
            std::string text;
            UINT type;
        };
        const Fault cases[] = {
            {"a read fails in the middle", [] { faults::FailCall(faults::Call::Read, 2, EIO); },
             "An unknown error occurred while accessing " + big + ".", MB_ICONSTOP},
            {"another program lengthens it",
             [&] {
                 faults::OnCall(faults::Call::Read, 2,
                                [&] { std::ofstream(big, std::ios::app) << "M30\r\n"; });
             },
             "A sharing violation occurred while accessing " + big + ".", MB_ICONSTOP},
            {"no memory for it", [] { vardel::crt::testing::FailAllocationsFrom(1u << 20); },
             "Out of memory.", MB_ICONEXCLAMATION | MB_SYSTEMMODAL},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.arm();
            d.DropFiles(r.main, {big});
            const MessageBoxSeen box = d.WaitForMessageBox();
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.type & (MB_ICONMASK | MB_SYSTEMMODAL), c.type);
            EXPECT_EQ(box.caption, ExecutableStem());
            d.AnswerMessageBox(IDOK);
            faults::ClearFailures();
            vardel::crt::testing::FailAllocationsFrom(0);
            EXPECT_EQ(EditorText(d, r.edit), "KEEP ME\r\n");
        }
        d.CloseWindow(r.main);
    });
}
