#include "crt/TextConversion.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define VARDEL_HAVE_X86_VECTORS 1
#endif

namespace vardel::crt {

namespace {

// Scalar form of the reading rules for data[from, size), writing at out (out <= from).
// Returns the new out; sets pendingCr when the last byte is a CR.
std::size_t CompactTail(char* data, std::size_t from, std::size_t size, std::size_t out,
                        bool& pendingCr) {
    for (std::size_t i = from; i < size; ++i) {
        const char c = data[i];
        if (c == kCr) {
            if (i + 1 == size) {
                pendingCr = true;
                break;
            }
            if (data[i + 1] == kLf)
                continue; // the LF that follows is copied next
        }
        data[out++] = c;
    }
    return out;
}

#if defined(VARDEL_HAVE_X86_VECTORS)
// For each set of bytes to drop from an 8-byte group (a bit each): the shuffle that gathers the
// bytes kept to the front, and how many there are.
struct Compaction {
    std::array<std::array<unsigned char, 8>, 256> shuffle{};
    std::array<unsigned char, 256> kept{};
};
constexpr Compaction MakeCompaction() {
    Compaction c;
    for (int drop = 0; drop < 256; ++drop) {
        int k = 0;
        for (int j = 0; j < 8; ++j)
            if (!(drop & (1 << j)))
                c.shuffle[drop][k++] = static_cast<unsigned char>(j);
        c.kept[drop] = static_cast<unsigned char>(k);
        for (int j = k; j < 8; ++j)
            c.shuffle[drop][j] = 0x80; // zero; overwritten by the next store
    }
    return c;
}
alignas(64) constexpr Compaction kCompaction = MakeCompaction();

// The bulk kernels of the reading conversion. Each takes steps over data[in, size) while a whole
// step and the byte after it are there and the step holds no Ctrl-Z, and leaves the rest (and a
// Ctrl-Z) to the scalar code. Per step, every CR whose next byte is LF is dropped without a branch
// on the data.
// Invariant: out <= in, and data[in, size) is still the original file bytes; each step's stores
// end at or before the first byte not yet loaded.

// 16 bytes a step: a shuffle gathers the bytes kept in each 8-byte half.
__attribute__((target("ssse3"))) void CompactSsse3(char* data, std::size_t size, std::size_t& in,
                                                   std::size_t& out) {
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i lf = _mm_set1_epi8(kLf);
    const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
    std::size_t i = in;
    std::size_t o = out;
    for (; i + 17 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, ctrlZ)) != 0)
            break;
        const auto drop = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(next, lf))));
        const unsigned lo = drop & 0xFF;
        const unsigned hi = drop >> 8;
        const __m128i shuffleLo =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompaction.shuffle[lo].data()));
        const __m128i shuffleHi =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompaction.shuffle[hi].data()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(data + o), _mm_shuffle_epi8(v, shuffleLo));
        o += kCompaction.kept[lo];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(data + o),
                         _mm_shuffle_epi8(_mm_srli_si128(v, 8), shuffleHi));
        o += kCompaction.kept[hi];
    }
    in = i;
    out = o;
}

// 64 bytes a step: the processor's byte compression gathers the bytes kept.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt"))) void
CompactAvx512(char* data, std::size_t size, std::size_t& in, std::size_t& out) {
    const __m512i cr = _mm512_set1_epi8(kCr);
    const __m512i lf = _mm512_set1_epi8(kLf);
    const __m512i ctrlZ = _mm512_set1_epi8(kCtrlZ);
    std::size_t i = in;
    std::size_t o = out;
    for (; i + 65 <= size; i += 64) {
        const __m512i v = _mm512_loadu_si512(data + i);
        const __m512i next = _mm512_loadu_si512(data + i + 1);
        if (_mm512_cmpeq_epi8_mask(v, ctrlZ) != 0)
            break;
        const __mmask64 keep = ~(_mm512_cmpeq_epi8_mask(v, cr) & _mm512_cmpeq_epi8_mask(next, lf));
        _mm512_storeu_si512(data + o, _mm512_maskz_compress_epi8(keep, v));
        o += static_cast<std::size_t>(__builtin_popcountll(keep));
    }
    in = i;
    out = o;
}
#endif

} // namespace

