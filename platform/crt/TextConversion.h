// The line-end conversions of the run-time's text-mode streams, as plain functions over memory.
//
// Reading (file bytes to document bytes): CR LF becomes LF; a CR followed by anything else stays;
// Ctrl-Z (0x1A) ends the text; every other byte, NUL included, passes unchanged.
// Writing (document bytes to file bytes): LF becomes CR LF; every other byte passes unchanged.
//
// Both work a vector at a time (16 or 64 bytes a step, as the processor allows) without a branch
// per line end, so they cost about as much as a copy; neither does anything per line.
#pragma once

#include <cstddef>

namespace vardel::crt {

inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
inline constexpr char kCtrlZ = '\x1a';

struct InPlaceResult {
    std::size_t length = 0;      // document bytes now at the start of the block
    bool stoppedAtCtrlZ = false; // the block held a Ctrl-Z: nothing at or after it counts
    std::size_t ctrlZAt = 0;     // stoppedAtCtrlZ: the Ctrl-Z's index among the file bytes
    // The block's last byte is a CR that nothing in the block follows: it is not in length and
    // its fate depends on the next byte of the file (LF: it becomes that LF; anything else or
    // nothing: it stays a CR). The CR itself is still at data[size - 1].
    bool pendingCr = false;
};

// The vector instructions the conversions may use. The fastest that the processor has is used;
// tests ask for a slower level to check it against the same rules.
enum class VectorLevel { Scalar, Ssse3, Avx512 };
VectorLevel BestVectorLevel();

// Converts the file bytes data[0, size) in place by the reading rules. The document bytes go to
// data[0, length); length <= size always, so the conversion never writes beyond the block.
InPlaceResult CrLfToLfInPlace(char* data, std::size_t size);
// The same, using at most the given level (never more than the processor has).
InPlaceResult CrLfToLfInPlace(char* data, std::size_t size, VectorLevel level);

struct ExpandResult {
    std::size_t consumed = 0; // document bytes taken from the source
    std::size_t produced = 0; // file bytes written to the destination
};

// Converts source bytes by the writing rules into dest, as far as dest's capacity allows; it
// stops early only when the next byte's file form does not fit. dest must not overlap source.
ExpandResult LfToCrLf(const char* source, std::size_t sourceSize, char* dest,
                      std::size_t destCapacity);

// The number of LF bytes in data[0, size): what writing adds to a text's length.
std::size_t CountLf(const char* data, std::size_t size);

} // namespace vardel::crt
