// SoftwareRenderer.cpp: scanline rasterisation of textured quads and primitives into RGBA8.
// Depends on the C++ standard library only (PNG writing goes through PngFile).
// Textured quads: bilinear, clamp to edge, premultiplied ONE / ONE_MINUS_SRC_ALPHA, vertex colour
// multiplies the texel. Primitives: straight alpha. Pixels are sampled at their centres; a pixel
// belongs to a shape when its centre lies in the half-open area [left, right) x [bottom, top).
// Rows of quads without rotation take AVX2 where the processor has it, else SSE2, else plain C++,
// all giving the same pixels; the environment variable TAMSK_SIMD=0 or 1 holds it to a lower
// path (tests use it to compare them). Single-threaded.
#include "plat/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "plat/PngFile.h"
#include "plat/Texture2D.h"

namespace plat {

namespace {

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Rounded x / 255 for x up to 255 * 255, in both 16-bit lanes of a 0x00XX00XX word.
inline uint32_t div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// a + (b - a) * f / 256 in all four channels; f in 0..255.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
    if (f == 0 || a == b) return a;
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// Every channel times m / 255 (one multiplier for all four: a grey fade).
inline uint32_t scaleAll(uint32_t c, uint32_t m) {
    return div255Lanes((c & 0x00FF00FFu) * m) | (div255Lanes(((c >> 8) & 0x00FF00FFu) * m) << 8);
}

// Premultiplied source over destination. The source must have no channel above its alpha, which
// holds for premultiplied texels times a tint whose colour channels do not exceed its alpha.
inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (s == 0) return d;
    return s + scaleAll(d, 255 - sa);
}

// The same for any source (a tint brighter than its alpha): channels clamp at 255 as a GPU's do.
inline uint32_t overSaturating(uint32_t s, uint32_t d) {
    const unsigned inv = 255 - (s >> 24);
    unsigned out[4];
    for (int c = 0; c < 4; ++c) {
        const unsigned v = ((s >> (8 * c)) & 0xFF) + div255(((d >> (8 * c)) & 0xFF) * inv);
        out[c] = v > 255 ? 255 : v;
    }
    return pack(out[0], out[1], out[2], out[3]);
}

inline uint32_t tintChannels(uint32_t c, const unsigned t[4]) {
    return pack(div255((c & 0xFF) * t[0]), div255(((c >> 8) & 0xFF) * t[1]), div255(((c >> 16) & 0xFF) * t[2]),
                div255((c >> 24) * t[3]));
}

enum class Tint { White, Grey, Colour, Saturating };

struct TintInfo {
    Tint mode = Tint::White;
    unsigned t[4] = {255, 255, 255, 255};
};

TintInfo tintFor(Color4B c) {
    TintInfo info;
    info.t[0] = c.r; info.t[1] = c.g; info.t[2] = c.b; info.t[3] = c.a;
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) info.mode = Tint::White;
    else if (c.r == c.a && c.g == c.a && c.b == c.a) info.mode = Tint::Grey;
    else if (c.r <= c.a && c.g <= c.a && c.b <= c.a) info.mode = Tint::Colour;
    else info.mode = Tint::Saturating;
    return info;
}

template <Tint M>
inline void put(uint32_t* dst, uint32_t texel, const TintInfo& tint) {
    if (M == Tint::White) {
        *dst = over(texel, *dst);
    } else if (M == Tint::Grey) {
        *dst = over(scaleAll(texel, tint.t[3]), *dst);
    } else if (M == Tint::Colour) {
        *dst = over(tintChannels(texel, tint.t), *dst);
    } else {
        *dst = overSaturating(tintChannels(texel, tint.t), *dst);
    }
}


// Fixed point 16.16 from a double, kept far from overflow.
inline int64_t fixed(double v) {
    if (!(v == v)) return 0;
    if (v > 1e9) v = 1e9;
    if (v < -1e9) v = -1e9;
    // Rounded half away from zero, as llround does, without the library call: x - trunc(x) is
    // exact at these magnitudes.
    const double x = v * 65536.0;
    double r = std::trunc(x);
    const double d = x - r;
    if (d >= 0.5) r += 1;
    else if (d <= -0.5) r -= 1;
    return static_cast<int64_t>(r);
}

