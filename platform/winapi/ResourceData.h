// Internal to the platform: the binary resource format (a compiled resource script, ".res")
// and its string tables. No Qt.
//
// A .res file is a sequence of records, each a RESOURCEHEADER (data size, header size, type,
// name, data version, memory flags, language, version, characteristics; type and name each an
// ordinal 0xFFFF+id or a zero-terminated UTF-16 string, the header padded to a DWORD) followed
// by the data, padded to a DWORD. ResourceTable turns it into a lookup table; the forms inside
// a resource are parsed by DialogTemplate.h, MenuTemplate.h, VersionInfo.h and IconDecoder.h.
//
// Every parser reads only inside the span it is given and reports a malformed input as a
// ParseError; texts come out as UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardel::resources {

using Bytes = std::span<const std::byte>;

// Why a parser refused its input.
struct ParseError {
    std::string message;
};

// A parser's result: a value, or the error that stopped it.
template <class T> class Parsed {
public:
    Parsed(T value) : m_value(std::move(value)) {}
    Parsed(ParseError error) : m_error(std::move(error.message)) {}

    explicit operator bool() const { return m_value.has_value(); }
    bool ok() const { return m_value.has_value(); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    T&& operator*() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    // Empty when there is a value.
    const std::string& error() const { return m_error; }

private:
    std::optional<T> m_value;
    std::string m_error;
};

// Resource types (the RT_* ordinals).
inline constexpr std::uint16_t kTypeCursor = 1;
inline constexpr std::uint16_t kTypeBitmap = 2;
inline constexpr std::uint16_t kTypeIcon = 3;
inline constexpr std::uint16_t kTypeMenu = 4;
inline constexpr std::uint16_t kTypeDialog = 5;
inline constexpr std::uint16_t kTypeString = 6;
inline constexpr std::uint16_t kTypeGroupCursor = 12;
inline constexpr std::uint16_t kTypeGroupIcon = 14;
inline constexpr std::uint16_t kTypeVersion = 16;

inline constexpr std::uint16_t kLanguageNeutral = 0;

// A name-or-ordinal field inside a form (a dialog's menu, class, title), text in UTF-8.
// Neither an ordinal nor a text: the field was empty (0x0000).
struct NameOrOrdinal {
    bool isOrdinal = false;
    std::uint16_t ordinal = 0;
    std::string text;

    bool empty() const { return !isOrdinal && text.empty(); }
    friend bool operator==(const NameOrOrdinal&, const NameOrOrdinal&) = default;
};

// The type or name of a resource: an ordinal, or a string compared without regard to ASCII case
// (the resource compiler stores names in upper case).
class ResourceId {
public:
    ResourceId() = default;
    static ResourceId Ordinal(std::uint16_t id);
    static ResourceId Name(std::u16string name);
    // The narrow form of the entry points: "#123" is the ordinal 123, anything else a name.
    static ResourceId FromText(std::string_view utf8);

    bool IsOrdinal() const { return m_isOrdinal; }
    std::uint16_t ordinal() const { return m_ordinal; }
    const std::u16string& name() const { return m_name; }
    std::string ToString() const; // "#123" or the name in UTF-8

    friend bool operator==(const ResourceId& a, const ResourceId& b);

private:
    bool m_isOrdinal = true;
    std::uint16_t m_ordinal = 0;
    std::u16string m_name; // upper case
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::uint16_t memoryFlags = 0;
    std::uint32_t dataVersion = 0;
    std::uint32_t version = 0;
    std::uint32_t characteristics = 0;
    Bytes data; // inside the span the table was parsed from
};

// The resources of one .res image, in file order. Borrows the bytes: they must outlive it.
class ResourceTable {
public:
    static Parsed<ResourceTable> Parse(Bytes res);

    // The resource of this type and name in `language`, else the first one in any language.
    const ResourceEntry* Find(const ResourceId& type, const ResourceId& name,
                              std::uint16_t language = kLanguageNeutral) const;
    // The resource whose data holds the byte at p, or null.
    const ResourceEntry* EntryContaining(const void* p) const;
    // Whether e is one of this table's entries (a handle check).
    bool Owns(const ResourceEntry* e) const;

    const std::vector<ResourceEntry>& entries() const { return m_entries; }
    Bytes data() const { return m_data; }

private:
    Bytes m_data;
    std::vector<ResourceEntry> m_entries;
};

// A string-table resource (RT_STRING): block n holds the strings 16*(n-1) to 16*(n-1)+15, each a
// UTF-16 length followed by that many characters. An absent string is empty.
inline constexpr std::uint16_t StringBlockOf(unsigned id) {
    return static_cast<std::uint16_t>((id >> 4) + 1);
}
Parsed<std::array<std::string, 16>> ParseStringBlock(Bytes block);

// Text conversions. Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromUtf8(std::string_view text);

} // namespace vardel::resources
