// RasterSpans.cpp: the pixel kernels of textured quads: per-pixel bilinear rows for turned quads,
// and filtered rows for quads that keep one texture row along a framebuffer row, in plain C++,
// SSE2 and AVX2 (chosen at run time), all giving the same pixels.
#include "RasterSpans.h"

#include <cstdlib>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
// Byte shuffles for the SSE2 filter: chosen at run time on x86, there in the web build's SIMD128
// module (built with them; they map onto its swizzle).
#if defined(__x86_64__) && defined(__GNUC__)
#define TAMSK_SHUFFLE 1
#define TAMSK_SSSE3 __attribute__((target("ssse3")))
#elif defined(__SSSE3__)
#include <tmmintrin.h>
#define TAMSK_SHUFFLE 1
#define TAMSK_SSSE3
#endif

namespace plat::raster {

namespace {

// One row of a run to blend: columns [begin, end) of the row at dst, from filtered rows a and b
// with b's weight fy (a alone when fy is 0).
struct BlendJob {
    uint32_t* dst;
    const uint32_t* a;
    const uint32_t* b;
    int begin, end;
    uint32_t fy;
};

// One texture row y to filter over blocks [lo, hi) into out.
struct FilterJob {
    uint32_t* out;
    int y, lo, hi;
};

// A run's filter jobs in order, two consecutive ones over the same blocks at a time (each step's
// tables then load once for both): pass(rows, out, src, next, lo, hi), rows 1 or 2 as a
// std::integral_constant, next the texture rows the jobs after them read (for prefetching).
template <class Pass>
inline void eachFilterPass(const FilterJob* jobs, int count, const TexView& tex, Pass&& pass) {
    auto row = [&](int k) { return k < count ? tex.row(jobs[k].y) : nullptr; };
    for (int k = 0; k < count;) {
        if (k + 1 < count && jobs[k + 1].lo == jobs[k].lo && jobs[k + 1].hi == jobs[k].hi) {
            uint32_t* out[2] = {jobs[k].out, jobs[k + 1].out};
            const uint8_t* src[2] = {row(k), row(k + 1)};
            const uint8_t* next[2] = {row(k + 2), row(k + 3)};
            pass(std::integral_constant<int, 2>(), out, src, next, jobs[k].lo, jobs[k].hi);
            k += 2;
        } else {
            uint32_t* out[1] = {jobs[k].out};
            const uint8_t* src[1] = {row(k)};
            const uint8_t* next[1] = {row(k + 1)};
            pass(std::integral_constant<int, 1>(), out, src, next, jobs[k].lo, jobs[k].hi);
            ++k;
        }
    }
}

// Rounded x / 255 for x up to 255 * 255, in both 16-bit lanes of a 0x00XX00XX word.
inline uint32_t div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Every channel times m / 255 (one multiplier for all four: a grey fade).
inline uint32_t scaleAll(uint32_t c, uint32_t m) {
    return div255Lanes((c & 0x00FF00FFu) * m) | (div255Lanes(((c >> 8) & 0x00FF00FFu) * m) << 8);
}

// The tinted texel over the destination. Texels may hold colour above their alpha (light added
// by a premultiplied glow), so channels clamp as in overSaturating.
template <Tint M>
inline void put(uint32_t* dst, uint32_t texel, const TintInfo& tint) {
    uint32_t c = texel;
    if (M == Tint::Grey) c = scaleAll(texel, tint.t[3]);
    else if (M != Tint::White) c = tintChannels(texel, tint.t);
    if ((c >> 24) == 255) *dst = c;
    else if (c != 0) *dst = overSaturating(c, *dst);
}


#if defined(__SSE2__)
inline __m128i lerp4(__m128i a, __m128i b, __m128i f, __m128i g) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, z), g), _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), f)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, z), g), _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), f)), 8);
    return _mm_packus_epi16(lo, hi);
}

// Rounded x / 255 in every 16-bit lane (x up to 255 * 255).
inline __m128i div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i tint4(__m128i s, __m128i t16) {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), t16));
    const __m128i hi = div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), t16));
    return _mm_packus_epi16(lo, hi);
}

// Premultiplied source over destination, clamping like overSaturating.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i z = _mm_setzero_si128(), k255 = _mm_set1_epi16(255);
    const __m128i slo = _mm_unpacklo_epi8(s, z), shi = _mm_unpackhi_epi8(s, z);
    const __m128i ilo = _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
    const __m128i ihi = _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
    const __m128i lo = _mm_add_epi16(slo, div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), ilo)));
    const __m128i hi = _mm_add_epi16(shi, div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), ihi)));
    return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(TAMSK_SHUFFLE)
bool canShuffle() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
#else
    return true;
#endif
}

// AxisScratch's quad tables for padded columns of a texture w texels wide.
void quadTables(int quads, int w, const int32_t* left, const int32_t* right, const uint8_t* frac, uint8_t* tab,
                int32_t* base) {
    for (int q = 0; q < quads; ++q) {
        const int i = 4 * q;
        int32_t* b3 = base + 3 * q;
        // The texels read move one way along the row: the end columns hold the extremes.
        const int32_t ll = std::min(left[i], left[i + 3]), lh = std::max(left[i], left[i + 3]);
        const int32_t rl = std::min(right[i], right[i + 3]), rh = std::max(right[i], right[i + 3]);
        const int reach = std::max(lh - ll, rh - rl);
        const int span = w >= 4 && reach <= 3 ? 4 : w >= 8 && reach <= 7 ? 8 : 0;
        b3[2] = span;
        if (!span) continue;
        b3[0] = std::min(ll, w - span);
        b3[1] = std::min(rl, w - span);
        // Per side, the shuffle of the first four texels from the base, then of the next four
        // (bytes 0x80 give zero: the other shuffle fills them).
        uint8_t* t = tab + 96 * static_cast<size_t>(q);
        uint16_t f[16];
        for (int c = 0; c < 4; ++c) {
            const int at[2] = {left[i + c] - b3[0], right[i + c] - b3[1]};
            for (int side = 0; side < 2; ++side)
                for (int k = 0; k < 4; ++k) {
                    const int lo = at[side] < 4, byte = 4 * (at[side] & 3) + k;
                    t[32 * side + 4 * c + k] = static_cast<uint8_t>(lo ? byte : 0x80);
                    t[32 * side + 16 + 4 * c + k] = static_cast<uint8_t>(lo ? 0x80 : byte);
                }
            for (int k = 0; k < 4; ++k) f[4 * c + k] = frac[i + c];
        }
        std::memcpy(t + 64, f, sizeof f);
    }
}

// Columns [i, end) of a texture row filtered as the SSE2 filter does it, four a step, the texels
// of each four taken with loads and byte shuffles where the quad tables have them (one per side
// where they lie within four neighbours, drawn larger or at about the picture's size; two within
// eight, drawn down to about half size); returns the column reached (a multiple of four).
TAMSK_SSSE3 int filterQuads(uint32_t* out, int i, int end, const uint8_t* src, const int32_t* left, const int32_t* right,
                            const uint8_t* frac, const uint8_t* tab, const int32_t* base) {
    const __m128i z = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    auto texels = [&](const int32_t* at) TAMSK_SSSE3 {
        return _mm_setr_epi32(static_cast<int>(load32(src + at[0] * 4)), static_cast<int>(load32(src + at[1] * 4)),
                              static_cast<int>(load32(src + at[2] * 4)), static_cast<int>(load32(src + at[3] * 4)));
    };
    auto load = [](const uint8_t* p) TAMSK_SSSE3 { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (; i + 4 <= end; i += 4) {
        const int32_t* b3 = base + 3 * (i / 4);
        const uint8_t* t = tab + 24 * static_cast<size_t>(i);
        __m128i a, b, flo, fhi;
        if (b3[2] == 4) {
            a = _mm_shuffle_epi8(load(src + static_cast<size_t>(b3[0]) * 4), load(t));
            b = _mm_shuffle_epi8(load(src + static_cast<size_t>(b3[1]) * 4), load(t + 32));
        } else if (b3[2] == 8) {
            auto eight = [&](int32_t at, const uint8_t* pick) TAMSK_SSSE3 {
                const uint8_t* p = src + static_cast<size_t>(at) * 4;
                return _mm_or_si128(_mm_shuffle_epi8(load(p), load(pick)), _mm_shuffle_epi8(load(p + 16), load(pick + 16)));
            };
            a = eight(b3[0], t);
            b = eight(b3[1], t + 32);
        } else {
            a = texels(left + i);
            b = texels(right + i);
        }
        if (b3[2]) {
            flo = load(t + 64);
            fhi = load(t + 80);
        } else {
            flo = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(frac[i])), _mm_set1_epi16(static_cast<short>(frac[i + 1])));
            fhi = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(frac[i + 2])), _mm_set1_epi16(static_cast<short>(frac[i + 3])));
        }
        // (a * (256 - f) + b * f) >> 8 per channel, as TexView::bilinear has it.
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, z), _mm_sub_epi16(k256, flo)),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, z), flo)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, z), _mm_sub_epi16(k256, fhi)),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, z), fhi)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The same blend eight pixels at a time where the processor has AVX2 (chosen at run time; the
// results are identical to the four-pixel path). Unpacking and packing stay within 128-bit lanes,
// so pixels keep their order.
#define TAMSK_AVX2 __attribute__((target("avx2")))
#define TAMSK_ALWAYS_INLINE __attribute__((always_inline))
// ((x + 128) * 257) >> 16 is the same rounded x / 255 for every x up to 255 * 255 (checked for
// all of them), in one multiply.
TAMSK_AVX2 inline __m256i div255x16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Premultiplied source over destination, clamping like overSaturating.
TAMSK_AVX2 inline __m256i overAvx2(__m256i src, __m256i dv) {
    const __m256i z = _mm256_setzero_si256();
    // 255 - alpha of each pixel into the 16-bit lanes of its channels, as unpacklo / unpackhi lay them.
    const __m256i alphaLo = _mm256_setr_epi8(3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7, -128,
                                             3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7, -128);
    const __m256i alphaHi = _mm256_setr_epi8(11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128,
                                             11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128);
    const __m256i inverse = _mm256_xor_si256(src, _mm256_set1_epi8(-1));
    const __m256i slo = _mm256_unpacklo_epi8(src, z), shi = _mm256_unpackhi_epi8(src, z);
    const __m256i ilo = _mm256_shuffle_epi8(inverse, alphaLo), ihi = _mm256_shuffle_epi8(inverse, alphaHi);
    const __m256i lo = _mm256_add_epi16(slo, div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), ilo)));
    const __m256i hi = _mm256_add_epi16(shi, div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), ihi)));
    return _mm256_packus_epi16(lo, hi);
}

