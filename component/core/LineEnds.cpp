#include "core/LineEnds.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vardel::doc {

namespace {

Pos CountScalar(const char* p, std::size_t n, int after) {
    Pos count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int next = i + 1 < n ? static_cast<unsigned char>(p[i + 1]) : after;
        count += LineEnds::IsLineEnd(p[i], next) ? 1 : 0;
    }
    return count;
}

#if defined(__SSE2__)
// 0xFF in lane i when byte i of the 16 at p is a line-end byte (p[16] must be readable).
inline __m128i Ends16(const char* p) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return _mm_or_si128(_mm_cmpeq_epi8(v, lf),
                        _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr)));
}

// The sum of the byte lanes (each small), without a population-count instruction, which the
// baseline instruction set lacks.
inline Pos SumLanes(__m128i counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<Pos>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
#endif

} // namespace

Pos LineEnds::Count(const char* p, std::size_t n, int after, bool* high) {
    Pos count = 0;
    std::size_t i = 0;
    const auto scalarHigh = [&](std::size_t from) {
        if (!high)
            return;
        unsigned char any = 0;
        for (std::size_t k = from; k < n; ++k)
            any |= static_cast<unsigned char>(p[k]);
        if (any & 0x80)
            *high = true;
    };
#if defined(__SSE2__)
    __m128i highs = _mm_setzero_si128();
    // Byte lanes count up to 255 line ends each before they are summed. A run without CR (text
    // as a load delivers it) needs only its LFs counted; a run with one is counted again,
    // judging each CR by the byte after it.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (i + 17 <= n) {
        const std::size_t rounds = std::min<std::size_t>((n - i - 1) / 16, 255);
        __m128i acc = _mm_setzero_si128();
        __m128i crs = _mm_setzero_si128();
        for (std::size_t r = 0; r < rounds; ++r) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * r));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(v, lf));
            crs = _mm_or_si128(crs, _mm_cmpeq_epi8(v, cr));
            highs = _mm_or_si128(highs, v);
        }
        if (_mm_movemask_epi8(crs) != 0) {
            acc = _mm_setzero_si128();
            for (std::size_t r = 0; r < rounds; ++r)
                acc = _mm_sub_epi8(acc, Ends16(p + i + 16 * r));
        }
        i += 16 * rounds;
        count += SumLanes(acc);
    }
    if (n >= 16 && i < n) {
        // The last 1..16 bytes: the 16 bytes ending at n, the ones already counted masked out,
        // the byte after them taken from `after`.
        const std::size_t rest = n - i;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        const __m128i afterLane = _mm_slli_si128(_mm_cvtsi32_si128(after == '\n' ? '\n' : 0), 15);
        const __m128i next = _mm_or_si128(_mm_srli_si128(v, 1), afterLane);
        const __m128i ends =
            _mm_or_si128(_mm_cmpeq_epi8(v, lf),
                         _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr)));
        const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i keep = _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(15 - rest)));
        // The 16 bytes lie inside the run: those counted before change nothing here.
        if (high && _mm_movemask_epi8(_mm_or_si128(highs, v)) != 0)
            *high = true;
        return count + SumLanes(_mm_sub_epi8(_mm_setzero_si128(), _mm_and_si128(ends, keep)));
    }
    if (high && _mm_movemask_epi8(highs) != 0)
        *high = true;
#endif
    scalarHigh(i);
    return count + CountScalar(p + i, n - i, after);
}

std::ptrdiff_t LineEnds::FindNth(const char* p, std::size_t n, int after, Pos& k) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // 64 bytes at a time while the k-th lies further on, then 16, then the bits of one mask.
    for (; i + 65 <= n; i += 64) {
        __m128i counts = _mm_sub_epi8(zero, Ends16(p + i));
        counts = _mm_sub_epi8(counts, Ends16(p + i + 16));
        counts = _mm_sub_epi8(counts, Ends16(p + i + 32));
        counts = _mm_sub_epi8(counts, Ends16(p + i + 48));
        const Pos found = SumLanes(counts);
        if (found >= k)
            break;
        k -= found;
    }
    for (; i + 17 <= n; i += 16) {
        const __m128i ends = Ends16(p + i);
        const Pos found = SumLanes(_mm_sub_epi8(zero, ends));
        if (found < k) {
            k -= found;
            continue;
        }
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
        for (Pos skip = k - 1; skip > 0; --skip)
            mask &= mask - 1;
        k = 0;
        return static_cast<std::ptrdiff_t>(i) + std::countr_zero(mask);
    }
#endif
    for (; i < n; ++i) {
        const int next = i + 1 < n ? static_cast<unsigned char>(p[i + 1]) : after;
        if (IsLineEnd(p[i], next) && --k == 0)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

} // namespace vardel::doc
