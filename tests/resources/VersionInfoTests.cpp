// The version block.
#include "resources/AppResources.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/VersionInfo.h"
#include "winapi/WinUser.h"

#include <gtest/gtest.h>

using namespace vardel::resources;

TEST(VersionInfo, FixedFileInfo) {
    const HMODULE app = vardel::modules::ExecutableModule();
    HRSRC res = FindResourceA(app, MAKEINTRESOURCEA(1), RT_VERSION);
    ASSERT_NE(res, nullptr);
    const auto* p = static_cast<const std::byte*>(LockResource(LoadResource(app, res)));
    const auto info = ParseVersionInfo({p, SizeofResource(app, res)});
    ASSERT_TRUE(info) << info.error();
    ASSERT_TRUE(info->fixed);
    const FixedFileInfo& f = *info->fixed;
    EXPECT_EQ(f.signature, kFixedFileInfoSignature);
    EXPECT_EQ(f.fileVersionMS, 0x00010000u); // 1.0
    EXPECT_EQ(f.fileVersionLS, 0x00000001u); // .0.1
    EXPECT_EQ(f.productVersionMS, 0x00010000u);
    EXPECT_EQ(f.productVersionLS, 0x00000001u);
    EXPECT_EQ(f.fileFlagsMask, 0x3Fu);
    EXPECT_EQ(f.fileFlags, 0x1u); // VS_FF_DEBUG
    EXPECT_EQ(f.fileOS, 0x4u);    // VOS__WINDOWS32
    EXPECT_EQ(f.fileType, 0x1u);  // VFT_APP
    EXPECT_EQ(f.fileSubtype, 0u);
    EXPECT_EQ(f.fileDateMS, 0u);
    EXPECT_EQ(f.fileDateLS, 0u);
}

TEST(VersionInfo, StringsAndTranslation) {
    const auto info = ParseVersionInfo(vardel::test::AppResource(kTypeVersion, 1));
    ASSERT_TRUE(info) << info.error();
    ASSERT_EQ(info->stringTables.size(), 1u);
    const VersionStringTable& table = info->stringTables[0];
    EXPECT_EQ(table.key, "080403a8");
    const char* keys[] = {"CompanyName",    "FileDescription",  "FileVersion", "InternalName",
                          "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"};
    ASSERT_EQ(table.values.size(), std::size(keys));
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        EXPECT_EQ(table.values[i].first, keys[i]);
        EXPECT_FALSE(table.values[i].second.empty()) << keys[i];
        EXPECT_EQ(table.values[i].second.find('\0'), std::string::npos) << keys[i];
    }
    EXPECT_EQ(*info->Value("080403a8", "FileVersion"), "1.0.0.1");
    EXPECT_EQ(*info->Value("080403a8", "ProductVersion"), "1.0.0.1");
    EXPECT_EQ(*info->Value("080403a8", "InternalName"), "Vardel.exe");
    EXPECT_EQ(*info->Value("080403a8", "OriginalFilename"), "Vardel.exe");
    EXPECT_EQ(info->Value("080403a8", "Comments"), nullptr);
    EXPECT_EQ(info->Value("040904b0", "FileVersion"), nullptr);

    ASSERT_EQ(info->translations.size(), 1u);
    EXPECT_EQ(info->translations[0].language, 0x0804);
    EXPECT_EQ(info->translations[0].codePage, 936);
}