// The tint's channels in the 16-bit lanes unpacking lays a pixel's out.
TAMSK_AVX2 inline __m256i tintLanes(const unsigned t[4]) {
    const short t0 = short(t[0]), t1 = short(t[1]), t2 = short(t[2]), t3 = short(t[3]);
    return _mm256_setr_epi16(t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3);
}

// Weights (256 - fy, fy) for each interleaved pair of bytes of the two rows blended.
TAMSK_AVX2 inline __m256i rowWeights(uint32_t fy) {
    return _mm256_set1_epi16(static_cast<short>((256 - fy) | (fy << 8)));
}

// Columns [begin, n) of a row whose column 0 is dst; begin is a multiple of eight. Made for each
// pair of (two rows to blend, a tint to apply), so that the block loop does not ask. With one row,
// w is not used.
template <bool Two, bool Tinted>
TAMSK_AVX2 TAMSK_ALWAYS_INLINE inline void blendRowAvx2(uint32_t* dst, int begin, int n, const uint32_t* a,
                                                       const uint32_t* b, __m256i w, __m256i t16,
                                                       const uint32_t* ahead = nullptr) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // The source of eight pixels from column i. The rows hold texels offset by -128 (see
    // filterAvx2), so one multiply-add of bytes blends them.
    auto source = [&](int i) TAMSK_AVX2 {
        __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        if (Two) {
            // The sum is the blend - 32768: shifted arithmetically and packed with signed
            // saturation it is the blend offset by -128 again, which one flip of the top bits undoes.
            const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
            const __m256i lo = _mm256_srai_epi16(_mm256_maddubs_epi16(w, _mm256_unpacklo_epi8(src, o)), 8);
            const __m256i hi = _mm256_srai_epi16(_mm256_maddubs_epi16(w, _mm256_unpackhi_epi8(src, o)), 8);
            src = _mm256_packs_epi16(lo, hi);
        }
        src = _mm256_xor_si256(src, bias);
        if (Tinted) {
            const __m256i lo = div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, z), t16));
            const __m256i hi = div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, z), t16));
            src = _mm256_packus_epi16(lo, hi);
        }
        return src;
    };
    // Every alpha byte set; every byte zero (one test instruction each).
    auto opaque = [&](__m256i src) TAMSK_AVX2 { return _mm256_testc_si256(src, alphaBytes) != 0; };
    auto clear = [&](__m256i src) TAMSK_AVX2 { return _mm256_testz_si256(src, src) != 0; };
    int i = begin;
    for (; i + 8 <= n; i += 8) {
        // The row after this one (see blendRowAvx512).
        if (ahead) _mm_prefetch(reinterpret_cast<const char*>(ahead + i), _MM_HINT_T0);
        const __m256i src = source(i);
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (opaque(src)) _mm256_storeu_si256(out, src);
        else if (!clear(src)) _mm256_storeu_si256(out, overAvx2(src, _mm256_loadu_si256(out)));
    }
    if (i < n) {
        // The last few pixels: the source rows are padded to whole blocks; only the framebuffer's
        // pixels are read and written under a mask (a block clear or opaque throughout is so in
        // the pixels written).
        const __m256i src = source(i);
        if (!clear(src)) {
            const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            int* out = reinterpret_cast<int*>(dst + i);
            _mm256_maskstore_epi32(out, lanes, opaque(src) ? src : overAvx2(src, _mm256_maskload_epi32(out, lanes)));
        }
    }
}

template <bool Two, bool Tinted>
TAMSK_AVX2 void blendAvx2(uint32_t* dst, int begin, int n, const uint32_t* a, const uint32_t* b, uint32_t fy,
                          const unsigned t[4]) {
    blendRowAvx2<Two, Tinted>(dst, begin, n, a, b, rowWeights(fy), tintLanes(t));
}

TAMSK_AVX2 void fillAvx2(uint32_t* dst, int n, uint32_t value) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(out, v);
        _mm256_storeu_si256(out + 1, v);
        _mm256_storeu_si256(out + 2, v);
        _mm256_storeu_si256(out + 3, v);
    }
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
    if (i < n) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), lanes, v);
    }
}

// Eight columns of one texture row filtered along x per step. Where a block's texels lie within
// eight neighbours (any magnification) one load and two lane permutes fetch them; elsewhere two
// gathers do. Each column's pair of weights (256 - f, f) multiplies its two texels in one
// multiply-add of bytes, the texels offset by -128 to fit its signed operand; f = 0 is (128, 128)
// on two equal texels. Writes whole blocks: the column tables and the output row are padded to a
// multiple of eight. Does blocks [blockBegin, blockEnd). The row is written offset by -128 (each
// byte's top bit flipped), as blendAvx2 reads it. AllBase: every block has its eight neighbours.
// R rows (out, src and nextSrc R each) over one block, its tables loaded once for all.
template <bool AllBase, int R>
TAMSK_AVX2 TAMSK_ALWAYS_INLINE inline void filterBlockRowsAvx2(uint32_t* const* out, int blk, const uint8_t* const* src,
                                                              const int32_t* left, const int32_t* right, const uint8_t* tab,
                                                              const int32_t* base, const uint8_t* const* nextSrc) {
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i* t = reinterpret_cast<const __m256i*>(tab + 128 * static_cast<size_t>(blk));
    const int i = blk * 8;
    const int32_t* b4 = base + 4 * static_cast<size_t>(blk);
    const int kind = AllBase ? 1 : b4[2];
    const __m256i ia = kind == 1 || kind == 2 ? _mm256_loadu_si256(t) : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i));
    const __m256i ib = kind == 1 || kind == 2 ? _mm256_loadu_si256(t + 1) : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i));
    const __m256i wlo = _mm256_loadu_si256(t + 2), whi = _mm256_loadu_si256(t + 3);
    for (int r = 0; r < R; ++r) {
        const int* texels = reinterpret_cast<const int*>(src[r]);
        auto eight = [&](int32_t at) TAMSK_AVX2 {
            return _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[r] + static_cast<size_t>(at) * 4)), bias);
        };
        // Texels at positions 0..15 from at: two runs of eight, each lane from the one its position's
        // bit 3 names.
        auto sixteen = [&](int32_t at, __m256i pos) TAMSK_AVX2 {
            const __m256i lo = _mm256_permutevar8x32_epi32(eight(at), pos);
            const __m256i hi = _mm256_permutevar8x32_epi32(eight(at + 8), pos);
            return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi),
                                                        _mm256_castsi256_ps(_mm256_slli_epi32(pos, 28))));
        };
        // The texels a few blocks on: a row of a picture not drawn lately comes from memory.
        _mm_prefetch(reinterpret_cast<const char*>(src[r] + static_cast<size_t>(b4[0]) * 4 + 512), _MM_HINT_T0);
        // The same texels of the next row filtered.
        if (nextSrc[r]) _mm_prefetch(reinterpret_cast<const char*>(nextSrc[r] + static_cast<size_t>(b4[0]) * 4), _MM_HINT_T0);
        __m256i a, b;
        if (kind == 1) {
            // The left texels from one run of eight, the right ones from another (the same run
            // when magnified; one texel on when drawn at nearly the picture's size).
            a = _mm256_permutevar8x32_epi32(eight(b4[0]), ia);
            b = _mm256_permutevar8x32_epi32(eight(b4[1]), ib);
        } else if (kind == 2) {
            // Drawn smaller, down to half size: each within sixteen.
            a = sixteen(b4[0], ia);
            b = sixteen(b4[1], ib);
        } else {
            a = _mm256_xor_si256(_mm256_i32gather_epi32(texels, ia, 4), bias);
            b = _mm256_xor_si256(_mm256_i32gather_epi32(texels, ib, 4), bias);
        }
        // The sums are the filtered values - 32768: an arithmetic shift and a signed pack give them
        // offset by -128, as blendAvx2 reads them.
        const __m256i lo = _mm256_srai_epi16(_mm256_maddubs_epi16(wlo, _mm256_unpacklo_epi8(a, b)), 8);
        const __m256i hi = _mm256_srai_epi16(_mm256_maddubs_epi16(whi, _mm256_unpackhi_epi8(a, b)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[r] + i), _mm256_packs_epi16(lo, hi));
    }
}

template <bool AllBase>
TAMSK_AVX2 TAMSK_ALWAYS_INLINE inline void filterBlockAvx2(uint32_t* out, int blk, const uint8_t* src, const int32_t* left,
                                                          const int32_t* right, const uint8_t* tab, const int32_t* base,
                                                          const uint8_t* nextSrc = nullptr) {
    filterBlockRowsAvx2<AllBase, 1>(&out, blk, &src, left, right, tab, base, &nextSrc);
}

template <bool AllBase, int R>
TAMSK_AVX2 TAMSK_ALWAYS_INLINE inline void filterBlocksAvx2(uint32_t* const* out, int blockBegin, int blockEnd,
                                                           const uint8_t* const* src, const int32_t* left, const int32_t* right,
                                                           const uint8_t* tab, const int32_t* base, const uint8_t* const* nextSrc) {
    for (int blk = blockBegin; blk < blockEnd; ++blk)
        filterBlockRowsAvx2<AllBase, R>(out, blk, src, left, right, tab, base, nextSrc);
}

