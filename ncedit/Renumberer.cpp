#include "ncedit/Renumberer.h"

#include "check/Verify.h"
#include "ncedit/LineReader.h"
#include "ncedit/NcLine.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace vardel::ncedit {

namespace {

constexpr std::uint32_t kRemoved = 0xFFFFFFFF; // the block loses its N word
constexpr std::uint32_t kKept = 0xFFFFFFFE;    // the block keeps its number (and its digits)
constexpr std::uint32_t kUnresolved = 0xFFFFFFFF;

std::uint32_t Narrow(std::uint64_t n) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, kNumberCeiling - 2));
}

constexpr std::uint32_t kNoNumber = 0xFFFFFFFF; // a block that gets a number inserted
constexpr std::uint32_t kNoEdit = 0xFFFFFFFF;

// A block that has an N word or gets one: its number now and as it will be, and its edit.
struct Block {
    std::uint32_t old;  // a number, or kNoNumber
    std::uint32_t next; // a number, kRemoved or kKept
    std::uint32_t edit; // its index among the edits written, or kNoEdit
};

struct Target {
    std::size_t line;
    std::size_t position; // of its value in the text
    std::size_t length;
    std::uint32_t segment;
    std::uint32_t after; // numbered blocks up to and including the target's own
    std::uint32_t number;
    std::uint32_t block = kUnresolved; // the block it names
    TargetKind kind;
    bool computed;
    bool undecided = false; // an M99 P with several candidates
};

// The scope and the numbers the blocks would get: the same decisions on both reads.
class Numbering {
public:
    enum class Action { Keep, Set, Insert, Remove };

    explicit Numbering(const RenumberOptions& o) : m_o(o), m_next(o.start) {}

    Action Decide(const NcLine& line, std::size_t lineNumber, std::uint64_t* number) {
        if (!InScope(line, lineNumber))
            return Action::Keep;
        const bool block = line.kind == LineKind::Block;
        switch (m_o.mode) {
        case RenumberMode::Existing:
            if (!block || !line.hasNumber)
                return Action::Keep;
            *number = Take();
            return Action::Set;
        case RenumberMode::Every:
            if (!Eligible(line.kind))
                return Action::Keep;
            *number = Take();
            return line.hasNumber ? Action::Set : Action::Insert;
        case RenumberMode::Remove:
            return block && line.hasNumber ? Action::Remove : Action::Keep;
        }
        return Action::Keep;
    }

    bool RangeFound() const { return m_o.scope != RenumberScope::Numbers || m_ended; }

private:
    bool InScope(const NcLine& line, std::size_t lineNumber) {
        switch (m_o.scope) {
        case RenumberScope::Whole:
            return true;
        case RenumberScope::Lines:
            return lineNumber >= m_o.firstLine && lineNumber <= m_o.lastLine;
        case RenumberScope::Numbers:
            if (m_ended)
                return false;
            if (!m_started && line.hasNumber && line.number == m_o.fromNumber)
                m_started = true;
            if (m_started && line.hasNumber && line.number == m_o.toNumber)
                m_ended = true;
            return m_started;
        }
        return false;
    }

    bool Eligible(LineKind kind) const {
        switch (kind) {
        case LineKind::Block:
            return true;
        case LineKind::Blank:
            return !m_o.skipBlank;
        case LineKind::CommentOnly:
            return !m_o.skipCommentOnly;
        case LineKind::Percent:
            return !m_o.skipPercent;
        case LineKind::ProgramStart:
        case LineKind::Label:
            return !m_o.skipProgramAndLabel;
        }
        return false;
    }

    std::uint64_t Take() {
        const std::uint64_t n = m_next;
        m_next = std::min<std::uint64_t>(m_next + m_o.increment, kNumberCeiling);
        return n;
    }

    const RenumberOptions& m_o;
    std::uint64_t m_next;
    bool m_started = false;
    bool m_ended = false;
};

std::string Format(std::uint64_t n, int width) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    const auto count = static_cast<int>(r.ptr - digits);
    std::string s;
    if (width > count)
        s.assign(static_cast<std::size_t>(width - count), '0');
    s.append(digits, r.ptr);
    return s;
}

