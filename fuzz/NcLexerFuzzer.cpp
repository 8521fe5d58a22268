// libFuzzer target for the NC lexer: any bytes style without a crash, every byte gets a valid
// style, a line styled alone equals the same line styled inside the whole text, and styling in
// chunks from the states handed back equals styling in one call, and the state-only walk
// (Advance) over each chunk hands back the state that styling it does.
//
//   clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I component \
//       fuzz/NcLexerFuzzer.cpp component/lexer/NcLexer.cpp component/lexer/NcKeywords.cpp
#include "FuzzSupport.h"

#include "lexer/NcLexer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

using vardel::lex::kNcStyleCount;
using vardel::lex::NcLexer;
using vardel::lex::NcLexState;

namespace {

// Styles `text` in chunks of `step` bytes, each seeing the look-ahead the lexer asks for.
void InChunks(std::span<const char> text, std::size_t step, std::span<unsigned char> styles) {
    NcLexState state;
    for (std::size_t from = 0; from < text.size(); from += step) {
        const std::size_t to = std::min(text.size(), from + step);
        const std::size_t seen = std::min(text.size(), to + NcLexer::kLookahead);
        const NcLexState walked =
            NcLexer::Advance(text.subspan(from, seen - from), state, to - from);
        state = NcLexer::StyleChunk(text.subspan(from, seen - from), state,
                                    styles.subspan(from, to - from));
        VARDEL_VERIFY(walked == state);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Buffers kept between runs: the checks, not the allocator, should take the time.
    static std::vector<unsigned char> whole, other;
    whole.assign(size, 0xFF);
    other.assign(size, 0xFF);
    const std::span<const char> text(reinterpret_cast<const char*>(data), size);
    NcLexer::StyleText(text, whole);
    for (unsigned char style : whole)
        VARDEL_VERIFY(style < kNcStyleCount);

    // Line-local: each line alone, its end bytes included, as inside the whole.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\n' && text[i] != '\r')
            continue;
        const std::size_t end = std::min(size, i + 1);
        NcLexer::StyleText(text.subspan(start, end - start),
                           std::span(other).subspan(start, end - start));
        start = end;
    }
    VARDEL_VERIFY(other == whole);

    // Chunked, in steps of a length taken from the input itself (1 to 97 bytes).
    std::fill(other.begin(), other.end(), 0xFF);
    InChunks(text, size ? 1 + data[0] % 97 : 1, other);
    VARDEL_VERIFY(other == whole);

    // The state-only walk over all of it, from the line start, ends where styling does.
    std::vector<unsigned char> scratch(size);
    VARDEL_VERIFY(NcLexer::Advance(text, NcLexState{}, size) ==
                  NcLexer::StyleChunk(text, NcLexState{}, scratch));
    return 0;
}
