// The frames players see (bench/frames, recorded from the shipped game) through the software
// renderer and, in the same run and interleaved frame by frame, through cairo (pixman underneath)
// and SDL2's software renderer, each on its fastest correct path: cairo without antialiasing on
// the quads' exact outlines, SOURCE for opaque pictures; SDL2 with blending off for opaque
// pictures; neither clears a frame a full-window opaque picture covers first. A memcpy of the
// framebuffer is timed among them as the floor. Prints two tables, cold and warm (see Pair): per
// screen and size the ms (min and median), ours over each peer and over memcpy (medians), and the
// share of pixels each peer draws within 16 per channel of ours. The heavy synthetic frame of BenchFrame is a row too.
// Knobs (environment): TAMSK_BENCH_ROUNDS (21), TAMSK_BENCH_FRAME=<part of a row's name>,
// TAMSK_BENCH_OURS_ONLY=1, TAMSK_BENCH_COLD=1 (with OURS_ONLY), TAMSK_BENCH_PIXELS=1 (the pixels
// covered and worked out), TAMSK_BENCH_PNG=<folder> (each renderer's pictures).
// The recording: tests/draw/RecordedFrames_test.cpp makes it again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFrame.h"
#include "bench/RecordedFrames.h"
#include "plat/PngFile.h"

#if defined(TAMSK_BENCH_CAIRO)
#include <cairo.h>
#endif
#if defined(TAMSK_BENCH_SDL2)
#include <SDL.h>
#endif

namespace {

using tamsk_frames::Frame;
using tamsk_frames::Op;
using tamsk_frames::Recording;

// A quad in window pixels (y down) and texture pixels (cairo's convention: texel i spans [i, i + 1)).
struct Placed {
    // Corner order matters to both peers: 0 to 1 is the top edge and 0 to 3 the left edge, and
    // their matrices, sizes and angles are worked out from those two edges.
    double x[4], y[4], u[4], v[4]; // tl, tr, br, bl
    plat::Color4B tint;
    bool opaque; // an opaque picture drawn untinted: nothing under it shows
};

// Walks the alpha bytes, the fourth of each texel, and gives up at the first that is not 255. A
// texture with no pixels counts as opaque.
bool opaquePicture(const plat::Texture2D& t) {
    const std::vector<uint8_t>& p = t.pixels();
    for (size_t i = 3; i < p.size(); i += 4)
        if (p[i] != 255)
            return false;
    return true;
}

// Applies the op's matrix to the four corners, then turns y over because the recorded frames count
// y upward. In a window 480 high, a corner at y 480 lands on row edge 0 and one at y 0 on 480.
Placed place(const Op& op, const plat::Texture2D& t, int height, bool opaque) {
    Placed p{};
    const plat::QuadVertex* c[4] = {&op.quad.tl, &op.quad.tr, &op.quad.br, &op.quad.bl};
    for (int k = 0; k < 4; ++k) {
        const plat::Vec2 w = op.m.apply(c[k]->x, c[k]->y);
        p.x[k] = w.x;
        p.y[k] = height - double(w.y);
        // Texture coordinates come as fractions of the picture, so 0.25 of a picture 256 wide
        // becomes texel 64.
        p.u[k] = double(c[k]->u) * t.getPixelsWide();
        p.v[k] = double(c[k]->v) * t.getPixelsHigh();
    }
    // The tint is read from the top-left corner and stands for the whole quad.
    p.tint = op.quad.tl.color;
    const plat::Color4B w{255, 255, 255, 255};
    // An opaque picture counts as opaque only under the exact white tint; any other byte may fade
    // it, and drawing it without blending would then be wrong.
    p.opaque = opaque && std::memcmp(&p.tint, &w, sizeof w) == 0;
    return p;
}

// Whether a frame's first drawing is an opaque picture over the whole window (then a peer's clear
// is redundant; ours finds that itself).
bool coveredFirst(const std::vector<Placed>& quads, const Frame& f) {
    // The list holds quads alone, so a primitive may come before this one in the frame; a full
    // opaque cover hides that as well.
    if (quads.empty() || !quads[0].opaque)
        return false;
    const Placed& q = quads[0];
    // The bounding box is taken over the four corners, so a mirrored quad is measured the same as
    // a plain one.
    const double l = std::min({q.x[0], q.x[1], q.x[2], q.x[3]}),
                 r = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
    const double t = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}),
                 b = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
    // Without this test a turned quad could pass: its bounding box may contain the window while
    // the window's corners stay bare. The comparison is exact, so the smallest slant means a
    // normal clear.
    const bool upright = q.x[0] == q.x[3] && q.y[0] == q.y[1];
    return upright && l <= 0 && t <= 0 && r >= f.width && b >= f.height;
}

