// Where lines start, without storing every line start.
//
// The text is cut into blocks of about a KiB (kMinBlock..kMaxBlock bytes; only the block of an
// empty text is empty). Each block stores its start position and the number of line-end bytes
// before it (LineEnds.h): 8 bytes per block, well under 1 % of the text. A lookup guesses its
// block from the text's average density, gallops from the guess to bracket it and halves the
// bracket, then scans at most one block, a vector at a time.
//
// An edit changes the start and line of every later block by the same amount. That shift is
// kept pending for the blocks after m_stepAt and applied lazily as the edit point moves, so
// edits at one place cost O(1) and a jump costs one pass over the blocks between. Stored
// values are unsigned and wrap, so a pending shift never overflows.
#pragma once

#include "core/Document.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vardel::doc {

class TextBuffer;

class LineIndex {
public:
    static constexpr Pos kTargetBlock = 1024;
    static constexpr Pos kMaxBlock = 2048;
    static constexpr Pos kMinBlock = 256;

    LineIndex();

    Pos LineCount() const { return m_lineEnds + 1; }
    // Line-end bytes before pos, i.e. the line holding pos; 0 <= pos <= text length.
    Pos LineEndsBefore(const TextBuffer& text, Pos pos) const;
    // Start of line 0 <= line < LineCount().
    Pos LineStart(const TextBuffer& text, Pos line) const;

    // After `length` bytes were inserted at pos; answers the line ends gained. Sets *high when
    // a byte above 0x7F may be among them (the bytes counted with them may say so too).
    Pos Inserted(const TextBuffer& text, Pos pos, Pos length, bool* high = nullptr);

    // A deletion, measured before the bytes go and applied after.
    struct Removal {
        Pos pos = 0;
        Pos length = 0;
        Pos lineEnds = 0;       // line-end bytes inside the removed bytes
        bool endBefore = false; // the byte before pos was a line end
    };
    Removal Measure(const TextBuffer& text, Pos pos, Pos length) const;
    // Answers the line ends gained (zero or negative).
    Pos Removed(const TextBuffer& text, const Removal& removal);

    void CheckInvariants(const TextBuffer& text) const;

private:
    struct Block {
        std::uint32_t start; // as stored: the pending step is added for blocks after m_stepAt
        std::uint32_t line;
    };

    Pos StartOf(std::size_t i) const;
    Pos LineOf(std::size_t i) const;
    Pos EndOf(std::size_t i) const;             // start of the next block, or the text length
    std::size_t BlockAtPosition(Pos pos) const; // last block starting before pos (0 for 0)
    std::size_t BlockOfLineEnd(Pos k) const;    // block holding the k-th line-end byte
    // Last block i with value(i) < target, searched from `guess` outwards.
    template <class Value> std::size_t LastBelow(Pos target, std::size_t guess, Value value) const;
    // Blocks 0..i exact, the ones after pending.
    void MoveStepTo(std::size_t i);
    // Cuts block i, which now ends at `end`, into blocks of about kTargetBlock bytes; answers
    // the line-end bytes in [start of i, end).
    Pos Split(const TextBuffer& text, std::size_t i, Pos end, bool* high = nullptr);
    // Brings block i back within kMinBlock..kMaxBlock.
    void Normalise(const TextBuffer& text, std::size_t i);
    void SetStored(std::size_t i, Pos start, Pos line);

    std::vector<Block> m_blocks;
    std::size_t m_stepAt = 0;
    std::uint32_t m_stepStart = 0;
    std::uint32_t m_stepLine = 0;
    Pos m_length = 0;
    Pos m_lineEnds = 0;
};

} // namespace vardel::doc
