// SoftwareRenderer.cpp: scanline rasterisation of textured quads and primitives into RGBA8.
// Depends on the C++ standard library only (PNG writing goes through PngFile).
// Textured quads: bilinear, clamp to edge, premultiplied ONE / ONE_MINUS_SRC_ALPHA, vertex colour
// multiplies the texel. Primitives: straight alpha. Pixels are sampled at their centres; a pixel
// belongs to a shape when its centre lies in the half-open area [left, right) x [bottom, top).
// Quads wait in a queue until the frame is read. Then a pass from the last quad to the first
// finds, row by row, what each one shows: its spans minus what later opaque pixels cover (known
// from the textures' opaque stretches for quads that keep one texture row along a framebuffer
// row). A second pass draws those parts in order. Upright quads' rows that each show one stretch
// (or two, for wide ones) gather into runs, drawn a stretch of rows at a time so that per-row work
// stays small. The pixel kernels (RasterSpans) take AVX2 or SSE2 where the processor has them;
// every path gives the same pixels. Single-threaded.
#include "plat/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "RasterSpans.h"
#include "plat/PngFile.h"
#include "plat/Texture2D.h"

// The per-row steps of the passes are small lambdas; inlining them matters at thousands of rows.
#if defined(__GNUC__)
#define TAMSK_INLINE __attribute__((always_inline))
#else
#define TAMSK_INLINE
#endif

namespace plat {

using namespace raster;

namespace {

// Spans narrower than this, or than three tenths of the window, are drawn whole: finding their
// flat stretches, or what they hide, costs more than drawing them (sprites, buttons, a shop's
// cards); the map, the panels and the scope mask are wide.
constexpr int kWideSpan = 128;

// Flat stretches narrower than this on screen are drawn with the rest of their row: cutting a row
// costs more than filling a few blocks saves, and rows cut in different places are filtered one
// at a time rather than two together. On the recorded frames 192 measured faster than 128 (login,
// menu and running 2-8 %, the scope's frames 4-6 % slower), 96 and 256 slower.
constexpr int kFlatColumns = 192;

// Opaque stretches narrower than this on screen hide nothing beneath them: the draws below are
// drawn there too and then covered, which leaves every pixel as it was. Cutting the rows below
// around a panel's small opaque pieces cost more than drawing those pixels twice (menu and map
// 8-10 % faster with 64 than with no limit; 96 and 128 measured the same as 64).
constexpr int kLeastHidden = 64;

// The stretches of a wide row drawn as runs, at most: a backdrop shows between a popup's opaque
// panels in several stretches a row.
constexpr int kWideRuns = 8;

// Off, every span is drawn whole (see setShortcuts).
bool g_shortcuts = true;

// Off, a frame repeating the one before is drawn again (see setSkipRepeats).
bool g_skipRepeats = true;
// Counts changes to how drawing is done: a picture drawn another way is not taken as this frame's
// (checks compare the ways, drawing one frame again in between).
unsigned g_drawingWay = 0;
long long g_repeatedFrames = 0;
long long g_partFrames = 0;
// Pictures are counted across renderers, so that no serial of one run is taken for a picture of
// the next one.
uint64_t g_pictures = 1;
uint64_t nextPicture() {
    return ++g_pictures;
}

// A stretch [begin, end) of columns.
struct Interval {
    int begin, end;
};

// What later draws hide of one framebuffer row: sorted, separate stretches, held in place so that
// the rows lie side by side (the passes walk them row after row, and a frame's first walk finds
// them in memory one after the other). A full row takes no more: hiding less is always safe.
struct CoverRow {
    static constexpr int kMost = 15;
    int n = 0;
    Interval iv[kMost];
    const Interval* begin() const { return iv; }
    const Interval* end() const { return iv + n; }
};

// Adds [b, e) to a row's stretches, joining what touches it.
void cover(CoverRow& row, int b, int e) {
    if (b >= e) return;
    int i = 0;
    while (i < row.n && row.iv[i].end < b) ++i;
    int k = i;
    while (k < row.n && row.iv[k].begin <= e) {
        b = std::min(b, row.iv[k].begin);
        e = std::max(e, row.iv[k].end);
        ++k;
    }
    if (k == i) {
        if (row.n == CoverRow::kMost) return;
        std::memmove(row.iv + i + 1, row.iv + i, static_cast<size_t>(row.n - i) * sizeof(Interval));
        row.iv[i] = Interval{b, e};
        ++row.n;
        return;
    }
    row.iv[i] = Interval{b, e};
    std::memmove(row.iv + i + 1, row.iv + k, static_cast<size_t>(row.n - k) * sizeof(Interval));
    row.n -= k - i - 1;
}

// Calls each(first, last, r0, r1) for every stretch [first, last) of texels within [lo, hi) that
// a run of row 0 and a run of row 1 both hold (runs sorted, separate: TexelRun or FlatRun).
template <class Run, class Each>
inline void eachOverlap(const Run* r0, int n0, const Run* r1, int n1, int lo, int hi, Each&& each) {
    auto firstEndingAfter = [lo](const Run* runs, int count) {
        return static_cast<int>(std::partition_point(runs, runs + count, [lo](const Run& r) { return r.end <= lo; }) - runs);
    };
    for (int i = firstEndingAfter(r0, n0), k = firstEndingAfter(r1, n1); i < n0 && k < n1;) {
        if (std::max(r0[i].begin, r1[k].begin) >= hi) break;
        const int first = std::max(std::max(r0[i].begin, r1[k].begin), lo);
        const int last = std::min(std::min(r0[i].end, r1[k].end), hi);
        if (first < last) each(first, last, r0[i], r1[k]);
        if (r0[i].end < r1[k].end) ++i;
        else ++k;
    }
}

// The stretches of [a, b) that no interval of a row's covers: how many (2 for two or more), and
// the first of them.
inline int shownStretch(const CoverRow& row, int a, int b, int& from, int& to) {
    int x = a, shown = 0;
    for (const Interval& c : row) {
        if (c.end <= x) continue;
        if (c.begin >= b) break;
        if (c.begin > x) {
            if (shown) return 2;
            shown = 1;
            from = x;
            to = c.begin;
        }
        x = c.end;
        if (x >= b) break;
    }
    if (x < b) {
        if (shown) return 2;
        shown = 1;
        from = x;
        to = b;
    }
    return shown;
}

// floor(num / den) for num >= 0 and den > 0, by a multiplication with inv = 1 / den: the estimate
// is at most one off and is put right exactly. (Thousands of rows a frame ask this; a division
// takes longer than all the rest of their work.)
inline int64_t quotient(int64_t num, int64_t den, double inv) {
    int64_t q = static_cast<int64_t>(static_cast<double>(num) * inv);
    if (q * den > num) --q;
    else if ((q + 1) * den <= num) ++q;
    return q;
}

// Along a span of n columns from texture position s in steps of ds (inv = 1 / |ds|): the first
// column whose position is at least x (ds > 0), or below x (ds < 0); n if none.
int columnReaching(int64_t s, int64_t ds, double inv, int n, int64_t x) {
    if (s >= x) return 0;
    const int64_t k = quotient(x - s + ds - 1, ds, inv);
    return k >= n ? n : static_cast<int>(k);
}

int columnFalling(int64_t s, int64_t ds, double inv, int n, int64_t x) {
    if (s < x) return 0;
    const int64_t k = quotient(s - x, -ds, inv) + 1;
    return k >= n ? n : static_cast<int>(k);
}

std::vector<class SoftwareRenderer*>& renderersWithQueue() {
    static std::vector<SoftwareRenderer*> list;
    return list;
}

} // namespace

struct SoftwareRenderer::Queue {
    enum class Kind : uint8_t { Clear, Plane, Triangle, Solid };
    struct Draw {
        Kind kind = Kind::Clear;
        bool axis = false;   // one texture row along each framebuffer row (no turn)
        bool opaque = false; // an axis quad at full alpha: its opaque texels hide what is under them
        bool upright = false; // an axis quad that is an upright rectangle on screen: one span for all rows
        const Texture2D* texture = nullptr;
        TexView tex{nullptr, 0, 0};
        TintInfo tint;
        double xs[4] = {}, ys[4] = {};
        int corners = 0;
        Plane S, T, C[4];
        int64_t ds = 0, dt = 0;
        double perStep = 0; // 1 / |ds|
        uint32_t clearValue = 0; // a Clear's pixel; a Solid's straight-alpha colour
        size_t first = 0, count = 0; // its parts to draw
    };
    // A part of one span of a draw: row j (from the bottom), the span's first column and length,
    // the texture position at the span's first pixel, and the columns [a, b) to draw.
    // A solid part is one value throughout (where the texels it reads all hold it), filled.
    // A run is rows j .. j + rows - 1 of an upright draw that each show one stretch of the span
    // (spans[first ..] hold them; a wide draw's rows may feed two runs, their left and right
    // stretches), their texture rows found when drawn.
    struct Part {
        int j, start, n, a, b;
        int64_t s, t;
        bool solid;
        uint32_t value;
        bool run = false;
        int rows = 1;
        size_t first = 0;
    };
    std::vector<RowSpan> spans;
    std::vector<RowSpan> openSpans[kWideRuns]; // of wide runs not yet closed
    std::vector<Draw> draws;
    std::vector<Part> parts;
    std::vector<CoverRow> covered; // per framebuffer row, what later draws hide
    struct Flat {
        int begin, end; // columns
        bool solid;     // else clear: nothing to draw
        uint32_t value;
    };
    std::vector<Flat> flats;
    std::vector<Interval> opaque; // columns of a span reading only opaque texels
    // What flats and opaque were worked out for: a span of a draw over two texture rows. The
    // next row often reads the same ones.
    // (Checked and kept field by field from registers: a whole Key built on the stack and copied
    // was read back wider than it was written, a stall on every row.)
    struct Key {
        size_t draw = SIZE_MAX;
        int a = 0, b = 0, y0 = 0, y1 = 0;
        int64_t s = 0;
        bool is(size_t d, int a0, int b0, int r0, int r1, int64_t s0) const {
            return draw == d && a == a0 && b == b0 && y0 == r0 && y1 == r1 && s == s0;
        }
        // Whether the key already was this; it is now.
        bool keep(size_t d, int a0, int b0, int r0, int r1, int64_t s0) {
            if (is(d, a0, b0, r0, r1, s0)) return true;
            draw = d;
            a = a0;
            b = b0;
            y0 = r0;
            y1 = r1;
            s = s0;
            return false;
        }
    } flatsFor, opaqueFor;
    AxisScratch scratch;

