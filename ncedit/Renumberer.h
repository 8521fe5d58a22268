// Renumbering the blocks of an NC program so that every jump still lands where it did.
//
// One read of the source: it numbers the blocks (the numbers as they would be) and writes their
// edits as if every block took its new number, notes every word that names a block, then
// resolves each to the block it names, drops the edits of blocks that keep their numbers and
// puts the targets' edits among the rest. A target is looked for in its own program (from one
// O line to the next): the first block with that number after the target's block, else the
// first from the program's start, as a control searches. M99 P returns into whichever program
// called, which cannot be told from the text: it names the one block of the file with its
// number, and several leave it undecided. Memory: 12 bytes per numbered block, its edit, and a
// few per target word; nothing per line.
//
// What cannot be decided stops it (a computed target, an M99 P with several candidates), with
// the lines, unless the options say that the blocks it could reach keep their numbers: all the
// numbered blocks of a computed target's program (left untouched), the candidates of an M99.
// Removing numbers never removes one that a target names. Nor may a new number take a jump to
// another block (a part renumbered beside blocks that keep their numbers): that stops it too,
// with the lines of those jumps.
#pragma once

#include "ncedit/EditList.h"
#include "ncedit/TextSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vardel::ncedit {

enum class RenumberMode {
    Existing, // the blocks that have an N word get new numbers
    Every,    // every block gets one (inserted where it has none)
    Remove,   // the N words go
};

enum class RenumberScope { Whole, Lines, Numbers };

enum class UndecidedTargets { Stop, KeepNumbers };

struct RenumberOptions {
    RenumberMode mode = RenumberMode::Existing;
    RenumberScope scope = RenumberScope::Whole;
    std::size_t firstLine = 0; // Lines: counted from 0, both included
    std::size_t lastLine = 0;
    std::uint64_t fromNumber = 0; // Numbers: from the first block numbered this to the first
    std::uint64_t toNumber = 0;   // block numbered toNumber at or after it
    std::uint64_t start = 10;
    std::uint64_t increment = 10;
    int width = 0; // digits at least, with leading zeros
    // Lines that Every leaves without a number.
    bool skipBlank = true;
    bool skipCommentOnly = true;
    bool skipPercent = true;
    bool skipProgramAndLabel = true;
    UndecidedTargets undecided = UndecidedTargets::Stop;
    std::uint64_t limit = 99999; // the largest block number the control takes
};

enum class RenumberStatus {
    Ready,         // the edits are there (perhaps none)
    BadOptions,    // an increment of 0, a width past 9, a start past the limit
    RangeNotFound, // Numbers: no block with fromNumber, or none with toNumber after it
    Overflow,      // a number would pass the limit: firstLine
    Undecided,     // targets no one can resolve: undecidedLines
    Captured,      // targets that another block's new number would take: undecidedLines
};

struct RenumberResult {
    RenumberStatus status = RenumberStatus::Ready;
    std::size_t blocksRenumbered = 0; // N words changed, inserted or removed
    std::size_t targetsUpdated = 0;
    std::size_t targetsMissing = 0;          // naming no block
    std::size_t duplicateNumbers = 0;        // blocks whose number an earlier block of the same
                                             // program has, after the renumbering
    std::size_t keptNumbers = 0;             // blocks that keep their numbers for a target's sake
    std::size_t firstLine = 0;               // Overflow: the first line that would pass the limit;
                                             // RangeNotFound: 0; counted from 0
    std::size_t firstMissingLine = 0;        // the first target naming no block, when there is one
    std::size_t undecidedCount = 0;          // Undecided, Captured: the targets
    std::vector<std::size_t> undecidedLines; // the first kUndecidedListed of them, from 0
    EditList edits;
};

inline constexpr std::size_t kUndecidedListed = 20;

RenumberResult Renumber(TextSource& source, const RenumberOptions& options);

} // namespace vardel::ncedit
