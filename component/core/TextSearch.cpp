#include "core/TextSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vardel::doc {

namespace {

unsigned char Fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
}
bool IsLetter(unsigned char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// A literal prepared for scanning: its bytes, folded to lower case unless the case matters.
struct Needle {
    const unsigned char* bytes;
    std::size_t size;
    bool fold;

    bool At(const char* s) const {
        if (!fold)
            return std::memcmp(s, bytes, size) == 0;
        for (std::size_t i = 0; i < size; ++i)
            if (Fold(static_cast<unsigned char>(s[i])) != bytes[i])
                return false;
        return true;
    }
    // Whether the byte may be the pattern's byte i (first or last): a cheap pre-test.
    bool Could(std::size_t i, unsigned char c) const { return (fold ? Fold(c) : c) == bytes[i]; }
};

// Offsets of candidates in s[0, n): the first (Forward) or last (Backward) offset where the
// needle matches and `accept` agrees. The first and last bytes are compared 16 offsets at a
// time (a letter's case bit set on both sides when folding), then candidates are verified.
template <class Accept>
std::ptrdiff_t Scan(const char* s, std::size_t n, const Needle& nd, bool forward, Accept accept) {
    const std::size_t m = nd.size;
    if (m == 0 || n < m)
        return -1;
    const std::size_t last = n - m; // the last offset a match can start at
    const auto tryAt = [&](std::size_t off) {
        return nd.Could(0, static_cast<unsigned char>(s[off])) &&
               nd.Could(m - 1, static_cast<unsigned char>(s[off + m - 1])) && nd.At(s + off) &&
               accept(off);
    };
#if defined(__SSE2__)
    const unsigned char f = nd.bytes[0];
    const unsigned char l = nd.bytes[m - 1];
    const __m128i first = _mm_set1_epi8(static_cast<char>(f));
    const __m128i lastByte = _mm_set1_epi8(static_cast<char>(l));
    const __m128i foldFirst = _mm_set1_epi8(static_cast<char>(nd.fold && IsLetter(f) ? 0x20 : 0));
    const __m128i foldLast = _mm_set1_epi8(static_cast<char>(nd.fold && IsLetter(l) ? 0x20 : 0));
    const auto block = [&](std::size_t i) {
        const __m128i a =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), foldFirst);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + m - 1)), foldLast);
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, lastByte))));
    };
    const std::size_t blocks = (last + 1) / 16; // whole blocks of 16 start offsets
    if (forward) {
        std::size_t i = 0;
        for (; i < blocks * 16; i += 16) {
            for (unsigned mask = block(i); mask; mask &= mask - 1) {
                const std::size_t off = i + static_cast<std::size_t>(__builtin_ctz(mask));
                if (nd.At(s + off) && accept(off))
                    return static_cast<std::ptrdiff_t>(off);
            }
        }
        for (; i <= last; ++i)
            if (tryAt(i))
                return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    // Backwards: the odd offsets at the end first, then whole blocks down to 0.
    const std::size_t tail = blocks * 16;
    for (std::size_t i = last + 1; i-- > tail;)
        if (tryAt(i))
            return static_cast<std::ptrdiff_t>(i);
    for (std::size_t i = tail; i >= 16;) {
        i -= 16;
        for (unsigned mask = block(i); mask;) {
            const int bit = 31 - __builtin_clz(mask);
            const std::size_t off = i + static_cast<std::size_t>(bit);
            if (nd.At(s + off) && accept(off))
                return static_cast<std::ptrdiff_t>(off);
            mask &= ~(1u << bit);
        }
    }
    return -1;
#else
    if (forward) {
        for (std::size_t i = 0; i <= last; ++i)
            if (tryAt(i))
                return static_cast<std::ptrdiff_t>(i);
    } else {
        for (std::size_t i = last + 1; i-- > 0;)
            if (tryAt(i))
                return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
#endif
}

// [from, to) cut down to the document, with from <= to.
void ClampRange(const Document& doc, Pos& from, Pos& to) {
    from = std::clamp(from, Pos{0}, doc.Length());
    to = std::clamp(to, from, doc.Length());
}

} // namespace

