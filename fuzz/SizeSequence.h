// A deterministic sequence of sizes drawn from an input's seed (xorshift), so that one input
// fixes every block and read size a fuzz target asks for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vardel::fuzz {

class SizeSequence {
public:
    explicit SizeSequence(std::uint32_t seed) : m_state(seed | 1u) {}
    // A value in [0, limit]; small values come often, so that boundaries are met.
    std::size_t Next(std::size_t limit) {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        const std::size_t v = m_state;
        const std::size_t cap = (v & 3) == 0 ? limit : std::min<std::size_t>(limit, 8);
        return (v >> 2) % (cap + 1);
    }

private:
    std::uint32_t m_state;
};

} // namespace vardel::fuzz