// Calls span(row counted from the bottom, first column, end column) for every row of pixel centres
// inside a convex polygon, clipped to the framebuffer. Shared edges of neighbouring polygons give
// each pixel to exactly one of them.
template <class Span>
void scanConvex(const double* xs, const double* ys, int n, int width, int height, Span&& span) {
    double area = 0, ymin = ys[0], ymax = ys[0];
    for (int i = 0; i < n; ++i) {
        const int k = (i + 1) % n;
        area += xs[i] * ys[k] - xs[k] * ys[i];
        ymin = std::min(ymin, ys[i]);
        ymax = std::max(ymax, ys[i]);
    }
    if (!(std::fabs(area) > 1e-12)) return; // degenerate, or NaN coordinates
    struct Edge {
        double x0, y0, dxdy;
        bool upper;
    };
    Edge edges[4];
    int ne = 0;
    for (int i = 0; i < n && ne < 4; ++i) {
        int a = i, b = (i + 1) % n;
        if (area < 0) std::swap(a, b); // walk counter-clockwise: the inside is on the left
        if (ys[a] == ys[b]) continue;  // horizontal edges are the row range itself
        // Computed from the lower end so that both polygons sharing the edge get the same x.
        const int lo = ys[a] < ys[b] ? a : b, hi = lo == a ? b : a;
        edges[ne++] = Edge{xs[lo], ys[lo], (xs[hi] - xs[lo]) / (ys[hi] - ys[lo]), ys[b] > ys[a]};
    }
    const double top = std::min(ymax, static_cast<double>(height) + 1);
    const double bottom = std::max(ymin, -1.0);
    const int j0 = std::max(0, static_cast<int>(std::ceil(bottom - 0.5)));
    const int j1 = std::min(height, static_cast<int>(std::ceil(top - 0.5)));
    for (int j = j0; j < j1; ++j) {
        const double yc = j + 0.5;
        double xl = -1.0, xr = static_cast<double>(width) + 1;
        for (int e = 0; e < ne; ++e) {
            const double x = edges[e].x0 + (yc - edges[e].y0) * edges[e].dxdy;
            if (edges[e].upper) xr = std::min(xr, x);
            else xl = std::max(xl, x);
        }
        if (!(xl < xr)) continue;
        const int i0 = std::max(0, static_cast<int>(std::ceil(xl - 0.5)));
        const int i1 = std::min(width, static_cast<int>(std::ceil(xr - 0.5)));
        if (i0 < i1) span(j, i0, i1);
    }
}

// An affine function of the window position: v = a * x + b * y + c, fitted through three points.
struct Plane {
    double a = 0, b = 0, c = 0;
    double at(double x, double y) const { return a * x + b * y + c; }
    static bool fit(const double* xs, const double* ys, const double* vs, Plane& out) {
        const double x1 = xs[1] - xs[0], y1 = ys[1] - ys[0], x2 = xs[2] - xs[0], y2 = ys[2] - ys[0];
        const double det = x1 * y2 - x2 * y1;
        if (!(std::fabs(det) > 1e-12)) return false;
        const double v1 = vs[1] - vs[0], v2 = vs[2] - vs[0];
        out.a = (v1 * y2 - v2 * y1) / det;
        out.b = (x1 * v2 - x2 * v1) / det;
        out.c = vs[0] - out.a * xs[0] - out.b * ys[0];
        return true;
    }
};

struct TexView {
    const uint8_t* px;
    int w, h;
    const uint8_t* row(int y) const { return px + static_cast<size_t>(y) * w * 4; }
    uint32_t at(int x, int y) const { return load32(px + (static_cast<size_t>(y) * w + x) * 4); }
    uint32_t bilinear(int64_t s, int64_t t) const {
        const int64_t sx = s >> 16, ty = t >> 16;
        const int x0 = static_cast<int>(std::clamp<int64_t>(sx, 0, w - 1));
        const int x1 = static_cast<int>(std::clamp<int64_t>(sx + 1, 0, w - 1));
        const int y0 = static_cast<int>(std::clamp<int64_t>(ty, 0, h - 1));
        const int y1 = static_cast<int>(std::clamp<int64_t>(ty + 1, 0, h - 1));
        const uint32_t fx = static_cast<uint32_t>(s >> 8) & 0xFF, fy = static_cast<uint32_t>(t >> 8) & 0xFF;
        const uint8_t* r0 = row(y0);
        const uint8_t* r1 = row(y1);
        const uint32_t top = lerp(load32(r0 + x0 * 4), load32(r0 + x1 * 4), fx);
        if (fy == 0 || y0 == y1) return top;
        return lerp(top, lerp(load32(r1 + x0 * 4), load32(r1 + x1 * 4), fx), fy);
    }
};

int simdLevel();