template <int R>
TAMSK_AVX2 TAMSK_ALWAYS_INLINE inline void filterRowsAvx2(uint32_t* const* out, int blockBegin, int blockEnd,
                                                         const uint8_t* const* src, const int32_t* left, const int32_t* right,
                                                         const uint8_t* tab, const int32_t* base, bool allBase,
                                                         const uint8_t* const* nextSrc) {
    if (allBase) filterBlocksAvx2<true, R>(out, blockBegin, blockEnd, src, left, right, tab, base, nextSrc);
    else filterBlocksAvx2<false, R>(out, blockBegin, blockEnd, src, left, right, tab, base, nextSrc);
}

TAMSK_AVX2 TAMSK_ALWAYS_INLINE inline void filterRowAvx2(uint32_t* out, int blockBegin, int blockEnd, const uint8_t* src,
                                                        const int32_t* left, const int32_t* right, const uint8_t* tab,
                                                        const int32_t* base, bool allBase, const uint8_t* nextSrc = nullptr) {
    filterRowsAvx2<1>(&out, blockBegin, blockEnd, &src, left, right, tab, base, allBase, &nextSrc);
}

TAMSK_AVX2 void filterAvx2(uint32_t* out, int blockBegin, int blockEnd, const uint8_t* src, const int32_t* left,
                           const int32_t* right, const uint8_t* tab, const int32_t* base, bool allBase) {
    filterRowAvx2(out, blockBegin, blockEnd, src, left, right, tab, base, allBase);
}

// The texture rows of a run, one call for all.
TAMSK_AVX2 void filterJobsAvx2(const FilterJob* jobs, int count, const TexView& tex, const int32_t* left,
                               const int32_t* right, const uint8_t* tab, const int32_t* base, bool allBase) {
    eachFilterPass(jobs, count, tex,
                   [&](auto rows, uint32_t* const* out, const uint8_t* const* src, const uint8_t* const* next, int lo,
                       int hi) TAMSK_AVX2 {
                       filterRowsAvx2<decltype(rows)::value>(out, lo, hi, src, left, right, tab, base, allBase, next);
                   });
}

// The rows of a run, one call for all.
template <bool Tinted>
TAMSK_AVX2 void blendJobsAvx2(const BlendJob* jobs, int count, const unsigned t[4]) {
    const __m256i t16 = tintLanes(t);
    for (int k = 0; k < count; ++k) {
        const BlendJob& j = jobs[k];
        const uint32_t* ahead = k + 1 < count ? jobs[k + 1].dst + j.begin : nullptr;
        if (j.fy != 0) blendRowAvx2<true, Tinted>(j.dst, j.begin, j.end, j.a, j.b, rowWeights(j.fy), t16, ahead);
        else blendRowAvx2<false, Tinted>(j.dst, j.begin, j.end, j.a, j.a, t16, t16, ahead);
    }
}

// The column tables of AxisSpans::newColumns, eight columns per step (the caller checks every
// position up to the last block fits 32 bits, and w >= 2): as TexView::columnAt has them.
TAMSK_AVX2 void columnsAvx2(int blocks, int64_t s, int64_t ds, int w, int32_t* left, int32_t* right, uint8_t* frac,
                            uint8_t* pairs) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), byte = _mm256_set1_epi32(0xFF);
    const __m256i z = _mm256_setzero_si256(), last = _mm256_set1_epi32(w - 2), edge = _mm256_set1_epi32(w - 1);
    const __m256i dS = _mm256_set1_epi32(static_cast<int>(ds)), dS8 = _mm256_slli_epi32(dS, 3);
    const __m256i even = _mm256_set1_epi32(0x8080), k256 = _mm256_set1_epi32(256);
    __m256i V = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s)), _mm256_mullo_epi32(steps, dS));
    for (int blk = 0; blk < blocks; ++blk, V = _mm256_add_epi32(V, dS8)) {
        const int i = blk * 8;
        const __m256i sx = _mm256_srai_epi32(V, 16);
        const __m256i below = _mm256_cmpgt_epi32(z, sx), above = _mm256_cmpgt_epi32(sx, last);
        const __m256i outside = _mm256_or_si256(below, above);
        // Outside the texture: the first texel or the last, weight 0.
        const __m256i l = _mm256_blendv_epi8(_mm256_andnot_si256(below, sx), edge, above);
        const __m256i f = _mm256_andnot_si256(outside, _mm256_and_si256(_mm256_srli_epi32(V, 8), byte));
        const __m256i zero = _mm256_cmpeq_epi32(f, z);
        const __m256i r = _mm256_sub_epi32(l, _mm256_andnot_si256(zero, _mm256_set1_epi32(-1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(left + i), l);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(right + i), r);
        // Weight pairs (256 - f, f) as byte pairs; (128, 128) where f is 0.
        const __m256i p = _mm256_blendv_epi8(_mm256_or_si256(_mm256_slli_epi32(f, 8), _mm256_sub_epi32(k256, f)), even, zero);
        const __m256i p16 = _mm256_permute4x64_epi64(_mm256_packus_epi32(p, p), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 2 * i), _mm256_castsi256_si128(p16));
        const __m256i f16 = _mm256_packus_epi32(f, f);
        const __m256i f8 = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(f16, f16), _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(frac + i), _mm256_castsi256_si128(f8));
    }
}

// Per block of eight columns, what filterAvx2 needs of the column tables in the form it uses them:
// each column's weight pair repeated over its four channels in the order unpacklo / unpackhi lay
// pixels out, and the texel positions from the block's base.
TAMSK_AVX2 void blockTablesAvx2(int blocks, const int32_t* left, const int32_t* right, const uint8_t* weights,
                                const int32_t* base, uint8_t* tab) {
    const __m256i pickLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,
                                            8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i pickHi = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,
                                            12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
    for (int blk = 0; blk < blocks; ++blk) {
        const int i = blk * 8;
        const __m256i w = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 2 * i)));
        __m256i* out = reinterpret_cast<__m256i*>(tab + 128 * static_cast<size_t>(blk));
        const int32_t* b4 = base + 4 * static_cast<size_t>(blk);
        const __m256i ol = _mm256_set1_epi32(b4[2] == 0 ? 0 : b4[0]);
        const __m256i orr = _mm256_set1_epi32(b4[2] == 0 ? 0 : b4[1]);
        _mm256_storeu_si256(out, _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i)), ol));
        _mm256_storeu_si256(out + 1, _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i)), orr));
        _mm256_storeu_si256(out + 2, _mm256_shuffle_epi8(w, pickLo));
        _mm256_storeu_si256(out + 3, _mm256_shuffle_epi8(w, pickHi));
    }
}

// The same kernels sixteen pixels at a time where the processor has AVX-512 (F and BW): the
// arithmetic is the AVX2 one lane for lane (unpacking and packing stay within 128-bit lanes here
// too), so the pixels are the same. (The zero-masked forms with every lane set are the plain
// instructions; GCC 12 warns about the plain intrinsics' undefined inputs.)
#define TAMSK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2")))

TAMSK_AVX512 inline __m512i div255x32(__m512i x) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

TAMSK_AVX512 inline __m512i overAvx512(__m512i src, __m512i dv) {
    const __m512i z = _mm512_setzero_si512();
    const __m512i alphaLo = _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_setr_epi8(3, -128, 3, -128, 3, -128, 3, -128, 7, -128, 7, -128, 7, -128, 7, -128));
    const __m512i alphaHi = _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_setr_epi8(11, -128, 11, -128, 11, -128, 11, -128, 15, -128, 15, -128, 15, -128, 15, -128));
    const __m512i inverse = _mm512_xor_si512(src, _mm512_set1_epi8(-1));
    const __m512i slo = _mm512_unpacklo_epi8(src, z), shi = _mm512_unpackhi_epi8(src, z);
    const __m512i ilo = _mm512_shuffle_epi8(inverse, alphaLo), ihi = _mm512_shuffle_epi8(inverse, alphaHi);
    const __m512i lo = _mm512_add_epi16(slo, div255x32(_mm512_mullo_epi16(_mm512_unpacklo_epi8(dv, z), ilo)));
    const __m512i hi = _mm512_add_epi16(shi, div255x32(_mm512_mullo_epi16(_mm512_unpackhi_epi8(dv, z), ihi)));
    return _mm512_packus_epi16(lo, hi);
}

TAMSK_AVX512 inline __m512i tintLanes512(const unsigned t[4]) {
    return _mm512_set1_epi64(static_cast<long long>(uint64_t(t[0]) | uint64_t(t[1]) << 16 | uint64_t(t[2]) << 32 |
                                                    uint64_t(t[3]) << 48));
}

TAMSK_AVX512 inline __m512i rowWeights512(uint32_t fy) {
    return _mm512_set1_epi16(static_cast<short>((256 - fy) | (fy << 8)));
}

TAMSK_AVX512 inline __mmask16 firstLanes(int n) {
    return n >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << n) - 1u);
}

// As blendRowAvx2, sixteen pixels a step; the last few under a mask, rows read no further.
template <bool Two, bool Tinted>
TAMSK_AVX512 TAMSK_ALWAYS_INLINE inline void blendRowAvx512(uint32_t* dst, int begin, int n, const uint32_t* a,
                                                           const uint32_t* b, __m512i w, __m512i t16,
                                                           const uint32_t* ahead = nullptr) {
    const __m512i z = _mm512_setzero_si512();
    const __m512i bias = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    auto source = [&](__m512i src, __m512i o) TAMSK_AVX512 {
        if (Two) {
            const __m512i lo = _mm512_srai_epi16(_mm512_maddubs_epi16(w, _mm512_unpacklo_epi8(src, o)), 8);
            const __m512i hi = _mm512_srai_epi16(_mm512_maddubs_epi16(w, _mm512_unpackhi_epi8(src, o)), 8);
            src = _mm512_packs_epi16(lo, hi);
        }
        src = _mm512_xor_si512(src, bias);
        if (Tinted) {
            const __m512i lo = div255x32(_mm512_mullo_epi16(_mm512_unpacklo_epi8(src, z), t16));
            const __m512i hi = div255x32(_mm512_mullo_epi16(_mm512_unpackhi_epi8(src, z), t16));
            src = _mm512_packus_epi16(lo, hi);
        }
        return src;
    };
    int i = begin;
    for (; i + 16 <= n; i += 16) {
        // The row after this one, a line a step: a framebuffer row not drawn lately comes from memory.
        if (ahead) _mm_prefetch(reinterpret_cast<const char*>(ahead + i), _MM_HINT_T0);
        const __m512i src = source(_mm512_loadu_si512(a + i), Two ? _mm512_loadu_si512(b + i) : z);
        uint32_t* out = dst + i;
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(src, alphaBytes), alphaBytes) == 0xFFFF) _mm512_storeu_si512(out, src);
        else if (_mm512_test_epi32_mask(src, src) != 0) _mm512_storeu_si512(out, overAvx512(src, _mm512_loadu_si512(out)));
    }
    if (i < n) {
        const __mmask16 lanes = firstLanes(n - i);
        const __m512i src = source(_mm512_maskz_loadu_epi32(lanes, a + i), Two ? _mm512_maskz_loadu_epi32(lanes, b + i) : z);
        if (_mm512_mask_test_epi32_mask(lanes, src, src) != 0)
            _mm512_mask_storeu_epi32(dst + i, lanes, overAvx512(src, _mm512_maskz_loadu_epi32(lanes, dst + i)));
    }
}