// Whether a block number repeats an earlier one of the same program. Small numbers are
// stamped in a table; larger ones, which come in increasing runs when a program is numbered,
// are appended to a sorted list while they increase and kept in a set otherwise.
class DuplicateCheck {
public:
    void NewProgram() {
        ++m_stamp;
        m_increasing.clear();
        m_others.clear();
    }
    bool Seen(std::uint64_t n) {
        if (n < kDirect) {
            if (m_stamps.size() <= n)
                m_stamps.resize(std::min<std::size_t>(kDirect, (n + 1) * 2), 0);
            const bool seen = m_stamps[n] == m_stamp;
            m_stamps[n] = m_stamp;
            return seen;
        }
        if (m_increasing.empty() || n > m_increasing.back()) {
            if (m_others.count(n) != 0)
                return true;
            m_increasing.push_back(n);
            return false;
        }
        if (std::binary_search(m_increasing.begin(), m_increasing.end(), n))
            return true;
        return !m_others.insert(n).second;
    }

private:
    static constexpr std::uint64_t kDirect = 1u << 20;
    std::vector<std::uint32_t> m_stamps;
    std::uint32_t m_stamp = 1;
    std::vector<std::uint64_t> m_increasing;
    std::unordered_set<std::uint64_t> m_others;
};

class Renumbering {
public:
    Renumbering(TextSource& source, const RenumberOptions& o) : m_source(source), m_o(o) {}

    RenumberResult Run() {
        if (m_o.increment == 0 || m_o.width < 0 || m_o.width > 9 || m_o.start > m_o.limit ||
            m_o.limit >= kNumberCeiling - 2) {
            m_r.status = RenumberStatus::BadOptions;
            return std::move(m_r);
        }
        if (!Survey())
            return std::move(m_r);
        Resolve();
        if (m_r.status == RenumberStatus::Ready && !CheckOverflow())
            m_r.status = RenumberStatus::Overflow;
        if (m_r.status == RenumberStatus::Ready && !TargetsStay())
            m_r.status = RenumberStatus::Captured;
        if (m_r.status == RenumberStatus::Ready)
            Finish();
        return std::move(m_r);
    }

private:
    // The one read: numbers as they would be, with their edits written as if no target held
    // them back; targets with their places; programs.
    bool Survey() {
        LineReader reader(m_source);
        Line line;
        NcLine nc;
        Numbering numbering(m_o);
        m_programStarts.push_back(0);
        m_frozen.push_back(false);
        // Room for a block per 20 bytes, about an NC program's lines, so that the lists do not
        // move as they grow; the room a program does not use is never touched.
        const std::size_t lines = m_source.Size() / 20 + 16;
        m_blocks.reserve(lines);
        m_edits.Reserve(lines, lines * 4);
        while (reader.Next(line)) {
            ParseNcLine(line.text, nc);
            if (nc.kind == LineKind::ProgramStart) {
                m_programStarts.push_back(static_cast<std::uint32_t>(m_blocks.size()));
                m_frozen.push_back(false);
            }
            const auto program = static_cast<std::uint32_t>(m_programStarts.size() - 1);
            std::uint64_t number = 0;
            const Numbering::Action action = numbering.Decide(nc, line.number, &number);
            if ((action == Numbering::Action::Set || action == Numbering::Action::Insert) &&
                number > m_o.limit && (m_overflow.empty() || m_overflow.back().first != program))
                m_overflow.emplace_back(program, line.number);
            if (nc.hasNumber)
                Numbered(line, nc, action, number);
            else if (action == Numbering::Action::Insert)
                Inserted(line, nc, number);
            for (const TargetWord& t : nc.targets)
                m_targets.push_back(Target{line.number, line.start + t.offset, t.length, program,
                                           static_cast<std::uint32_t>(m_blocks.size()),
                                           Narrow(t.number), kUnresolved, t.kind, t.computed});
        }
        if (!numbering.RangeFound()) {
            m_r.status = RenumberStatus::RangeNotFound;
            return false;
        }
        return true;
    }