template <Tint M>
void spanGeneral(uint32_t* dst, int n, int64_t s, int64_t t, int64_t ds, int64_t dt, const TexView& tex,
                 const TintInfo& tint) {
    int i = 0;
#if defined(__SSE2__)
    if (tex.w >= 2 && simdLevel() >= 1) {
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

// ---- rows of a quad without rotation ----
// The texture row does not change along a framebuffer row, so filtering separates: each texture
// row a quad needs is filtered along x once (into a row of framebuffer width), and every
// framebuffer row is the blend of two such rows with one weight. That blend, the tint and the
// source-over run four (SSE2) or eight (AVX2) pixels at a time. The arithmetic is the same as
// TexView::bilinear's.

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

#if defined(__x86_64__) && defined(__GNUC__)
// The same blend eight pixels at a time where the processor has AVX2 (chosen at run time; the
// results are identical to the four-pixel path). Unpacking and packing stay within 128-bit lanes,
// so pixels keep their order.
#define TAMSK_AVX2 __attribute__((target("avx2")))
TAMSK_AVX2 inline __m256i div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Premultiplied source over destination, clamping like overSaturating.
TAMSK_AVX2 inline __m256i overAvx2(__m256i src, __m256i dv) {
    const __m256i z = _mm256_setzero_si256(), k255 = _mm256_set1_epi16(255);
    const __m256i slo = _mm256_unpacklo_epi8(src, z), shi = _mm256_unpackhi_epi8(src, z);
    const __m256i ilo = _mm256_sub_epi16(k255, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF));
    const __m256i ihi = _mm256_sub_epi16(k255, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF));
    const __m256i lo = _mm256_add_epi16(slo, div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), ilo)));
    const __m256i hi = _mm256_add_epi16(shi, div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), ihi)));
    return _mm256_packus_epi16(lo, hi);
}

// ra / rb: per block of eight, where the run of blocks holding one texel value throughout that
// starts there ends (a block index), or 0 (see filterAvx2). Such runs need none of the filter
// arithmetic, which would give that value back: opaque ones fill, clear ones are skipped.
template <bool Runs>
TAMSK_AVX2 void blendAvx2(uint32_t* dst, int n, const uint32_t* a, const uint32_t* b, uint32_t fy, const unsigned t[4],
                          bool white, const uint16_t* ra, const uint16_t* rb) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i f = _mm256_set1_epi16(static_cast<short>(fy)), g = _mm256_set1_epi16(static_cast<short>(256 - fy));
    const short t0 = short(t[0]), t1 = short(t[1]), t2 = short(t[2]), t3 = short(t[3]);
    const __m256i t16 = _mm256_setr_epi16(t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3, t0, t1, t2, t3);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Eight pixels from column i into out; returns how many columns it did (a run may do more).
    auto block = [&](__m256i* out, int i, int blk, int whole) TAMSK_AVX2 -> int {
        __m256i src;
        if (Runs && ra[blk] != 0 && rb[blk] != 0 && a[i] == b[i]) {
            const int end = std::max(i + 8, std::min(static_cast<int>(std::min(ra[blk], rb[blk])) * 8, whole));
            uint32_t c = a[i];
            if (!white) c = tintChannels(c, t);
            const __m256i v = _mm256_set1_epi32(static_cast<int>(c));
            if ((c >> 24) == 255) {
                for (int k = 0; k < end - i; k += 8) _mm256_storeu_si256(out + k / 8, v);
            } else if (c != 0) {
                for (int k = 0; k < end - i; k += 8) _mm256_storeu_si256(out + k / 8, overAvx2(v, _mm256_loadu_si256(out + k / 8)));
            }
            return end - i;
        }
        src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        if (fy != 0) {
            const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
            const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, z), g),
                                                                  _mm256_mullo_epi16(_mm256_unpacklo_epi8(o, z), f)), 8);
            const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, z), g),
                                                                  _mm256_mullo_epi16(_mm256_unpackhi_epi8(o, z), f)), 8);
            src = _mm256_packus_epi16(lo, hi);
        }
        if (!white) {
            const __m256i lo = div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, z), t16));
            const __m256i hi = div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, z), t16));
            src = _mm256_packus_epi16(lo, hi);
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, alphaBytes), alphaBytes)) == -1)
            _mm256_storeu_si256(out, src);
        else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(src, z)) != -1)
            _mm256_storeu_si256(out, overAvx2(src, _mm256_loadu_si256(out)));
        return 8;
    };
    const int whole = n & ~7;
    int i = 0;
    while (i < whole) i += block(reinterpret_cast<__m256i*>(dst + i), i, i / 8, whole);
    if (i < n) {
        // The last few pixels through a block of eight on the side (the source rows are padded):
        // the same arithmetic as the scalar tail, saturation included.
        uint32_t tmp[8];
        const int r = n - i;
        std::memcpy(tmp, dst + i, sizeof(uint32_t) * r);
        block(reinterpret_cast<__m256i*>(tmp), i, i / 8, i + 8);
        std::memcpy(dst + i, tmp, sizeof(uint32_t) * r);
    }
}