template <bool Two, bool Tinted>
TAMSK_AVX512 void blendAvx512(uint32_t* dst, int begin, int n, const uint32_t* a, const uint32_t* b, uint32_t fy,
                              const unsigned t[4]) {
    blendRowAvx512<Two, Tinted>(dst, begin, n, a, b, rowWeights512(fy), tintLanes512(t));
}

template <bool Tinted>
TAMSK_AVX512 void blendJobsAvx512(const BlendJob* jobs, int count, const unsigned t[4]) {
    const __m512i t16 = tintLanes512(t);
    for (int k = 0; k < count; ++k) {
        const BlendJob& j = jobs[k];
        const uint32_t* ahead = k + 1 < count ? jobs[k + 1].dst + j.begin : nullptr;
        if (j.fy != 0) blendRowAvx512<true, Tinted>(j.dst, j.begin, j.end, j.a, j.b, rowWeights512(j.fy), t16, ahead);
        else blendRowAvx512<false, Tinted>(j.dst, j.begin, j.end, j.a, j.a, t16, t16, ahead);
    }
}

TAMSK_AVX512 void fillAvx512(uint32_t* dst, int n, uint32_t value) {
    const __m512i v = _mm512_set1_epi32(static_cast<int>(value));
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        _mm512_storeu_si512(dst + i, v);
        _mm512_storeu_si512(dst + i + 16, v);
        _mm512_storeu_si512(dst + i + 32, v);
        _mm512_storeu_si512(dst + i + 48, v);
    }
    for (; i + 16 <= n; i += 16) _mm512_storeu_si512(dst + i, v);
    if (i < n) _mm512_mask_storeu_epi32(dst + i, firstLanes(n - i), v);
}

// One block as filterBlockAvx2 does it, and also where its texels lie within thirty-two of its
// bases (drawn at down to about a quarter size): two loads and a permute of two registers each.
TAMSK_AVX512 TAMSK_ALWAYS_INLINE inline void filterBlockAvx512(uint32_t* out, int blk, const uint8_t* src, const int32_t* left,
                                                             const int32_t* right, const uint8_t* tab, const int32_t* base,
                                                             const uint8_t* nextSrc) {
    const int32_t* b4 = base + 4 * static_cast<size_t>(blk);
    if (b4[2] != 3) return filterBlockAvx2<false>(out, blk, src, left, right, tab, base, nextSrc);
    const __m512i bias = _mm512_set1_epi8(static_cast<char>(0x80));
    const uint8_t* t = tab + 128 * static_cast<size_t>(blk);
    // (Eight columns in the low half of each register; the high half is left unused.)
    auto window = [&](int32_t at, const uint8_t* pos) TAMSK_AVX512 {
        const uint8_t* p = src + static_cast<size_t>(at) * 4;
        _mm_prefetch(reinterpret_cast<const char*>(p + 512), _MM_HINT_T0);
        if (nextSrc) _mm_prefetch(reinterpret_cast<const char*>(nextSrc + static_cast<size_t>(at) * 4), _MM_HINT_T0);
        const __m512i lo = _mm512_xor_si512(_mm512_loadu_si512(p), bias), hi = _mm512_xor_si512(_mm512_loadu_si512(p + 64), bias);
        return _mm512_permutex2var_epi32(lo, _mm512_maskz_loadu_epi32(0x00FF, pos), hi);
    };
    const __m512i a = window(b4[0], t), b = window(b4[1], t + 32);
    const __m512i wlo = _mm512_maskz_loadu_epi32(0x00FF, t + 64), whi = _mm512_maskz_loadu_epi32(0x00FF, t + 96);
    const __m512i lo = _mm512_srai_epi16(_mm512_maddubs_epi16(wlo, _mm512_unpacklo_epi8(a, b)), 8);
    const __m512i hi = _mm512_srai_epi16(_mm512_maddubs_epi16(whi, _mm512_unpackhi_epi8(a, b)), 8);
    _mm512_mask_storeu_epi32(out + blk * 8, 0x00FF, _mm512_packs_epi16(lo, hi));
}

// Two blocks of eight columns a step where the pair's texels lie within sixteen neighbours of a
// base, or within thirty-two or forty-eight of one (the pair tables, see AxisSpans::newColumns);
// any other block as filterBlockAvx512 does it. All: every pair of the row is of that kind (1, 2
// or 3), else 0. R rows (out, src and nextSrc R each) over the same blocks, a step's tables
// loaded once for all.
template <int All, int R>
TAMSK_AVX512 TAMSK_ALWAYS_INLINE inline void filterPairsAvx512(uint32_t* const* out, int blockBegin, int blockEnd,
                                                              const uint8_t* const* src, const int32_t* left,
                                                              const int32_t* right, const uint8_t* tab, const int32_t* base,
                                                              const uint8_t* pairTab, const int32_t* pairBase,
                                                              const uint8_t* const* nextSrc) {
    const __m512i bias = _mm512_set1_epi8(static_cast<char>(0x80));
    auto block = [&](int b) TAMSK_AVX512 {
        for (int r = 0; r < R; ++r) filterBlockAvx512(out[r], b, src[r], left, right, tab, base, nextSrc[r]);
    };
    int blk = blockBegin;
    if (blk & 1) block(blk++);
    for (; blk + 2 <= blockEnd; blk += 2) {
        const size_t p = static_cast<size_t>(blk / 2);
        const int32_t* pb = pairBase + 4 * p;
        const int mode = All ? All : pb[2];
        if (!mode) {
            block(blk);
            block(blk + 1);
            continue;
        }
        const uint8_t* t = pairTab + 256 * p;
        const __m512i ia = _mm512_loadu_si512(t), ib = _mm512_loadu_si512(t + 64);
        const __m512i wlo = _mm512_loadu_si512(t + 128), whi = _mm512_loadu_si512(t + 192);
        const __m512i past = _mm512_set1_epi32(31);
        const __mmask16 farA = mode == 3 ? _mm512_cmpgt_epi32_mask(ia, past) : 0;
        const __mmask16 farB = mode == 3 ? _mm512_cmpgt_epi32_mask(ib, past) : 0;
        for (int r = 0; r < R; ++r) {
            const uint8_t* at = src[r] + static_cast<size_t>(pb[0]) * 4;
            _mm_prefetch(reinterpret_cast<const char*>(at + 512), _MM_HINT_T0);
            // The same texels of the next row filtered, a line a step.
            if (nextSrc[r]) _mm_prefetch(reinterpret_cast<const char*>(nextSrc[r] + static_cast<size_t>(pb[0]) * 4), _MM_HINT_T0);
            const __m512i l = _mm512_xor_si512(_mm512_loadu_si512(at), bias);
            __m512i a, b;
            if (mode == 1) {
                const __m512i rr = _mm512_xor_si512(_mm512_loadu_si512(src[r] + static_cast<size_t>(pb[1]) * 4), bias);
                a = _mm512_maskz_permutexvar_epi32(0xFFFF, ia, l);
                b = _mm512_maskz_permutexvar_epi32(0xFFFF, ib, rr);
            } else if (mode == 2) {
                // Drawn smaller, down to about half size: both texels of every column within the
                // thirty-two from the base, two loads and two permutes of two registers.
                const __m512i h = _mm512_xor_si512(_mm512_loadu_si512(at + 64), bias);
                a = _mm512_permutex2var_epi32(l, ia, h);
                b = _mm512_permutex2var_epi32(l, ib, h);
            } else {
                // Down to about a third: within forty-eight of the base, those past thirty-two
                // taken from the third load.
                const __m512i h = _mm512_xor_si512(_mm512_loadu_si512(at + 64), bias);
                const __m512i g = _mm512_xor_si512(_mm512_loadu_si512(at + 128), bias);
                a = _mm512_mask_permutexvar_epi32(_mm512_permutex2var_epi32(l, ia, h), farA, ia, g);
                b = _mm512_mask_permutexvar_epi32(_mm512_permutex2var_epi32(l, ib, h), farB, ib, g);
            }
            const __m512i lo = _mm512_srai_epi16(_mm512_maddubs_epi16(wlo, _mm512_unpacklo_epi8(a, b)), 8);
            const __m512i hi = _mm512_srai_epi16(_mm512_maddubs_epi16(whi, _mm512_unpackhi_epi8(a, b)), 8);
            _mm512_storeu_si512(out[r] + blk * 8, _mm512_packs_epi16(lo, hi));
        }
    }
    if (blk < blockEnd) block(blk);
}

// R rows filtered over the same blocks, each step's tables loaded once for all of them.
template <int R>
TAMSK_AVX512 void filterRowsAvx512(uint32_t* const* out, int blockBegin, int blockEnd, const uint8_t* const* src,
                                   const int32_t* left, const int32_t* right, const uint8_t* tab, const int32_t* base,
                                   const uint8_t* pairTab, const int32_t* pairBase, int all, const uint8_t* const* nextSrc) {
    if (all == 1) filterPairsAvx512<1, R>(out, blockBegin, blockEnd, src, left, right, tab, base, pairTab, pairBase, nextSrc);
    else if (all == 2) filterPairsAvx512<2, R>(out, blockBegin, blockEnd, src, left, right, tab, base, pairTab, pairBase, nextSrc);
    else if (all == 3) filterPairsAvx512<3, R>(out, blockBegin, blockEnd, src, left, right, tab, base, pairTab, pairBase, nextSrc);
    else filterPairsAvx512<0, R>(out, blockBegin, blockEnd, src, left, right, tab, base, pairTab, pairBase, nextSrc);
}

