// RasterSpans.h: the pixel arithmetic of textured quads, shared by the software renderer's passes.
// Internal to the platform library. Depends on the C++ standard library only. Pixels are RGBA8
// words (R in the low byte), premultiplied; texture positions are 16.16 fixed point with integer
// values at texel centres.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plat/AlignedAllocator.h"
#include "plat/Types.h"

namespace plat::raster {

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) {
    return r | (g << 8) | (b << 16) | (a << 24);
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

// Source over destination for any premultiplied source times a tint; channels clamp at 255 as a
// GPU's do when a tint is brighter than its alpha.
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

inline TintInfo tintFor(Color4B c) {
    TintInfo info;
    info.t[0] = c.r; info.t[1] = c.g; info.t[2] = c.b; info.t[3] = c.a;
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) info.mode = Tint::White;
    else if (c.r == c.a && c.g == c.a && c.b == c.a) info.mode = Tint::Grey;
    else if (c.r <= c.a && c.g <= c.a && c.b <= c.a) info.mode = Tint::Colour;
    else info.mode = Tint::Saturating;
    return info;
}

// fixed() for v known to lie in [-1e9, 1e9]. Rounded half away from zero, as llround does,
// without the library call: x - trunc(x) is exact at these magnitudes, and so is truncating
// through an integer. The halves are chosen without a branch: which way a position rounds is as
// good as random, and this runs for every row.
inline int64_t fixedInRange(double v) {
    const double x = v * 65536.0;
    const int64_t whole = static_cast<int64_t>(x);
    const double d = x - static_cast<double>(whole);
    return whole + static_cast<int64_t>(d >= 0.5) - static_cast<int64_t>(d <= -0.5);
}

// Fixed point 16.16 from a double, kept far from overflow.
inline int64_t fixed(double v) {
    if (!(v == v)) return 0;
    if (v > 1e9) v = 1e9;
    if (v < -1e9) v = -1e9;
    return fixedInRange(v);
}

