// Malformed resources give errors, never reads outside the bytes given.
#include "resources/AppResources.h"
#include "resources/ResBuilder.h"
#include "winapi/DialogTemplate.h"
#include "winapi/IconDecoder.h"
#include "winapi/MenuTemplate.h"
#include "winapi/VersionInfo.h"

#include "resource.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace vardel::resources;
using vardel::test::ByteWriter;
using vardel::test::ResBuilder;

namespace {

// Each parser as "did it accept the bytes", with the error when it did not.
using Parser = std::function<bool(Bytes, std::string*)>;

template <class F> Parser Wrap(F parse) {
    return [parse](Bytes b, std::string* error) {
        auto result = parse(b);
        if (!result && error)
            *error = result.error();
        return static_cast<bool>(result);
    };
}

const Parser kTable = Wrap([](Bytes b) { return ResourceTable::Parse(b); });
const Parser kDialog = Wrap([](Bytes b) { return ParseDialogTemplate(b); });
const Parser kMenu = Wrap([](Bytes b) { return ParseMenuTemplate(b); });
const Parser kStrings = Wrap([](Bytes b) { return ParseStringBlock(b); });
const Parser kGroup = Wrap([](Bytes b) { return ParseIconGroup(b); });
const Parser kIcon = Wrap([](Bytes b) { return DecodeIconImage(b); });
const Parser kVersion = Wrap([](Bytes b) { return ParseVersionInfo(b); });

// A copy on the heap of exactly n bytes, so that a read past the end is a read past the block.
std::unique_ptr<std::byte[]> Copy(Bytes b, std::size_t n) {
    auto out = std::make_unique<std::byte[]>(n ? n : 1);
    std::copy_n(b.begin(), n, out.get());
    return out;
}

struct RealResource {
    const char* what;
    std::uint16_t type;
    std::uint16_t name;
    const Parser* parser;
};
const RealResource kRealResources[] = {
    {"main dialog", kTypeDialog, IDD_MAIN_DIALOG, &kDialog},
    {"about box", kTypeDialog, IDD_ABOUTBOX, &kDialog},
    {"menu", kTypeMenu, IDR_MAIN_MENU, &kMenu},
    {"strings", kTypeString, StringBlockOf(IDS_ABOUTBOX), &kStrings},
    {"icon group", kTypeGroupIcon, IDR_MAINFRAME, &kGroup},
    {"4-bit icon", kTypeIcon, 3, &kIcon},
    {"8-bit icon", kTypeIcon, 5, &kIcon},
    {"24-bit icon", kTypeIcon, 7, &kIcon},
    {"version", kTypeVersion, 1, &kVersion},
};

} // namespace

TEST(Robustness, EveryTruncationOfARealResourceIsRefused) {
    for (const auto& r : kRealResources) {
        SCOPED_TRACE(r.what);
        const Bytes full = vardel::test::AppResource(r.type, r.name);
        ASSERT_FALSE(full.empty());
        ASSERT_TRUE((*r.parser)(full, nullptr));
        for (std::size_t n = 0; n < full.size(); ++n) {
            const auto copy = Copy(full, n);
            std::string error;
            const bool accepted = (*r.parser)(Bytes(copy.get(), n), &error);
            // A menu cut right after its header is a menu without items, which is valid.
            const bool emptyMenu = r.parser == &kMenu && n == 4;
            EXPECT_EQ(accepted, emptyMenu) << n << " bytes";
            EXPECT_EQ(error.empty(), emptyMenu) << n << " bytes";
        }
    }
}

TEST(Robustness, TruncatedResourceFileNeverReadsPastItsEnd) {
    const Bytes full = vardel::test::AppResources();
    const auto whole = ResourceTable::Parse(full);
    ASSERT_TRUE(whole);
    for (std::size_t n = 0; n < full.size(); ++n) {
        const auto copy = Copy(full, n);
        const auto table = ResourceTable::Parse(Bytes(copy.get(), n));
        // A cut at a record's end leaves a shorter, valid table; any other cut is an error.
        if (table) {
            EXPECT_LT(table->entries().size(), whole->entries().size());
            for (const auto& e : table->entries())
                EXPECT_LE(e.data.data() + e.data.size(), copy.get() + n);
        }
    }
}

TEST(Robustness, DamagedBytesOfRealResourcesAreSurvived) {
    // Every byte of every form set to 0x00, 0xFF and 0x80 in turn: parsed or refused, never a
    // read outside the bytes (the sanitizer build checks the reads).
    for (const auto& r : kRealResources) {
        SCOPED_TRACE(r.what);
        const Bytes full = vardel::test::AppResource(r.type, r.name);
        const auto copy = Copy(full, full.size());
        const Bytes damaged(copy.get(), full.size());
        for (std::size_t i = 0; i < full.size(); ++i) {
            for (unsigned value : {0x00u, 0xFFu, 0x80u}) {
                copy[i] = static_cast<std::byte>(value);
                (*r.parser)(damaged, nullptr);
            }
            copy[i] = full[i];
        }
    }
}