// ---- the compiled regular expression ---------------------------------------------------------

struct TextSearch::Regex {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    bool jit = false;
    Pos lookbehind = 1; // bytes before the start a match may look at (^ and \b look at one)

    Regex(std::string_view pattern, bool matchCase) {
        pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
        if (!cc)
            return;
        pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
        pcre2_set_bsr(cc, PCRE2_BSR_ANYCRLF);
        const std::uint32_t options = PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX |
                                      PCRE2_USE_OFFSET_LIMIT | (matchCase ? 0u : PCRE2_CASELESS);
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                             &error, &offset, cc);
        pcre2_compile_context_free(cc);
        if (!code)
            return;
        jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
        data = pcre2_match_data_create_from_pattern(code, nullptr);
        context = pcre2_match_context_create(nullptr);
        if (jit) {
            // Deeply nested patterns need more than the default 32 KiB of JIT stack.
            stack = pcre2_jit_stack_create(32 * 1024, 4 * 1024 * 1024, nullptr);
            if (stack && context)
                pcre2_jit_stack_assign(context, nullptr, stack);
        }
        std::uint32_t behind = 0;
        if (pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &behind) == 0)
            lookbehind =
                std::max<Pos>(1, static_cast<Pos>(std::min<std::uint32_t>(behind, 0xFFFF)));
    }
    ~Regex() {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool Valid() const { return code && data && context; }
};

// ---- construction ----------------------------------------------------------------------------

TextSearch::TextSearch(std::string_view pattern, SearchOptions options)
    : m_pattern(pattern), m_options(options) {
    if (options.regex) {
        if (!pattern.empty())
            m_regex = std::make_unique<Regex>(pattern, options.matchCase);
        return;
    }
    if (!options.matchCase)
        for (char& c : m_pattern)
            c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
}

TextSearch::~TextSearch() = default;

bool TextSearch::Valid() const {
    if (m_options.regex)
        return m_regex && m_regex->Valid();
    return !m_pattern.empty();
}

bool TextSearch::IsWholeWord(const Document& doc, Pos start, Pos end) {
    const auto byte = [&](Pos p) { return static_cast<unsigned char>(doc.CharAt(p)); };
    const bool wordBefore = start > 0 && IsWordByte(byte(start - 1));
    const bool wordAfter = end < doc.Length() && IsWordByte(byte(end));
    if (end <= start)
        return !(wordBefore && wordAfter);
    return !(wordBefore && IsWordByte(byte(start))) && !(wordAfter && IsWordByte(byte(end - 1)));
}

bool TextSearch::Accept(const Document& doc, Pos start, Pos end) const {
    return !m_options.wholeWord || IsWholeWord(doc, start, end);
}

TextSearch::Match TextSearch::Forward(Document& doc, Pos from, Pos to, Status* status) {
    return Search(doc, from, to, Direction::Forward, status);
}

TextSearch::Match TextSearch::Backward(Document& doc, Pos from, Pos to, Status* status) {
    return Search(doc, from, to, Direction::Backward, status);
}

TextSearch::Match TextSearch::Search(Document& doc, Pos from, Pos to, Direction direction,
                                     Status* status) {
    if (status)
        *status = Valid() ? Status::Ok : Status::Invalid;
    if (!Valid())
        return {};
    ClampRange(doc, from, to);
    if (!m_regex)
        return Literal(doc, from, to, direction);
    return direction == Direction::Forward ? RegexForward(doc, from, to, status)
                                           : RegexBackward(doc, from, to, status);
}

// ---- literals --------------------------------------------------------------------------------

