// The .res image as a table: the real one, lookups by name and language, and the handles.
#include "resources/AppResources.h"
#include "resources/ResBuilder.h"
#include "resources/ResourceScript.h"
#include "winapi/AcceleratorTable.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/Resources.h"
#include "winapi/WinUser.h"

#include "resource.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

using namespace vardel::resources;
using vardel::test::ResBuilder;
using vardel::test::ResourceKey;

TEST(ResourceTable, EmbeddedBytesAreTheCompiledFile) {
    std::ifstream in(VARDEL_APP_RES_PATH, std::ios::binary);
    ASSERT_TRUE(in) << VARDEL_APP_RES_PATH;
    const std::vector<char> file{std::istreambuf_iterator<char>(in), {}};
    const auto embedded = vardel::test::AppResources();
    ASSERT_EQ(embedded.size(), file.size());
    EXPECT_EQ(std::memcmp(embedded.data(), file.data(), file.size()), 0);
}

TEST(ResourceTable, ProgramResources) {
    const auto table = ResourceTable::Parse(vardel::test::AppResources());
    ASSERT_TRUE(table) << table.error();
    auto has = [&](std::uint16_t type, std::uint16_t name) {
        return table->Find(ResourceId::Ordinal(type), ResourceId::Ordinal(name)) != nullptr;
    };
    EXPECT_TRUE(has(kTypeDialog, IDD_ABOUTBOX));
    EXPECT_TRUE(has(kTypeDialog, IDD_MAIN_DIALOG));
    EXPECT_TRUE(has(kTypeMenu, IDR_MAIN_MENU));
    EXPECT_TRUE(has(kTypeGroupIcon, IDR_MAINFRAME));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_ABOUTBOX)));
    EXPECT_TRUE(has(kTypeVersion, 1));
    EXPECT_TRUE(has(kTypeAccelerator, IDR_MAIN_ACCEL));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_SAVE_CHANGES)));
    EXPECT_TRUE(has(kTypeDialog, IDD_FIND));
    EXPECT_TRUE(has(kTypeDialog, IDD_REPLACE));
    EXPECT_TRUE(has(kTypeDialog, IDD_GOTO_LINE));
    EXPECT_TRUE(has(kTypeDialog, IDD_RENUMBER));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_RENUMBER_PREVIEW)));
    EXPECT_TRUE(has(kTypeAccelerator, IDR_COMPARE_ACCEL));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_COMPARE_TOTALS)));
    EXPECT_FALSE(has(kTypeString, StringBlockOf(57344)));
    EXPECT_FALSE(has(kTypeDialog, 101));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_VIEW_LATHE)));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_TIME_TOTAL)));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_WARN_UNSUPPORTED_CODE_ARG)));
    EXPECT_TRUE(has(kTypeDialog, IDD_MACHINE_PROFILE));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_MACHINE_FANUC_MILL)));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_PROFILE_BAD_NUMBER)));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_PROFILE_FILTER)));
    EXPECT_TRUE(has(kTypeString, StringBlockOf(IDS_CHECK_BEYOND_TRAVEL_ARG)));
    // Exactly what the script declares, each once: no resource lost or gained on the way.
    std::multiset<ResourceKey> compiled;
    for (const auto& e : table->entries())
        compiled.insert(e.type.ToString() + "/" + e.name.ToString());
    const auto script = vardel::test::ScriptResources();
    EXPECT_EQ(compiled, std::multiset<ResourceKey>(script.begin(), script.end()));
}

TEST(ResourceTable, FindResourceEntryPoints) {
    const HMODULE app = vardel::modules::ExecutableModule();
    HRSRC about = FindResourceA(app, MAKEINTRESOURCEA(IDD_ABOUTBOX), RT_DIALOG);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(FindResourceA(app, "#100", RT_DIALOG), about);
    EXPECT_EQ(FindResourceExA(app, RT_DIALOG, MAKEINTRESOURCEA(IDD_ABOUTBOX), 0x0804), about);
    EXPECT_EQ(FindResourceExA(app, RT_DIALOG, MAKEINTRESOURCEA(IDD_ABOUTBOX), 0x0409), about);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_ABOUTBOX), RT_DIALOG), about);

    const void* p = LockResource(LoadResource(app, about));
    ASSERT_NE(p, nullptr);
    const auto bytes = vardel::test::AppResource(kTypeDialog, IDD_ABOUTBOX);
    EXPECT_EQ(p, bytes.data()); // the module's own bytes, not a copy
    EXPECT_EQ(SizeofResource(app, about), bytes.size());

    SetLastError(0);
    EXPECT_EQ(FindResourceA(app, MAKEINTRESOURCEA(7), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceA(app, MAKEINTRESOURCEA(1), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));

    // A handle that FindResource did not hand out is refused, not followed.
    int bogus = 0;
    EXPECT_EQ(LoadResource(app, reinterpret_cast<HRSRC>(&bogus)), nullptr);
    EXPECT_EQ(SizeofResource(app, reinterpret_cast<HRSRC>(&bogus)), 0u);
    EXPECT_EQ(LoadResource(app, nullptr), nullptr);
    // Nor is one that points inside a real one instead of at its start.
    const auto inside = reinterpret_cast<HRSRC>(reinterpret_cast<char*>(about) + 4);
    EXPECT_EQ(LoadResource(app, inside), nullptr);
    EXPECT_EQ(SizeofResource(app, inside), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(ResourceTable, NamesAndLanguages) {
    ResBuilder res;
    res.Add(kTypeDialog, 7, 0x0409, vardel::test::Bytes({1}))
        .Add(kTypeDialog, 7, 0x0804, vardel::test::Bytes({2, 2}))
        .Add(u"MYTYPE", u"MYNAME", 0, vardel::test::Bytes({3, 3, 3}))
        .Add(kTypeMenu, u"MENU", 0x0804, vardel::test::Bytes({4}));
    const auto table = ResourceTable::Parse(res.bytes());
    ASSERT_TRUE(table) << table.error();
    ASSERT_EQ(table->entries().size(), 4u);

    const auto dialog7 = [&](std::uint16_t language) {
        return table->Find(ResourceId::Ordinal(kTypeDialog), ResourceId::Ordinal(7), language);
    };
    ASSERT_NE(dialog7(0x0804), nullptr);
    EXPECT_EQ(dialog7(0x0804)->data.size(), 2u);
    EXPECT_EQ(dialog7(0x0409)->data.size(), 1u);
    EXPECT_EQ(dialog7(0x0407)->data.size(), 1u); // missing language: the first of any

    // Names compare without ASCII case; "#n" is an ordinal.
    const auto* named = table->Find(ResourceId::FromText("mytype"), ResourceId::FromText("MyName"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->data.size(), 3u);
    EXPECT_EQ(named->type.ToString(), "MYTYPE");
    EXPECT_NE(table->Find(ResourceId::FromText("#4"), ResourceId::FromText("menu")), nullptr);
    EXPECT_EQ(ResourceId::FromText("#4"), ResourceId::Ordinal(4));
    EXPECT_FALSE(ResourceId::FromText("#4x").IsOrdinal());
    EXPECT_FALSE(ResourceId::FromText("#70000").IsOrdinal());

    // The entry whose bytes hold a pointer.
    const auto& menu = table->entries()[3];
    EXPECT_EQ(table->EntryContaining(menu.data.data()), &menu);
    EXPECT_EQ(table->EntryContaining(res.bytes().data()), nullptr); // a header, not data
}
