// The clipboard in the system's text formats over the desktop's clipboard, and the global
// memory blocks it trades in.
#include "testing/Desktop.h"
#include "winapi/WinBase.h"
#include "winapi/WinUser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using vardel::testing::ClipboardText;
using vardel::testing::SetClipboardText;

namespace {

HGLOBAL Block(const void* data, std::size_t bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(mem), data, bytes);
    GlobalUnlock(mem);
    return mem;
}

void PutText(const std::string& bytes) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_TEXT, Block(bytes.c_str(), bytes.size() + 1)), nullptr);
    ASSERT_TRUE(CloseClipboard());
}

std::string GetText() {
    EXPECT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_TEXT);
    std::string out = h ? static_cast<const char*>(GlobalLock(h)) : "<none>";
    if (h)
        GlobalUnlock(h);
    CloseClipboard();
    return out;
}

std::wstring GetWide() {
    EXPECT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    std::wstring out = h ? static_cast<const wchar_t*>(GlobalLock(h)) : L"<none>";
    if (h) {
        EXPECT_EQ(GlobalSize(h), (out.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

} // namespace

TEST(Clipboard, BytesThatAreNotUtf8SurviveACopyAndPasteInsideTheProgram) {
    const std::string bytes = "N10 (\xB3\xCC\xD0\xF2) \xFF X1.";
    PutText(bytes);
    EXPECT_EQ(GetText(), bytes);
    // Other programs read text, the bad bytes as replacement characters.
    EXPECT_EQ(ClipboardText(), "N10 (\uFFFD\uFFFD\uFFFD\uFFFD) \uFFFD X1.");
    // Once another program replaces it, the old bytes are gone.
    SetClipboardText("G01 X2");
    EXPECT_EQ(GetText(), "G01 X2");
}

TEST(Clipboard, TextFromOtherProgramsComesInBothFormats) {
    SetClipboardText("程序 N10 😀");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetText(), "程序 N10 😀");
    EXPECT_EQ(GetWide(),
              std::wstring({0x7A0B, 0x5E8F, L' ', L'N', L'1', L'0', L' ', 0xD83D, 0xDE00}));

    const wchar_t wide[] = {L'X', 0x4E2D, 0};
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_UNICODETEXT, Block(wide, sizeof wide));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(ClipboardText(), "X中");
    EXPECT_EQ(GetText(), "X中");

    // Emptied and closed with nothing put there: no text for anyone.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetText(), "<none>");
}

TEST(Clipboard, CallsOutOfOrderFailWithoutHarm) {
    HGLOBAL mem = Block("x", 2);
    EXPECT_EQ(SetClipboardData(CF_TEXT, mem), nullptr) << "not open";
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "already open";
    EXPECT_EQ(SetClipboardData(CF_TEXT, mem), nullptr) << "not emptied: not the owner";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(0x1234)), nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, mem), mem);
    EXPECT_EQ(GetClipboardData(CF_TEXT), mem);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalFree(mem), mem) << "the clipboard owned and freed it";
}

TEST(GlobalMemory, BlocksAreZeroedSizedLockedAndFreedOnce) {
    HGLOBAL mem = GlobalAlloc(GHND, 64);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(GlobalSize(mem), 64u);
    auto* p = static_cast<unsigned char*>(GlobalLock(mem));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(p[i], 0);
    EXPECT_TRUE(GlobalLock(mem) != nullptr);
    EXPECT_TRUE(GlobalUnlock(mem)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(mem));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(GlobalFree(mem), nullptr);
    EXPECT_EQ(GlobalFree(mem), mem);
    EXPECT_EQ(GlobalLock(mem), nullptr);
    EXPECT_EQ(GlobalSize(mem), 0u);
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_NE(GlobalLock(empty), nullptr);
    GlobalFree(empty);
}
