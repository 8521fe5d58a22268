#include "crt/TextConversion.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#include <tmmintrin.h>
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

// The bulk of the reading conversion, 16 bytes a step without a branch on the data: every CR
// whose next byte is LF is dropped by a shuffle of each 8-byte half.
// Invariant: out <= in, and data[in, size) is still the original file bytes; each step's
// stores end at or before in + 16, the first byte not yet loaded.
__attribute__((target("ssse3"))) void CompactSsse3(char* data, std::size_t size, std::size_t& in,
                                                    std::size_t& out) {
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i lf = _mm_set1_epi8(kLf);
    std::size_t i = in;
    std::size_t o = out;
    for (; i + 17 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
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

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

InPlaceResult CrLfToLfInPlace(char* data, std::size_t size) {
    InPlaceResult result;
    if (size == 0)
        return result;
    if (const void* z = std::memchr(data, kCtrlZ, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(z) - data);
        result.stoppedAtCtrlZ = true;
    }

    std::size_t in = 0;
    std::size_t out = 0;
#if defined(VARDEL_HAVE_X86_VECTORS)
    if (HasSsse3())
        CompactSsse3(data, size, in, out);
#endif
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
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + out),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + in + start)));
            out += 16 - start;
        }
        in += 16;
    }
#endif
    // The rest, a segment at a time up to the next LF.
    while (in < sourceSize && out < destCapacity) {
        const char* lfAt =
            static_cast<const char*>(std::memchr(source + in, kLf, sourceSize - in));
        const std::size_t plain = (lfAt ? static_cast<std::size_t>(lfAt - source) : sourceSize) - in;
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

} // namespace vardel::crt