// Eight columns of one texture row filtered along x per step. Where a block's texels lie within
// eight neighbours (any magnification) one load and two lane permutes fetch them; elsewhere two
// gathers do. Each column's pair of weights (256 - f, f) multiplies its two texels in one
// multiply-add of bytes: the texels offset by -128 to fit its signed operand, which the sum's
// +32768 undoes; f = 0 is (128, 128) on two equal texels. Writes whole blocks: the column tables
// and the output row are padded to a multiple of eight. Marks the runs of blocks of one
// texel value in uniform (see blendAvx2) and says whether there were any.
TAMSK_AVX2 bool filterAvx2(uint32_t* out, int n, const uint8_t* src, const int32_t* left, const int32_t* right,
                           const uint8_t* weights, const int32_t* base, uint16_t* uniform) {
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80)), unbias = _mm256_set1_epi16(static_cast<short>(0x8000));
    // Column k's weight pair into the four channels of its pixel, as unpacklo / unpackhi lay them.
    const __m256i pickLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,
                                            8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i pickHi = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,
                                            12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
    const int* texels = reinterpret_cast<const int*>(src);
    // Runs of equal blocks are numbered as they close: every block of one gets the block index
    // where it ends.
    bool any = false;
    int runStart = -1;
    uint32_t runValue = 0;
    auto close = [uniform](int start, int end) {
        for (int k = start; k < end; ++k) uniform[k] = static_cast<uint16_t>(end);
    };
    int blk = 0;
    for (int i = 0; i < n; i += 8, ++blk) {
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + i));
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + i));
        __m256i a, b;
        if (base[blk] >= 0) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + static_cast<size_t>(base[blk]) * 4));
            // Eight equal texels (a clear or solid stretch): every column reads that value.
            const __m256i first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(v));
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(v, first)) == -1) {
                const uint32_t value = static_cast<uint32_t>(_mm256_cvtsi256_si32(v));
                if (runStart < 0 || value != runValue) {
                    if (runStart >= 0) close(runStart, blk);
                    runStart = blk;
                    runValue = value;
                }
                any = true;
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), first);
                continue;
            }
            const __m256i o = _mm256_set1_epi32(base[blk]), vb = _mm256_xor_si256(v, bias);
            a = _mm256_permutevar8x32_epi32(vb, _mm256_sub_epi32(l, o));
            b = _mm256_permutevar8x32_epi32(vb, _mm256_sub_epi32(r, o));
        } else {
            a = _mm256_xor_si256(_mm256_i32gather_epi32(texels, l, 4), bias);
            b = _mm256_xor_si256(_mm256_i32gather_epi32(texels, r, 4), bias);
        }
        if (runStart >= 0) {
            close(runStart, blk);
            runStart = -1;
        }
        uniform[blk] = 0;
        const __m256i w = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 2 * i)));
        const __m256i lo = _mm256_srli_epi16(
            _mm256_xor_si256(_mm256_maddubs_epi16(_mm256_shuffle_epi8(w, pickLo), _mm256_unpacklo_epi8(a, b)), unbias), 8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_xor_si256(_mm256_maddubs_epi16(_mm256_shuffle_epi8(w, pickHi), _mm256_unpackhi_epi8(a, b)), unbias), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    if (runStart >= 0) close(runStart, blk);
    return any;
}
#endif

// 0: plain C++, 1: SSE2, 2: AVX2; the best the processor has, unless TAMSK_SIMD asks for less
// (so that tests can hold every path to the same pixels).
int simdLevel() {
    static const int level = [] {
        int l = 0;
#if defined(__SSE2__)
        l = 1;
#endif
#if defined(__x86_64__) && defined(__GNUC__)
        if (__builtin_cpu_supports("avx2")) l = 2;
#endif
        if (const char* e = std::getenv("TAMSK_SIMD")) {
            if (e[0] >= '0' && e[0] <= '2' && e[0] - '0' < l) l = e[0] - '0';
        }
        return l;
    }();
    return level;
}

struct AxisScratch {
    // Per framebuffer column: the left and the right texel it reads (clamped to the texture, both
    // the same at the edges) and the right one's weight, 0..255. Per block of eight columns: the
    // first of eight neighbouring texels holding all the block reads, or -1.
    std::vector<int32_t>& index; // left texels, then right texels
    std::vector<uint8_t>& frac;
    std::vector<int32_t>& base;
    std::vector<uint32_t>* rows; // two
    std::vector<uint16_t>* runs; // two: per block of a filtered row, see filterAvx2
};

class AxisSpans {
public:
    AxisSpans(const TexView& tex, AxisScratch scratch, int width) : tex_(tex), k_(scratch) {
        // Room for whole blocks of eight past the widest row.
        const size_t w = static_cast<size_t>(width) + 8;
        if (k_.frac.size() < w) {
            k_.index.resize(2 * w);
            k_.frac.resize(3 * w); // f per column, then the weight pairs
            k_.base.resize(w / 8 + 1);
            k_.rows[0].resize(w);
            k_.rows[1].resize(w);
            k_.runs[0].resize(w / 8 + 1);
            k_.runs[1].resize(w / 8 + 1);
        }
        cap_ = w;
    }