TAMSK_AVX512 void filterRowAvx512(uint32_t* out, int blockBegin, int blockEnd, const uint8_t* src, const int32_t* left,
                                  const int32_t* right, const uint8_t* tab, const int32_t* base, const uint8_t* pairTab,
                                  const int32_t* pairBase, int all, const uint8_t* nextSrc = nullptr) {
    filterRowsAvx512<1>(&out, blockBegin, blockEnd, &src, left, right, tab, base, pairTab, pairBase, all, &nextSrc);
}

TAMSK_AVX512 void filterJobsAvx512(const FilterJob* jobs, int count, const TexView& tex, const int32_t* left,
                                   const int32_t* right, const uint8_t* tab, const int32_t* base, const uint8_t* pairTab,
                                   const int32_t* pairBase, int all) {
    // (Two rows at a time: four measured no faster.)
    eachFilterPass(jobs, count, tex,
                   [&](auto rows, uint32_t* const* out, const uint8_t* const* src, const uint8_t* const* next, int lo,
                       int hi) TAMSK_AVX512 {
                       filterRowsAvx512<decltype(rows)::value>(out, lo, hi, src, left, right, tab, base, pairTab, pairBase,
                                                               all, next);
                   });
}

// fixedInRange(T.at(x, j + 0.5)) for rows j = j0 .. j0 + m - 1, eight at a time, with the same
// roundings as the scalar code: a * x, b * y and the two sums each rounded once (the rounding-mode
// forms are never fused into a multiply-add), the truncation and the half rounding exact. For
// positions known to lie in [0, 2^31); out holds m rounded up to eight.
TAMSK_AVX512 void rowPositionsAvx512(const Plane& T, double x, int j0, int m, int32_t* out) {
    // (The zero-masked forms with every lane set: GCC 12 warns about the plain ones' undefined inputs.)
    constexpr int kNear = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    constexpr __mmask8 all = 0xFF;
    const __m512d ax = _mm512_set1_pd(T.a * x), b = _mm512_set1_pd(T.b), c = _mm512_set1_pd(T.c);
    const __m512d half = _mm512_set1_pd(0.5), one = _mm512_set1_pd(1.0), scale = _mm512_set1_pd(65536.0);
    for (int k = 0; k < m; k += 8) {
        const __m256i j = _mm256_add_epi32(_mm256_set1_epi32(j0 + k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m512d y = _mm512_maskz_add_round_pd(all, _mm512_maskz_cvtepi32_pd(all, j), half, kNear);
        const __m512d by = _mm512_maskz_mul_round_pd(all, b, y, kNear);
        const __m512d v = _mm512_maskz_add_round_pd(all, _mm512_maskz_add_round_pd(all, ax, by, kNear), c, kNear);
        const __m512d f = _mm512_maskz_mul_round_pd(all, v, scale, kNear);
        const __m512d whole = _mm512_maskz_roundscale_pd(all, f, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m512d d = _mm512_maskz_sub_round_pd(all, f, whole, kNear);
        __m512d t = _mm512_mask_add_pd(whole, _mm512_cmp_pd_mask(d, half, _CMP_GE_OQ), whole, one);
        t = _mm512_mask_sub_pd(t, _mm512_cmp_pd_mask(d, _mm512_set1_pd(-0.5), _CMP_LE_OQ), t, one);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm512_maskz_cvttpd_epi32(all, t));
    }
}

TAMSK_AVX512 int blendStraightAvx512(uint32_t* dst, int n, const unsigned add[4], unsigned inv) {
    const __m512i z = _mm512_setzero_si512(), k = _mm512_set1_epi16(static_cast<short>(inv));
    const __m512i s = _mm512_set1_epi64(static_cast<long long>(uint64_t(add[0]) | uint64_t(add[1]) << 16 |
                                                               uint64_t(add[2]) << 32 | uint64_t(add[3]) << 48));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i d = _mm512_loadu_si512(dst + i);
        const __m512i lo = div255x32(_mm512_add_epi16(s, _mm512_mullo_epi16(_mm512_unpacklo_epi8(d, z), k)));
        const __m512i hi = div255x32(_mm512_add_epi16(s, _mm512_mullo_epi16(_mm512_unpackhi_epi8(d, z), k)));
        _mm512_storeu_si512(dst + i, _mm512_packus_epi16(lo, hi));
    }
    return i;
}
#endif
} // namespace

namespace {
int& simdLimit() {
    static int limit = [] {
        if (const char* e = std::getenv("TAMSK_SIMD"))
            if (e[0] >= '0' && e[0] <= '3') return e[0] - '0';
        return 3;
    }();
    return limit;
}

int bestSimd() {
    static const int best = [] {
        int l = 0;
#if defined(__SSE2__)
        l = 1;
#endif
#if defined(__x86_64__) && defined(__GNUC__)
        if (__builtin_cpu_supports("avx2")) l = 2;
        if (l == 2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl"))
            l = 3;
#endif
        return l;
    }();
    return best;
}
} // namespace

int simdLevel() {
    return std::min(bestSimd(), simdLimit());
}

int setSimdLimit(int level) {
    simdLimit() = std::clamp(level, 0, 3);
    return simdLevel();
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// A weight per pixel spread over its four channels, as unpacklo / unpackhi lay pixels out.
TAMSK_AVX2 inline void spread(__m256i f, __m256i& lo, __m256i& hi) {
    const __m256i f2 = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    lo = _mm256_unpacklo_epi32(f2, f2);
    hi = _mm256_unpackhi_epi32(f2, f2);
}

// (a * g + b * f) >> 8 in 16-bit lanes.
TAMSK_AVX2 inline __m256i lerp16(__m256i a, __m256i b, __m256i f, __m256i g) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
}

// The pixels of a turned row, eight at a time, the same arithmetic as TexView::bilinear with four
// gathers per block; positions in 32-bit lanes, up to the end of the last block (the caller checks
// they fit). Returns the pixels done.
TAMSK_AVX2 int turnedAvx2(uint32_t* dst, int n, int64_t s, int64_t t, int64_t ds, int64_t dt, const TexView& tex,
                          const TintInfo& tint) {
    const __m256i z = _mm256_setzero_si256(), k256 = _mm256_set1_epi16(256), byte = _mm256_set1_epi32(0xFF);
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i dS = _mm256_set1_epi32(static_cast<int>(ds)), dT = _mm256_set1_epi32(static_cast<int>(dt));
    __m256i S = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s)), _mm256_mullo_epi32(steps, dS));
    __m256i T = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(t)), _mm256_mullo_epi32(steps, dT));
    const __m256i dS8 = _mm256_slli_epi32(dS, 3), dT8 = _mm256_slli_epi32(dT, 3);
    const __m256i wLast = _mm256_set1_epi32(tex.w - 2), hLast = _mm256_set1_epi32(tex.h - 1), w = _mm256_set1_epi32(tex.w);
    const short t0 = short(tint.t[0]), t1 = short(tint.t[1]), t2 = short(tint.t[2]), t3 = short(tint.t[3]);
    const __m256i t16 = _mm256_setr_epi16(t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3);
    const bool white = tint.mode == Tint::White;
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const int* texels = reinterpret_cast<const int*>(tex.px);
    // Eight pixels from positions S, T.
    auto block = [&](__m256i S, __m256i T) TAMSK_AVX2 {
        __m256i sx = _mm256_srai_epi32(S, 16), f = _mm256_and_si256(_mm256_srli_epi32(S, 8), byte);
        // Left of the texture: the first texel; right of it: the last (weight 256 on the right one).
        const __m256i left = _mm256_cmpgt_epi32(z, sx), right = _mm256_cmpgt_epi32(sx, wLast);
        sx = _mm256_andnot_si256(left, sx);
        f = _mm256_andnot_si256(left, f);
        sx = _mm256_blendv_epi8(sx, wLast, right);
        f = _mm256_blendv_epi8(f, _mm256_set1_epi32(256), right);
        const __m256i ty = _mm256_srai_epi32(T, 16);
        const __m256i y0 = _mm256_min_epi32(_mm256_max_epi32(ty, z), hLast);
        const __m256i y1 = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(ty, _mm256_set1_epi32(1)), z), hLast);
        const __m256i fy = _mm256_andnot_si256(_mm256_cmpeq_epi32(y0, y1), _mm256_and_si256(_mm256_srli_epi32(T, 8), byte));
        const __m256i i0 = _mm256_add_epi32(_mm256_mullo_epi32(y0, w), sx), i1 = _mm256_add_epi32(_mm256_mullo_epi32(y1, w), sx);
        const __m256i a0 = _mm256_i32gather_epi32(texels, i0, 4), b0 = _mm256_i32gather_epi32(texels + 1, i0, 4);
        const __m256i a1 = _mm256_i32gather_epi32(texels, i1, 4), b1 = _mm256_i32gather_epi32(texels + 1, i1, 4);
        __m256i fl, fh, yl, yh;
        spread(f, fl, fh);
        spread(fy, yl, yh);
        const __m256i gl = _mm256_sub_epi16(k256, fl), gh = _mm256_sub_epi16(k256, fh);
        const __m256i topL = lerp16(_mm256_unpacklo_epi8(a0, z), _mm256_unpacklo_epi8(b0, z), fl, gl);
        const __m256i topH = lerp16(_mm256_unpackhi_epi8(a0, z), _mm256_unpackhi_epi8(b0, z), fh, gh);
        const __m256i botL = lerp16(_mm256_unpacklo_epi8(a1, z), _mm256_unpacklo_epi8(b1, z), fl, gl);
        const __m256i botH = lerp16(_mm256_unpackhi_epi8(a1, z), _mm256_unpackhi_epi8(b1, z), fh, gh);
        __m256i lo = lerp16(topL, botL, yl, _mm256_sub_epi16(k256, yl));
        __m256i hi = lerp16(topH, botH, yh, _mm256_sub_epi16(k256, yh));
        if (!white) {
            lo = div255x16(_mm256_mullo_epi16(lo, t16));
            hi = div255x16(_mm256_mullo_epi16(hi, t16));
        }
        return _mm256_packus_epi16(lo, hi);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8, S = _mm256_add_epi32(S, dS8), T = _mm256_add_epi32(T, dT8)) {
        const __m256i src = block(S, T);
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_testc_si256(src, alphaBytes))
            _mm256_storeu_si256(out, src);
        else if (!_mm256_testz_si256(src, src))
            _mm256_storeu_si256(out, overAvx2(src, _mm256_loadu_si256(out)));
    }
    if (i < n) {
        // The last pixels under a mask (positions past the row stay inside the texture: clamped).
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), steps);
        int* out = reinterpret_cast<int*>(dst + i);
        _mm256_maskstore_epi32(out, lanes, overAvx2(block(S, T), _mm256_maskload_epi32(out, lanes)));
        i = n;
    }
    return i;
}
#endif