    void Numbered(const Line& line, const NcLine& nc, Numbering::Action action,
                  std::uint64_t number) {
        Block b{Narrow(nc.number), kKept, kNoEdit};
        if (action == Numbering::Action::Remove) {
            b.next = kRemoved;
            b.edit = static_cast<std::uint32_t>(m_edits.Count());
            m_edits.Replace(line.start + nc.insertAt, nc.numberEnd - nc.insertAt, {});
        } else if (action == Numbering::Action::Set) {
            b.next = Narrow(number);
            const std::string digits = Format(number, m_o.width);
            if (line.text.substr(nc.numberDigits, nc.numberLength) != digits) {
                b.edit = static_cast<std::uint32_t>(m_edits.Count());
                m_edits.Replace(line.start + nc.numberDigits, nc.numberLength, digits);
            }
        }
        m_blocks.push_back(b);
    }

    void Inserted(const Line& line, const NcLine& nc, std::uint64_t number) {
        std::string word = "N" + Format(number, m_o.width);
        const std::string_view text = line.text;
        if (nc.insertAt < text.size() && text[nc.insertAt] != ' ' && text[nc.insertAt] != '\t')
            word += ' ';
        m_blocks.push_back(
            Block{kNoNumber, Narrow(number), static_cast<std::uint32_t>(m_edits.Count())});
        m_edits.Replace(line.start + nc.insertAt, 0, word);
    }

    std::uint32_t ProgramEnd(std::uint32_t program) const {
        return program + 1 < m_programStarts.size() ? m_programStarts[program + 1]
                                                    : static_cast<std::uint32_t>(m_blocks.size());
    }

    void Undecided(const Target& t) {
        if (m_r.undecidedLines.size() < kUndecidedListed)
            m_r.undecidedLines.push_back(t.line);
        ++m_r.undecidedCount;
    }

    // The block keeps its number as it is (a block that had none gets none).
    void Keep(std::uint32_t block) {
        Block& b = m_blocks[block];
        if (b.old != kNoNumber && b.next != kKept && b.next != b.old)
            ++m_r.keptNumbers;
        b.next = kKept;
        b.edit = kNoEdit;
    }

    static constexpr std::uint32_t kSeveral = 0xFFFFFFFE;

    // The block a target names among the candidates (the blocks with its number, in order):
    // in its own program, the first after its block, else the first from the program's start.
    // M99 P returns into whichever program called, which no one can tell here: it names the
    // one block of the file with its number. kUnresolved when none, kSeveral for an M99 P
    // with several.
    std::uint32_t Locate(const std::vector<std::uint32_t>& candidates, const Target& t) const {
        if (t.kind == TargetKind::Return) {
            if (candidates.empty())
                return kUnresolved;
            return candidates.size() == 1 ? candidates.front() : kSeveral;
        }
        const auto lo =
            std::lower_bound(candidates.begin(), candidates.end(), m_programStarts[t.segment]);
        const auto hi = std::lower_bound(lo, candidates.end(), ProgramEnd(t.segment));
        if (lo == hi)
            return kUnresolved;
        const auto following = std::lower_bound(lo, hi, t.after);
        return following != hi ? *following : *lo;
    }

    // The blocks carrying each of these numbers, in order.
    using Carriers = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;
    template <typename NumberOfBlock> void Collect(Carriers& carriers, NumberOfBlock number) const {
        if (carriers.empty())
            return;
        // A bit per number modulo 64 turns most blocks away before the lookup.
        std::uint64_t bits = 0;
        for (const auto& entry : carriers)
            bits |= std::uint64_t{1} << (entry.first & 63);
        for (std::uint32_t i = 0; i < m_blocks.size(); ++i) {
            const std::uint32_t n = number(m_blocks[i]);
            if (!(bits >> (n & 63) & 1))
                continue;
            if (const auto it = carriers.find(n); it != carriers.end())
                it->second.push_back(i);
        }
    }

