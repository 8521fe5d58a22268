// Finding a pattern in the document's own bytes: a literal (with ASCII case folding unless the
// case must match) or a PCRE2 regular expression, optionally as a whole word.
//
// Literal searches read the buffer where it lies: each side of the gap is scanned a vector at
// a time and the seam between them through a window of twice the pattern's length, so a match
// across the gap is found like any other and nothing is copied or moved. A regular expression
// needs its subject in one run: the gap is moved out of the searched range (to whichever end
// moves fewer bytes; a memmove of those bytes once, after which it stays put until the next
// edit), which keeps PCRE2's JIT on a flat subject, costs nothing when the gap already lies
// outside and never copies the document.
//
// Words: a word character is an ASCII letter, a digit, '_' or any byte >= 0x80 (a byte of a
// multibyte character counts as a letter). A match is a whole word when no word runs on
// across either of its ends: a word byte at its edge is not next to a word byte outside it.
//
// Regular expressions are PCRE2's, in bytes (no UTF), with ^ and $ at every line start and end
// of the three kinds (LF, CR LF, lone CR; \R matches those too). Without MatchCase they fold
// ASCII letters only. A match never reaches outside the searched range; a lookbehind sees the
// bytes before it.
#pragma once

#include "core/Document.h"
#include "core/EditBatch.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace vardel::doc {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool regex = false;
};

class TextSearch {
public:
    struct Match {
        Pos start = -1;
        Pos end = -1;
        bool Found() const { return start >= 0; }
    };
    static constexpr int kGroups = 10; // \0..\9

    enum class Status { Ok, Invalid, Failed };

    TextSearch(std::string_view pattern, SearchOptions options);
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // False for an empty pattern or one the regular-expression engine refuses.
    bool Valid() const;

    // The first match inside [from, to) (Forward), or the one that starts last (Backward).
    // Positions are clamped into the document. Not found: a Match that is not Found(); with
    // *status Failed when the engine gave up (its match limit) rather than found nothing.
    Match Forward(Document& doc, Pos from, Pos to, Status* status = nullptr);
    Match Backward(Document& doc, Pos from, Pos to, Status* status = nullptr);

    // The groups of the last regular-expression match (group 0 is the match); unset groups
    // are not Found(). A literal's last match is its group 0.
    const std::array<Match, kGroups>& LastGroups() const { return m_groups; }

    using Groups = std::array<Match, kGroups>;
    // `text` with \0..\9 replaced by the groups' bytes in the document (nothing for an unset
    // group), \\ by one backslash, \n, \r and \t by those bytes; any other backslash stays.
    static std::string Expand(const Document& doc, std::string_view text, const Groups& groups);

    // Every match in [from, to), from the left and not overlapping (an empty match moves the
    // next search on by a byte), into `batch` as a replacement by `replacement` (expanded
    // with each match's groups for a regular expression); *first is where the first match
    // starts, from which the batch's offsets count. Throws std::bad_alloc when memory runs out.
    Status CollectAll(Document& doc, Pos from, Pos to, std::string_view replacement,
                      EditBatch& batch, Pos* first);

    static bool IsWordByte(unsigned char c) {
        return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
               ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }
    // Whether [start, end) of the document is a whole word in the sense above.
    static bool IsWholeWord(const Document& doc, Pos start, Pos end);

private:
    enum class Direction { Forward, Backward };
    // Forward and Backward after the pattern's and the range's checks.
    Match Search(Document& doc, Pos from, Pos to, Direction direction, Status* status);
    // A literal's match in [from, to): before the gap, across it and after it, in the order
    // the direction meets them.
    Match Literal(const Document& doc, Pos from, Pos to, Direction direction);
    Match Found(Pos start, Pos end);
    Match RegexForward(Document& doc, Pos from, Pos to, Status* status);
    Match RegexBackward(Document& doc, Pos from, Pos to, Status* status);
    // One regular-expression match starting in [from, limit), inside [from, to).
    Match RegexAt(Document& doc, Pos from, Pos limit, Pos to, Status* status);
    bool Accept(const Document& doc, Pos start, Pos end) const;

    std::string m_pattern;
    SearchOptions m_options;
    struct Regex;
    std::unique_ptr<Regex> m_regex; // null for a literal
    std::array<Match, kGroups> m_groups{};
};

} // namespace vardel::doc
