// The program's one string, and LoadStringA's narrow copy of it.
#include "resources/AppResources.h"
#include "resources/ResourceScript.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinUser.h"

#include "resource.h"

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

using namespace vardel::resources;

namespace {
const std::string kAboutEntry = "关于 Vardel(&A)...";
HINSTANCE App() {
    return vardel::modules::ExecutableModule();
}
} // namespace

TEST(StringTables, AboutEntryText) {
    char buffer[256];
    const int n = LoadStringA(App(), IDS_ABOUTBOX, buffer, sizeof buffer);
    EXPECT_EQ(n, static_cast<int>(kAboutEntry.size()));
    EXPECT_EQ(std::string(buffer), kAboutEntry);
}

TEST(StringTables, TheAboutEntryAndTheSavingStringsAreAllThereIs) {
    // Block 7 holds 96..111: only 101 has a text.
    const auto block = ParseStringBlock(vardel::test::AppResource(kTypeString, StringBlockOf(101)));
    ASSERT_TRUE(block) << block.error();
    for (unsigned id = 96; id < 112; ++id)
        EXPECT_EQ((*block)[id & 15].empty(), id != IDS_ABOUTBOX) << id;
    // No application title (57344): the program is named after its executable.
    const auto table = ResourceTable::Parse(vardel::test::AppResources());
    ASSERT_TRUE(table);
    // The string blocks are the script's, each once.
    std::multiset<vardel::test::ResourceKey> compiled, script;
    for (const auto& e : table->entries())
        if (e.type == ResourceId::Ordinal(kTypeString))
            compiled.insert(e.type.ToString() + "/" + e.name.ToString());
    for (const auto& key : vardel::test::ScriptResources())
        if (key.starts_with("#" + std::to_string(kTypeString) + "/"))
            script.insert(key);
    EXPECT_EQ(compiled, script);
    // Block 13 holds 192..207: the question before changes are lost, and the untitled name.
    const auto saving =
        ParseStringBlock(vardel::test::AppResource(kTypeString, StringBlockOf(IDS_SAVE_CHANGES)));
    ASSERT_TRUE(saving) << saving.error();
    for (unsigned id = 192; id < 208; ++id)
        EXPECT_EQ((*saving)[id & 15].empty(), id != IDS_SAVE_CHANGES && id != IDS_UNTITLED) << id;
    EXPECT_EQ((*saving)[IDS_SAVE_CHANGES & 15], "是否保存对 “%1” 的更改?");
    EXPECT_EQ((*saving)[IDS_UNTITLED & 15], "无标题");
    // Block 14 holds 208..223: what a load left out, and the file changed on disk.
    const auto file = ParseStringBlock(
        vardel::test::AppResource(kTypeString, StringBlockOf(IDS_TEXT_ENDS_AT_CTRLZ)));
    ASSERT_TRUE(file) << file.error();
    for (unsigned id = 208; id < 224; ++id)
        EXPECT_EQ((*file)[id & 15].empty(),
                  id < IDS_TEXT_ENDS_AT_CTRLZ || id > IDS_FILE_GONE_SAVE_AS)
            << id;
}

TEST(StringTables, MissingStringsLoadEmpty) {
    char buffer[16] = "untouched";
    EXPECT_EQ(LoadStringA(App(), 57344, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(LoadStringA(App(), 100, buffer, sizeof buffer), 0); // in the block, but empty
    EXPECT_STREQ(buffer, "");
}

TEST(StringTables, ShortBuffersCutOnCharacterBoundaries) {
    // "关" and "于" are three bytes each, then " Vardel...".
    struct Case {
        int bufferMax;
        std::string expected;
    };
    const Case cases[] = {
        {1, ""},
        {2, ""},
        {3, ""},
        {4, "关"},
        {6, "关"},
        {7, "关于"},
        {8, "关于 "},
        {9, "关于 V"},
        {static_cast<int>(kAboutEntry.size()), kAboutEntry.substr(0, kAboutEntry.size() - 1)},
        {static_cast<int>(kAboutEntry.size()) + 1, kAboutEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bufferMax " + std::to_string(c.bufferMax));
        std::string buffer(64, '#');
        const int n = LoadStringA(App(), IDS_ABOUTBOX, buffer.data(), c.bufferMax);
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::string(buffer.c_str()), c.expected);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.bufferMax)], '#'); // nothing written past
    }
}

TEST(StringTables, Utf16Conversions) {
    EXPECT_EQ(Utf8FromUtf16(u"关于 Vardel"), "关于 Vardel");
    EXPECT_EQ(Utf16FromUtf8("关于 Vardel"), u"关于 Vardel");
    EXPECT_EQ(Utf8FromUtf16(u"\U0001F600"), "\U0001F600"); // a surrogate pair
    EXPECT_EQ(Utf16FromUtf8("\U0001F600"), u"\U0001F600");
    EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\uFFFD"); // unpaired
    EXPECT_EQ(Utf16FromUtf8("a\xFF"
                            "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf16FromUtf8("\xE5\x85"), u"\uFFFD\uFFFD"); // cut short
}
