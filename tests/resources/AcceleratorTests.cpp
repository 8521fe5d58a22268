// Accelerator tables: the program's table as compiled, LoadAcceleratorsA over it, and tables
// that are cut short or carry flags nobody defined.
#include "resources/AppResources.h"
#include "winapi/AcceleratorTable.h"
#include "winapi/Commands.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinUser.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vardel::resources;

namespace {

std::vector<std::byte> Entries(const std::vector<std::uint16_t>& words) {
    std::vector<std::byte> bytes;
    for (auto w : words) {
        bytes.push_back(static_cast<std::byte>(w & 0xFF));
        bytes.push_back(static_cast<std::byte>(w >> 8));
    }
    return bytes;
}

constexpr std::uint8_t kCtrlKey = kAccelVirtKey | kAccelControl | kAccelNoInvert;

const std::vector<Accelerator> kMainTable = {
    {kCtrlKey, 'O', ID_OPEN_FILE},
    {kCtrlKey, 'S', ID_FILE_SAVE},
    {kCtrlKey, 'Z', ID_EDIT_UNDO},
    {kCtrlKey, 'Y', ID_EDIT_REDO},
    {kCtrlKey, 'F', ID_EDIT_FIND},
    {kAccelVirtKey | kAccelNoInvert, VK_F3, ID_EDIT_FIND_NEXT},
    {kAccelVirtKey | kAccelShift | kAccelNoInvert, VK_F3, ID_EDIT_FIND_PREV},
    {kCtrlKey, 'H', ID_EDIT_REPLACE},
    {kCtrlKey, 'G', ID_EDIT_GOTO_LINE},
    {kCtrlKey, 'T', ID_VIEW_TOOLPATH},
};

} // namespace

TEST(Accelerators, TheMainTableAsCompiled) {
    const auto table =
        ParseAcceleratorTable(vardel::test::AppResource(kTypeAccelerator, IDR_MAIN_ACCEL));
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(*table, kMainTable);

    HACCEL h =
        LoadAcceleratorsA(vardel::modules::ExecutableModule(), MAKEINTRESOURCEA(IDR_MAIN_ACCEL));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(CopyAcceleratorTableA(h, nullptr, 0), static_cast<int>(kMainTable.size()));
    std::vector<ACCEL> copied(kMainTable.size());
    ASSERT_EQ(CopyAcceleratorTableA(h, copied.data(), static_cast<int>(copied.size())),
              static_cast<int>(kMainTable.size()));
    for (std::size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i].fVirt, kMainTable[i].flags);
        EXPECT_EQ(copied[i].key, kMainTable[i].key);
        EXPECT_EQ(copied[i].cmd, kMainTable[i].command);
    }
    EXPECT_TRUE(DestroyAcceleratorTable(h));
    EXPECT_FALSE(DestroyAcceleratorTable(h)) << "a stale handle is refused";
    EXPECT_EQ(CopyAcceleratorTableA(h, nullptr, 0), 0);

    SetLastError(0);
    EXPECT_EQ(LoadAcceleratorsA(vardel::modules::ExecutableModule(), MAKEINTRESOURCEA(999)),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(Accelerators, MalformedTablesAreRefusedAndBytesAfterTheLastEntryIgnored) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> words;
        bool ok;
        std::size_t entries;
    };
    const Case cases[] = {
        {"empty", {}, false, 0},
        {"one entry, last", {0x81, 'A', 7, 0}, true, 1},
        {"cut inside the entry", {0x81, 'A', 7}, false, 0},
        {"no entry marked last", {0x01, 'A', 7, 0, 0x01, 'B', 8, 0}, false, 0},
        {"unknown flag bits", {0x41, 'A', 7, 0 /* 0x40 */}, false, 0},
        {"the end mark stops the table", {0x01, 'A', 7, 0, 0x80, 'b', 8, 0, 0xFFFF, 1}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = Entries(c.words);
        const auto table = ParseAcceleratorTable(bytes);
        ASSERT_EQ(table.ok(), c.ok) << table.error();
        if (!c.ok) {
            EXPECT_FALSE(table.error().empty());
            continue;
        }
        ASSERT_EQ(table->size(), c.entries);
        EXPECT_EQ(table->back().flags & kAccelLast, 0) << "the end mark is not a flag of the entry";
    }
    const auto bytes = Entries({0x01, 'A', 7, 0, 0x80, 'b', 8, 0});
    const auto table = ParseAcceleratorTable(bytes);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[1], (Accelerator{0, 'b', 8}));
}