    // The draws of the last frame drawn whole (from a clear of the framebuffer), with their
    // pictures' serials, while the framebuffer holds just what they drew; and the counts of
    // pixels that drawing took, which a frame found equal to it reports as its own.
    struct Shown {
        Draw draw;
        uint64_t serial;
    };
    std::vector<Shown> shown;
    bool showing = false;
    unsigned way = 0;
    std::vector<Interval> redraw; // per row from the bottom: the columns changedPixels found to draw
    // Pixels beside the columns drawn again, kept while the frame is drawn: a part may start up to
    // seven columns before what it shows and a filter end on a whole block of eight, which only
    // ever drew over pixels that a later draw or the draw itself gave their value.
    struct Beside {
        uint32_t* at;
        int n;
    };
    std::vector<Beside> beside;
    std::vector<uint32_t> besidePixels;
    long long shownTouched = 0, shownShaded = 0;

    static uint64_t serialOf(const Draw& d) { return d.texture ? d.texture->serial() : 0; }
    static bool sameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
    // Everything that decides a draw's pixels (what the passes work out from it, not).
    static bool same(const Draw& a, const Draw& b) {
        return a.kind == b.kind && a.axis == b.axis && a.opaque == b.opaque && a.upright == b.upright &&
               a.tex.w == b.tex.w && a.tex.h == b.tex.h && a.tint.mode == b.tint.mode &&
               sameBits(a.tint.t, b.tint.t, sizeof a.tint.t) && a.corners == b.corners &&
               sameBits(a.xs, b.xs, sizeof a.xs) && sameBits(a.ys, b.ys, sizeof a.ys) && samePlane(a.S, b.S) &&
               samePlane(a.T, b.T) && samePlane(a.C[0], b.C[0]) && samePlane(a.C[1], b.C[1]) &&
               samePlane(a.C[2], b.C[2]) && samePlane(a.C[3], b.C[3]) && a.ds == b.ds && a.dt == b.dt &&
               sameBits(&a.perStep, &b.perStep, sizeof a.perStep) && a.clearValue == b.clearValue;
    }
    static bool samePlane(const Plane& a, const Plane& b) {
        return sameBits(&a.a, &b.a, sizeof a.a) && sameBits(&a.b, &b.b, sizeof a.b) && sameBits(&a.c, &b.c, sizeof a.c);
    }
    // Whether the queued draws, which begin with a clear, are those of the picture shown.
    bool repeatsShown() const {
        if (!showing || way != g_drawingWay || shown.size() != draws.size()) return false;
        for (size_t i = 0; i < draws.size(); ++i)
            if (shown[i].serial != serialOf(draws[i]) || !same(shown[i].draw, draws[i])) return false;
        return true;
    }
    void keepShown(long long touched, long long shaded) {
        shown.clear();
        for (const Draw& d : draws) shown.push_back(Shown{d, serialOf(d)});
        showing = true;
        way = g_drawingWay;
        shownTouched = touched;
        shownShaded = shaded;
    }