namespace {
// Where the literal search looks: each side of the gap, and the seam between them.
struct Sides {
    std::span<const char> first;  // from `from` up to the gap (or everything)
    std::span<const char> second; // after the gap
    Pos gap;                      // document position of the gap (of the seam)
};
Sides SidesOf(const Document& doc, Pos from, Pos to) {
    const Document::Segments parts = doc.Range(from, to - from);
    return {parts.first, parts.second, from + static_cast<Pos>(parts.first.size())};
}
} // namespace

TextSearch::Match TextSearch::Found(Pos start, Pos end) {
    m_groups = {};
    m_groups[0] = {start, end};
    return m_groups[0];
}

TextSearch::Match TextSearch::Literal(const Document& doc, Pos from, Pos to, Direction direction) {
    const Needle nd{reinterpret_cast<const unsigned char*>(m_pattern.data()), m_pattern.size(),
                    !m_options.matchCase};
    const auto m = static_cast<Pos>(m_pattern.size());
    const bool forward = direction == Direction::Forward;
    const Sides sides = SidesOf(doc, from, to);
    // The match in `bytes`, which stand at document position `base`, that the direction meets
    // first; with `crossing`, only one that crosses the gap. -1 where there is none.
    const auto look = [&](std::span<const char> bytes, Pos base, bool crossing) -> Pos {
        const std::ptrdiff_t at =
            Scan(bytes.data(), bytes.size(), nd, forward, [&](std::size_t off) {
                const Pos start = base + static_cast<Pos>(off);
                return (!crossing || (start < sides.gap && start + m > sides.gap)) &&
                       Accept(doc, start, start + m);
            });
        return at < 0 ? -1 : base + static_cast<Pos>(at);
    };
    // Matches that cross the gap start in the last m - 1 bytes before it: a copy of the few
    // bytes around the gap holds them.
    const auto lookAcross = [&] {
        const Pos seamFrom = std::max(from, sides.gap - m + 1);
        const Pos seamTo = std::min(to, sides.gap + m - 1);
        const std::string seam = doc.Text(seamFrom, seamTo - seamFrom);
        return look(seam, seamFrom, true);
    };
    // Before the gap, across it, after it; backwards the other way round. A range on one side
    // of the gap is all in `first`.
    const bool split = !sides.second.empty();
    Pos start = -1;
    if (forward) {
        start = look(sides.first, from, false);
        if (start < 0 && split)
            start = lookAcross();
        if (start < 0 && split)
            start = look(sides.second, sides.gap, false);
    } else {
        if (split)
            start = look(sides.second, sides.gap, false);
        if (start < 0 && split)
            start = lookAcross();
        if (start < 0)
            start = look(sides.first, from, false);
    }
    return start < 0 ? Match{} : Found(start, start + m);
}

// ---- regular expressions ---------------------------------------------------------------------

TextSearch::Match TextSearch::RegexAt(Document& doc, Pos from, Pos limit, Pos to, Status* status) {
    Regex& re = *m_regex;
    const Pos subjectStart = std::max<Pos>(0, from - re.lookbehind);
    const std::span<const char> run = doc.Contiguous(subjectStart, to - subjectStart);
    static const char kNothing = 0;
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(run.empty() ? &kNothing : run.data());
    // $ matches at the range's end only when a line ends or the document ends there.
    const Pos length = doc.Length();
    const char next = doc.CharAt(to);
    const bool lineEndAt =
        to >= length || next == '\r' || (next == '\n' && (to == 0 || doc.CharAt(to - 1) != '\r'));
    const std::uint32_t options = lineEndAt ? 0u : PCRE2_NOTEOL;
    pcre2_set_offset_limit(re.context, static_cast<PCRE2_SIZE>(limit - subjectStart));
    for (Pos start = from; start <= limit;) {
        const auto offset = static_cast<PCRE2_SIZE>(start - subjectStart);
        const int rc = re.jit ? pcre2_jit_match(re.code, subject, run.size(), offset, options,
                                                re.data, re.context)
                              : pcre2_match(re.code, subject, run.size(), offset, options, re.data,
                                            re.context);
        if (rc == PCRE2_ERROR_NOMATCH)
            return {};
        if (rc < 0) {
            if (status)
                *status = Status::Failed;
            return {};
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.data);
        const Match match{subjectStart + static_cast<Pos>(ov[0]),
                          subjectStart + static_cast<Pos>(ov[1])};
        if (match.end < match.start) // \K can put the start after the end: not ours to answer
            return {};
        if (Accept(doc, match.start, match.end)) {
            m_groups = {};
            const int groups = std::min(rc, kGroups);
            for (int g = 0; g < groups; ++g)
                if (ov[2 * g] != PCRE2_UNSET)
                    m_groups[static_cast<std::size_t>(g)] = {
                        subjectStart + static_cast<Pos>(ov[2 * g]),
                        subjectStart + static_cast<Pos>(ov[2 * g + 1])};
            return match;
        }
        start = match.start + 1;
    }
    return {};
}

