// The binary resource format: the table of resources, string tables, text conversions.
#include "winapi/ResourceData.h"
#include "winapi/ResourceReader.h"
#include "winapi/Utf8.h"

#include <algorithm>
#include <functional>

namespace vardel::resources {

namespace {

char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c;
}

std::u16string UpperAscii(std::u16string s) {
    for (auto& c : s)
        c = UpperAscii(c);
    return s;
}

// A type or name field of a RESOURCEHEADER.
ResourceId ReadId(ResourceReader& r) {
    ResourceReader peek = r;
    if (peek.U16() == 0xFFFF) {
        r.Skip(2);
        return ResourceId::Ordinal(r.U16());
    }
    return ResourceId::Name(r.String16());
}

} // namespace

// ---- ResourceId ---------------------------------------------------------------------------

ResourceId ResourceId::Ordinal(std::uint16_t id) {
    ResourceId out;
    out.m_isOrdinal = true;
    out.m_ordinal = id;
    return out;
}

ResourceId ResourceId::Name(std::u16string name) {
    ResourceId out;
    out.m_isOrdinal = false;
    out.m_name = UpperAscii(std::move(name));
    return out;
}

ResourceId ResourceId::FromText(std::string_view utf8) {
    if (utf8.size() > 1 && utf8.front() == '#') {
        unsigned value = 0;
        bool digits = true;
        for (char c : utf8.substr(1)) {
            if (c < '0' || c > '9' || value > 0xFFFF) {
                digits = false;
                break;
            }
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (digits && value <= 0xFFFF)
            return Ordinal(static_cast<std::uint16_t>(value));
    }
    return Name(Utf16FromUtf8(utf8));
}

std::string ResourceId::ToString() const {
    return m_isOrdinal ? "#" + std::to_string(m_ordinal) : Utf8FromUtf16(m_name);
}

bool operator==(const ResourceId& a, const ResourceId& b) {
    if (a.m_isOrdinal != b.m_isOrdinal)
        return false;
    return a.m_isOrdinal ? a.m_ordinal == b.m_ordinal : a.m_name == b.m_name;
}

// ---- ResourceTable ------------------------------------------------------------------------

Parsed<ResourceTable> ResourceTable::Parse(Bytes res) {
    ResourceTable table;
    table.m_data = res;
    std::size_t offset = 0;
    while (offset < res.size()) {
        const std::string where = "resource header at offset " + std::to_string(offset);
        ResourceReader r(res, offset);
        const std::uint32_t dataSize = r.U32();
        const std::uint32_t headerSize = r.U32();
        if (!r)
            return r.Truncated(where);
        if (headerSize < 32 || headerSize % 4 != 0 || headerSize > res.size() - offset)
            return ParseError{where + ": bad header size " + std::to_string(headerSize)};
        // The fields after the size words lie inside the header.
        ResourceReader h(res.first(offset + headerSize), offset + 8);
        ResourceEntry entry;
        entry.type = ReadId(h);
        entry.name = ReadId(h);
        h.Align(4);
        entry.dataVersion = h.U32();
        entry.memoryFlags = h.U16();
        entry.language = h.U16();
        entry.version = h.U32();
        entry.characteristics = h.U32();
        if (!h)
            return ParseError{where + ": fields overrun the header size " +
                              std::to_string(headerSize)};
        const std::size_t dataStart = offset + headerSize;
        if (dataSize > res.size() - dataStart)
            return ParseError{where + ": data size " + std::to_string(dataSize) +
                              " runs past the end (" + std::to_string(res.size()) + " bytes)"};
        entry.data = res.subspan(dataStart, dataSize);
        // The first record of a .res file is an empty marker (type 0, name 0, no data).
        const bool marker = entry.type.IsOrdinal() && entry.type.ordinal() == 0 && dataSize == 0;
        if (!marker)
            table.m_entries.push_back(std::move(entry));
        const std::size_t next = dataStart + dataSize;
        offset = std::min(res.size(), (next + 3) & ~std::size_t{3});
    }
    return table;
}

const ResourceEntry* ResourceTable::Find(const ResourceId& type, const ResourceId& name,
                                         std::uint16_t language) const {
    const ResourceEntry* any = nullptr;
    for (const auto& e : m_entries) {
        if (!(e.type == type) || !(e.name == name))
            continue;
        if (e.language == language)
            return &e;
        if (!any)
            any = &e;
    }
    return any;
}

const ResourceEntry* ResourceTable::EntryContaining(const void* p) const {
    const auto* b = static_cast<const std::byte*>(p);
    for (const auto& e : m_entries) {
        if (!e.data.empty() && std::less_equal<>{}(e.data.data(), b) &&
            std::less<>{}(b, e.data.data() + e.data.size()))
            return &e;
    }
    return nullptr;
}

bool ResourceTable::Owns(const ResourceEntry* e) const {
    // Compared as addresses: a pointer into the middle of an entry is no entry.
    const auto first = reinterpret_cast<std::uintptr_t>(m_entries.data());
    const auto p = reinterpret_cast<std::uintptr_t>(e);
    if (m_entries.empty() || p < first)
        return false;
    const std::uintptr_t offset = p - first;
    return offset % sizeof(ResourceEntry) == 0 && offset / sizeof(ResourceEntry) < m_entries.size();
}

// ---- string tables -----------------------------------------------------------------------

Parsed<std::array<std::string, 16>> ParseStringBlock(Bytes block) {
    std::array<std::string, 16> out;
    ResourceReader r(block);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint16_t length = r.U16();
        const Bytes chars = r.Take(std::size_t{length} * 2);
        if (!r)
            return r.Truncated("string table entry " + std::to_string(i));
        std::u16string text(length, u'\0');
        for (std::size_t c = 0; c < length; ++c)
            text[c] = static_cast<char16_t>(std::to_integer<unsigned>(chars[2 * c]) |
                                            (std::to_integer<unsigned>(chars[2 * c + 1]) << 8));
        out[i] = Utf8FromUtf16(text);
    }
    return out;
}

// ---- text ------------------------------------------------------------------------------

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(utf8::Encode(c, bytes)));
}

} // namespace

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(out, utf8::kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

// Bytes that begin no valid sequence become U+FFFD one byte at a time.
std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::Decode(bytes + i, text.size() - i);
        utf8::AppendUtf16(out, d.cp);
        i += static_cast<std::size_t>(d.length);
    }
    return out;
}

} // namespace vardel::resources