    void row(uint32_t* dst, int n, int64_t s, int64_t ds, int64_t t, const TintInfo& tint) {
        if (n != n_ || s != s_ || ds != ds_) {
            // A new set of columns (the first row, or a quad that is not a rectangle on screen).
            n_ = n;
            s_ = s;
            ds_ = ds;
            slotY_[0] = slotY_[1] = -1;
            columns();
        }
        const int64_t ty = t >> 16;
        const int y0 = static_cast<int>(std::clamp<int64_t>(ty, 0, tex_.h - 1));
        const int y1 = static_cast<int>(std::clamp<int64_t>(ty + 1, 0, tex_.h - 1));
        const uint32_t fy = static_cast<uint32_t>(t >> 8) & 0xFF;
        const bool two = fy != 0 && y0 != y1;
        const int ka = filtered(y0, two ? y1 : -1);
        const int kb = two ? filtered(y1, y0) : ka;
        blend(dst, n, k_.rows[ka].data(), k_.rows[kb].data(), two ? fy : 0, tint, k_.runs[ka].data(),
              k_.runs[kb].data(), hasRuns_[ka] && hasRuns_[kb]);
    }

private:
    // The column tables for n_ columns from s_ in steps of ds_, padded to whole blocks by
    // repeating the last column.
    void columns() {
        int32_t* left = k_.index.data();
        int32_t* right = left + cap_;
        uint8_t* frac = k_.frac.data();
        uint8_t* pairs = frac + cap_;
        const int padded = (n_ + 7) & ~7;
        int64_t v = s_;
        for (int i = 0; i < padded; ++i) {
            if (i < n_) {
                const int64_t sx = v >> 16;
                int32_t l, r;
                uint8_t f;
                if (tex_.w < 2 || sx < 0) {
                    l = r = 0;
                    f = 0;
                } else if (sx > tex_.w - 2) {
                    l = r = tex_.w - 1;
                    f = 0;
                } else {
                    l = static_cast<int32_t>(sx);
                    f = static_cast<uint8_t>((v >> 8) & 0xFF);
                    r = f == 0 ? l : l + 1;
                }
                left[i] = l;
                right[i] = r;
                frac[i] = f;
                v += ds_;
            } else {
                left[i] = left[n_ - 1];
                right[i] = right[n_ - 1];
                frac[i] = frac[n_ - 1];
            }
            pairs[2 * i] = static_cast<uint8_t>(frac[i] == 0 ? 128 : 256 - frac[i]);
            pairs[2 * i + 1] = static_cast<uint8_t>(frac[i] == 0 ? 128 : frac[i]);
        }
        for (int i = 0; i < padded; i += 8) {
            int32_t lo = left[i], hi = right[i];
            for (int k = 0; k < 8; ++k) {
                lo = std::min(lo, left[i + k]);
                hi = std::max(hi, right[i + k]);
            }
            int32_t b = -1;
            if (tex_.w >= 8 && hi - lo <= 7) b = std::min(lo, tex_.w - 8);
            k_.base[i / 8] = b;
        }
    }

    // Texture row y filtered along x, kept in one of two slots (never in the slot holding keep);
    // returns the slot.
    int filtered(int y, int keep) {
        for (int k = 0; k < 2; ++k)
            if (slotY_[k] == y) return k;
        const int k = slotY_[0] == keep ? 1 : 0;
        slotY_[k] = y;
        uint32_t* out = k_.rows[k].data();
        const uint8_t* src = tex_.row(y);
        const int32_t* left = k_.index.data();
        const int32_t* right = left + cap_;
        const uint8_t* frac = k_.frac.data();
        int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (simdLevel() >= 2) {
            uint16_t* runs = k_.runs[k].data();
            // Block numbers are kept in 16 bits; wider rows do without runs.
            const int blocks = (n_ + 7) / 8;
            hasRuns_[k] = filterAvx2(out, n_, src, left, right, frac + cap_, k_.base.data(), runs) && blocks < 0xFFFF;
            return k;
        }
#endif
#if defined(__SSE2__)
        if (simdLevel() >= 1) {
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
            for (; i + 4 <= n_; i += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(two(i), two(i + 2)));
        }
#endif
        for (; i < n_; ++i) {
            const uint32_t a = load32(src + left[i] * 4);
            out[i] = frac[i] == 0 ? a : lerp(a, load32(src + right[i] * 4), frac[i]);
        }
        return k;
    }

    static void blend(uint32_t* dst, int n, const uint32_t* a, const uint32_t* b, uint32_t fy, const TintInfo& tint,
                      const uint16_t* ra, const uint16_t* rb, bool runs) {
        const bool white = tint.mode == Tint::White;
        int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (simdLevel() >= 2) {
            if (runs) blendAvx2<true>(dst, n, a, b, fy, tint.t, white, ra, rb);
            else blendAvx2<false>(dst, n, a, b, fy, tint.t, white, ra, rb);
            return;
        }
#endif
#if defined(__SSE2__)
        if (simdLevel() >= 1) {
            const __m128i f = _mm_set1_epi16(static_cast<short>(fy)), g = _mm_set1_epi16(static_cast<short>(256 - fy));
            const __m128i t16 = _mm_setr_epi16(short(tint.t[0]), short(tint.t[1]), short(tint.t[2]), short(tint.t[3]),
                                               short(tint.t[0]), short(tint.t[1]), short(tint.t[2]), short(tint.t[3]));
            const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            for (; i + 4 <= n; i += 4) {
                __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
                if (fy != 0) src = lerp4(src, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), f, g);
                if (!white) src = tint4(src, t16);
                const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(src, alphaBytes), alphaBytes);
                const int om = _mm_movemask_epi8(opaque);
                if (om == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), src);
                    continue;
                }
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, _mm_setzero_si128())) == 0xFFFF) continue;
                __m128i* d = reinterpret_cast<__m128i*>(dst + i);
                _mm_storeu_si128(d, over4(src, _mm_loadu_si128(d)));
            }
        }
