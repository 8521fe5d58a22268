// What the fuzz targets share: a scratch file on a real file system, a small deterministic
// generator of sizes, and the plain models of the text-mode conversions that the targets check
// the platform against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vardel::fuzz {

// Stops the run with a message when a check fails; libFuzzer records the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// A file in a folder of its own, in memory where the machine has /dev/shm, removed at exit.
// One per process: the targets write it anew for each input.
const std::string& ScratchPath();
void WriteScratch(std::string_view bytes);
std::string ReadScratch();

// A tiny generator (xorshift), so that an input fixes every size it asks for.
class Sizes {
public:
    explicit Sizes(std::uint32_t seed) : m_state(seed | 1u) {}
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

// The reading rules over a whole file: CR LF becomes LF, any other CR stays, Ctrl-Z ends the text.
std::string ReadModel(std::string_view file);
// The writing rule: LF becomes CR LF.
std::string WriteModel(std::string_view document);

} // namespace vardel::fuzz
