// Version resources into a struct.
#include "winapi/VersionInfo.h"
#include "winapi/ResourceReader.h"

namespace vardel::resources {

namespace {

constexpr int kMaxDepth = 8;

// One block of the tree, its value and children still raw.
struct Block {
    std::u16string key;
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    Bytes value;                 // wValueLength bytes, or characters for a text
    std::vector<Block> children; // in order
};

std::string KeyOf(const Block& b) {
    return Utf8FromUtf16(b.key);
}

// Reads the block that starts at the reader's position (DWORD-aligned) and moves past it.
Parsed<Block> ReadBlock(Bytes data, std::size_t start, int depth) {
    if (depth > kMaxDepth)
        return ParseError{"version block nested deeper than " + std::to_string(kMaxDepth)};
    const std::string where = "version block at offset " + std::to_string(start);
    ResourceReader head(data, start);
    const std::uint16_t length = head.U16();
    if (!head)
        return head.Truncated(where);
    if (length < 6 || length > data.size() - start)
        return ParseError{where + ": bad length " + std::to_string(length)};
    // Everything of this block lies inside its own length.
    const Bytes own = data.first(start + length);
    ResourceReader r(own, start + 2);
    Block block;
    block.valueLength = r.U16();
    block.type = r.U16();
    block.key = r.String16();
    if (!r)
        return r.Truncated(where + " key");
    r.AlignOrEnd(4);
    // A text's value length counts characters; some compilers count bytes, and the terminator
    // may be left out: take what fits inside the block.
    std::size_t valueBytes =
        block.type == 1 ? std::size_t{block.valueLength} * 2 : std::size_t{block.valueLength};
    if (block.type == 1)
        valueBytes = std::min(valueBytes, r.Remaining());
    block.value = r.Take(valueBytes);
    if (!r)
        return r.Truncated(where + " value");
    r.AlignOrEnd(4);
    while (!r.AtEnd()) {
        auto child = ReadBlock(own, r.Pos(), depth + 1);
        if (!child)
            return child;
        const std::size_t childLength = ResourceReader(own, r.Pos()).U16();
        block.children.push_back(std::move(*child));
        r.Skip(childLength);
        r.AlignOrEnd(4);
    }
    return block;
}

std::string TextValue(Bytes value) {
    std::u16string text;
    ResourceReader r(value);
    while (r.Remaining() >= 2) {
        const char16_t c = r.U16();
        if (c == 0)
            break;
        text.push_back(c);
    }
    return Utf8FromUtf16(text);
}

} // namespace

const std::string* VersionInfo::Value(std::string_view table, std::string_view key) const {
    for (const auto& t : stringTables) {
        if (t.key != table)
            continue;
        for (const auto& [k, v] : t.values)
            if (k == key)
                return &v;
    }
    return nullptr;
}

Parsed<VersionInfo> ParseVersionInfo(Bytes data) {
    auto root = ReadBlock(data, 0, 0);
    if (!root)
        return ParseError{root.error()};
    if (KeyOf(*root) != "VS_VERSION_INFO")
        return ParseError{"version resource: root key is \"" + KeyOf(*root) + "\""};
    VersionInfo info;
    if (!root->value.empty()) {
        ResourceReader r(root->value);
        FixedFileInfo f;
        f.signature = r.U32();
        f.structVersion = r.U32();
        f.fileVersionMS = r.U32();
        f.fileVersionLS = r.U32();
        f.productVersionMS = r.U32();
        f.productVersionLS = r.U32();
        f.fileFlagsMask = r.U32();
        f.fileFlags = r.U32();
        f.fileOS = r.U32();
        f.fileType = r.U32();
        f.fileSubtype = r.U32();
        f.fileDateMS = r.U32();
        f.fileDateLS = r.U32();
        if (!r)
            return r.Truncated("VS_FIXEDFILEINFO");
        if (f.signature != kFixedFileInfoSignature)
            return ParseError{"VS_FIXEDFILEINFO: bad signature"};
        info.fixed = f;
    }
    for (const auto& child : root->children) {
        const std::string key = KeyOf(child);
        if (key == "StringFileInfo") {
            for (const auto& table : child.children) {
                VersionStringTable out;
                out.key = KeyOf(table);
                for (const auto& value : table.children)
                    out.values.emplace_back(KeyOf(value), TextValue(value.value));
                info.stringTables.push_back(std::move(out));
            }
        } else if (key == "VarFileInfo") {
            for (const auto& var : child.children) {
                if (KeyOf(var) != "Translation")
                    continue;
                ResourceReader r(var.value);
                while (r.Remaining() >= 4) {
                    VersionTranslation t;
                    t.language = r.U16();
                    t.codePage = r.U16();
                    info.translations.push_back(t);
                }
            }
        }
    }
    return info;
}

} // namespace vardel::resources