#endif
        for (; i < n; ++i) {
            uint32_t src = fy != 0 ? lerp(a[i], b[i], fy) : a[i];
            if (!white) src = tintChannels(src, tint.t);
            dst[i] = overSaturating(src, dst[i]);
        }
    }

    const TexView& tex_;
    AxisScratch k_;
    size_t cap_ = 0;
    int n_ = -1;
    int64_t s_ = 0, ds_ = 0;
    int slotY_[2] = {-1, -1};
    bool hasRuns_[2] = {false, false};
};

} // namespace

void SoftwareRenderer::beginFrame(int width, int height) {
    Renderer::beginFrame(width < 0 ? 0 : width, height < 0 ? 0 : height);
    const size_t n = static_cast<size_t>(this->width()) * static_cast<size_t>(this->height());
    if (fb_.size() != n) fb_.assign(n, 0);
    clear();
    quadsDrawn_ = 0;
    pixelsTouched_ = 0;
}

void SoftwareRenderer::clear() {
    std::fill(fb_.begin(), fb_.end(), pack(clear_.r, clear_.g, clear_.b, clear_.a));
}

Color4B SoftwareRenderer::pixel(int x, int yFromTop) const {
    if (x < 0 || yFromTop < 0 || x >= width() || yFromTop >= height()) return Color4B{0, 0, 0, 255};
    const uint32_t v = fb_[static_cast<size_t>(yFromTop) * width() + x];
    return Color4B{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                   static_cast<uint8_t>(v >> 24)};
}

bool SoftwareRenderer::writePng(const std::string& path) const {
    return plat::writePng(path, width(), height(), pixels(), static_cast<size_t>(stride()));
}

void SoftwareRenderer::drawQuads(const Texture2D* texture, const Quad* quads, int count) {
    if (!texture || !quads || count <= 0 || fb_.empty()) return;
    if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    for (int i = 0; i < count; ++i) texturedQuad(*texture, quads[i]);
}

