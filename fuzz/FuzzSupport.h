// What the fuzz targets share: the program's one check (VARDEL_VERIFY, whose abort makes
// libFuzzer keep the input), a reader of the input, a scratch file on a real file system, and the
// plain models of the text-mode conversions that the targets check the platform against.
#pragma once

#include "check/Verify.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vardel::fuzz {

// Reads an input from the front; a reader that runs dry answers zeros and empty strings.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Multi-byte numbers, the first byte read the most significant (U16, U32) or the least.
    std::uint16_t U16() {
        const unsigned high = Byte();
        return static_cast<std::uint16_t>(high << 8 | Byte());
    }
    std::uint16_t U16LittleEndian() {
        const unsigned low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
    // The next `wanted` bytes, fewer where the input ends.
    std::string Take(std::size_t wanted) {
        const std::size_t n = std::min(wanted, m_size - std::min(m_pos, m_size));
        std::string out(reinterpret_cast<const char*>(m_data + std::min(m_pos, m_size)), n);
        m_pos += n;
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A file in a folder of its own, in memory where the machine has /dev/shm, removed at exit.
// One per process: the targets write it anew for each input.
const std::string& ScratchPath();
void WriteScratch(std::string_view bytes);
std::string ReadScratch();

} // namespace vardel::fuzz
