// Finding line ends in runs of bytes. A line ends at LF, at CR LF (the LF is its last byte), or
// at a lone CR; a "line-end byte" is the last byte of a line end. Whether a CR at the end of a
// run is a line end depends on the byte after the run, passed as `after` (kNoByte at the end of
// the text). These run a vector at a time: they are what a large insertion and every line
// lookup cost.
#pragma once

#include "core/Document.h"

#include <cstddef>

namespace vardel::doc {

class LineEnds {
public:
    static constexpr int kNoByte = -1;

    // Whether byte c is a line-end byte when followed by `after`.
    static bool IsLineEnd(char c, int after) { return c == '\n' || (c == '\r' && after != '\n'); }
    // Number of line-end bytes among the n bytes at p. With `high`, also sets *high when a
    // byte above 0x7F is among them (and leaves it otherwise): the same pass tells whether an
    // insertion was ASCII only.
    static Pos Count(const char* p, std::size_t n, int after, bool* high = nullptr);
    // Offset of the k-th (k >= 1) line-end byte among the n bytes at p; -1 when there are fewer,
    // with their number subtracted from k.
    static std::ptrdiff_t FindNth(const char* p, std::size_t n, int after, Pos& k);
};

} // namespace vardel::doc