template <Tint M>
void spanRow(uint32_t* dst, int n, int64_t s, int64_t t, int64_t ds, int64_t dt, const TexView& tex,
                 const TintInfo& tint) {
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    // 32-bit lanes hold every position of the row (and eight steps) with room to spare.
    auto small = [](int64_t v) { return v > -(int64_t(1) << 28) && v < (int64_t(1) << 28); };
    if (tex.w >= 2 && n >= 1 && simdLevel() >= 2 && small(s) && small(t) && small(8 * ds) && small(8 * dt) &&
        small(s + (n + 7) * ds) && small(t + (n + 7) * dt) &&
        static_cast<int64_t>(tex.w) * tex.h < (int64_t(1) << 31)) {
        i = turnedAvx2(dst, n, s, t, ds, dt, tex, tint);
        s += i * ds;
        t += i * dt;
    }
#endif
#if defined(__SSE2__)
    if (tex.w >= 2 && simdLevel() >= 1 && i < n) {
        // The same arithmetic as TexView::bilinear, reading each row's two texels as one pair
        // (moved inside at the edges, with the weight on the clamped texel).
        const __m128i z = _mm_setzero_si128();
        for (; i < n; ++i, s += ds, t += dt) {
            const int64_t sx = s >> 16, ty = t >> 16;
            int64_t p = sx, f = (s >> 8) & 0xFF;
            if (sx < 0) {
                p = 0;
                f = 0;
            } else if (sx > tex.w - 2) {
                p = tex.w - 2;
                f = 256;
            }
            const int y0 = static_cast<int>(std::clamp<int64_t>(ty, 0, tex.h - 1));
            const int y1 = static_cast<int>(std::clamp<int64_t>(ty + 1, 0, tex.h - 1));
            const int fy = y0 == y1 ? 0 : static_cast<int>((t >> 8) & 0xFF);
            const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - f)), _mm_set1_epi16(static_cast<short>(f)));
            __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(tex.row(y0) + p * 4)), z), w);
            a = _mm_srli_epi16(_mm_add_epi16(a, _mm_srli_si128(a, 8)), 8);
            if (fy != 0) {
                __m128i b = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(tex.row(y1) + p * 4)), z), w);
                b = _mm_srli_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), 8);
                a = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                                 _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(fy)))), 8);
            }
            put<M>(dst + i, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a))), tint);
        }
    }
#endif
    for (; i < n; ++i, s += ds, t += dt) put<M>(dst + i, tex.bilinear(s, t), tint);
}

} // namespace

void spanGeneral(uint32_t* dst, int n, int64_t s, int64_t t, int64_t ds, int64_t dt, const TexView& tex,
                 const TintInfo& tint) {
    switch (tint.mode) {
    case Tint::White: spanRow<Tint::White>(dst, n, s, t, ds, dt, tex, tint); break;
    case Tint::Grey: spanRow<Tint::Grey>(dst, n, s, t, ds, dt, tex, tint); break;
    case Tint::Colour: spanRow<Tint::Colour>(dst, n, s, t, ds, dt, tex, tint); break;
    case Tint::Saturating: spanRow<Tint::Saturating>(dst, n, s, t, ds, dt, tex, tint); break;
    }
}

namespace {

// Columns [begin, end) of the blend of two filtered rows with weight fy, tinted, over dst.
void blendRows(int level, uint32_t* dst, int begin, int end, const uint32_t* a, const uint32_t* b, uint32_t fy,
               const TintInfo& tint) {
    const bool white = tint.mode == Tint::White;
    int i = begin;
#if defined(__x86_64__) && defined(__GNUC__)
    if (level >= 3) {
        if (fy != 0) {
            if (white) blendAvx512<true, false>(dst, begin, end, a, b, fy, tint.t);
            else blendAvx512<true, true>(dst, begin, end, a, b, fy, tint.t);
        } else {
            if (white) blendAvx512<false, false>(dst, begin, end, a, b, fy, tint.t);
            else blendAvx512<false, true>(dst, begin, end, a, b, fy, tint.t);
        }
        return;
    }
    if (level >= 2) {
        if (fy != 0) {
            if (white) blendAvx2<true, false>(dst, begin, end, a, b, fy, tint.t);
            else blendAvx2<true, true>(dst, begin, end, a, b, fy, tint.t);
        } else {
            if (white) blendAvx2<false, false>(dst, begin, end, a, b, fy, tint.t);
            else blendAvx2<false, true>(dst, begin, end, a, b, fy, tint.t);
        }
        return;
    }
#else
    (void)level;
#endif
#if defined(__SSE2__)
    if (level >= 1) {
        const __m128i f = _mm_set1_epi16(static_cast<short>(fy)), g = _mm_set1_epi16(static_cast<short>(256 - fy));
        const __m128i t16 = _mm_setr_epi16(short(tint.t[0]), short(tint.t[1]), short(tint.t[2]), short(tint.t[3]),
                                           short(tint.t[0]), short(tint.t[1]), short(tint.t[2]), short(tint.t[3]));
        const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; i + 4 <= end; i += 4) {
            __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            if (fy != 0) src = lerp4(src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), f, g);
            if (!white) src = tint4(src, t16);
            const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(src, alphaBytes), alphaBytes);
            if (_mm_movemask_epi8(opaque) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), src);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, _mm_setzero_si128())) == 0xFFFF) continue;
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(d, over4(src, _mm_loadu_si128(d)));
        }
    }
#endif
    for (; i < end; ++i) {
        uint32_t src = fy != 0 ? lerp(a[i], b[i], fy) : a[i];
        if (!white) src = tintChannels(src, tint.t);
        dst[i] = overSaturating(src, dst[i]);
    }
}

} // namespace

void fillPixels(uint32_t* dst, int n, uint32_t value) {
#if defined(__x86_64__) && defined(__GNUC__)
    const int level = simdLevel();
    if (level >= 3) return fillAvx512(dst, n, value);
    if (level >= 2) return fillAvx2(dst, n, value);
#endif
    std::fill(dst, dst + n, value);
}

namespace {

// The colour as (c * a) per channel and 255 * a for alpha: what each channel adds to d * (255 - a).
inline void straightTerms(uint32_t rgba, unsigned add[4], unsigned& inv) {
    const unsigned a = rgba >> 24;
    for (int c = 0; c < 3; ++c) add[c] = ((rgba >> (8 * c)) & 0xFF) * a;
    add[3] = 255 * a;
    inv = 255 - a;
}

#if defined(__x86_64__) && defined(__GNUC__)
TAMSK_AVX2 int blendStraightAvx2(uint32_t* dst, int n, const unsigned add[4], unsigned inv) {
    const __m256i z = _mm256_setzero_si256(), k = _mm256_set1_epi16(static_cast<short>(inv));
    const __m256i s = _mm256_setr_epi16(short(add[0]), short(add[1]), short(add[2]), short(add[3]), short(add[0]),
                                        short(add[1]), short(add[2]), short(add[3]), short(add[0]), short(add[1]),
                                        short(add[2]), short(add[3]), short(add[0]), short(add[1]), short(add[2]),
                                        short(add[3]));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(p);
        const __m256i lo = div255x16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), k)));
        const __m256i hi = div255x16(_mm256_add_epi16(s, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), k)));
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

} // namespace

void blendStraight(uint32_t* dst, int n, uint32_t rgba) {
    unsigned add[4], inv;
    straightTerms(rgba, add, inv);
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (simdLevel() >= 3) i = blendStraightAvx512(dst, n, add, inv);
    else if (simdLevel() >= 2) i = blendStraightAvx2(dst, n, add, inv);
#endif
#if defined(__SSE2__)
    if (simdLevel() >= 1) {
        const __m128i z = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<short>(inv));
        const __m128i s = _mm_setr_epi16(short(add[0]), short(add[1]), short(add[2]), short(add[3]), short(add[0]),
                                         short(add[1]), short(add[2]), short(add[3]));
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            const __m128i d = _mm_loadu_si128(p);
            const __m128i lo = div255x8(_mm_add_epi16(s, _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), k)));
            const __m128i hi = div255x8(_mm_add_epi16(s, _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), k)));
            _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
        }
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = dst[i];
        dst[i] = pack(div255(add[0] + (d & 0xFF) * inv), div255(add[1] + ((d >> 8) & 0xFF) * inv),
                      div255(add[2] + ((d >> 16) & 0xFF) * inv), div255(add[3] + (d >> 24) * inv));
    }
}