TextSearch::Match TextSearch::RegexForward(Document& doc, Pos from, Pos to, Status* status) {
    return RegexAt(doc, from, to, to, status);
}

TextSearch::Match TextSearch::RegexBackward(Document& doc, Pos from, Pos to, Status* status) {
    // PCRE2 searches forwards only: look at windows of growing size back from the end and
    // take the match that starts last in the first window that has one.
    Pos startsUpTo = to; // matches starting after this were looked at already
    Pos window = 64 * 1024;
    for (;;) {
        const Pos windowStart = std::max<Pos>(from, startsUpTo - window);
        Match best;
        std::array<Match, kGroups> bestGroups{};
        for (Pos p = windowStart; p <= startsUpTo;) {
            const Match m = RegexAt(doc, p, startsUpTo, to, status);
            if (!m.Found())
                break;
            best = m;
            bestGroups = m_groups;
            p = m.start + 1;
        }
        if (status && *status == Status::Failed)
            return {};
        if (best.Found()) {
            m_groups = bestGroups;
            return best;
        }
        if (windowStart <= from)
            return {};
        startsUpTo = windowStart - 1;
        window = window > doc::kMaxLength / 4 ? doc::kMaxLength : window * 4;
    }
}

// ---- replacing -------------------------------------------------------------------------------

std::string TextSearch::Expand(const Document& doc, std::string_view text, const Groups& groups) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[++i];
        if (next >= '0' && next <= '9') {
            const Match& g = groups[static_cast<std::size_t>(next - '0')];
            if (g.Found())
                out += doc.Text(g.start, g.end - g.start);
        } else if (next == '\\') {
            out += '\\';
        } else if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == 't') {
            out += '\t';
        } else {
            out += c;
            out += next;
        }
    }
    return out;
}

TextSearch::Status TextSearch::CollectAll(Document& doc, Pos from, Pos to,
                                          std::string_view replacement, EditBatch& batch,
                                          Pos* first) {
    Status status = Valid() ? Status::Ok : Status::Invalid;
    if (status != Status::Ok)
        return status;
    ClampRange(doc, from, to);
    *first = -1;
    std::string removed;
    std::string expanded;
    while (from <= to) {
        const Match m = m_regex ? RegexForward(doc, from, to, &status)
                                : Literal(doc, from, to, Direction::Forward);
        if (!m.Found())
            break;
        if (*first < 0)
            *first = m.start;
        removed.resize(static_cast<std::size_t>(m.end - m.start));
        doc.CopyRange(m.start, m.end - m.start, removed.data());
        if (m_regex)
            expanded = Expand(doc, replacement, m_groups);
        batch.Add(m.start - *first, removed, m_regex ? std::string_view(expanded) : replacement);
        from = m.end > m.start ? m.end : m.end + 1;
    }
    return status;
}

} // namespace vardel::doc