// One frame ready for every renderer.
struct Case {
    std::string name;
    // Neither pointer owns anything. The recording must outlive the case, and its frames must not
    // be moved while the case is in use.
    const Recording* rec;
    const Frame* frame;
    // The peers' constructors step through this list with a counter of their own, one step per
    // Quad op, so it needs one entry for each of the frame's Quad ops, in the same order.
    std::vector<Placed> quads; // the frame's quads in order; primitives keep their Op
    bool skipClear = false;
};

// Uses the steady clock, so a change of the system time cannot bend a measurement.
double ms(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

struct Times {
    std::vector<double> t;
    double min() const { return t.empty() ? 0 : *std::min_element(t.begin(), t.end()); }
    // Sorts a copy, leaving the samples in round order. With 21 samples it returns the eleventh;
    // with an even count, such as 4, the upper of the two middle ones. No samples gives 0, which
    // the tables print for a renderer that did not run.
    double median() const {
        if (t.empty())
            return 0;
        std::vector<double> s = t;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

// Share of pixels within 16 per channel of ours (peer bytes at r, g, b of each 4).
double agreement(const uint8_t* ours, const uint8_t* px, int w, int h, int stride, int r, int g, int b) {
    // Our picture is read as tightly packed rows of w * 4 bytes, while the peer's rows are stepped
    // by its own stride, which may include padding. Alpha is not compared.
    long same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* o = ours + (size_t(y) * w + x) * 4;
            const uint8_t* p = px + size_t(y) * stride + size_t(x) * 4;
            // All three channels must hold: a difference of 16 still counts as the same, 17 in one
            // channel does not.
            if (std::abs(p[r] - o[0]) <= 16 && std::abs(p[g] - o[1]) <= 16 && std::abs(p[b] - o[2]) <= 16)
                ++same;
        }
    return 100.0 * double(same) / (double(w) * h);
}

#if defined(TAMSK_BENCH_CAIRO)
// Converts the pictures and works out the matrices once in the constructor, so that draw(), the
// timed part, holds nothing but cairo's drawing calls. It keeps a reference to its Case, which
// must stay at the same address for the peer's whole life.
class CairoPeer {
  public:
    explicit CairoPeer(const Case& c) : c_(c) {
        const Frame& f = *c.frame;
        target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width, f.height);
        cr_ = cairo_create(target_);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        // A texture that was not loaded still gets a null entry, so that a surface's index stays
        // equal to the op's texture number.
        for (const auto& t : c.rec->textures)
            surfaces_.push_back(t.texture ? surfaceOf(*t.texture) : nullptr);
        for (size_t i = 0, q = 0; i < f.ops.size(); ++i) {
            const Op& op = f.ops[i];
            if (op.kind != Op::Quad)
                continue;
            // The counter moves before the quad can be dropped below; otherwise each later op
            // would be paired with the wrong corners.
            const Placed& p = c.quads[q++];
            Draw d;
            d.surface = surfaces_[size_t(op.texture)];
            d.p = p;
            // The affine map from the window to the texture through tl, tr, bl.
            const double x1 = p.x[1] - p.x[0], y1 = p.y[1] - p.y[0], x2 = p.x[3] - p.x[0],
                         y2 = p.y[3] - p.y[0];
            // This is the signed area spanned by the top and left edges, and it divides the terms
            // below. A quad squashed to a line has none and is left out; the negated comparison
            // also drops a NaN.
            const double det = x1 * y2 - x2 * y1;
            if (!(std::fabs(det) > 1e-12))
                continue;
            const double u1 = p.u[1] - p.u[0], u2 = p.u[3] - p.u[0], v1 = p.v[1] - p.v[0],
                         v2 = p.v[3] - p.v[0];
            // Solves for the texels moved per window pixel. A quad 64 by 48 at (100, 50) showing
            // 32 texels across from u 10 has det 3072, ua = 32 * 48 / 3072 = 0.5 and ub = 0.
            const double ua = (u1 * y2 - u2 * y1) / det, ub = (x1 * u2 - x2 * u1) / det;
            const double va = (v1 * y2 - v2 * y1) / det, vb = (x1 * v2 - x2 * v1) / det;
            // Cairo takes the matrix column by column, so ua and va come first. The last two terms
            // pin the top-left corner to its texel: in the example 10 - 0.5 * 100 = -40, so window
            // x 100 reads texel 10 and x 164 reads texel 42.
            cairo_matrix_init(&d.m, ua, va, ub, vb, p.u[0] - ua * p.x[0] - ub * p.y[0],
                              p.v[0] - va * p.x[0] - vb * p.y[0]);
            // Remembers which op the entry belongs to, since dropped quads make the positions in
            // the two lists drift apart.
            d.op = i;
            draws_.push_back(d);
        }
    }
    ~CairoPeer() {
        for (cairo_surface_t* s : surfaces_)
            if (s)
                cairo_surface_destroy(s);
        cairo_destroy(cr_);
        cairo_surface_destroy(target_);
    }
    // Replays the ops in their recorded order, because later drawings blend over earlier ones,
    // taking quads from the prepared list and primitives straight from the op.
    void draw() {
        const Frame& f = *c_.frame;
        if (!c_.skipClear) {
            // SOURCE replaces what the last draw left behind; the frame is drawn repeatedly into
            // the same surface.
            cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr_, 0, 0, 0, 1);
            cairo_paint(cr_);
        }
        size_t next = 0;
        for (size_t i = 0; i < f.ops.size(); ++i) {
            const Op& op = f.ops[i];
            if (op.kind != Op::Quad) {
                primitive(op, f.height);
                continue;
            }
            // The prepared entries are in op order, so one forward index is enough. If quad 1 of
            // 0, 1, 2 was dropped, the index already points at op 2 when i is 1: nothing is drawn
            // and the index waits.
            if (next >= draws_.size() || draws_[next].op != i)
                continue;
            const Draw& d = draws_[next++];
            cairo_set_operator(cr_, d.p.opaque ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
            // This makes a new pattern each time, so matrix, filter and extend have to be set
            // again for every quad.
            cairo_set_source_surface(cr_, d.surface, 0, 0);
            cairo_pattern_t* pat = cairo_get_source(cr_);
            // A cairo pattern matrix leads from the drawing's space to the picture's, which is the
            // direction the constructor solved for, so no inversion is needed.
            cairo_pattern_set_matrix(pat, &d.m);
            cairo_pattern_set_filter(pat, CAIRO_FILTER_BILINEAR);
            // Bilinear samples at the picture's border reach past it; PAD repeats the edge texel
            // there, where the default would mix in transparency and fade the rim.
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
            cairo_new_path(cr_);
            cairo_move_to(cr_, d.p.x[0], d.p.y[0]);
            for (int k = 1; k < 4; ++k)
                cairo_line_to(cr_, d.p.x[k], d.p.y[k]);
            cairo_close_path(cr_);
            if (d.p.tint.a == 255) {
                cairo_fill(cr_);
            } else {
                // A fill takes no separate alpha, so a faded quad is made a clip and painted
                // through with a constant one. The clip must be reset, or the following drawings
                // would stay cut to this quad.
                cairo_clip(cr_);
                cairo_paint_with_alpha(cr_, d.p.tint.a / 255.0);
                cairo_reset_clip(cr_);
            }
        }
        // Finishes any pending drawing before the bytes are read directly, and keeps that work
        // inside the timed call.
        cairo_surface_flush(target_);
    }
    const uint8_t* pixels() const { return cairo_image_surface_get_data(target_); }
    int stride() const { return cairo_image_surface_get_stride(target_); }
    cairo_surface_t* surface() const { return target_; }

  private:
    struct Draw {
        cairo_surface_t* surface;
        Placed p;
        cairo_matrix_t m;
        size_t op;
    };
    // Repacks r, g, b, a bytes into cairo's native-endian words: 0x10, 0x20, 0x30, 0xff becomes
    // 0xff102030. Cairo expects premultiplied colour and the pictures already hold it, so the
    // channels are copied unscaled.
    static cairo_surface_t* surfaceOf(const plat::Texture2D& t) {
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.getPixelsWide(), t.getPixelsHigh());
        // Cairo requires a flush before its pixels are touched from outside and a mark_dirty
        // afterwards, so that it does not go on using a stale view of them.
        cairo_surface_flush(s);
        unsigned char* dst = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < t.getPixelsHigh(); ++y)
            for (int x = 0; x < t.getPixelsWide(); ++x) {
                const uint8_t* p = t.data() + (size_t(y) * t.getPixelsWide() + x) * 4;
                const uint32_t argb =
                    uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                std::memcpy(dst + size_t(y) * stride + x * 4, &argb, 4);
            }
        cairo_surface_mark_dirty(s);
        return s;
    }
    // The first four values of op.v are two opposite corners or end points. A solid takes its
    // colour from the next four, the outlines from op.colour.
    void primitive(const Op& op, int height) {
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        auto at = [&](float x, float y, double& wx, double& wy) {
            const plat::Vec2 w = op.m.apply(x, y);
            wx = w.x;
            wy = height - double(w.y);
        };
        double x0, y0, x1, y1;
        at(op.v[0], op.v[1], x0, y0);
        at(op.v[2], op.v[3], x1, y1);
        cairo_new_path(cr_);
        if (op.kind == Op::Solid) {
            cairo_set_source_rgba(cr_, op.v[4], op.v[5], op.v[6], op.v[7]);
            // Turning y over swaps top and bottom, and a matrix may mirror x, so the rectangle is
            // rebuilt from the smaller coordinates and absolute sizes.
            cairo_rectangle(cr_, std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
            cairo_fill(cr_);
            return;
        }
        cairo_set_source_rgba(cr_, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
        cairo_set_line_width(cr_, 1);
        if (op.kind == Op::Line) {
            // A stroke one unit wide fills one row of pixels only when centred on it. With y
            // counted upward, row 10 of a window 480 high is row 469 from the top, whose centre is
            // 480 - 10 - 0.5 = 469.5.
            cairo_move_to(cr_, x0 + 0.5, y0 - 0.5);
            cairo_line_to(cr_, x1 + 0.5, y1 - 0.5);
        } else if (op.kind == Op::Rect) {
            cairo_rectangle(cr_, std::min(x0, x1) + 0.5, std::min(y0, y1) - 0.5, std::fabs(x1 - x0),
                            std::fabs(y1 - y0));
        } else {
            return; // points and circles: none in the recorded frames' peers' share worth drawing
        }
        cairo_stroke(cr_);
    }

    const Case& c_;
    cairo_surface_t* target_;
    cairo_t* cr_;
    std::vector<cairo_surface_t*> surfaces_;
    // Sorted by op index, as draw() relies on; it may be shorter than the frame's list of quads.
    std::vector<Draw> draws_;
};
#endif

#if defined(TAMSK_BENCH_SDL2)
// The SDL2 counterpart of the cairo peer, with the same split between preparation and timed
// drawing. SDL copies rectangles, so each quad is turned into a source rectangle, an upright
// target, an angle and a flip.
class SdlPeer {
  public:
    explicit SdlPeer(const Case& c) : c_(c) {
        const Frame& f = *c.frame;
        // SDL reads this hint when a texture is created, so it has to be set before the textures
        // are made.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // On a little-endian machine this format lies in memory as r, g, b, a, the order in which
        // the pictures are uploaded and compared.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, f.width, f.height, 32, SDL_PIXELFORMAT_ABGR8888);
        r_ = target_ ? SDL_CreateSoftwareRenderer(target_) : nullptr;
        // Leaves the peer empty but destructible; ok() then reports false and the caller drops it.
        if (!r_)
            return;
        for (const auto& t : c.rec->textures)
            textures_.push_back(t.texture ? textureOf(*t.texture) : nullptr);
        for (size_t i = 0, q = 0; i < f.ops.size(); ++i) {
            const Op& op = f.ops[i];
            if (op.kind != Op::Quad)
                continue;
            const Placed& p = c.quads[q++];
            const plat::Texture2D& t = *c.rec->textures[size_t(op.texture)].texture;
            Copy k;
            k.op = i;
            k.texture = textures_[size_t(op.texture)];
            k.opaque = p.opaque;
            // Minimum and maximum over the corners make the source rectangle independent of
            // mirroring, which is passed on separately as a flip.
            const double u0 = std::min({p.u[0], p.u[1], p.u[2], p.u[3]}),
                         u1 = std::max({p.u[0], p.u[1], p.u[2], p.u[3]});
            const double v0 = std::min({p.v[0], p.v[1], p.v[2], p.v[3]}),
                         v1 = std::max({p.v[0], p.v[1], p.v[2], p.v[3]});
            // The module: the inset corners widened back to whole texels.
            const int su = std::clamp(int(std::floor(u0)), 0, t.getPixelsWide() - 1);
            // Corners at 10.5 and 41.5 give floor 10 and ceiling 42, so 32 texels. The start is
            // clamped inside the picture and the size is at least 1, so a module without extent
            // still has a source.
            const int sv = std::clamp(int(std::floor(v0)), 0, t.getPixelsHigh() - 1);
            k.src =
                SDL_Rect{su, sv, std::max(1, int(std::ceil(u1)) - su), std::max(1, int(std::ceil(v1)) - sv)};
            // Edge lengths survive a rotation, so they give the size of the quad before it was
            // turned.
            const double w = std::hypot(p.x[1] - p.x[0], p.y[1] - p.y[0]),
                         h = std::hypot(p.x[3] - p.x[0], p.y[3] - p.y[0]);
            const double cx = (p.x[0] + p.x[2]) / 2, cy = (p.y[0] + p.y[2]) / 2;
            // SDL turns a copy about the centre of its target, so the unturned rectangle is laid
            // around the quad's own centre: 64 by 48 about (100, 50) starts at (68, 26).
            k.dst = SDL_FRect{float(cx - w / 2), float(cy - h / 2), float(w), float(h)};
            // With y pointing down, a positive angle from atan2 runs clockwise on screen, which is
            // the sense SDL uses.
            k.degrees = std::atan2(p.y[1] - p.y[0], p.x[1] - p.x[0]) * 180 / M_PI;
            // Rounding can leave a tiny angle on an upright quad. Snapping it to exactly 0 lets
            // the equality test in draw() choose the plain copy.
            if (std::fabs(k.degrees) < 1e-6)
                k.degrees = 0;
            int flip = SDL_FLIP_NONE;
            // Texture coordinates that run backwards along the top edge mean a horizontal mirror;
            // along the left edge, a vertical one.
            if (p.u[1] < p.u[0])
                flip |= SDL_FLIP_HORIZONTAL;
            if (p.v[3] < p.v[0])
                flip |= SDL_FLIP_VERTICAL;
            k.flip = SDL_RendererFlip(flip);
            // SDL modulates straight colour: a premultiplied tint's colour over its alpha.
            const plat::Color4B c4 = p.tint;
            // For example 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 gives 0 and avoids
            // the division, and the cap keeps a colour greater than its alpha within a byte.
            auto straight = [&](uint8_t ch) { return uint8_t(c4.a ? std::min(255, ch * 255 / c4.a) : 0); };
            k.r = straight(c4.r);
            k.g = straight(c4.g);
            k.b = straight(c4.b);
            k.a = c4.a;
            copies_.push_back(k);
        }
    }
    // The order is fixed: textures belong to the renderer, and the renderer draws into the
    // surface, so each goes before what it depends on.
    ~SdlPeer() {
        for (SDL_Texture* t : textures_)
            if (t)
                SDL_DestroyTexture(t);
        if (r_)
            SDL_DestroyRenderer(r_);
        if (target_)
            SDL_FreeSurface(target_);
    }
    bool ok() const { return r_ != nullptr; }
    void draw() {
        const Frame& f = *c_.frame;
        if (!c_.skipClear) {
            SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
            SDL_RenderClear(r_);
        }
        size_t next = 0;
        for (size_t i = 0; i < f.ops.size(); ++i) {
            const Op& op = f.ops[i];
            if (op.kind != Op::Quad) {
                primitive(op, f.height);
                continue;
            }
            if (next >= copies_.size() || copies_[next].op != i)
                continue;
            const Copy& k = copies_[next++];
            // Blend mode and modulation stay with the texture, and several quads may share one, so
            // all three are set again before each copy.
            SDL_SetTextureBlendMode(k.texture, k.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(k.texture, k.r, k.g, k.b);
            SDL_SetTextureAlphaMod(k.texture, k.a);
            if (k.degrees == 0 && k.flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(r_, k.texture, &k.src, &k.dst);
            else
                SDL_RenderCopyExF(r_, k.texture, &k.src, &k.dst, k.degrees, nullptr, k.flip);
        }
        // SDL may queue its commands; presenting carries them out, so the pixels are finished and
        // their cost falls inside the timing.
        SDL_RenderPresent(r_);
    }
    const uint8_t* pixels() const { return static_cast<const uint8_t*>(target_->pixels); }
    int stride() const { return target_->pitch; }

  private:
    struct Copy {
        size_t op;
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double degrees;
        SDL_RendererFlip flip;
        bool opaque;
        uint8_t r, g, b, a;
    };
    SDL_Texture* textureOf(const plat::Texture2D& t) {
        SDL_Texture* tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             t.getPixelsWide(), t.getPixelsHigh());
        if (!tex)
            return nullptr;
        // SDL blends straight alpha: hand it the picture unpremultiplied, as its users do.
        std::vector<uint8_t> px(t.pixels());
        // The same division as for the tint. A texel with alpha 0 is left as it is, since its
        // colour cannot be recovered and the loop's condition prevents dividing by zero.
        for (size_t i = 0; i < px.size(); i += 4) {
            const unsigned a = px[i + 3];
            for (int c = 0; c < 3 && a; ++c)
                px[i + c] = uint8_t(std::min(255u, px[i + c] * 255u / a));
        }
        SDL_UpdateTexture(tex, nullptr, px.data(), t.getPixelsWide() * 4);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        return tex;
    }
    void primitive(const Op& op, int height) {
        auto at = [&](float x, float y, float& wx, float& wy) {
            const plat::Vec2 w = op.m.apply(x, y);
            wx = w.x;
            wy = float(height) - w.y;
        };
        float x0, y0, x1, y1;
        at(op.v[0], op.v[1], x0, y0);
        at(op.v[2], op.v[3], x1, y1);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        // Clamps first, because converting an out-of-range float to a byte is undefined, then
        // rounds to nearest: 0.5 gives 128.
        auto byte = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f); };
        if (op.kind == Op::Solid) {
            SDL_SetRenderDrawColor(r_, byte(op.v[4]), byte(op.v[5]), byte(op.v[6]), byte(op.v[7]));
            const SDL_FRect rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
            SDL_RenderFillRectF(r_, &rect);
            return;
        }
        SDL_SetRenderDrawColor(r_, byte(op.colour.r), byte(op.colour.g), byte(op.colour.b),
                               byte(op.colour.a));
        // SDL addresses whole pixels, so where the cairo peer shifts by half a pixel this shifts
        // by one: y 10 in a window 480 high becomes row 469.
        if (op.kind == Op::Line)
            SDL_RenderDrawLineF(r_, x0, y0 - 1, x1, y1 - 1);
        if (op.kind == Op::Rect) {
            // An SDL outline lies within its width, so corners at x 10 and 20 need a width of 11
            // to mark both columns 10 and 20, the ones cairo's stroke covers.
            const SDL_FRect rect{std::min(x0, x1), std::min(y0, y1) - 1, std::fabs(x1 - x0) + 1,
                                 std::fabs(y1 - y0) + 1};
            SDL_RenderDrawRectF(r_, &rect);
        }
    }

    const Case& c_;
    // The null defaults let the destructor run after the constructor has returned early.
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    std::vector<SDL_Texture*> textures_;
    std::vector<Copy> copies_;
};
#endif

