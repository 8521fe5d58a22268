// What the fuzz targets share: a check that stops the run, a scratch file on a real file
// system, and the plain models of the text-mode conversions that the targets check
// the platform against.
#pragma once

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

// The reading rules over a whole file: CR LF becomes LF, any other CR stays, Ctrl-Z ends the text.
std::string ReadModel(std::string_view file);
// The writing rule: LF becomes CR LF.
std::string WriteModel(std::string_view document);

} // namespace vardel::fuzz