namespace {

ByteWriter DialogHeaderEx(unsigned items, std::uint32_t style = 0x40) {
    ByteWriter w;
    w.U16(1).U16(0xFFFF).U32(0).U32(0).U32(style).U16(items).U16(0).U16(0).U16(10).U16(10);
    w.U16(0).U16(0).Str(u"T"); // no menu, standard class, title
    if (style & 0x40)
        w.U16(9).U16(0).U8(0).U8(1).Str(u"F");
    return w;
}

ByteWriter IconHeader(std::int32_t width, std::int32_t height2, unsigned bits,
                      std::uint32_t colorsUsed = 0, std::uint32_t compression = 0) {
    ByteWriter w;
    w.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height2));
    w.U16(1).U16(bits).U32(compression).U32(0).U32(0).U32(0).U32(colorsUsed).U32(0);
    return w;
}

ByteWriter VersionBlock(std::uint16_t length, const std::u16string& key) {
    ByteWriter w;
    w.U16(length).U16(0).U16(0).Str(key).Align4();
    return w;
}

struct Case {
    const char* what;
    const Parser* parser;
    std::vector<std::byte> bytes;
    const char* errorPart; // a part of the message
};

std::vector<Case> MalformedCases() {
    std::vector<Case> cases;
    auto add = [&](const char* what, const Parser& parser, std::vector<std::byte> bytes,
                   const char* errorPart) {
        cases.push_back({what, &parser, std::move(bytes), errorPart});
    };

    {
        ByteWriter w;
        w.U32(0).U32(8); // header size below the fixed fields
        add("res: header too small", kTable, w.bytes(), "bad header size");
    }
    {
        auto bytes = ResBuilder().Add(kTypeDialog, 1, 0, vardel::test::Bytes({1, 2, 3, 4})).bytes();
        bytes[32] = std::byte{0xFF}; // the record's data size: 255 bytes
        add("res: data past the end", kTable, bytes, "runs past the end");
    }
    {
        ByteWriter w;
        w.U32(0).U32(32);
        for (int i = 0; i < 12; ++i)
            w.U16(u'A'); // a type name with no terminator inside the header
        add("res: name overruns the header", kTable, w.bytes(), "overrun the header");
    }
    {
        auto bytes = ResBuilder().bytes();
        bytes[4] = std::byte{0x22}; // header size not a multiple of four
        add("res: unaligned header size", kTable, bytes, "bad header size");
    }

    add("dialog: items missing", kDialog, DialogHeaderEx(3).bytes(), "dialog item 0");
    {
        ByteWriter w;
        w.U16(1).U16(0xFFFF).U32(0).U32(0).U32(0).U16(0).U16(0).U16(0).U16(10).U16(10);
        w.U16(0).U16(0).U16(u'T').U16(u'i'); // title never ends
        add("dialog: unterminated title", kDialog, w.bytes(), "dialog title");
    }
    {
        ByteWriter w;
        w.U16(2).U16(0xFFFF).U32(0);
        add("dialog: unknown extended version", kDialog, w.bytes(), "unknown version");
    }
    {
        ByteWriter w = DialogHeaderEx(1);
        w.Align4().U32(0).U32(0).U32(0).U16(0).U16(0).U16(5).U16(5).U32(1);
        w.U16(0xFFFF).U16(0x80).Str(u"OK").U16(200); // 200 bytes of creation data promised
        w.U16(1);
        add("dialog: creation data past the end", kDialog, w.bytes(), "creation data");
    }
    {
        ByteWriter w = DialogHeaderEx(1);
        w.Align4().U32(0).U32(0).U32(0).U16(0).U16(0).U16(5).U16(5).U32(1).U16(0xFFFF);
        add("dialog: class ordinal cut off", kDialog, w.bytes(), "class");
    }

    {
        ByteWriter w;
        w.U16(1).U16(4).U32(0);
        add("menu: extended menus", kMenu, w.bytes(), "MENUEX");
    }
    {
        ByteWriter w;
        w.U16(0).U16(0).U16(0).U16(1).Str(u"a"); // no item carries MF_END
        add("menu: no last item", kMenu, w.bytes(), "menu item 1");
    }
    {
        ByteWriter w;
        w.U16(0).U16(0);
        for (int i = 0; i < 40; ++i)
            w.U16(0x10).Str(u"p");
        w.U16(0x80).U16(1).Str(u"x");
        add("menu: nested too deep", kMenu, w.bytes(), "nested deeper");
    }
    {
        ByteWriter w;
        w.U16(0).U16(200).U16(0x80).U16(1);
        add("menu: header offset past the end", kMenu, w.bytes(), "header");
    }

    {
        ByteWriter w;
        w.U16(3).U16(u'a').U16(u'b'); // three characters promised, two there
        add("strings: short entry", kStrings, w.bytes(), "string table entry 0");
    }

    {
        ByteWriter w;
        w.U16(0).U16(2).U16(1);
        w.U8(32).U8(32).U8(0).U8(0).U16(1).U16(32).U32(100).U16(1);
        add("icon group: a cursor directory", kGroup, w.bytes(), "not an icon directory");
    }
    {
        ByteWriter w;
        w.U16(0).U16(1).U16(2).U8(32).U8(32).U8(0).U8(0).U16(1).U16(32).U32(100).U16(1);
        add("icon group: second entry missing", kGroup, w.bytes(), "icon group entry 1");
    }

    add("icon: PNG", kIcon, vardel::test::Bytes({0x89, 'P', 'N', 'G', 13, 10, 26, 10}), "PNG");
    add("icon: zero width", kIcon, IconHeader(0, 32, 24).bytes(), "bad size");
    add("icon: huge", kIcon, IconHeader(100000, 200000, 24).bytes(), "bad size");
    add("icon: negative height", kIcon, IconHeader(16, -32, 24).bytes(), "bad size");
    add("icon: odd doubled height", kIcon, IconHeader(16, 31, 24).bytes(), "bad size");
    add("icon: 16 bits", kIcon, IconHeader(16, 32, 16).bytes(), "unsupported depth");
    add("icon: compressed", kIcon, IconHeader(16, 32, 8, 0, 1).bytes(), "compressed");
    add("icon: palette too big", kIcon, IconHeader(16, 32, 4, 17).bytes(), "palette");
    {
        ByteWriter w = IconHeader(16, 32, 24);
        w.bytes().resize(w.size() + 16 * 16 * 3); // colour bits, but no mask
        add("icon: mask missing", kIcon, w.bytes(), "mask");
    }
    {
        ByteWriter w = IconHeader(16, 32, 8);
        w.bytes().resize(w.size() + 256 * 4 + 10); // palette, then a few bytes of pixels
        add("icon: pixels cut off", kIcon, w.bytes(), "colour bits");
    }
    {
        ByteWriter w = IconHeader(16, 32, 24);
        w.bytes()[0] = std::byte{0xF0}; // header size far past the end
        add("icon: header size past the end", kIcon, w.bytes(), "bad header size");
    }

    add("version: length past the end", kVersion, VersionBlock(0xFFFF, u"VS_VERSION_INFO").bytes(),
        "bad length");
    add("version: length too small", kVersion, VersionBlock(2, u"VS_VERSION_INFO").bytes(),
        "bad length");
    {
        ByteWriter w = VersionBlock(0, u"SOMETHING_ELSE");
        w.bytes()[0] = static_cast<std::byte>(w.size());
        add("version: wrong root", kVersion, w.bytes(), "root key");
    }
    {
        ByteWriter w;
        w.U16(0).U16(52).U16(0).Str(u"VS_VERSION_INFO").Align4();
        w.U32(0x12345678);
        w.bytes().resize(w.size() + 48);
        w.bytes()[0] = static_cast<std::byte>(w.size());
        add("version: fixed info signature", kVersion, w.bytes(), "signature");
    }
    {
        ByteWriter w;
        w.U16(0).U16(52).U16(0).Str(u"VS_VERSION_INFO").Align4();
        w.U32(0xFEEF04BD);
        w.bytes()[0] = static_cast<std::byte>(w.size());
        add("version: fixed info cut off", kVersion, w.bytes(), "value");
    }
    {
        // A child that claims more than its parent holds.
        ByteWriter w;
        w.U16(0).U16(0).U16(1).Str(u"VS_VERSION_INFO").Align4();
        w.U16(200).U16(0).U16(1).Str(u"StringFileInfo").Align4();
        w.bytes()[0] = static_cast<std::byte>(w.size());
        add("version: child past its parent", kVersion, w.bytes(), "bad length");
    }
    {
        // Blocks nested deeper than any version resource.
        ByteWriter w;
        const int depth = 12;
        std::vector<std::size_t> starts;
        for (int i = 0; i < depth; ++i) {
            starts.push_back(w.size());
            w.U16(0).U16(0).U16(1).Str(i == 0 ? u"VS_VERSION_INFO" : u"x").Align4();
        }
        for (std::size_t s : starts) {
            const auto length = w.size() - s;
            w.bytes()[s] = static_cast<std::byte>(length & 0xFF);
            w.bytes()[s + 1] = static_cast<std::byte>(length >> 8);
        }
        add("version: nested too deep", kVersion, w.bytes(), "nested deeper");
    }
    return cases;
}

} // namespace

TEST(Robustness, MalformedInputsGiveErrors) {
    for (const auto& c : MalformedCases()) {
        SCOPED_TRACE(c.what);
        const auto copy = Copy(c.bytes, c.bytes.size());
        std::string error;
        EXPECT_FALSE((*c.parser)(Bytes(copy.get(), c.bytes.size()), &error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << "error: " << error;
    }
}

TEST(Robustness, EmptyInputs) {
    for (const Parser* p : {&kDialog, &kMenu, &kStrings, &kGroup, &kIcon, &kVersion}) {
        std::string error;
        EXPECT_FALSE((*p)(Bytes{}, &error));
        EXPECT_FALSE(error.empty());
    }
    // An empty .res is a table without resources.
    const auto table = ResourceTable::Parse(Bytes{});
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->entries().empty());
}
