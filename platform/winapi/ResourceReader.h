// Internal to the resource parsers: a little-endian reader over a span of bytes that never
// reads outside it. A read past the end marks the reader as failed and yields zeros; parsers
// check the reader after a group of reads and turn a failure into a ParseError.
#pragma once

#include "winapi/ResourceData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vardel::resources {

class ResourceReader {
public:
    explicit ResourceReader(Bytes data, std::size_t pos = 0) : m_data(data), m_pos(pos) {
        if (pos > data.size())
            Fail();
    }

    explicit operator bool() const { return !m_failed; }
    bool Failed() const { return m_failed; }
    std::size_t Pos() const { return m_pos; }
    std::size_t Remaining() const { return m_failed ? 0 : m_data.size() - m_pos; }
    bool AtEnd() const { return Remaining() == 0; }

    std::uint8_t U8() {
        if (!Need(1))
            return 0;
        return static_cast<std::uint8_t>(m_data[m_pos++]);
    }
    std::uint16_t U16() {
        if (!Need(2))
            return 0;
        const auto v = static_cast<std::uint16_t>(Byte(0) | (Byte(1) << 8));
        m_pos += 2;
        return v;
    }
    std::uint32_t U32() {
        if (!Need(4))
            return 0;
        const auto v = static_cast<std::uint32_t>(Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) |
                                                  (static_cast<std::uint32_t>(Byte(3)) << 24));
        m_pos += 4;
        return v;
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    // The next n bytes, or an empty span (and a failure) when fewer remain.
    Bytes Take(std::size_t n) {
        if (!Need(n))
            return {};
        Bytes out = m_data.subspan(m_pos, n);
        m_pos += n;
        return out;
    }
    void Skip(std::size_t n) { Take(n); }

    // Moves to the next multiple of `alignment` from the start of the span (the start of a
    // resource is DWORD-aligned, so this is the format's alignment).
    void Align(std::size_t alignment) {
        const std::size_t rem = m_pos % alignment;
        if (rem != 0)
            Skip(alignment - rem);
    }
    // Like Align, but stops at the end of the span instead of failing: the padding after the
    // last element of a form may be left out.
    void AlignOrEnd(std::size_t alignment) {
        if (m_failed)
            return;
        const std::size_t rem = m_pos % alignment;
        if (rem != 0)
            m_pos = std::min(m_data.size(), m_pos + alignment - rem);
    }

    // A zero-terminated UTF-16 string; fails when the terminator is missing.
    std::u16string String16() {
        std::u16string out;
        while (!m_failed) {
            const char16_t c = U16();
            if (m_failed || c == 0)
                break;
            out.push_back(c);
        }
        return out;
    }

    // A name or ordinal field of a dialog template: 0x0000 (nothing), 0xFFFF followed by an
    // ordinal, or a zero-terminated UTF-16 string.
    NameOrOrdinal SzOrOrd() {
        NameOrOrdinal out;
        if (!Need(2))
            return out;
        const std::uint16_t first = static_cast<std::uint16_t>(Byte(0) | (Byte(1) << 8));
        if (first == 0xFFFF) {
            m_pos += 2;
            out.isOrdinal = true;
            out.ordinal = U16();
        } else {
            out.text = Utf8FromUtf16(String16());
        }
        return out;
    }

    // A ParseError naming what was being read and where the data ran out.
    ParseError Truncated(const std::string& what) const {
        return ParseError{what + ": data ends early (" + std::to_string(m_data.size()) + " bytes)"};
    }

private:
    bool Need(std::size_t n) {
        if (m_failed || n > m_data.size() - m_pos) {
            Fail();
            return false;
        }
        return true;
    }
    void Fail() { m_failed = true; }
    std::uint32_t Byte(std::size_t i) const {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_data[m_pos + i]));
    }

    Bytes m_data;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace vardel::resources