    // The columns [i0, i1) and rows [j0, j1) (from the bottom) a draw can touch, with a pixel to
    // spare on every side.
    static void boxOf(const Draw& d, int W, int H, int& i0, int& i1, int& j0, int& j1) {
        i0 = j0 = 0;
        i1 = W;
        j1 = H;
        if (d.kind == Kind::Clear || d.corners == 0) return;
        double xlo = d.xs[0], xhi = d.xs[0], ylo = d.ys[0], yhi = d.ys[0];
        for (int k = 1; k < d.corners; ++k) {
            xlo = std::min(xlo, d.xs[k]);
            xhi = std::max(xhi, d.xs[k]);
            ylo = std::min(ylo, d.ys[k]);
            yhi = std::max(yhi, d.ys[k]);
        }
        auto below = [](double v, int size) { return static_cast<int>(std::floor(std::clamp(v, -2.0, size + 2.0))) - 1; };
        auto above = [](double v, int size) { return static_cast<int>(std::ceil(std::clamp(v, -2.0, size + 2.0))) + 1; };
        i0 = std::max(0, below(xlo, W));
        i1 = std::min(W, above(xhi, W));
        j0 = std::max(0, below(ylo, H));
        j1 = std::min(H, above(yhi, H));
    }
    // The queued draws and those of the picture shown both begin with a clear. A pixel that no
    // draw found in one list and not the other touches meets the same draws in the same order, so
    // it stands: per row, redraw holds the columns around all the others (empty where none).
    // False when the picture shown is not theirs.
    bool changedPixels(int W, int H) {
        if (!showing || way != g_drawingWay) return false;
        redraw.assign(static_cast<size_t>(H), Interval{W, 0});
        auto mark = [&](const Draw& d) {
            int i0, i1, j0, j1;
            boxOf(d, W, H, i0, i1, j0, j1);
            if (i0 >= i1) return;
            for (int j = j0; j < j1; ++j) {
                Interval& r = redraw[static_cast<size_t>(j)];
                r.begin = std::min(r.begin, i0);
                r.end = std::max(r.end, i1);
            }
        };
        auto sameAt = [&](size_t old, size_t now) {
            return shown[old].serial == serialOf(draws[now]) && same(shown[old].draw, draws[now]);
        };
        if (shown.size() == draws.size()) {
            for (size_t i = 0; i < draws.size(); ++i)
                if (!sameAt(i, i)) {
                    mark(shown[i].draw);
                    mark(draws[i]);
                }
            return true;
        }
        // Draws came or went: those before the first difference and after the last keep their
        // order, the ones between are all marked.
        const size_t most = std::min(shown.size(), draws.size());
        size_t before = 0, after = 0;
        while (before < most && sameAt(before, before)) ++before;
        while (after < most - before && sameAt(shown.size() - 1 - after, draws.size() - 1 - after)) ++after;
        for (size_t i = before; i < shown.size() - after; ++i) mark(shown[i].draw);
        for (size_t i = before; i < draws.size() - after; ++i) mark(draws[i]);
        return true;
    }