// The synthetic frame of BenchFrame as a recorded frame.
Recording syntheticRecording() {
    using namespace tamsk_bench;
    // Gives each layer a texture entry with its own copy of the pixels, so the recording owns what
    // it draws and passes through the same replay, peers and tables as the recorded frames.
    const tamsk_bench::Frame& bf = frame();
    Recording rec;
    Frame f;
    f.state = "synthetic";
    f.width = kW;
    f.height = kH;
    for (const tamsk_bench::Frame::Layer& layer : bf.layers()) {
        tamsk_frames::TextureRef ref;
        ref.width = layer.texture->getPixelsWide();
        ref.height = layer.texture->getPixelsHigh();
        ref.source = "synthetic";
        ref.texture = std::make_unique<plat::Texture2D>();
        ref.texture->initWithPixels(ref.width, ref.height, layer.texture->pixels());
        // Taken before the push, so it is the index the new texture is about to get.
        const int id = int(rec.textures.size());
        rec.textures.push_back(std::move(ref));
        for (const plat::Quad& q : *layer.quads) {
            Op op;
            op.kind = Op::Quad;
            // The layers' quads are in scene units; this matrix stretches them to the window, as
            // an op's matrix does for a recorded quad.
            op.m = plat::Affine::scaling(tamsk_bench::Frame::scaleX(), tamsk_bench::Frame::scaleY());
            op.texture = id;
            op.quad = q;
            f.ops.push_back(op);
        }
    }
    rec.frames.push_back(std::move(f));
    return rec;
}