// The smallest integer not below x, for x well inside the range of int.
inline int ceilSmall(double x) {
    const int i = static_cast<int>(x);
    return i < x ? i + 1 : i;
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
    const double top = std::clamp(ymax, -1.0, static_cast<double>(height) + 1);
    const double bottom = std::clamp(ymin, -1.0, static_cast<double>(height) + 1);
    const int j0 = std::max(0, ceilSmall(bottom - 0.5));
    const int j1 = std::min(height, ceilSmall(top - 0.5));
    for (int j = j0; j < j1; ++j) {
        const double yc = j + 0.5;
        double xl = -1.0, xr = static_cast<double>(width) + 1;
        for (int e = 0; e < ne; ++e) {
            const double x = edges[e].x0 + (yc - edges[e].y0) * edges[e].dxdy;
            if (edges[e].upper) xr = std::min(xr, x);
            else xl = std::max(xl, x);
        }
        if (!(xl < xr)) continue;
        const int i0 = std::max(0, ceilSmall(xl - 0.5));
        const int i1 = std::min(width, ceilSmall(xr - 0.5));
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
    // The texture rows a framebuffer row at texture position t reads, and the second one's weight
    // (0 when one row is enough).
    void rowsAt(int64_t t, int& y0, int& y1, uint32_t& fy) const {
        const int64_t ty = t >> 16;
        y0 = static_cast<int>(std::clamp<int64_t>(ty, 0, h - 1));
        y1 = static_cast<int>(std::clamp<int64_t>(ty + 1, 0, h - 1));
        fy = static_cast<uint32_t>(t >> 8) & 0xFF;
        if (y0 == y1) fy = 0;
        if (fy == 0) y1 = y0;
    }
    // The two texels of a row a column at texture position s reads (equal at the edges and where
    // the weight of the right one is 0), and that weight.
    void columnAt(int64_t s, int32_t& left, int32_t& right, uint8_t& f) const {
        const int64_t sx = s >> 16;
        if (w < 2 || sx < 0) {
            left = right = 0;
            f = 0;
        } else if (sx > w - 2) {
            left = right = w - 1;
            f = 0;
        } else {
            left = static_cast<int32_t>(sx);
            f = static_cast<uint8_t>((s >> 8) & 0xFF);
            right = f == 0 ? left : left + 1;
        }
    }
};

// 0: plain C++, 1: SSE2, 2: AVX2, 3: AVX-512; the best the processor has, unless TAMSK_SIMD asks for less
// (so that tests can hold every path to the same pixels).
int simdLevel();
// Holds the kernels to level at most (the start value comes from TAMSK_SIMD); returns the level used.
int setSimdLimit(int level);

// Pixels [0, n) of a row of a turned quad, from texture position (s, t) in steps (ds, dt).
void spanGeneral(uint32_t* dst, int n, int64_t s, int64_t t, int64_t ds, int64_t dt, const TexView& tex,
                 const TintInfo& tint);

// n pixels of one value.
void fillPixels(uint32_t* dst, int n, uint32_t value);

// One straight-alpha colour over n pixels: colour channels (c * a + d * (255 - a)) / 255, alpha
// a + d * (255 - a) / 255, each rounded (the same as div255 of the sum with 255 * a for alpha).
void blendStraight(uint32_t* dst, int n, uint32_t rgba);

// Scratch rows of AxisSpans, kept by the renderer so that frames allocate nothing.
struct AxisScratch {
    // Per column: the left and the right texel it reads (clamped to the texture, both the same at
    // the edges) and the right one's weight, 0..255. Per block of eight columns, four entries: the
    // first of 8 (or 16) neighbouring texels holding all the left texels the block reads, the same
    // for the right ones, and 1 where eight hold each, 2 where sixteen do, 0 where they lie
    // further apart; then one unused.
    std::vector<int32_t> index; // left texels, then right texels
    std::vector<uint8_t> frac;  // weights, then the weight pairs
    std::vector<int32_t> base;
    // Per block, for the AVX2 filter, 128 bytes: where base is set, the positions of the left and
    // the right texels from their bases (two times eight 32-bit lanes), then the weights spread as it
    // multiplies them (two 32-byte vectors). Whether every block has a base.
    AlignedVector<uint8_t> blockTab;
    bool allBase = false;
    // Per pair of blocks, for the AVX-512 filter, 256 bytes: the positions of the sixteen left and
    // the sixteen right texels from the pair's bases, then both blocks' weights side by side; and
    // four entries: the bases, 1 where each sixteen texels lie within sixteen of theirs, 2 where all
    // thirty-two lie within thirty-two of the first base (then the second is the same), 3 where
    // they lie within forty-eight of it, else 0.
    AlignedVector<uint8_t> pairTab;
    std::vector<int32_t> pairBase;
    int pairAll = 0; // 1, 2 or 3 where every pair is of that kind
    // Per four columns, for the SSE2 filter where it can shuffle bytes (SSSE3, or the web build's
    // SIMD128), 96 bytes: where the four left texels lie within four or eight neighbours and so do
    // the four right ones, per side the byte shuffles that take them from the first four of those
    // neighbours and from the next four (two times sixteen bytes each), then the columns' weights
    // over their channels (two times eight 16-bit lanes); and per four columns three entries: the
    // first of the left and of the right neighbours, and 4 or 8 (how many), or 0 where they lie
    // further apart.
    AlignedVector<uint8_t> quadTab;
    std::vector<int32_t> quadBase;
    AlignedVector<uint32_t> rows[2];
    // Per block of each filtered row: the generation of the row it was filtered for.
    std::vector<uint32_t> done[2];
    uint32_t generation = 0;
    // The texture rows a stretch of a run's rows reads, filtered (see AxisSpans::drawRun).
    AlignedVector<uint32_t> runRows;
};

// Columns [begin, end) of one row, relative to its span's first column.
struct RowSpan {
    int begin, end;
};

// Rows of a quad whose texture row does not change along a framebuffer row. Filtering separates:
// each texture row the quad needs is filtered along x once (into a row of framebuffer width), and
// every framebuffer row is the blend of two such rows with one weight. That blend, the tint and
// the source-over run four (SSE2) or eight (AVX2) pixels at a time. The arithmetic is the same as
// TexView::bilinear's. Column ranges passed in are relative to the row's first column; ranges
// starting on a multiple of eight reuse filtered blocks best.
class AxisSpans {
public:
    AxisSpans(const TexView& tex, AxisScratch& scratch, int width);

    // n columns from texture position s in steps of ds (kept when they are the ones already set).
    void setColumns(int n, int64_t s, int64_t ds) {
        if (n != n_ || s != s_ || ds != ds_) newColumns(n, s, ds);
    }
    // Columns [begin, end) of a row whose column 0 is dst, at texture position t; may do more
    // columns of the row, to whole blocks of eight (callers pass only columns whose other pixels
    // are left as they are, or drawn over later).
    void draw(uint32_t* dst, int begin, int end, int64_t t, const TintInfo& tint);
    // Rows j0 .. j0 + rows - 1 (counted from the bottom) of one span, columns spans[r] of row r
    // (as draw takes them; may be empty): row j0 at dst, each next one stride pixels before it,
    // each at texture position T(xc, j + 0.5). A stretch of rows at a time, every texture row they
    // read is filtered once over the blocks they need, then each row is blended.
    void drawRun(uint32_t* dst, std::ptrdiff_t stride, int j0, int rows, const RowSpan* spans, const Plane& T,
                 double xc, const TintInfo& tint);

private:
    void newColumns(int n, int64_t s, int64_t ds);
    // Most rows ask for a texture row already filtered where they need it.
    int filtered(int y, int keep, int begin, int end) {
        const int lo = begin / 8, hi = (end + 7) / 8;
        for (int c = 0; c < 2; ++c)
            if (slotY_[c] == y && lo >= slotLo_[c] && hi <= slotHi_[c]) return c;
        return filterMore(y, keep, lo, hi);
    }
    int filterMore(int y, int keep, int lo, int hi);
    void filterRange(int slot, int y, int blockBegin, int blockEnd) { filterInto(k_.rows[slot].data(), y, blockBegin, blockEnd); }
    void filterInto(uint32_t* out, int y, int blockBegin, int blockEnd);

    const TexView& tex_;
    AxisScratch& k_;
    int level_;
    [[maybe_unused]] bool quads_ = false; // the SSE2 filter takes each four columns' texels by shuffles
    size_t cap_ = 0;
    int n_ = -1;
    int64_t s_ = 0, ds_ = 0;
    int slotY_[2] = {-1, -1};
    int slotLo_[2] = {0, 0}, slotHi_[2] = {0, 0}; // a stretch of filtered blocks of each slot
    uint32_t slotGen_[2] = {0, 0};
};

} // namespace plat::raster