    bool reads(const Texture2D* t) const {
        for (const Draw& d : draws)
            if (d.texture == t) return true;
        return false;
    }
};

SoftwareRenderer::SoftwareRenderer() : queue_(std::make_unique<Queue>()) {}

SoftwareRenderer::~SoftwareRenderer() {
    dropQueue();
}

void SoftwareRenderer::setShortcuts(bool on) {
    g_shortcuts = on;
    ++g_drawingWay;
}

void SoftwareRenderer::setSkipRepeats(bool on) {
    g_skipRepeats = on;
    ++g_drawingWay;
}

long long SoftwareRenderer::repeatedFrames() {
    return g_repeatedFrames;
}

long long SoftwareRenderer::partFrames() {
    return g_partFrames;
}

int SoftwareRenderer::setSimdLimit(int level) {
    ++g_drawingWay;
    return raster::setSimdLimit(level);
}

void SoftwareRenderer::textureChanging(const Texture2D* texture) {
    if (!texture) return;
    const std::vector<SoftwareRenderer*> list = renderersWithQueue();
    for (SoftwareRenderer* r : list)
        if (r->queue_->reads(texture)) r->flush();
}

void SoftwareRenderer::dropQueue() {
    if (queue_->draws.empty()) return;
    queue_->draws.clear();
    auto& list = renderersWithQueue();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void SoftwareRenderer::beginFrame(int width, int height) {
    const int oldWidth = this->width(), oldHeight = this->height();
    Renderer::beginFrame(width < 0 ? 0 : width, height < 0 ? 0 : height);
    const size_t n = static_cast<size_t>(this->width()) * static_cast<size_t>(this->height());
    dropQueue();
    // A turned window (800 x 480 to 480 x 800) keeps the pixel count: its old picture is no
    // frame of this size.
    if (fb_.size() != n || this->width() != oldWidth || this->height() != oldHeight) {
        fb_.assign(n, 0);
        queue_->showing = false;
        picture_ = nextPicture();
        rowPicture_.assign(static_cast<size_t>(this->height()), picture_);
        sizedAt_ = picture_;
    }
    clear();
    quadsDrawn_ = 0;
    pixelsTouched_ = 0;
    pixelsShaded_ = 0;
}

void SoftwareRenderer::endFrame() {
    flush();
}

void SoftwareRenderer::clear() {
    // Everything queued would be painted over.
    dropQueue();
    if (fb_.empty()) return;
    Queue::Draw d;
    d.kind = Queue::Kind::Clear;
    d.clearValue = pack(clear_.r, clear_.g, clear_.b, clear_.a);
    queue_->draws.push_back(d);
    renderersWithQueue().push_back(this);
}

const uint8_t* SoftwareRenderer::pixels() const {
    settle();
    return reinterpret_cast<const uint8_t*>(fb_.data());
}

uint64_t SoftwareRenderer::framebufferSerial() const {
    settle();
    return fb_.empty() ? 0 : picture_;
}

void SoftwareRenderer::framebufferRowsSince(uint64_t serial, int& top, int& bottom) const {
    settle();
    top = 0;
    bottom = height();
    if (fb_.empty() || serial == 0 || serial < sizedAt_ || serial > picture_) return;
    int first = height(), last = 0;
    for (int r = 0; r < height(); ++r)
        if (rowPicture_[static_cast<size_t>(r)] > serial) {
            first = std::min(first, r);
            last = r + 1;
        }
    top = first < last ? first : 0;
    bottom = first < last ? last : 0;
}

long long SoftwareRenderer::pixelsTouched() const {
    settle();
    return pixelsTouched_;
}

long long SoftwareRenderer::pixelsShaded() const {
    settle();
    return pixelsShaded_;
}

Color4B SoftwareRenderer::pixel(int x, int yFromTop) const {
    settle();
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
    std::vector<Queue::Draw>& draws = queue_->draws;
    if (draws.empty()) renderersWithQueue().push_back(this);

    if (uniform && parallelogram) {
        // One affine map covers the whole quad: fit it through top left, top right, bottom left.
        const double px[3] = {xs[0], xs[1], xs[3]}, py[3] = {ys[0], ys[1], ys[3]};
        const double ps[3] = {ss[0], ss[1], ss[3]}, pt[3] = {ts[0], ts[1], ts[3]};
        Queue::Draw d;
        d.kind = Queue::Kind::Plane;
        if (!Plane::fit(px, py, ps, d.S) || !Plane::fit(px, py, pt, d.T)) return;
        d.tint = tintFor(q.tl.color);
        if (d.tint.t[3] == 0 && d.tint.mode != Tint::Saturating) return; // fully faded: adds nothing
        d.texture = &texture;
        d.tex = tex;
        std::copy(xs, xs + 4, d.xs);
        std::copy(ys, ys + 4, d.ys);
        d.corners = 4;
        d.ds = fixed(d.S.a);
        d.dt = fixed(d.T.a);
        d.perStep = d.ds != 0 ? 1.0 / std::fabs(static_cast<double>(d.ds)) : 0.0;
        d.axis = d.dt == 0;
        d.opaque = d.axis && d.tint.t[3] == 255;
        // Sides exactly vertical and horizontal, and the texture's x following the screen's only.
        const bool sidesUpright = (xs[0] == xs[3] && xs[1] == xs[2] && ys[0] == ys[1] && ys[2] == ys[3]) ||
                                  (xs[0] == xs[1] && xs[2] == xs[3] && ys[1] == ys[2] && ys[3] == ys[0]);
        d.upright = d.axis && sidesUpright && d.S.b == 0;
        draws.push_back(d);
        return;
    }

    // Any other quad is two triangles, as a GPU draws it: (tl, bl, tr) and (tr, bl, br), with the
    // texture position and the colour interpolated across each.
    static const int tris[2][3] = {{0, 3, 1}, {1, 3, 2}};
    for (const auto& tri : tris) {
        Queue::Draw d;
        d.kind = Queue::Kind::Triangle;
        double tsv[3], ttv[3], ch[4][3];
        for (int k = 0; k < 3; ++k) {
            const int idx = tri[k];
            d.xs[k] = xs[idx];
            d.ys[k] = ys[idx];
            tsv[k] = ss[idx];
            ttv[k] = ts[idx];
            const Color4B c = v[idx]->color;
            ch[0][k] = c.r; ch[1][k] = c.g; ch[2][k] = c.b; ch[3][k] = c.a;
        }
        if (!Plane::fit(d.xs, d.ys, tsv, d.S) || !Plane::fit(d.xs, d.ys, ttv, d.T)) continue;
        for (int c = 0; c < 4; ++c) Plane::fit(d.xs, d.ys, ch[c], d.C[c]);
        d.texture = &texture;
        d.tex = tex;
        d.corners = 3;
        draws.push_back(d);
    }
}

void SoftwareRenderer::flush() {
    Queue& Q = *queue_;
    if (Q.draws.empty()) return;
    const int W = width(), H = height();
    // Wide enough to look for what a span hides or fills: panels and backdrops, not buttons.
    const int wideSpan = std::max(kWideSpan, W * 3 / 10);
    if (fb_.size() != static_cast<size_t>(W) * static_cast<size_t>(H) || fb_.empty()) {
        dropQueue();
        return;
    }
    // Queued from a clear, the draws make the whole picture: if they are the ones that made the
    // picture the framebuffer holds, it stands (a menu at rest costs a comparison).
    const bool whole = Q.draws.front().kind == Queue::Kind::Clear && g_skipRepeats;
    if (whole && Q.repeatsShown()) {
        pixelsTouched_ += Q.shownTouched;
        pixelsShaded_ += Q.shownShaded;
        ++g_repeatedFrames;
        dropQueue();
        return;
    }
    // Where only some draws differ from the picture's, the pixels around none of them keep their
    // values: they start hidden, so nothing is drawn there.
    const bool inPart = whole && Q.changedPixels(W, H);
    Q.showing = false;
    picture_ = nextPicture();
    const long long touchedBefore = pixelsTouched_, shadedBefore = pixelsShaded_;
    if (Q.covered.size() < static_cast<size_t>(H)) Q.covered.resize(static_cast<size_t>(H));
    int pixelsKept = 0;
    Q.beside.clear();
    Q.besidePixels.clear();
    for (int j = 0; j < H; ++j) {
        CoverRow& row = Q.covered[static_cast<size_t>(j)];
        row.n = 0;
        if (!inPart) {
            rowPicture_[static_cast<size_t>(H - 1 - j)] = picture_;
            continue;
        }
        const Interval draw = Q.redraw[static_cast<size_t>(j)];
        if (draw.begin >= draw.end) {
            row.iv[0] = Interval{0, W};
            row.n = 1;
            pixelsKept += W;
            continue;
        }
        rowPicture_[static_cast<size_t>(H - 1 - j)] = picture_;
        uint32_t* line = fb_.data() + static_cast<size_t>(H - 1 - j) * W;
        auto keep = [&](int from, int to) {
            if (from >= to) return;
            cover(row, from, to);
            pixelsKept += to - from;
            const int a = from == 0 ? std::max(to - 8, 0) : from, b = from == 0 ? to : std::min(from + 8, to);
            Q.beside.push_back(Queue::Beside{line + a, b - a});
            Q.besidePixels.insert(Q.besidePixels.end(), line + a, line + b);
        };
        keep(0, draw.begin);
        keep(draw.end, W);
    }
    if (pixelsKept > 0) ++g_partFrames;
    Q.parts.clear();
    Q.spans.clear();
    Q.flatsFor = Q.opaqueFor = Queue::Key{};

    // The columns [from, to) of a span of n columns from texture position s that read only texels
    // of [first, last) in their row: one stretch, as the texels read only move one way along the
    // span; from where the left texel reaches first to where the right one passes last - 1 (see
    // TexView::columnAt).
    auto columnsReading = [](const Queue::Draw& d, int64_t s, int n, int first, int last, int& from, int& to) TAMSK_INLINE {
        from = to = 0;
        if (d.tex.w < 2 || d.ds == 0) {
            int32_t l, r;
            uint8_t f;
            d.tex.columnAt(s, l, r, f);
            if (l >= first && r < last) to = n;
            return;
        }
        const int64_t enter = static_cast<int64_t>(first) << 16;
        const int64_t leave = (static_cast<int64_t>(last - 1) << 16) + 256;
        const bool edgeIn = first <= 0, edgeOut = last >= d.tex.w;
        if (d.ds > 0) {
            from = edgeIn ? 0 : columnReaching(s, d.ds, d.perStep, n, enter);
            to = edgeOut ? n : columnReaching(s, d.ds, d.perStep, n, leave);
        } else {
            from = edgeOut ? 0 : columnFalling(s, d.ds, d.perStep, n, leave);
            to = edgeIn ? n : columnFalling(s, d.ds, d.perStep, n, enter);
        }
    };

    // The texels [lo, hi) a span reads lie between those of its end columns.
    auto texelRange = [](const Queue::Draw& d, int64_t s, int n, int& lo, int& hi) TAMSK_INLINE {
        int32_t l0, r0, l1, r1;
        uint8_t f;
        d.tex.columnAt(s, l0, r0, f);
        d.tex.columnAt(s + static_cast<int64_t>(n - 1) * d.ds, l1, r1, f);
        lo = std::min(l0, l1);
        hi = std::max(r0, r1) + 1;
    };

    // Where an axis span reads texels of one value in both its rows, each column is that value
    // exactly (every path's filter gives back a constant): clear there adds nothing, opaque there
    // is a fill. Fills Q.flats with those column stretches, left to right.
    auto findFlats = [&](const Queue::Draw& d, size_t index, int a, int b, int64_t s, int64_t t) TAMSK_INLINE {
        int y0, y1;
        uint32_t fy;
        d.tex.rowsAt(t, y0, y1, fy);
        if (Q.flatsFor.keep(index, a, b, y0, y1, s)) return;
        Q.flats.clear();
        int n0 = 0, n1 = 0;
        const FlatRun* f0 = d.texture->flatRuns(y0, n0);
        const FlatRun* f1 = f0;
        n1 = n0;
        if (y1 != y0) f1 = d.texture->flatRuns(y1, n1);
        if (n0 == 0 || n1 == 0) return; // pictures without flat stretches (photographs) stop here
        // Nor rows whose flat runs are all too short to give kFlatColumns columns at this scale
        // (a stretch of L texels spans at most L / step + 1 columns).
        const int64_t longest = std::min(d.texture->longestFlatRun(y0), d.texture->longestFlatRun(y1));
        if (longest * 65536 < static_cast<int64_t>(kFlatColumns - 1) * std::llabs(d.ds)) return;
        const int n = b - a;
        int lo, hi;
        texelRange(d, s, n, lo, hi);
        const bool white = d.tint.mode == Tint::White;
        eachOverlap(f0, n0, f1, n1, lo, hi, [&](int first, int last, const FlatRun& r0, const FlatRun& r1) {
            if (r0.value != r1.value) return;
            const uint32_t v = white ? r0.value : tintChannels(r0.value, d.tint.t);
            const bool solid = (v >> 24) == 255, clear = v == 0;
            if (!solid && !clear) return;
            int from, to;
            columnsReading(d, s, n, first, last, from, to);
            if (to - from >= kFlatColumns) Q.flats.push_back(Queue::Flat{a + from, a + to, solid, v});
        });
        if (d.ds < 0) std::reverse(Q.flats.begin(), Q.flats.end());
    };

    // What span [a, b) of row j shows past the later draws, as parts. Parts of axis draws are
    // split where the texels are flat (see findFlats); the others start on a block of eight from
    // the span's start (drawing a pixel early that a later draw hides, or one the draw itself
    // fills or leaves, is harmless) and join parts that then meet. With `stretches` (a wide axis
    // row that may join runs), the parts that are not fills go there instead, as columns from a,
    // up to kWideRuns + 1 of them; *count is how many (kWideRuns + 1: more).
    auto addParts = [&](const Queue::Draw& d, size_t index, int j, int a, int b, int64_t s, int64_t t,
                        RowSpan* stretches = nullptr, int* count = nullptr) TAMSK_INLINE {
        const CoverRow& row = Q.covered[static_cast<size_t>(j)];
        const size_t rowFirst = Q.parts.size();
        auto emit = [&](int from, int to) TAMSK_INLINE {
            if (from >= to) return;
            if (stretches) {
                from = (from - a) & ~7;
                to -= a;
                int& n = *count;
                if (n > 0 && stretches[n - 1].end >= from) {
                    stretches[n - 1].end = std::max(stretches[n - 1].end, to);
                    return;
                }
                if (n <= kWideRuns) stretches[n++] = RowSpan{from, to};
                return;
            }
            if (d.axis) {
                from = a + ((from - a) & ~7);
                for (size_t p = Q.parts.size(); p-- > rowFirst;) {
                    Queue::Part& last = Q.parts[p];
                    if (last.solid) continue;
                    if (last.b >= from) {
                        last.b = std::max(last.b, to);
                        return;
                    }
                    break;
                }
            }
            Q.parts.push_back(Queue::Part{j, a, b - a, from, to, s, t, false, 0});
        };
        // A shown stretch, less its flat stretches.
        size_t flat = 0;
        bool flatsFound = false;
        const bool wide = d.axis && b - a >= wideSpan && g_shortcuts;
        auto show = [&](int from, int to) TAMSK_INLINE {
            if (from >= to) return;
            if (!wide) return emit(from, to);
            if (!flatsFound) {
                findFlats(d, index, a, b, s, t);
                flatsFound = true;
            }
            if (Q.flats.empty()) return emit(from, to);
            while (flat < Q.flats.size() && Q.flats[flat].end <= from) ++flat;
            int x = from;
            for (size_t f = flat; f < Q.flats.size() && Q.flats[f].begin < to; ++f) {
                const Queue::Flat& fl = Q.flats[f];
                emit(x, std::max(x, fl.begin));
                const int fa = std::max(x, fl.begin), fb = std::min(to, fl.end);
                if (fl.solid && fa < fb) Q.parts.push_back(Queue::Part{j, a, b - a, fa, fb, s, t, true, fl.value});
                x = std::max(x, fl.end);
            }
            emit(x, to);
        };
        int x = a;
        for (const Interval& c : row) {
            if (c.end <= x) continue;
            if (c.begin >= b) break;
            show(x, std::min(c.begin, b));
            x = std::max(x, c.end);
            if (x >= b) break;
        }
        show(x, b);
    };

    // The columns of span [a, b) on row j whose texels are all opaque, added to what is hidden.
    auto hide = [&](const Queue::Draw& d, size_t index, int j, int a, int b, int64_t s, int64_t t) TAMSK_INLINE {
        CoverRow& row = Q.covered[static_cast<size_t>(j)];
        int y0, y1;
        uint32_t fy;
        d.tex.rowsAt(t, y0, y1, fy);
        if (!Q.opaqueFor.keep(index, a, b, y0, y1, s)) {
            Q.opaque.clear();
            if (Q.flatsFor.is(index, a, b, y0, y1, s) && d.texture->opaqueRunsAreFlat(y0) && d.texture->opaqueRunsAreFlat(y1)) {
                // The opaque stretches are the opaque flat ones (a scope's black outside): what the
                // row fills is what it hides (leaving out, safely, columns flat in a different
                // colour in each row).
                for (const Queue::Flat& f : Q.flats)
                    if (f.solid) Q.opaque.push_back(Interval{f.begin, f.end});
                for (const Interval& c : Q.opaque) cover(row, c.begin, c.end);
                return;
            }
            int n0 = 0, n1 = 0;
            const TexelRun* runs0 = d.texture->opaqueRuns(y0, n0);
            const TexelRun* runs1 = runs0;
            n1 = n0;
            if (y1 != y0) runs1 = d.texture->opaqueRuns(y1, n1);
            const int w = d.tex.w;
            auto whole = [w](const TexelRun* r, int count) { return count == 1 && r->begin == 0 && r->end == w; };
            const int n = b - a;
            int lo = 0, hi = 0;
            if (n0 == 0 || n1 == 0) {
                // nothing opaque in one of the rows
            } else if (whole(runs0, n0) && whole(runs1, n1)) {
                Q.opaque.push_back(Interval{a, b}); // opaque rows (a photograph): all of the span
            } else {
                texelRange(d, s, n, lo, hi);
            }
            if (lo < hi) eachOverlap(runs0, n0, runs1, n1, lo, hi, [&](int first, int last, const TexelRun&, const TexelRun&) {
                if (first <= lo && last >= hi) {
                    Q.opaque.push_back(Interval{a, b}); // every column reads inside the run
                    return;
                }
                int from, to;
                columnsReading(d, s, n, first, last, from, to);
                if (to - from >= kLeastHidden) Q.opaque.push_back(Interval{a + from, a + to});
            });
        }
        for (const Interval& c : Q.opaque) cover(row, c.begin, c.end);
    };

    for (size_t k = Q.draws.size(); k-- > 0;) {
        Queue::Draw& d = Q.draws[k];
        d.first = Q.parts.size();
        if (d.kind == Queue::Kind::Clear) {
            for (int j = 0; j < H; ++j) addParts(d, k, j, 0, W, 0, 0);
        } else if (d.upright) {
            // The rows and columns scanConvex gives a rectangle, worked out once.
            const double xlo = std::min(std::min(d.xs[0], d.xs[1]), std::min(d.xs[2], d.xs[3]));
            const double xhi = std::max(std::max(d.xs[0], d.xs[1]), std::max(d.xs[2], d.xs[3]));
            const double ylo = std::min(std::min(d.ys[0], d.ys[1]), std::min(d.ys[2], d.ys[3]));
            const double yhi = std::max(std::max(d.ys[0], d.ys[1]), std::max(d.ys[2], d.ys[3]));
            const double xl = std::max(-1.0, xlo), xr = std::min(static_cast<double>(W) + 1, xhi);
            if (xl < xr && ylo < yhi) {
                const int i0 = std::max(0, ceilSmall(xl - 0.5)), i1 = std::min(W, ceilSmall(xr - 0.5));
                const int j0 = std::max(0, ceilSmall(std::clamp(ylo, -1.0, static_cast<double>(H) + 1) - 0.5));
                const int j1 = std::min(H, ceilSmall(std::clamp(yhi, -1.0, static_cast<double>(H) + 1) - 0.5));
                if (i0 < i1 && j0 < j1) {
                    pixelsTouched_ += static_cast<long long>(i1 - i0) * (j1 - j0);
                    const double xc = i0 + 0.5;
                    const int64_t s = fixed(d.S.at(xc, j0 + 0.5));
                    const bool hides = d.opaque && i1 - i0 >= wideSpan && g_shortcuts;
                    // Narrow spans have no flat stretches looked for: rows showing one stretch (or
                    // none) join runs.
                    const bool runs = d.axis && i1 - i0 < wideSpan && g_shortcuts;
                    size_t open = SIZE_MAX; // the run rows join
                    // Wide rows keep their fills as parts; their other stretches, up to kWideRuns,
                    // join as many runs (the left and the right of a scope's ring, a backdrop
                    // between panels), whose spans gather apart until the run closes.
                    const bool wideRuns = d.axis && !runs && g_shortcuts;
                    size_t wideOpen[kWideRuns];
                    std::fill(wideOpen, wideOpen + kWideRuns, SIZE_MAX);
                    auto closeWide = [&](int r) {
                        if (wideOpen[r] == SIZE_MAX) return;
                        Queue::Part& p = Q.parts[wideOpen[r]];
                        p.first = Q.spans.size();
                        p.rows = static_cast<int>(Q.openSpans[r].size());
                        Q.spans.insert(Q.spans.end(), Q.openSpans[r].begin(), Q.openSpans[r].end());
                        Q.openSpans[r].clear();
                        wideOpen[r] = SIZE_MAX;
                    };
                    int openWide = 0; // wideOpen[r] is SIZE_MAX from here on
                    auto closeAllWide = [&] {
                        for (int r = 0; r < openWide; ++r) closeWide(r);
                        openWide = 0;
                    };
                    long long shaded = 0;
                    int openRows = 0;
                    auto closeRun = [&] {
                        if (open == SIZE_MAX) return;
                        Q.parts[open].rows = openRows;
                        open = SIZE_MAX;
                    };
                    for (int j = j0; j < j1; ++j) {
                        if (runs) {
                            int from = i0, to = i0;
                            const int shown = shownStretch(Q.covered[static_cast<size_t>(j)], i0, i1, from, to);
                            if (shown < 2) {
                                if (open == SIZE_MAX) {
                                    if (shown == 0) continue;
                                    open = Q.parts.size();
                                    openRows = 0;
                                    Queue::Part p{j, i0, i1 - i0, i0, i1, s, 0, false, 0};
                                    p.run = true;
                                    p.first = Q.spans.size();
                                    Q.parts.push_back(p);
                                }
                                // From a block of eight from the span's start, as addParts has it.
                                const RowSpan span{(from - i0) & ~7, to - i0};
                                shaded += span.end - span.begin;
                                Q.spans.push_back(span);
                                ++openRows;
                                continue;
                            }
                            closeRun();
                        }
                        const int64_t t = fixed(d.T.at(xc, j + 0.5));
                        const size_t before = Q.parts.size();
                        RowSpan other[kWideRuns + 1];
                        int count = 0;
                        if (wideRuns) addParts(d, k, j, i0, i1, s, t, other, &count);
                        else addParts(d, k, j, i0, i1, s, t);
                        const bool shows = Q.parts.size() > before || count > 0;
                        if (wideRuns) {
                            if (count <= kWideRuns) {
                                for (int r = 0; r < std::max(count, openWide); ++r) {
                                    if (r >= count) {
                                        if (wideOpen[r] != SIZE_MAX) Q.openSpans[r].push_back(RowSpan{0, 0});
                                        continue;
                                    }
                                    if (wideOpen[r] == SIZE_MAX) {
                                        wideOpen[r] = Q.parts.size();
                                        openWide = std::max(openWide, r + 1);
                                        Queue::Part p{j, i0, i1 - i0, i0, i1, s, 0, false, 0};
                                        p.run = true;
                                        p.rows = 0;
                                        Q.parts.push_back(p);
                                    }
                                    shaded += other[r].end - other[r].begin;
                                    Q.openSpans[r].push_back(other[r]);
                                }
                            } else {
                                // More stretches than runs: the row's parts as they are.
                                Q.parts.resize(before);
                                addParts(d, k, j, i0, i1, s, t);
                                closeAllWide();
                            }
                        }
                        if (hides && shows) hide(d, k, j, i0, i1, s, t);
                    }
                    closeAllWide();
                    closeRun();
                    pixelsShaded_ += shaded;
                }
            }
        } else {
            scanConvex(d.xs, d.ys, d.corners, W, H, [&](int j, int i0, int i1) {
                pixelsTouched_ += i1 - i0;
                if (d.kind == Queue::Kind::Solid) {
                    const size_t before = Q.parts.size();
                    addParts(d, k, j, i0, i1, 0, 0);
                    // An opaque rectangle (a popup's backdrop) hides what is under it.
                    if ((d.clearValue >> 24) == 255 && g_shortcuts && Q.parts.size() > before)
                        cover(Q.covered[static_cast<size_t>(j)], i0, i1);
                    return;
                }
                int64_t s = 0, t = 0;
                if (d.kind == Queue::Kind::Plane) {
                    const double yc = j + 0.5, xc = i0 + 0.5;
                    s = fixed(d.S.at(xc, yc));
                    t = fixed(d.T.at(xc, yc));
                }
                const size_t before = Q.parts.size();
                addParts(d, k, j, i0, i1, s, t);
                // A span with nothing to show is hidden already: it cannot hide more.
                if (d.opaque && i1 - i0 >= wideSpan && g_shortcuts && Q.parts.size() > before)
                    hide(d, k, j, i0, i1, s, t);
            });
        }
        d.count = Q.parts.size() - d.first;
    }

    for (const Queue::Draw& d : Q.draws) {
        const Queue::Part* part = Q.parts.data() + d.first;
        const Queue::Part* end = part + d.count;
        // A clear's or a solid's rows go from the last (the top one on screen) to the first: the
        // framebuffer is then read and written at rising addresses, measured faster from memory
        // than falling ones. Their rows do not overlap, so the order changes no pixel.
        if (d.kind == Queue::Kind::Clear || d.kind == Queue::Kind::Solid) {
            // A clear replaces what is there, as does an opaque solid; a translucent one blends.
            const bool fill = d.kind == Queue::Kind::Clear || (d.clearValue >> 24) == 255;
            for (const Queue::Part* p = end; p-- != part;) {
                uint32_t* row = fb_.data() + static_cast<size_t>(H - 1 - p->j) * W;
                if (fill) fillPixels(row + p->a, p->b - p->a, d.clearValue);
                else blendStraight(row + p->a, p->b - p->a, d.clearValue);
            }
        } else if (d.kind == Queue::Kind::Plane && d.axis) {
            AxisSpans axis(d.tex, Q.scratch, W);
            for (; part != end; ++part) {
                uint32_t* row = fb_.data() + static_cast<size_t>(H - 1 - part->j) * W + part->start;
                if (part->solid) {
                    fillPixels(row + (part->a - part->start), part->b - part->a, part->value);
                    continue;
                }
                axis.setColumns(part->n, part->s, d.ds);
                if (!part->run) {
                    axis.draw(row, part->a - part->start, part->b - part->start, part->t, d.tint);
                    continue;
                }
                // Each row's texture position at its first pixel, as the first pass finds it.
                axis.drawRun(row, W, part->j, part->rows, Q.spans.data() + part->first, d.T, part->start + 0.5, d.tint);
            }
        } else if (d.kind == Queue::Kind::Plane) {
            for (; part != end; ++part) {
                uint32_t* row = fb_.data() + static_cast<size_t>(H - 1 - part->j) * W;
                const int64_t k = part->a - part->start;
                spanGeneral(row + part->a, part->b - part->a, part->s + k * d.ds, part->t + k * d.dt, d.ds, d.dt,
                            d.tex, d.tint);
            }
        } else {
            for (; part != end; ++part) {
                const double yc = part->j + 0.5;
                uint32_t* row = fb_.data() + static_cast<size_t>(H - 1 - part->j) * W;
                for (int i = part->a; i < part->b; ++i) {
                    const double xc = i + 0.5;
                    const uint32_t texel = d.tex.bilinear(fixed(d.S.at(xc, yc)), fixed(d.T.at(xc, yc)));
                    unsigned t4[4];
                    for (int c = 0; c < 4; ++c) {
                        const long lv = std::lround(d.C[c].at(xc, yc));
                        t4[c] = static_cast<unsigned>(lv < 0 ? 0 : (lv > 255 ? 255 : lv));
                    }
                    row[i] = overSaturating(tintChannels(texel, t4), row[i]);
                }
            }
        }
        // (Runs are counted as they are made.)
        for (part = Q.parts.data() + d.first; part != end; ++part)
            if (!part->run) pixelsShaded_ += part->b - part->a;
    }
    const uint32_t* kept = Q.besidePixels.data();
    for (const Queue::Beside& b : Q.beside) {
        std::copy(kept, kept + b.n, b.at);
        kept += b.n;
    }
    if (whole) Q.keepShown(pixelsTouched_ - touchedBefore, pixelsShaded_ - shadedBefore);
    dropQueue();
}

// ---- primitives (straight alpha) ----

namespace {
using raster::div255;
using raster::pack;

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
    queue_->showing = false;
    picture_ = nextPicture();
    rowPicture_[static_cast<size_t>(height() - 1 - yUp)] = picture_;
}

// A point names the pixel whose top left corner it is, in the host's top-down picture: at the
// identity transform the point (x, y) of a y-up frame lights column x, row y - 1 from the bottom.
void SoftwareRenderer::drawPoint(Vec2 p) {
    if (fb_.empty()) return;
    settle();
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
    settle();
    const Vec2 a = transform().apply(from.x, from.y), b = transform().apply(to.x, to.y);
    linePixels(a.x, a.y, b.x, b.y, colourBytes(drawColor()), false, false);
}

void SoftwareRenderer::drawRect(Vec2 origin, Vec2 dest) {
    if (fb_.empty()) return;
    settle();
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

// Queued with the quads: a popup's dimming is not worked out where the popup covers it.
void SoftwareRenderer::drawSolidRect(Vec2 origin, Vec2 dest, Color4F colour) {
    if (fb_.empty()) return;
    const Affine& m = transform();
    const Vec2 c[4] = {m.apply(origin.x, origin.y), m.apply(dest.x, origin.y), m.apply(dest.x, dest.y),
                       m.apply(origin.x, dest.y)};
    const uint32_t rgba = colourBytes(colour);
    if ((rgba >> 24) == 0) return;
    Queue::Draw d;
    d.kind = Queue::Kind::Solid;
    for (int k = 0; k < 4; ++k) {
        d.xs[k] = c[k].x;
        d.ys[k] = c[k].y;
    }
    d.corners = 4;
    d.clearValue = rgba;
    if (queue_->draws.empty()) renderersWithQueue().push_back(this);
    queue_->draws.push_back(d);
}

void SoftwareRenderer::drawCircle(Vec2 centre, float radius, float angle, int segments, bool lineToCentre,
                                  float scaleX, float scaleY) {
    if (fb_.empty() || segments <= 0 || !(radius > 0)) return;
    settle();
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
