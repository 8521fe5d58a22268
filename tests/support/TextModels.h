// Plain models of text, written the slow and obvious way, that randomized tests and fuzz targets
// compare the real code against. Header-only, standard library only, so that any suite or fuzz
// target can use them whatever it links.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vardel::test {

// Text-mode reading of a whole file: CR LF becomes LF, any other CR stays, Ctrl-Z ends the text.
inline std::string ModelTextRead(std::string_view file) {
    std::string out;
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\x1a')
            break;
        if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            continue; // the LF that follows stands for the pair
        out += c;
    }
    return out;
}

// Text-mode writing: LF becomes CR LF.
inline std::string ModelTextWrite(std::string_view document) {
    std::string out;
    for (const char c : document) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Start of every line of `text`: LF, CR LF and a lone CR each end one line.
inline std::vector<std::size_t> ModelLineStarts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            starts.push_back(i + 1);
    }
    return starts;
}

enum class MatchCase { No, Yes };

// Whether a literal search for `pattern` matches at `at` of `text`: byte by byte (ASCII letters
// folded unless `matchCase`), and with `wholeWord` not inside a word on either side (word bytes:
// letters, digits, '_' and every byte from 0x80). Kept out of a fuzz target's coverage: the
// model's branches are not the code under test.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
inline bool
ModelLiteralMatchAt(std::string_view text, std::string_view pattern, std::size_t at,
                    MatchCase matchCase, bool wholeWord) {
    const auto word = [](unsigned char c) { return c >= 0x80 || c == '_' || std::isalnum(c); };
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        unsigned char a = static_cast<unsigned char>(text[at + k]);
        unsigned char b = static_cast<unsigned char>(pattern[k]);
        if (matchCase == MatchCase::No) {
            a = static_cast<unsigned char>(a < 0x80 ? std::tolower(a) : a);
            b = static_cast<unsigned char>(b < 0x80 ? std::tolower(b) : b);
        }
        if (a != b)
            return false;
    }
    if (!wholeWord)
        return true;
    const std::size_t end = at + pattern.size();
    const bool before = at > 0 && word(static_cast<unsigned char>(text[at - 1]));
    const bool after = end < text.size() && word(static_cast<unsigned char>(text[end]));
    return !(before && word(static_cast<unsigned char>(text[at]))) &&
           !(after && word(static_cast<unsigned char>(text[end - 1])));
}

// Every non-overlapping occurrence of `pattern` inside [from, to) of `text`, from the left,
// replaced by `with` (ASCII letters folded unless `matchCase`); the rest of the text unchanged.
// `count` (when given) receives the number replaced.
inline std::string ModelReplaceAll(std::string_view text, std::string_view pattern,
                                   std::string_view with, MatchCase matchCase, std::size_t from,
                                   std::size_t to, long* count = nullptr) {
    const auto fold = [&](unsigned char c) {
        return matchCase == MatchCase::No && c < 0x80 ? std::tolower(c) : c;
    };
    std::string out(text.substr(0, from));
    long n = 0;
    for (std::size_t i = from; i < to;) {
        bool hit = !pattern.empty() && i + pattern.size() <= to;
        for (std::size_t k = 0; hit && k < pattern.size(); ++k)
            hit = fold(static_cast<unsigned char>(text[i + k])) ==
                  fold(static_cast<unsigned char>(pattern[k]));
        if (hit) {
            out += with;
            i += pattern.size();
            ++n;
        } else {
            out += text[i++];
        }
    }
    out += text.substr(to);
    if (count)
        *count = n;
    return out;
}

} // namespace vardel::test
