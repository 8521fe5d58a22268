// Builds small binary resource images and forms in memory, for tests of malformed input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vardel::test {

class ByteWriter {
public:
    ByteWriter& U8(unsigned v) {
        m_bytes.push_back(static_cast<std::byte>(v & 0xFF));
        return *this;
    }
    ByteWriter& U16(unsigned v) { return U8(v).U8(v >> 8); }
    ByteWriter& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteWriter& Str(const std::u16string& s) { // zero-terminated UTF-16
        for (char16_t c : s)
            U16(c);
        return U16(0);
    }
    ByteWriter& Align4() {
        while (m_bytes.size() % 4)
            U8(0);
        return *this;
    }
    ByteWriter& Raw(const std::vector<std::byte>& b) {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::byte>& bytes() const { return m_bytes; }
    std::vector<std::byte>& bytes() { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

// A .res image: the empty marker record, then the records added.
class ResBuilder {
public:
    // An ordinal or a name.
    struct Id {
        Id(int ordinal) : ordinal(static_cast<std::uint16_t>(ordinal)) {}
        Id(const char16_t* name) : isName(true), name(name) {}
        bool isName = false;
        std::uint16_t ordinal = 0;
        std::u16string name;
    };

    ResBuilder() { Add(0, 0, 0, {}); }

    ResBuilder& Add(const Id& type, const Id& name, std::uint16_t language,
                    const std::vector<std::byte>& data) {
        ByteWriter header;
        WriteId(header, type);
        WriteId(header, name);
        header.Align4();
        header.U32(0).U16(0x1030).U16(language).U32(0).U32(0);
        m_out.U32(static_cast<std::uint32_t>(data.size()))
            .U32(static_cast<std::uint32_t>(header.size() + 8))
            .Raw(header.bytes())
            .Raw(data)
            .Align4();
        return *this;
    }
    const std::vector<std::byte>& bytes() const { return m_out.bytes(); }

private:
    static void WriteId(ByteWriter& w, const Id& id) {
        if (id.isName)
            w.Str(id.name);
        else
            w.U16(0xFFFF).U16(id.ordinal);
    }
    ByteWriter m_out;
};

inline std::vector<std::byte> Bytes(std::initializer_list<unsigned> values) {
    std::vector<std::byte> out;
    for (auto v : values)
        out.push_back(static_cast<std::byte>(v));
    return out;
}

} // namespace vardel::test
