// The seed of a randomized test: VARDEL_SEED=<n> replays a run, else a fresh one. Printed, so
// that a failure can be replayed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <random>

namespace vardel::test {

inline unsigned RandomSeed(const char* test) {
    const char* fixed = std::getenv("VARDEL_SEED");
    const unsigned seed =
        fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    std::printf("%s seed %u (VARDEL_SEED=%u replays it)\n", test, seed, seed);
    std::fflush(stdout);
    return seed;
}

} // namespace vardel::test