AxisSpans::AxisSpans(const TexView& tex, AxisScratch& scratch, int width)
    : tex_(tex), k_(scratch), level_(simdLevel()) {
#if defined(TAMSK_SHUFFLE)
    quads_ = level_ == 1 && canShuffle();
#endif
    // Room for whole blocks of eight past the widest row.
    const size_t w = static_cast<size_t>(width < 0 ? 0 : width) + 8;
    if (k_.frac.size() < 3 * w) {
        k_.index.resize(2 * w);
        k_.frac.resize(3 * w); // f per column, then the weight pairs
        k_.base.resize(4 * (w / 8 + 1));
        k_.blockTab.resize((w / 8 + 1) * 128);
        k_.pairTab.resize((w / 16 + 1) * 256);
        k_.pairBase.resize(4 * (w / 16 + 1));
        k_.rows[0].resize(w);
        k_.rows[1].resize(w);
        k_.done[0].assign(w / 8 + 1, 0u);
        k_.done[1].assign(w / 8 + 1, 0u);
        k_.quadTab.resize((w / 4 + 1) * 96);
        k_.quadBase.resize(3 * (w / 4 + 1));
    }
    cap_ = k_.frac.size() / 3;
}

// The column tables for n columns from s in steps of ds, padded to whole blocks by repeating the
// last column.
void AxisSpans::newColumns(int n, int64_t s, int64_t ds) {
    if (n > static_cast<int>(cap_) - 8) n = static_cast<int>(cap_) - 8;
    n_ = n;
    s_ = s;
    ds_ = ds;
    slotY_[0] = slotY_[1] = -1;
    int32_t* left = k_.index.data();
    int32_t* right = left + cap_;
    uint8_t* frac = k_.frac.data();
    uint8_t* pairs = frac + cap_;
    const int padded = (n_ + 7) & ~7;
    const int w = tex_.w;
    int64_t v = s_;
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    auto small = [](int64_t x) { return x > -(int64_t(1) << 30) && x < (int64_t(1) << 30); };
    if (level_ >= 2 && w >= 2 && small(s_) && small(8 * ds_) && small(s_ + static_cast<int64_t>(padded) * ds_)) {
        columnsAvx2(padded / 8, s_, ds_, w, left, right, frac, pairs);
        i = n_;
    }
#endif
    // As TexView::columnAt, with the usual case first.
    for (v += i * ds_; i < n_; ++i, v += ds_) {
        const int64_t sx = v >> 16;
        int32_t l, r;
        uint32_t f = 0;
        if (sx >= 0 && sx <= w - 2) {
            l = static_cast<int32_t>(sx);
            f = static_cast<uint32_t>(v >> 8) & 0xFF;
            r = l + (f != 0);
        } else {
            l = r = sx < 0 || w < 2 ? 0 : w - 1;
        }
        left[i] = l;
        right[i] = r;
        frac[i] = static_cast<uint8_t>(f);
        pairs[2 * i] = static_cast<uint8_t>(f == 0 ? 128 : 256 - f);
        pairs[2 * i + 1] = static_cast<uint8_t>(f == 0 ? 128 : f);
    }
    for (int i = n_; i < padded; ++i) {
        left[i] = left[n_ - 1];
        right[i] = right[n_ - 1];
        frac[i] = frac[n_ - 1];
        pairs[2 * i] = pairs[2 * n_ - 2];
        pairs[2 * i + 1] = pairs[2 * n_ - 1];
    }
    // The texels read move one way along the row (the left ones and the right ones both), so a
    // block's span of each is that of its end columns.
    k_.allBase = true;
    for (int i = 0; i < padded; i += 8) {
        const int32_t ll = std::min(left[i], left[i + 7]), lh = std::max(left[i], left[i + 7]);
        const int32_t rl = std::min(right[i], right[i + 7]), rh = std::max(right[i], right[i + 7]);
        int32_t* b4 = k_.base.data() + i / 2;
        const int reach = std::max(lh - ll, rh - rl);
        // (Within thirty-two only for the AVX-512 filter; the others gather there.)
        const int span = w >= 8 && reach <= 7 ? 8 : w >= 16 && reach <= 15 ? 16 : level_ >= 3 && w >= 32 && reach <= 31 ? 32 : 0;
        b4[0] = span ? std::min(ll, w - span) : 0;
        b4[1] = span ? std::min(rl, w - span) : 0;
        b4[2] = span == 8 ? 1 : span == 16 ? 2 : span == 32 ? 3 : 0;
        k_.allBase = k_.allBase && span == 8;
    }
#if defined(TAMSK_SHUFFLE)
    if (quads_) quadTables(padded / 4, w, left, right, frac, k_.quadTab.data(), k_.quadBase.data());
#endif
#if defined(__x86_64__) && defined(__GNUC__)
    if (level_ >= 2)
        blockTablesAvx2(padded / 8, left, right, pairs, k_.base.data(), k_.blockTab.data());
    if (level_ >= 3) {
        // Pairs of blocks whose texels lie close enough for up to three loads (the kinds below): their
        // positions from the pair's bases and the two blocks' weights side by side, as
        // filterRowAvx512 reads them.
        int kinds = 0; // bit k - 1 set where a pair is of kind k, bit 3 where one has none
        for (int i = 0; i + 16 <= padded; i += 16) {
            const size_t p = static_cast<size_t>(i / 16);
            int32_t* pb = k_.pairBase.data() + 4 * p;
            const int32_t ll = std::min(left[i], left[i + 15]), lh = std::max(left[i], left[i + 15]);
            const int32_t rl = std::min(right[i], right[i + 15]), rh = std::max(right[i], right[i + 15]);
            // 1: the left texels within sixteen of one base, the right ones of another; 2: both
            // within thirty-two of one base; 3: within forty-eight (drawn down to about a third).
            const int reach = std::max(lh, rh) - std::min(ll, rl);
            pb[2] = w >= 16 && lh - ll <= 15 && rh - rl <= 15 ? 1 : w >= 32 && reach <= 31 ? 2 : w >= 48 && reach <= 47 ? 3 : 0;
            kinds |= pb[2] ? 1 << (pb[2] - 1) : 8;
            if (!pb[2]) continue;
            const int span = pb[2] == 1 ? 16 : pb[2] == 2 ? 32 : 48;
            pb[0] = std::min(pb[2] == 1 ? ll : std::min(ll, rl), w - span);
            pb[1] = pb[2] == 1 ? std::min(rl, w - span) : pb[0];
            uint8_t* t = k_.pairTab.data() + 256 * p;
            int32_t pos[32];
            for (int c = 0; c < 16; ++c) {
                pos[c] = left[i + c] - pb[0];
                pos[16 + c] = right[i + c] - pb[1];
            }
            std::memcpy(t, pos, sizeof pos);
            const uint8_t* b0 = k_.blockTab.data() + 128 * static_cast<size_t>(i / 8);
            std::memcpy(t + 128, b0 + 64, 32);
            std::memcpy(t + 160, b0 + 128 + 64, 32);
            std::memcpy(t + 192, b0 + 96, 32);
            std::memcpy(t + 224, b0 + 128 + 96, 32);
        }
        k_.pairAll = kinds == 1 ? 1 : kinds == 2 ? 2 : kinds == 4 ? 3 : 0;
    }
#endif
}

void AxisSpans::draw(uint32_t* dst, int begin, int end, int64_t t, const TintInfo& tint) {
    // Whole blocks of eight where the row allows: every column of the row gets its own value, so
    // widening within it changes nothing.
    begin = std::max(begin, 0) & ~7;
    end = std::min((end + 7) & ~7, n_);
    if (begin >= end) return;
    int y0, y1;
    uint32_t fy;
    tex_.rowsAt(t, y0, y1, fy);
    const bool two = fy != 0;
    const int ka = filtered(y0, two ? y1 : -1, begin, end);
    const int kb = two ? filtered(y1, y0, begin, end) : ka;
    blendRows(level_, dst, begin, end, k_.rows[ka].data(), k_.rows[kb].data(), fy, tint);
}