// Runs in stages: read the recordings, build the cases, give each a row of renderers, time them
// round by round, then print from the last pictures drawn. Later stages keep pointers into earlier
// ones, so the order of the declarations matters.
void BM_RecordedFrames(benchmark::State& state) {
    Recording rec;
    std::string why;
    if (!tamsk_frames::read(tamsk_frames::framesFile(TAMSK_SOURCE_DIR),
                            std::string(TAMSK_BINARY_DIR) + "/res", tamsk_frames::framesDir(TAMSK_SOURCE_DIR),
                            rec, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // The cases point into this object and into rec, so both are complete before the loop below
    // and stay unchanged after it.
    const Recording synthetic = syntheticRecording();
    std::vector<Case> cases;
    for (const Recording* r : {static_cast<const Recording*>(&rec), &synthetic}) {
        // Worked out once per texture, since the scan may read every texel and many quads can
        // share one picture.
        std::vector<bool> opaque;
        for (const auto& t : r->textures)
            opaque.push_back(t.texture && opaquePicture(*t.texture));
        for (const Frame& f : r->frames) {
            Case c;
            c.name = f.state + " " + std::to_string(f.width) + "x" + std::to_string(f.height);
            c.rec = r;
            c.frame = &f;
            for (const Op& op : f.ops)
                if (op.kind == Op::Quad)
                    c.quads.push_back(place(op, *r->textures[size_t(op.texture)].texture, f.height,
                                            opaque[size_t(op.texture)]));
            // Needs the complete list of quads; both peers read the flag at each draw.
            c.skipClear = coveredFirst(c.quads, f);
            // TAMSK_BENCH_FRAME=<part of a row's name> keeps only the rows naming it.
            if (const char* only = std::getenv("TAMSK_BENCH_FRAME"))
                if (c.name.find(only) == std::string::npos)
                    continue;
            cases.push_back(std::move(c));
        }
    }

    // Each figure twice: cold, the frame drawn after every other frame and peer (its framebuffer
    // and pictures pushed out of the caches), and warm, the same frame drawn again at once into the
    // same framebuffer, as a screen the player looks at is drawn thirty times a second.
    struct Pair {
        Times cold, warm;
        void add(int round, double c, double w) {
            // Negative rounds are warm-up: the drawing happens, but its times are thrown away.
            if (round < 0)
                return;
            cold.t.push_back(c);
            warm.t.push_back(w);
        }
    };
    // Everything one case needs, kept across the rounds, so no renderer or framebuffer is set up
    // inside the timing loop.
    struct Row {
        std::unique_ptr<plat::SoftwareRenderer> ours;
        Pair tOurs, tCairo, tSdl, tCopy;
        std::vector<uint32_t> from, to;
#if defined(TAMSK_BENCH_CAIRO)
        std::unique_ptr<CairoPeer> cairo;
#endif
#if defined(TAMSK_BENCH_SDL2)
        std::unique_ptr<SdlPeer> sdl;
#endif
    };
    // The peers hold references to elements of cases, so that vector must not grow from here on.
    std::vector<Row> rows(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        Row& row = rows[i];
        row.ours = std::make_unique<plat::SoftwareRenderer>();
        const size_t n = size_t(cases[i].frame->width) * size_t(cases[i].frame->height);
        // Both buffers are one 32-bit word per pixel, the size of the framebuffer, and are written
        // here so that the timed copy does not meet their memory for the first time.
        row.from.assign(n, 0x12345678u);
        row.to.assign(n, 0);
#if defined(TAMSK_BENCH_CAIRO)
        row.cairo = std::make_unique<CairoPeer>(cases[i]);
#endif
#if defined(TAMSK_BENCH_SDL2)
        row.sdl = std::make_unique<SdlPeer>(cases[i]);
        // Without a working renderer the row has no SDL peer; its times stay empty and its columns
        // print 0.
        if (!row.sdl->ok())
            row.sdl.reset();
#endif
    }
    // TAMSK_BENCH_OURS_ONLY=1 times the software renderer alone (quicker, when working on it).
    const bool oursOnly = std::getenv("TAMSK_BENCH_OURS_ONLY") != nullptr;
    const bool cold = std::getenv("TAMSK_BENCH_COLD") != nullptr;
    // At least 3 rounds are timed. Text that is not a number reads as 0 and so also gives 3.
    const int rounds =
        std::getenv("TAMSK_BENCH_ROUNDS") ? std::max(3, std::atoi(std::getenv("TAMSK_BENCH_ROUNDS"))) : 21;
    // A draw timed twice in a row: the cold time and the warm one.
    auto twice = [](auto&& draw, double& first, double& second) {
        // Nothing may come between the two calls: the second counts as warm because the first has
        // just used the same pictures and framebuffer.
        auto t0 = std::chrono::steady_clock::now();
        draw();
        first = ms(t0);
        t0 = std::chrono::steady_clock::now();
        draw();
        second = ms(t0);
    };
    for (auto _ : state) {
        // Round by round, each frame through every renderer in turn: all see the same load.
        for (int round = -2; round < rounds; ++round)
            for (size_t i = 0; i < cases.size(); ++i) {
                Row& row = rows[i];
                double c = 0, w = 0;
                twice(
                    [&] {
                        tamsk_frames::replay(*cases[i].rec, *cases[i].frame, *row.ours);
                        benchmark::DoNotOptimize(row.ours->pixels());
                    },
                    c, w);
                row.tOurs.add(round, c, w);
                if (oursOnly) {
                    // TAMSK_BENCH_COLD=1: the caches emptied between frames, as the peers leave them.
                    if (cold) {
                        // 64 MiB, allocated once. Writing one byte in every 64 touches 1,048,576
                        // places, one per cache line of that size, which pushes the frame's data
                        // out of caches smaller than this.
                        static std::vector<uint8_t> junk(size_t(64) << 20, 1);
                        for (size_t k = 0; k < junk.size(); k += 64) junk[k] = uint8_t(junk[k] + 1);
                        benchmark::DoNotOptimize(junk.data());
                    }
                    continue;
                }
#if defined(TAMSK_BENCH_CAIRO)
                twice([&] { row.cairo->draw(); }, c, w);
                row.tCairo.add(round, c, w);
#endif
#if defined(TAMSK_BENCH_SDL2)
                if (row.sdl) {
                    twice([&] { row.sdl->draw(); }, c, w);
                    row.tSdl.add(round, c, w);
                }
#endif
                twice(
                    [&] {
                        std::memcpy(row.to.data(), row.from.data(), row.from.size() * 4);
                        benchmark::DoNotOptimize(row.to.data());
                        // Tells the compiler that the copied bytes may be read, so the memcpy
                        // cannot be dropped as a dead store.
                        benchmark::ClobberMemory();
                    },
                    c, w);
                row.tCopy.add(round, c, w);
            }
    }

    // Both tables come from the same run. Nothing is drawn between them, so their agreement
    // columns are the same.
    for (const bool warm : {false, true}) {
        std::printf("\n%s\n%-22s %15s %15s %15s %13s %8s %8s %8s %7s %7s\n",
                    warm ? "warm: each frame drawn again at once into the same framebuffer"
                         : "cold: each frame drawn after all the other frames and peers",
                    "frame", "ours ms min/med", "cairo min/med", "sdl2 min/med", "memcpy", "/cairo", "/sdl2",
                    "/memcpy", "cairo%", "sdl2%");
        double worstCairo = 0, worstSdl = 0;
        for (size_t i = 0; i < cases.size(); ++i) {
            Row& row = rows[i];
            const Frame& f = *cases[i].frame;
            const uint8_t* ours = row.ours->pixels();
            double sameCairo = 0, sameSdl = 0;
#if defined(TAMSK_BENCH_CAIRO)
            // Cairo's words lie in memory as b, g, r, a on a little-endian machine, hence red at 2
            // and blue at 0; the SDL surface below has red at 0.
            sameCairo = agreement(ours, row.cairo->pixels(), f.width, f.height, row.cairo->stride(), 2, 1, 0);
#endif
#if defined(TAMSK_BENCH_SDL2)
            if (row.sdl)
                sameSdl = agreement(ours, row.sdl->pixels(), f.width, f.height, row.sdl->stride(), 0, 1, 2);
#endif
            auto pick = [warm](const Pair& p) -> const Times& { return warm ? p.warm : p.cold; };
            const double o = pick(row.tOurs).median();
            // Above 1 means ours is slower: 3 ms against 2 ms gives 1.5. A peer without samples
            // gives 0, which avoids dividing by its median of 0 and never raises the worst ratio.
            auto over = [&](const Pair& p) { return pick(p).t.empty() ? 0.0 : o / pick(p).median(); };
            worstCairo = std::max(worstCairo, over(row.tCairo));
            worstSdl = std::max(worstSdl, over(row.tSdl));
            std::printf("%-22s %7.3f/%7.3f %7.3f/%7.3f %7.3f/%7.3f %6.3f/%6.3f %8.2f %8.2f %8.2f %7.1f %7.1f\n",
                        cases[i].name.c_str(), pick(row.tOurs).min(), o, pick(row.tCairo).min(),
                        pick(row.tCairo).median(), pick(row.tSdl).min(), pick(row.tSdl).median(),
                        pick(row.tCopy).min(), pick(row.tCopy).median(), over(row.tCairo), over(row.tSdl),
                        over(row.tCopy), sameCairo, sameSdl);
            const std::string key = f.state + "_" + std::to_string(f.width) + (warm ? "_warm" : "");
            state.counters[key + "_ms"] = o;
        }
        std::printf("worst ours/cairo %.2f, worst ours/sdl2 %.2f (medians, %d rounds)\n", worstCairo, worstSdl,
                    rounds);
        state.counters[warm ? "worst_over_cairo_warm" : "worst_over_cairo"] = worstCairo;
        state.counters[warm ? "worst_over_sdl2_warm" : "worst_over_sdl2"] = worstSdl;
    }
    std::printf("\n");
    std::fflush(stdout);

    // How much ours worked out of what the quads cover: TAMSK_BENCH_PIXELS=1.
    if (std::getenv("TAMSK_BENCH_PIXELS"))
        for (size_t i = 0; i < cases.size(); ++i)
            std::printf("%-22s quads %4d touched %9lld shaded %9lld (%.2f of the window)\n",
                        cases[i].name.c_str(), rows[i].ours->quadsDrawn(), rows[i].ours->pixelsTouched(),
                        rows[i].ours->pixelsShaded(),
                        double(rows[i].ours->pixelsShaded()) /
                            (double(cases[i].frame->width) * cases[i].frame->height));

    // Pictures of what each drew, to look at: TAMSK_BENCH_PNG=<folder>.
    if (const char* dir = std::getenv("TAMSK_BENCH_PNG")) {
        for (size_t i = 0; i < cases.size(); ++i) {
            std::string name = cases[i].name;
            // Row names contain a space between the state and the size; the file names get an
            // underscore there.
            std::replace(name.begin(), name.end(), ' ', '_');
            rows[i].ours->writePng(std::string(dir) + "/" + name + "_ours.png");
#if defined(TAMSK_BENCH_CAIRO)
            cairo_surface_write_to_png(rows[i].cairo->surface(),
                                       (std::string(dir) + "/" + name + "_cairo.png").c_str());
#endif
#if defined(TAMSK_BENCH_SDL2)
            if (rows[i].sdl)
                plat::writePng(std::string(dir) + "/" + name + "_sdl2.png", cases[i].frame->width,
                               cases[i].frame->height, rows[i].sdl->pixels(), size_t(rows[i].sdl->stride()));
#endif
        }
    }
}
// One iteration, because the function repeats its own rounds; left to itself, the library could
// run the whole set again to fill its minimum time.
BENCHMARK(BM_RecordedFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