void SoftwareRenderer::texturedQuad(const Texture2D& texture, const Quad& q) {
    const Affine& m = transform();
    const TexView tex{texture.data(), texture.getPixelsWide(), texture.getPixelsHigh()};
    // Around the quad: top left, top right, bottom right, bottom left.
    const QuadVertex* v[4] = {&q.tl, &q.tr, &q.br, &q.bl};
    double xs[4], ys[4], ss[4], ts[4];
    for (int k = 0; k < 4; ++k) {
        const Vec2 p = m.apply(v[k]->x, v[k]->y);
        xs[k] = p.x;
        ys[k] = p.y;
        // Texel space: integer values are texel centres.
        ss[k] = static_cast<double>(v[k]->u) * tex.w - 0.5;
        ts[k] = static_cast<double>(v[k]->v) * tex.h - 0.5;
        if (!std::isfinite(xs[k]) || !std::isfinite(ys[k]) || !std::isfinite(ss[k]) || !std::isfinite(ts[k]))
            return;
    }
    ++quadsDrawn_;
    auto same = [](Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    const bool uniform = same(q.tl.color, q.tr.color) && same(q.tl.color, q.bl.color) &&
                         same(q.tl.color, q.br.color);
    auto closeSum = [](const double* a, double eps) { return std::fabs(a[0] + a[2] - a[1] - a[3]) <= eps; };
    const bool parallelogram = closeSum(xs, 1e-3) && closeSum(ys, 1e-3) && closeSum(ss, 1e-4) && closeSum(ts, 1e-4);
    const int W = width(), H = height();

    if (uniform && parallelogram) {
        // One affine map covers the whole quad: fit it through top left, top right, bottom left.
        const double px[3] = {xs[0], xs[1], xs[3]}, py[3] = {ys[0], ys[1], ys[3]};
        const double ps[3] = {ss[0], ss[1], ss[3]}, pt[3] = {ts[0], ts[1], ts[3]};
        Plane S, T;
        if (!Plane::fit(px, py, ps, S) || !Plane::fit(px, py, pt, T)) return;
        const TintInfo tint = tintFor(q.tl.color);
        if (tint.t[3] == 0 && tint.mode != Tint::Saturating) return; // fully faded: adds nothing
        const int64_t ds = fixed(S.a), dt = fixed(T.a);
        AxisSpans axis(tex, AxisScratch{spanIndex_, spanFrac_, spanBase_, spanRows_, spanRuns_}, W);
        scanConvex(xs, ys, 4, W, H, [&](int j, int i0, int i1) {
            const double yc = j + 0.5, xc = i0 + 0.5;
            int64_t s = fixed(S.at(xc, yc)), t = fixed(T.at(xc, yc));
            uint32_t* dst = fb_.data() + static_cast<size_t>(H - 1 - j) * W + i0;
            const int n = i1 - i0;
            pixelsTouched_ += n;
            if (dt == 0) {
                axis.row(dst, n, s, ds, t, tint);
                return;
            }
            switch (tint.mode) {
            case Tint::White: spanGeneral<Tint::White>(dst, n, s, t, ds, dt, tex, tint); break;
            case Tint::Grey: spanGeneral<Tint::Grey>(dst, n, s, t, ds, dt, tex, tint); break;
            case Tint::Colour: spanGeneral<Tint::Colour>(dst, n, s, t, ds, dt, tex, tint); break;
            case Tint::Saturating: spanGeneral<Tint::Saturating>(dst, n, s, t, ds, dt, tex, tint); break;
            }
        });
        return;
    }

    // Any other quad is two triangles, as a GPU draws it: (tl, bl, tr) and (tr, bl, br), with the
    // texture position and the colour interpolated across each.
    static const int tris[2][3] = {{0, 3, 1}, {1, 3, 2}};
    for (const auto& tri : tris) {
        double tx[3], ty[3], tsv[3], ttv[3], ch[4][3];
        for (int k = 0; k < 3; ++k) {
            const int idx = tri[k];
            tx[k] = xs[idx];
            ty[k] = ys[idx];
            tsv[k] = ss[idx];
            ttv[k] = ts[idx];
            const Color4B c = v[idx]->color;
            ch[0][k] = c.r; ch[1][k] = c.g; ch[2][k] = c.b; ch[3][k] = c.a;
        }
        Plane S, T, C[4];
        if (!Plane::fit(tx, ty, tsv, S) || !Plane::fit(tx, ty, ttv, T)) continue;
        for (int c = 0; c < 4; ++c) Plane::fit(tx, ty, ch[c], C[c]);
        scanConvex(tx, ty, 3, W, H, [&](int j, int i0, int i1) {
            const double yc = j + 0.5;
            uint32_t* dst = fb_.data() + static_cast<size_t>(H - 1 - j) * W;
            pixelsTouched_ += i1 - i0;
            for (int i = i0; i < i1; ++i) {
                const double xc = i + 0.5;
                const uint32_t texel = tex.bilinear(fixed(S.at(xc, yc)), fixed(T.at(xc, yc)));
                unsigned t4[4];
                for (int c = 0; c < 4; ++c) {
                    const long lv = std::lround(C[c].at(xc, yc));
                    t4[c] = static_cast<unsigned>(lv < 0 ? 0 : (lv > 255 ? 255 : lv));
                }
                dst[i] = overSaturating(tintChannels(texel, t4), dst[i]);
            }
        });
    }
}

// ---- primitives (straight alpha) ----

namespace {
uint32_t colourBytes(Color4F c) {
    auto byte = [](float f) {
        if (!(f > 0)) return 0u;
        if (f >= 1) return 255u;
        return static_cast<unsigned>(std::lround(f * 255.0f));
    };
    return pack(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

inline uint32_t overStraight(uint32_t s, uint32_t d) {
    const unsigned a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const unsigned inv = 255 - a;
    unsigned out[4];
    for (int c = 0; c < 3; ++c) out[c] = div255(((s >> (8 * c)) & 0xFF) * a + ((d >> (8 * c)) & 0xFF) * inv);
    out[3] = a + div255((d >> 24) * inv);
    return pack(out[0], out[1], out[2], out[3]);
}
} // namespace

void SoftwareRenderer::blendPixelStraight(int x, int yUp, uint32_t rgba) {
    if (x < 0 || yUp < 0 || x >= width() || yUp >= height()) return;
    uint32_t& d = fb_[static_cast<size_t>(height() - 1 - yUp) * width() + x];
    d = overStraight(rgba, d);
    ++pixelsTouched_;
}

// A point names the pixel whose top left corner it is, in the host's top-down picture: at the
// identity transform the point (x, y) of a y-up frame lights column x, row y - 1 from the bottom.
void SoftwareRenderer::drawPoint(Vec2 p) {
    if (fb_.empty()) return;
    const Vec2 w = transform().apply(p.x, p.y);
    if (!std::isfinite(w.x) || !std::isfinite(w.y)) return;
    blendPixelStraight(static_cast<int>(std::floor(w.x)), static_cast<int>(std::ceil(w.y)) - 1,
                       colourBytes(drawColor()));
}

// Lines one pixel wide through the centres of the pixels their end points name (see drawPoint),
// both end points included; each pixel of one line is blended once.
void SoftwareRenderer::linePixels(double x0, double y0, double x1, double y1, uint32_t rgba, bool skipFirst,
                                  bool skipLast) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // Keep absurd lines bounded: clip the walk to a margin around the framebuffer.
    const double lim = 4.0 * (width() + height()) + 16;
    if (std::fabs(x0) > lim || std::fabs(y0) > lim || std::fabs(x1) > lim || std::fabs(y1) > lim) {
        // Liang-Barsky against the margin box.
        double t0 = 0, t1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy}, qv[4] = {x0 + lim, lim - x0, y0 + lim, lim - y0};
        for (int k = 0; k < 4; ++k) {
            if (p[k] == 0) {
                if (qv[k] < 0) return;
                continue;
            }
            const double r = qv[k] / p[k];
            if (p[k] < 0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
        }
        if (t0 > t1) return;
        const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
        x1 = x0 + t1 * dx;
        y1 = y0 + t1 * dy;
        x0 = nx0;
        y0 = ny0;
    }
    const double ax = std::floor(x0), ay = std::ceil(y0) - 1, bx = std::floor(x1), by = std::ceil(y1) - 1;
    const int n = static_cast<int>(std::max(std::fabs(bx - ax), std::fabs(by - ay)));
    int lastX = 0, lastY = 0;
    for (int k = 0; k <= n; ++k) {
        const double f = n == 0 ? 0.0 : static_cast<double>(k) / n;
        const int x = static_cast<int>(std::floor(ax + (bx - ax) * f + 0.5));
        const int y = static_cast<int>(std::floor(ay + (by - ay) * f + 0.5));
        if (k > 0 && x == lastX && y == lastY) continue;
        lastX = x;
        lastY = y;
        if (k == 0 && skipFirst) continue;
        if (k == n && skipLast) continue;
        blendPixelStraight(x, y, rgba);
    }
}

void SoftwareRenderer::drawLine(Vec2 from, Vec2 to) {
    if (fb_.empty()) return;
    const Vec2 a = transform().apply(from.x, from.y), b = transform().apply(to.x, to.y);
    linePixels(a.x, a.y, b.x, b.y, colourBytes(drawColor()), false, false);
}

void SoftwareRenderer::drawRect(Vec2 origin, Vec2 dest) {
    if (fb_.empty()) return;
    const Affine& m = transform();
    const Vec2 c[4] = {m.apply(origin.x, origin.y), m.apply(dest.x, origin.y), m.apply(dest.x, dest.y),
                       m.apply(origin.x, dest.y)};
    const uint32_t rgba = colourBytes(drawColor());
    // A closed loop: every side starts where the previous one ended, so corners blend once.
    for (int k = 0; k < 4; ++k) {
        const Vec2 a = c[k], b = c[(k + 1) % 4];
        linePixels(a.x, a.y, b.x, b.y, rgba, k > 0, k == 3);
    }
}

void SoftwareRenderer::fillPolygonSolid(const double* xs, const double* ys, int n, uint32_t rgba) {
    const int W = width(), H = height();
    scanConvex(xs, ys, n, W, H, [&](int j, int i0, int i1) {
        uint32_t* dst = fb_.data() + static_cast<size_t>(H - 1 - j) * W;
        pixelsTouched_ += i1 - i0;
        for (int i = i0; i < i1; ++i) dst[i] = overStraight(rgba, dst[i]);
    });
}

void SoftwareRenderer::drawSolidRect(Vec2 origin, Vec2 dest, Color4F colour) {
    if (fb_.empty()) return;
    const Affine& m = transform();
    const Vec2 c[4] = {m.apply(origin.x, origin.y), m.apply(dest.x, origin.y), m.apply(dest.x, dest.y),
                       m.apply(origin.x, dest.y)};
    double xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        xs[k] = c[k].x;
        ys[k] = c[k].y;
    }
    const uint32_t rgba = colourBytes(colour);
    if ((rgba >> 24) == 0) return;
    fillPolygonSolid(xs, ys, 4, rgba);
}

void SoftwareRenderer::drawCircle(Vec2 centre, float radius, float angle, int segments, bool lineToCentre,
                                  float scaleX, float scaleY) {
    if (fb_.empty() || segments <= 0 || !(radius > 0)) return;
    if (segments > 4096) segments = 4096;
    const Affine& m = transform();
    const uint32_t rgba = colourBytes(drawColor());
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(segments) + 2);
    const double step = 2.0 * M_PI / segments;
    for (int i = 0; i <= segments; ++i) {
        const double a = step * i + angle;
        pts.push_back(m.apply(static_cast<float>(radius * std::cos(a) * scaleX + centre.x),
                              static_cast<float>(radius * std::sin(a) * scaleY + centre.y)));
    }
    if (lineToCentre) pts.push_back(m.apply(centre.x, centre.y));
    // Joints are blended once: every segment after the first skips its first pixel, and the
    // closing segment its last one too when it returns to the start.
    const size_t closing = static_cast<size_t>(segments) - 1;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        linePixels(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, rgba, i > 0, i == closing && segments > 1);
    }
}

} // namespace plat
