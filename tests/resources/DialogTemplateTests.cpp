// The two dialog templates, read back from the compiled resources through the module services.
#include "resources/AppResources.h"
#include "resources/ResBuilder.h"
#include "winapi/DialogTemplate.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/Resources.h"
#include "winapi/WinUser.h"

#include "resource.h"

#include <gtest/gtest.h>

using namespace vardel::resources;

namespace {

// The template as the dialog code gets it: FindResource, LoadResource, LockResource, and the
// pointer alone turned back into its span.
DialogTemplate LoadDialog(int id) {
    const HMODULE module = vardel::modules::ExecutableModule();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), RT_DIALOG);
    EXPECT_NE(res, nullptr);
    const void* p = LockResource(LoadResource(module, res));
    EXPECT_NE(p, nullptr);
    const auto span = SpanContaining(p);
    EXPECT_TRUE(span.has_value());
    if (!span)
        return {};
    EXPECT_EQ(span->size(), SizeofResource(module, res));
    auto parsed = DialogTemplateAt(p);
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? *parsed : DialogTemplate{};
}

void ExpectShellFont(const DialogTemplate& dlg) {
    EXPECT_TRUE(dlg.hasFont);
    EXPECT_EQ(dlg.pointSize, 9);
    EXPECT_EQ(dlg.typeface, "MS Shell Dlg");
    EXPECT_EQ(dlg.weight, 0);
    EXPECT_FALSE(dlg.italic);
    EXPECT_EQ(dlg.charset, 1);
}

} // namespace

TEST(DialogTemplates, MainWindow) {
    const DialogTemplate dlg = LoadDialog(IDD_MAIN_DIALOG);
    EXPECT_TRUE(dlg.extended);
    EXPECT_EQ(dlg.version, 1);
    EXPECT_EQ(dlg.helpId, 0u);
    EXPECT_EQ(dlg.x, 0);
    EXPECT_EQ(dlg.y, 0);
    EXPECT_EQ(dlg.cx, 321);
    EXPECT_EQ(dlg.cy, 199);
    EXPECT_EQ(dlg.style, 0x90CF0048u);
    EXPECT_EQ(dlg.style, static_cast<std::uint32_t>(WS_POPUP | WS_VISIBLE | WS_CAPTION |
                                                    WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                                    WS_MAXIMIZEBOX | DS_SETFONT | DS_FIXEDSYS));
    EXPECT_EQ(dlg.exStyle, 0x00040010u);
    EXPECT_EQ(dlg.title, "Vardel");
    EXPECT_EQ(dlg.menu, (NameOrOrdinal{true, IDR_MAIN_MENU, ""}));
    EXPECT_TRUE(dlg.windowClass.empty());
    ExpectShellFont(dlg);
    EXPECT_TRUE(dlg.items.empty());
}

TEST(DialogTemplates, AboutBox) {
    const DialogTemplate dlg = LoadDialog(IDD_ABOUTBOX);
    EXPECT_TRUE(dlg.extended);
    EXPECT_EQ(dlg.x, 0);
    EXPECT_EQ(dlg.y, 0);
    EXPECT_EQ(dlg.cx, 235);
    EXPECT_EQ(dlg.cy, 55);
    EXPECT_EQ(dlg.style, 0x80C800C8u);
    EXPECT_EQ(dlg.exStyle, 0u);
    EXPECT_EQ(dlg.title, "关于 Vardel");
    EXPECT_TRUE(dlg.menu.empty());
    EXPECT_TRUE(dlg.windowClass.empty());
    ExpectShellFont(dlg);

    struct Expected {
        std::uint16_t classOrdinal;
        const char* className;
        std::int32_t id;
        NameOrOrdinal title;
        std::int16_t x, y, cx, cy;
        std::uint32_t style;
    };
    const Expected expected[] = {
        {kClassStatic, "Static", -1, {true, IDR_MAINFRAME, ""}, 11, 17, 20, 20, 0x50000003},
        {kClassStatic, "Static", -1, {false, 0, "Vardel Version 1.0"}, 40, 10, 119, 8, 0x50020080},
        {kClassStatic, "Static", -1, {false, 0, "版权所有 (C) 2026"}, 40, 25, 119, 8, 0x50020000},
        {kClassButton, "Button", IDOK, {false, 0, "确定"}, 178, 7, 50, 16, 0x50030001},
    };
    ASSERT_EQ(dlg.items.size(), std::size(expected));
    for (std::size_t i = 0; i < dlg.items.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const DialogItem& item = dlg.items[i];
        const Expected& e = expected[i];
        EXPECT_EQ(item.helpId, 0u);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.style, e.style);
        EXPECT_EQ(item.windowClass, (NameOrOrdinal{true, e.classOrdinal, ""}));
        EXPECT_EQ(item.ClassName(), e.className);
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(item.title, e.title);
        EXPECT_EQ(item.x, e.x);
        EXPECT_EQ(item.y, e.y);
        EXPECT_EQ(item.cx, e.cx);
        EXPECT_EQ(item.cy, e.cy);
        EXPECT_TRUE(item.creationData.empty());
    }
    // The styles the controls are described by.
    EXPECT_EQ(dlg.items[0].style & SS_TYPEMASK, static_cast<std::uint32_t>(SS_ICON));
    EXPECT_TRUE(dlg.items[1].style & SS_NOPREFIX);
    EXPECT_FALSE(dlg.items[2].style & SS_NOPREFIX);
    EXPECT_EQ(dlg.items[3].style & BS_TYPEMASK, static_cast<std::uint32_t>(BS_DEFPUSHBUTTON));
    EXPECT_TRUE(dlg.items[3].style & WS_TABSTOP);
}