VectorLevel BestVectorLevel() {
#if defined(VARDEL_HAVE_X86_VECTORS)
    static const VectorLevel best = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt"))
            return VectorLevel::Avx512;
        if (__builtin_cpu_supports("ssse3"))
            return VectorLevel::Ssse3;
        return VectorLevel::Scalar;
    }();
    return best;
#else
    return VectorLevel::Scalar;
#endif
}

InPlaceResult CrLfToLfInPlace(char* data, std::size_t size) {
    return CrLfToLfInPlace(data, size, BestVectorLevel());
}

InPlaceResult CrLfToLfInPlace(char* data, std::size_t size, VectorLevel level) {
    InPlaceResult result;
    if (size == 0)
        return result;
    level = std::min(level, BestVectorLevel());

    std::size_t in = 0;
    std::size_t out = 0;
#if defined(VARDEL_HAVE_X86_VECTORS)
    if (level == VectorLevel::Avx512)
        CompactAvx512(data, size, in, out);
    if (level >= VectorLevel::Ssse3)
        CompactSsse3(data, size, in, out); // what is left is shorter than the wider steps
#endif
    // The kernels stop before a Ctrl-Z; from here on nothing after it counts.
    if (const void* z = std::memchr(data + in, kCtrlZ, size - in)) {
        size = static_cast<std::size_t>(static_cast<const char*>(z) - data);
        result.stoppedAtCtrlZ = true;
        result.ctrlZAt = size;
    }
    bool pendingCr = false;
    out = CompactTail(data, in, size, out, pendingCr);
    result.length = out;
    // A CR just before a Ctrl-Z is followed by a byte other than LF: it stays.
    if (pendingCr && result.stoppedAtCtrlZ)
        data[result.length++] = kCr;
    else
        result.pendingCr = pendingCr;
    return result;
}

ExpandResult LfToCrLf(const char* source, std::size_t sourceSize, char* dest,
                      std::size_t destCapacity) {
    std::size_t in = 0;
    std::size_t out = 0;
#if defined(VARDEL_HAVE_X86_VECTORS)
    // A step reads source[in, in + 32) at most and writes dest[out, out + 48) at most: each
    // segment is stored as a whole vector and the next store overwrites the excess.
    const __m128i lf = _mm_set1_epi8(kLf);
    while (in + 32 <= sourceSize && destCapacity - out >= 48) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + in));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + out), v);
            out += 16;
        } else {
            unsigned start = 0;
            while (mask != 0) {
                const unsigned b = static_cast<unsigned>(__builtin_ctz(mask));
                mask &= mask - 1;
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(dest + out),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + in + start)));
                out += b - start;
                dest[out++] = kCr;
                start = b; // the LF begins the next segment
            }
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(dest + out),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + in + start)));
            out += 16 - start;
        }
        in += 16;
    }
#endif
    // The rest, a segment at a time up to the next LF.
    while (in < sourceSize && out < destCapacity) {
        const char* lfAt = static_cast<const char*>(std::memchr(source + in, kLf, sourceSize - in));
        const std::size_t plain =
            (lfAt ? static_cast<std::size_t>(lfAt - source) : sourceSize) - in;
        const std::size_t take = plain < destCapacity - out ? plain : destCapacity - out;
        std::memcpy(dest + out, source + in, take);
        in += take;
        out += take;
        if (take < plain || !lfAt)
            break;
        if (destCapacity - out < 2)
            break;
        dest[out++] = kCr;
        dest[out++] = kLf;
        ++in;
    }
    return {in, out};
}

std::size_t CountLf(const char* data, std::size_t size) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(VARDEL_HAVE_X86_VECTORS)
    // Each comparison adds 1 to a byte lane per LF; the lanes are summed before they can wrap.
    const __m128i lf = _mm_set1_epi8(kLf);
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size) {
        __m128i lanes = zero;
        const std::size_t steps = std::min<std::size_t>((size - i) / 16, 255);
        for (std::size_t k = 0; k < steps; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < size; ++i)
        count += data[i] == kLf;
    return count;
}

} // namespace vardel::crt