    // Every literal target to the block it names; what cannot be decided.
    void Resolve() {
        Carriers named;
        for (const Target& t : m_targets)
            if (!t.computed)
                named.try_emplace(t.number);
        Collect(named, [](const Block& b) { return b.old; });
        const bool keep = m_o.undecided == UndecidedTargets::KeepNumbers;
        for (Target& t : m_targets) {
            if (t.computed) {
                Undecided(t);
                if (keep)
                    m_frozen[t.segment] = true;
                continue;
            }
            const std::vector<std::uint32_t>& candidates = named[t.number];
            const std::uint32_t block = Locate(candidates, t);
            if (block == kSeveral) {
                t.undecided = true;
                Undecided(t);
                if (keep)
                    for (const std::uint32_t b : candidates)
                        Keep(b);
                continue;
            }
            if (block == kUnresolved) {
                if (m_r.targetsMissing++ == 0)
                    m_r.firstMissingLine = t.line;
                continue;
            }
            t.block = block;
            if (m_o.mode == RenumberMode::Remove)
                Keep(t.block);
        }
        if (m_r.undecidedCount > 0 && !keep) {
            m_r.status = RenumberStatus::Undecided;
            return;
        }
        for (std::uint32_t p = 0; p < m_frozen.size(); ++p)
            if (m_frozen[p])
                for (std::uint32_t b = m_programStarts[p]; b < ProgramEnd(p); ++b)
                    Keep(b);
    }

    // Whether each target, given its block's new number, still finds that block: a number
    // that another block of the program takes (a part renumbered beside blocks that keep
    // theirs) may come first. And whether each target that named no block still names none:
    // a jump that stopped the machine must not start going somewhere. The targets that would
    // land elsewhere are listed.
    bool TargetsStay() {
        const auto wanted = [this](const Target& t) -> std::uint32_t {
            return t.block != kUnresolved ? Narrow(NumberOf(t.block)) : t.number;
        };
        Carriers renamed;
        for (const Target& t : m_targets)
            if (!t.computed && !t.undecided)
                renamed.try_emplace(wanted(t));
        Collect(renamed, [](const Block& b) {
            if (b.next == kRemoved || (b.next == kKept && b.old == kNoNumber))
                return kNoNumber;
            return b.next == kKept ? b.old : b.next;
        });
        m_r.undecidedCount = 0;
        m_r.undecidedLines.clear();
        for (const Target& t : m_targets)
            if (!t.computed && !t.undecided && Locate(renamed[wanted(t)], t) != t.block)
                Undecided(t);
        return m_r.undecidedCount == 0;
    }

    bool CheckOverflow() {
        for (const auto& [program, line] : m_overflow)
            if (!m_frozen[program]) {
                m_r.firstLine = line;
                return false;
            }
        return true;
    }

    std::uint64_t NumberOf(std::uint32_t block) const {
        const Block& b = m_blocks[block];
        return b.next == kKept ? b.old : b.next;
    }

    // The edits that stand (those of blocks that keep their numbers go) with the targets'
    // edits among them in order of position; the counts.
    void Finish() {
        std::vector<bool> stands(m_edits.Count(), false);
        DuplicateCheck duplicates;
        std::uint32_t program = 0;
        for (std::uint32_t i = 0; i < m_blocks.size(); ++i) {
            while (program + 1 < m_programStarts.size() && m_programStarts[program + 1] <= i) {
                ++program;
                duplicates.NewProgram();
            }
            const Block& b = m_blocks[i];
            if (b.edit != kNoEdit) {
                stands[b.edit] = true;
                ++m_r.blocksRenumbered;
            }
            const bool numbered = b.next == kKept ? b.old != kNoNumber : b.next != kRemoved;
            if (numbered && duplicates.Seen(NumberOf(i)))
                ++m_r.duplicateNumbers;
        }
        std::vector<EditList::Addition> additions;
        for (const Target& target : m_targets) {
            if (target.block == kUnresolved || NumberOf(target.block) == target.number)
                continue;
            additions.push_back(EditList::Addition{target.position, target.length,
                                                   Format(NumberOf(target.block), 0)});
        }
        m_r.targetsUpdated = additions.size();
        m_edits.Revise(stands, additions);
        m_r.edits = std::move(m_edits);
    }

    TextSource& m_source;
    const RenumberOptions& m_o;
    RenumberResult m_r;
    std::vector<Block> m_blocks; // numbered blocks, and those that get a number inserted
    std::vector<std::uint32_t> m_programStarts; // the first block of each program
    std::vector<bool> m_frozen;                 // programs left as they are
    std::vector<Target> m_targets;
    std::vector<std::pair<std::uint32_t, std::size_t>> m_overflow; // program, its first line
    EditList m_edits; // the blocks' edits as if every block took its new number
};

} // namespace

RenumberResult Renumber(TextSource& source, const RenumberOptions& options) {
    return Renumbering(source, options).Run();
}

} // namespace vardel::ncedit