TEST(DialogTemplates, AllResourcesAreChinesePrc) {
    const auto table = ResourceTable::Parse(vardel::test::AppResources());
    ASSERT_TRUE(table) << table.error();
    ASSERT_FALSE(table->entries().empty());
    for (const auto& e : table->entries())
        EXPECT_EQ(e.language, 0x0804) << e.type.ToString() << " " << e.name.ToString();
}

TEST(DialogTemplates, PointerInsideATemplateGivesTheRestOfIt) {
    const HMODULE module = vardel::modules::ExecutableModule();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(IDD_ABOUTBOX), RT_DIALOG);
    ASSERT_NE(res, nullptr);
    const auto* p = static_cast<const std::byte*>(LockResource(LoadResource(module, res)));
    const auto inner = SpanContaining(p + 10);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->data(), p + 10);
    EXPECT_EQ(inner->size(), SizeofResource(module, res) - 10);

    int unrelated = 0;
    EXPECT_FALSE(SpanContaining(&unrelated));
    EXPECT_FALSE(SpanContaining(nullptr));
    EXPECT_FALSE(DialogTemplateAt(&unrelated));
}

TEST(DialogTemplates, PlainTemplateWithItems) {
    // DIALOG (not DIALOGEX): style first, WORD ids, point size and typeface only.
    vardel::test::ByteWriter w;
    w.U32(0x80C80040).U32(0x200).U16(2).U16(1).U16(2).U16(100).U16(50); // DS_SETFONT
    w.U16(0xFFFF).U16(7).Str(u"MyClass").Str(u"Title");                 // menu 7
    w.U16(8).Str(u"Tahoma");
    w.Align4().U32(0x50010000).U32(0).U16(5).U16(6).U16(40).U16(12).U16(0xFFFF); // id -1
    w.U16(0xFFFF).U16(kClassEdit).Str(u"abc").U16(2).U8(0xAB).U8(0xCD);
    w.Align4().U32(0x50000000).U32(0x4).U16(7).U16(8).U16(9).U16(10).U16(42);
    w.Str(u"msctls_progress32").U16(0xFFFF).U16(128).U16(0);
    const auto dlg = ParseDialogTemplate(w.bytes());
    ASSERT_TRUE(dlg) << dlg.error();
    EXPECT_FALSE(dlg->extended);
    EXPECT_EQ(dlg->style, 0x80C80040u);
    EXPECT_EQ(dlg->exStyle, 0x200u);
    EXPECT_EQ(dlg->x, 1);
    EXPECT_EQ(dlg->cy, 50);
    EXPECT_EQ(dlg->menu, (NameOrOrdinal{true, 7, ""}));
    EXPECT_EQ(dlg->windowClass, (NameOrOrdinal{false, 0, "MyClass"}));
    EXPECT_EQ(dlg->title, "Title");
    EXPECT_TRUE(dlg->hasFont);
    EXPECT_EQ(dlg->pointSize, 8);
    EXPECT_EQ(dlg->typeface, "Tahoma");
    ASSERT_EQ(dlg->items.size(), 2u);
    const auto& edit = dlg->items[0];
    EXPECT_EQ(edit.id, -1);
    EXPECT_EQ(edit.ClassName(), "Edit");
    EXPECT_EQ(edit.title.text, "abc");
    EXPECT_EQ(edit.creationData, vardel::test::Bytes({0xAB, 0xCD}));
    EXPECT_EQ(edit.cx, 40);
    const auto& progress = dlg->items[1];
    EXPECT_EQ(progress.id, 42);
    EXPECT_EQ(progress.exStyle, 0x4u);
    EXPECT_EQ(progress.ClassName(), "msctls_progress32");
    EXPECT_EQ(progress.title, (NameOrOrdinal{true, 128, ""}));
    EXPECT_TRUE(progress.creationData.empty());
}

TEST(DialogTemplates, ExtendedTemplateWithoutFont) {
    vardel::test::ByteWriter w;
    w.U16(1).U16(0xFFFF).U32(55).U32(0).U32(0x80000000).U16(1).U16(0).U16(0).U16(20).U16(20);
    w.Str(u"MENU").U16(0).U16(0); // a named menu, standard class, no title; no DS_SETFONT
    w.Align4().U32(9).U32(0).U32(0x50000000).U16(1).U16(1).U16(5).U16(5).U32(70000);
    w.U16(0xFFFF).U16(kClassButton).U16(0).U16(3).U8(1).U8(2).U8(3);
    const auto dlg = ParseDialogTemplate(w.bytes());
    ASSERT_TRUE(dlg) << dlg.error();
    EXPECT_TRUE(dlg->extended);
    EXPECT_EQ(dlg->helpId, 55u);
    EXPECT_EQ(dlg->menu, (NameOrOrdinal{false, 0, "MENU"}));
    EXPECT_TRUE(dlg->title.empty());
    EXPECT_FALSE(dlg->hasFont);
    ASSERT_EQ(dlg->items.size(), 1u);
    EXPECT_EQ(dlg->items[0].helpId, 9u);
    EXPECT_EQ(dlg->items[0].id, 70000); // a DWORD id
    EXPECT_TRUE(dlg->items[0].title.empty());
    EXPECT_EQ(dlg->items[0].creationData, vardel::test::Bytes({1, 2, 3}));
}
