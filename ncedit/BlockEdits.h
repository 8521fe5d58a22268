// The small edits of an NC program's blocks, each over a range of lines (or all of them):
//   ToggleBlockDelete: when every block in the range starts with '/', those go (with a level
//     digit after one: "/2"); otherwise a '/' goes before each block that has none.
//   RemoveSpaces: spaces and tabs between two words of a block go; those inside comments and
//     brackets ([#1 GT 2]), at a line's start and at its end stay.
//   InsertSpaces: one space between two words of a block where there is none: before a letter
//     that follows a value (a digit, '.', or ']'), outside comments and brackets.
// Blocks are the lines of LineKind::Block; blank, comment-only, '%', O and label lines are left
// alone. Removing the N words is a renumbering (Renumberer.h, RenumberMode::Remove), since a
// number that a jump names must stay.
#pragma once

#include "ncedit/EditList.h"
#include "ncedit/TextSource.h"

#include <cstddef>
#include <limits>

namespace vardel::ncedit {

struct LineRange {
    std::size_t first = 0;
    std::size_t last = std::numeric_limits<std::size_t>::max(); // included
};

EditList ToggleBlockDelete(TextSource& source, LineRange lines);
EditList RemoveSpaces(TextSource& source, LineRange lines);
EditList InsertSpaces(TextSource& source, LineRange lines);

} // namespace vardel::ncedit