void AxisSpans::drawRun(uint32_t* dst, std::ptrdiff_t stride, int j0, int rows, const RowSpan* spans, const Plane& T,
                        double xc, const TintInfo& tint) {
    if (n_ <= 0 || rows <= 0) return;
    const int padded = (n_ + 15) & ~15; // kept rows start on a cache line
    // Rows per stretch, and filtered texture rows kept for one: the kept rows of a wide quad (up
    // to about 128 KiB) stay in the second-level cache between filtering and blending; fewer,
    // longer stretches measured faster than ones small enough for the first-level cache.
    constexpr int kMost = 64, kKept = 2 * kMost;
    const int most = std::clamp(32768 / padded, 4, kMost);
    if (k_.runRows.size() < static_cast<size_t>(kKept) * padded) k_.runRows.resize(static_cast<size_t>(kKept) * padded);
    // The texture rows move one way along the run (T is affine): a stretch's kept rows are those
    // from its first row's, texture row base + dir * k in place k.
    const int dir = T.b < 0 ? -1 : 1;
    int lo[kKept], hi[kKept];
    FilterJob filters[kKept];
    BlendJob blends[kMost];
    uint32_t* kept = k_.runRows.data();
    auto run = [&](int nf, int nl) {
#if defined(__x86_64__) && defined(__GNUC__)
        if (level_ >= 3) {
            const int32_t* left = k_.index.data();
            filterJobsAvx512(filters, nf, tex_, left, left + cap_, k_.blockTab.data(), k_.base.data(), k_.pairTab.data(),
                             k_.pairBase.data(), k_.pairAll);
            if (tint.mode == Tint::White) blendJobsAvx512<false>(blends, nl, tint.t);
            else blendJobsAvx512<true>(blends, nl, tint.t);
            return;
        }
        if (level_ >= 2) {
            const int32_t* left = k_.index.data();
            filterJobsAvx2(filters, nf, tex_, left, left + cap_, k_.blockTab.data(), k_.base.data(), k_.allBase);
            if (tint.mode == Tint::White) blendJobsAvx2<false>(blends, nl, tint.t);
            else blendJobsAvx2<true>(blends, nl, tint.t);
            return;
        }
#endif
        for (int k = 0; k < nf; ++k) filterInto(filters[k].out, filters[k].y, filters[k].lo, filters[k].hi);
        for (int k = 0; k < nl; ++k) {
            const BlendJob& j = blends[k];
            blendRows(level_, j.dst, j.begin, j.end, j.a, j.b, j.fy, tint);
        }
    };

    // The usual run: its texture rows inside the picture and at most one texel apart from row to
    // row (magnified or drawn at size). Then a stretch's kept rows are all of those from its first
    // row's to its last's, and when every row has the same columns (nothing hides part of the
    // quad) each is filtered over the same blocks.
    auto clampSpan = [&](const RowSpan& sp, int& b, int& e) {
        b = std::max(sp.begin, 0) & ~7;
        e = std::min((sp.end + 7) & ~7, n_);
    };
    int begin, end;
    clampSpan(spans[0], begin, end);
    bool same = true;
    for (int r = 1; same && r < rows; ++r) same = spans[r].begin == spans[0].begin && spans[r].end == spans[0].end;
    if (same && begin >= end) return;
    bool usual = std::fabs(T.b) <= 1.0;
    if (usual) {
        const double v0 = T.at(xc, j0 + 0.5), v1 = T.at(xc, static_cast<double>(j0 + rows - 1) + 0.5);
        auto inside = [&](double v) {
            if (!(v >= -1e9 && v <= 1e9)) return false;
            const int64_t ty = fixed(v) >> 16;
            return ty >= 0 && ty + 1 <= tex_.h - 1;
        };
        usual = inside(v0) && inside(v1);
    }
    if (usual) {
        const int lo0 = begin / 8, hi0 = (end + 7) / 8;
        if (!same) {
            std::fill(lo, lo + kKept, INT32_MAX);
            std::fill(hi, hi + kKept, 0);
        }
        // The texture row in the last kept place of the stretch before, and that place: when every
        // row has the same columns, the next stretch starting on that texture row takes it over.
        int carriedRow = INT32_MIN, carriedAt = 0;
        // The rows' texture positions, a stretch at a time where AVX-512 works them out.
        int32_t positions[kMost + 8];
        const bool eight = level_ >= 3 && tex_.h < 32768;
        // The rows go from the last (the top one on screen) to the first, so that the framebuffer,
        // and the texture of an upright picture, are read at rising addresses: measured faster
        // from memory than falling ones. Their texture rows then move the other way.
        const int down = -dir;
        for (int i = 0; i < rows;) {
            const int m = std::min(most, rows - i);
            const int lowest = rows - (i + m); // the stretch's rows are lowest .. lowest + m - 1
            int base = 0, last = 0, nl = 0;
#if defined(__x86_64__) && defined(__GNUC__)
            if (eight) rowPositionsAvx512(T, xc, j0 + lowest, m, positions);
#endif
            for (int k = 0; k < m; ++k, ++i) {
                const int r = rows - 1 - i;
                // (Both ends are in range, so every row between is.)
                const int64_t t = eight ? positions[r - lowest] : fixedInRange(T.at(xc, static_cast<double>(j0 + r) + 0.5));
                const int y0 = static_cast<int>(t >> 16);
                const uint32_t fy = static_cast<uint32_t>(t >> 8) & 0xFF;
                if (k == 0) base = down > 0 ? y0 : y0 + (fy != 0);
                const int a = (y0 - base) * down, b = fy != 0 ? a + down : a;
                last = std::max(a, b);
                int rb = begin, re = end;
                if (!same) {
                    clampSpan(spans[r], rb, re);
                    if (rb >= re) continue;
                    const int bl = rb / 8, bh = (re + 7) / 8;
                    lo[a] = std::min(lo[a], bl);
                    hi[a] = std::max(hi[a], bh);
                    lo[b] = std::min(lo[b], bl);
                    hi[b] = std::max(hi[b], bh);
                }
                blends[nl++] = BlendJob{dst - r * stride, kept + static_cast<size_t>(a) * padded,
                                        kept + static_cast<size_t>(b) * padded, rb, re, fy};
            }
            int nf = 0;
            int k0 = 0;
            if (same && carriedRow == base) {
                if (carriedAt != 0)
                    std::memcpy(kept + static_cast<size_t>(lo0) * 8, kept + static_cast<size_t>(carriedAt) * padded + lo0 * 8,
                                static_cast<size_t>(hi0 - lo0) * 8 * sizeof(uint32_t));
                k0 = 1;
            }
            carriedRow = base + down * last;
            carriedAt = last;
            for (int k = k0; k <= last; ++k) {
                int l = lo0, h = hi0;
                if (!same) {
                    l = lo[k];
                    h = hi[k];
                    lo[k] = INT32_MAX;
                    hi[k] = 0;
                }
                if (l < h) filters[nf++] = FilterJob{kept + static_cast<size_t>(k) * padded, base + down * k, l, h};
            }
            run(nf, nl);
        }
        return;
    }

    std::fill(lo, lo + kKept, INT32_MAX);
    std::fill(hi, hi + kKept, 0);
    const int down = -dir;
    int i = 0;
    while (i < rows) {
        int nl = 0, base = 0, used = 0;
        for (; i < rows && nl < most; ++i) {
            const int r = rows - 1 - i; // from the top row down, as above
            const int begin = std::max(spans[r].begin, 0) & ~7;
            const int end = std::min((spans[r].end + 7) & ~7, n_);
            if (begin >= end) continue;
            int y0, y1;
            uint32_t fy;
            tex_.rowsAt(fixed(T.at(xc, static_cast<double>(j0 + r) + 0.5)), y0, y1, fy);
            if (nl == 0) base = down > 0 ? y0 : y1;
            const int a = (y0 - base) * down, b = (y1 - base) * down;
            if (a < 0 || b < 0 || a >= kKept || b >= kKept) break; // this row starts the next stretch
            const int bl = begin / 8, bh = (end + 7) / 8;
            lo[a] = std::min(lo[a], bl);
            hi[a] = std::max(hi[a], bh);
            lo[b] = std::min(lo[b], bl);
            hi[b] = std::max(hi[b], bh);
            used = std::max(used, std::max(a, b) + 1);
            blends[nl++] = BlendJob{dst - r * stride, kept + static_cast<size_t>(a) * padded,
                                    kept + static_cast<size_t>(b) * padded, begin, end, fy};
        }
        int nf = 0;
        for (int k = 0; k < used; ++k) {
            if (lo[k] < hi[k]) filters[nf++] = FilterJob{kept + static_cast<size_t>(k) * padded, base + down * k, lo[k], hi[k]};
            lo[k] = INT32_MAX;
            hi[k] = 0;
        }
        run(nf, nl);
    }
}

// Texture row y filtered along x over at least blocks [lo, hi), kept in one of two slots (never
// in the slot holding keep); returns the slot. A slot filters only the blocks rows ask for (a
// mask's row can want its two edges and nothing between), marking them with the slot's
// generation; slotLo_ / slotHi_ is a stretch known done, checked first.
int AxisSpans::filterMore(int y, int keep, int lo, int hi) {
    int k = -1;
    for (int c = 0; c < 2; ++c)
        if (slotY_[c] == y) k = c;
    if (k < 0) {
        k = slotY_[0] == keep ? 1 : 0;
        slotY_[k] = y;
        if (++k_.generation == 0) { // after four billion rows: start the marks again
            for (auto& d : k_.done) std::fill(d.begin(), d.end(), 0u);
            k_.generation = 1;
        }
        slotGen_[k] = k_.generation;
        filterRange(k, y, lo, hi);
        slotLo_[k] = lo;
        slotHi_[k] = hi;
        return k;
    }
    const int knownLo = slotLo_[k], knownHi = slotHi_[k];
    if (lo >= knownLo && hi <= knownHi) return k;
    uint32_t* done = k_.done[k].data();
    const uint32_t gen = slotGen_[k];
    auto isDone = [&](int b) { return (b >= knownLo && b < knownHi) || done[b] == gen; };
    for (int b = lo; b < hi;) {
        if (isDone(b)) {
            ++b;
            continue;
        }
        int e = b;
        while (e < hi && !isDone(e)) done[e++] = gen;
        filterRange(k, y, b, e);
        b = e;
    }
    if (lo <= knownHi && hi >= knownLo) { // joins the known stretch
        slotLo_[k] = std::min(lo, knownLo);
        slotHi_[k] = std::max(hi, knownHi);
    }
    return k;
}

void AxisSpans::filterInto(uint32_t* out, int y, int blockBegin, int blockEnd) {
    const uint8_t* src = tex_.row(y);
    const int32_t* left = k_.index.data();
    const int32_t* right = left + cap_;
    const uint8_t* frac = k_.frac.data();
#if defined(__x86_64__) && defined(__GNUC__)
    if (level_ >= 3) {
        filterRowAvx512(out, blockBegin, blockEnd, src, left, right, k_.blockTab.data(), k_.base.data(), k_.pairTab.data(),
                        k_.pairBase.data(), k_.pairAll);
        return;
    }
    if (level_ >= 2) {
        filterAvx2(out, blockBegin, blockEnd, src, left, right, k_.blockTab.data(), k_.base.data(), k_.allBase);
        return;
    }
#endif
    int i = blockBegin * 8;
    const int end = std::min(blockEnd * 8, n_);
#if defined(TAMSK_SHUFFLE)
    if (quads_) i = filterQuads(out, i, end, src, left, right, frac, k_.quadTab.data(), k_.quadBase.data());
#endif
#if defined(__SSE2__)
    if (level_ >= 1) {
        const __m128i z = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
        auto two = [&](int j) {
            const __m128i a = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(load32(src + left[j] * 4))),
                                                                   _mm_cvtsi32_si128(static_cast<int>(load32(src + left[j + 1] * 4)))), z);
            const __m128i b = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(load32(src + right[j] * 4))),
                                                                   _mm_cvtsi32_si128(static_cast<int>(load32(src + right[j + 1] * 4)))), z);
            const __m128i f = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(frac[j])),
                                                 _mm_set1_epi16(static_cast<short>(frac[j + 1])));
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(k256, f)), _mm_mullo_epi16(b, f)), 8);
        };
        for (; i + 4 <= end; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(two(i), two(i + 2)));
    }
#endif
    for (; i < end; ++i) {
        const uint32_t a = load32(src + left[i] * 4);
        out[i] = frac[i] == 0 ? a : lerp(a, load32(src + right[i] * 4), frac[i]);
    }
}

} // namespace plat::raster
