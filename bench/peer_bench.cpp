// The same game frame through two peer rasterisers, for scale: cairo on an image surface (pixman
// underneath) and SDL2's software renderer on a surface (RenderCopyEx with colour and alpha
// modulation, linear filtering). Each reports its time against the software renderer's.
// Built with whichever of the two has its development files installed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <vector>

#include "bench/BenchFrame.h"

#if defined(TAMSK_BENCH_CAIRO)
#include <cairo.h>
#endif
#if defined(TAMSK_BENCH_SDL2)
#include <SDL.h>
#endif

namespace {

using namespace tamsk_bench;

// A quad in screen space (y down, window pixels) and the texture rectangle it shows.
struct ScreenQuad {
    // Three corners fix an affine map, so the fourth is not kept.
    double x[3], y[3]; // top left, top right, bottom left
    double u[3], v[3]; // in texels
    double u0, v0, u1, v1; // the module's texel bounds
};

// Corners are scaled to the window and y is turned over, as quads count it upwards: a corner at y
// = 0 lands at kH, the bottom edge. Texture coordinates become texels through the texture's size.
ScreenQuad toScreen(const plat::Quad& q, const plat::Texture2D& t) {
    ScreenQuad s{};
    const plat::QuadVertex* c[3] = {&q.tl, &q.tr, &q.bl};
    for (int k = 0; k < 3; ++k) {
        s.x[k] = c[k]->x * Frame::scaleX();
        s.y[k] = kH - c[k]->y * Frame::scaleY();
        s.u[k] = c[k]->u * t.getPixelsWide();
        s.v[k] = c[k]->v * t.getPixelsHigh();
    }
    // All four corners are searched, since a mirrored quad has its smallest u on the right.
    const double us[4] = {q.tl.u, q.tr.u, q.bl.u, q.br.u}, vs[4] = {q.tl.v, q.tr.v, q.bl.v, q.br.v};
    // Quads sample half a texel inside the module's edges, so the half is added back: a module 64
    // wide at 0 runs from 0.5 to 63.5, and its bounds become 0 and 64.
    s.u0 = *std::min_element(us, us + 4) * t.getPixelsWide() - 0.5;
    s.u1 = *std::max_element(us, us + 4) * t.getPixelsWide() + 0.5;
    s.v0 = *std::min_element(vs, vs + 4) * t.getPixelsHigh() - 0.5;
    s.v1 = *std::max_element(vs, vs + 4) * t.getPixelsHigh() + 0.5;
    return s;
}

// Share of pixels within 16 per channel of the software renderer's frame: shows the peer drew
// the same picture (channel order given by the peer's pixel format).
double samePixels(const uint8_t* px, int stride, int r, int g, int b) {
    // A fresh renderer draws the reference frame; r, g and b are byte offsets within a peer pixel.
    plat::SoftwareRenderer ours;
    frame().draw(ours);
    long same = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Rows are stepped by the stride in bytes, which may be more than kW * 4.
            const uint8_t* p = px + size_t(y) * stride + size_t(x) * 4;
            const plat::Color4B o = ours.pixel(x, y);
            // The bytes widen to int before the subtraction, so differences can be negative. Alpha
            // is not compared.
            if (std::abs(p[r] - o.r) <= 16 && std::abs(p[g] - o.g) <= 16 && std::abs(p[b] - o.b) <= 16) ++same;
        }
    return 100.0 * same / (double(kW) * kH);
}

// Peer and software frames drawn in turn, so that both see the same load on a shared machine;
// the medians and their ratio are reported.
template <class Draw>
void reportAgainstSoftware(benchmark::State& state, Draw&& peer) {
    plat::SoftwareRenderer ours;
    std::vector<double> a, b;
    auto ms = [](auto&& fn) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    // An odd count leaves a true middle: after sorting, index 21 / 2 = 10 has ten times on either
    // side.
    for (int i = 0; i < 21; ++i) {
        // The same picture is drawn each time, so this is a full draw only because bench_main
        // turns the skipping of repeated frames off.
        a.push_back(ms([&] { frame().draw(ours); }));
        b.push_back(ms(peer));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    state.counters["software_ms"] = a[a.size() / 2];
    state.counters["peer_ms"] = b[b.size() / 2];
    // Above 1 the peer is slower: 6 ms against 4 ms gives 1.5.
    state.counters["peer_over_software"] = b[b.size() / 2] / a[a.size() / 2];
}

#if defined(TAMSK_BENCH_CAIRO)
// Textures and quads are converted once, outside the timing. The loop then times only draw(),
// which is used again for the comparison with the software renderer; the last frame left in target
// is checked against ours.
void BM_PeerCairoFrame1280x720(benchmark::State& state) {
    const Frame& f = frame();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(target);
    // The surface is a plain pointer with no destructor behind it; the loop at the end of the
    // benchmark destroys it.
    struct Source {
        cairo_surface_t* surface;
        std::vector<ScreenQuad> quads;
    };
    std::vector<Source> sources;
    for (const Frame::Layer& layer : f.layers()) {
        const plat::Texture2D& t = *layer.texture;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.getPixelsWide(), t.getPixelsHigh());
        // Cairo asks for a flush before its pixels are touched directly, and for mark_dirty after,
        // so that it does not go on using stale copies.
        cairo_surface_flush(s);
        unsigned char* dst = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < t.getPixelsHigh(); ++y)
            for (int x = 0; x < t.getPixelsWide(); ++x) {
                const uint8_t* p = t.data() + (size_t(y) * t.getPixelsWide() + x) * 4;
                // ARGB32 is a native 32-bit word with alpha on top and colour premultiplied. The
                // textures are premultiplied already, so channels only change places: bytes 10 20
                // 30 ff become 0xff102030.
                uint32_t argb = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                std::memcpy(dst + size_t(y) * stride + x * 4, &argb, 4);
            }
        cairo_surface_mark_dirty(s);
        Source src{s, {}};
        for (const plat::Quad& q : *layer.quads) src.quads.push_back(toScreen(q, t));
        sources.push_back(std::move(src));
    }
    auto draw = [&] {
        // SOURCE replaces what is there, so this paint wipes the last frame to opaque black; OVER
        // then blends the layers in order.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (const Source& s : sources) {
            for (const ScreenQuad& q : s.quads) {
                // The affine map from texels to the screen, through three corners.
                const double du1 = q.u[1] - q.u[0], dv1 = q.v[1] - q.v[0], du2 = q.u[2] - q.u[0], dv2 = q.v[2] - q.v[0];
                // Must not be zero, so a quad needs some width and height in texels. A mirrored
                // quad gives a negative value, which the divisions carry through correctly.
                const double det = du1 * dv2 - du2 * dv1;
                // For an unturned quad dv1 and du2 are 0 and this is screen width over texel
                // width: 100.8 pixels across 63 texels gives 1.6.
                const double xx = ((q.x[1] - q.x[0]) * dv2 - (q.x[2] - q.x[0]) * dv1) / det;
                const double xy = ((q.x[2] - q.x[0]) * du1 - (q.x[1] - q.x[0]) * du2) / det;
                const double yx = ((q.y[1] - q.y[0]) * dv2 - (q.y[2] - q.y[0]) * dv1) / det;
                const double yy = ((q.y[2] - q.y[0]) * du1 - (q.y[1] - q.y[0]) * du2) / det;
                cairo_matrix_t m;
                // Cairo takes the terms column by column: xx, yx, xy, yy, then the offset. The
                // offset is chosen so that the first corner's texel lands exactly on its screen
                // position.
                cairo_matrix_init(&m, xx, yx, xy, yy, q.x[0] - xx * q.u[0] - xy * q.v[0], q.y[0] - yx * q.u[0] - yy * q.v[0]);
                // cairo_transform multiplies into the current matrix, so without save and restore
                // each quad would inherit the one before.
                cairo_save(cr);
                cairo_transform(cr, &m);
                // The source is fixed to the coordinates in force when it is set, so it must
                // follow the transform; one texel is then one unit.
                cairo_set_source_surface(cr, s.surface, 0, 0);
                // Setting a source surface makes a new pattern, so filter and extend have to be
                // set again for each quad.
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
                // PAD repeats the edge texels; the default would blend the picture's border with
                // transparency.
                cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                // The rectangle is in texels too, and covers the whole module, outer half texels
                // included.
                cairo_rectangle(cr, q.u0, q.v0, q.u1 - q.u0, q.v1 - q.v0);
                cairo_fill(cr);
                cairo_restore(cr);
            }
        }
        // Finishes pending drawing, so that it falls within the measured time and the pixels can
        // be read.
        cairo_surface_flush(target);
    };
    // One draw beforehand keeps first-use costs out of the timed loop.
    draw();
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        draw();
        // Manual time is given in seconds, whatever unit is reported.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    reportAgainstSoftware(state, draw);
    // On a little-endian machine an ARGB32 word lies in memory as blue, green, red, alpha, hence
    // offsets 2, 1, 0.
    state.counters["same_px_pct"] = samePixels(cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target), 2, 1, 0);
    for (Source& s : sources) cairo_surface_destroy(s.surface);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_PeerCairoFrame1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

#if defined(TAMSK_BENCH_SDL2)
// Follows the same course as the cairo run, but SDL takes an upright rectangle, an angle and a
// flip instead of a matrix, so each quad is broken down into those before timing starts.
void BM_PeerSdl2Frame1280x720(benchmark::State& state) {
    const Frame& f = frame();
    // The hint is read when a texture is created, so it has to come before the loop below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // ABGR8888 names the packed word; on a little-endian machine the bytes are red, green, blue,
    // alpha, the order the textures use.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!target || !r) {
        state.SkipWithError("SDL2 software renderer unavailable");
        return;
    }
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect src;
        // Floating point, as scaled quads seldom fall on whole pixels.
        SDL_FRect dst;
        double degrees;
        SDL_RendererFlip flip;
    };
    std::vector<Copy> copies;
    std::vector<SDL_Texture*> textures;
    for (const Frame::Layer& layer : f.layers()) {
        const plat::Texture2D& t = *layer.texture;
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, t.getPixelsWide(),
                                             t.getPixelsHigh());
        // SDL blends straight alpha: hand it the picture unpremultiplied, as its users do.
        std::vector<uint8_t> straight(t.pixels());
        // Divides alpha out: colour 64 at alpha 128 becomes 64 * 255 / 128 = 127. Pixels of alpha
        // 0 are left alone, which avoids a division by zero, and min stops a colour above its
        // alpha from wrapping past 255.
        for (size_t i = 0; i < straight.size(); i += 4) {
            const unsigned a = straight[i + 3];
            for (int c = 0; c < 3 && a; ++c) straight[i + c] = uint8_t(std::min(255u, straight[i + c] * 255u / a));
        }
        SDL_UpdateTexture(tex, nullptr, straight.data(), t.getPixelsWide() * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        textures.push_back(tex);
        for (const plat::Quad& q : *layer.quads) {
            const ScreenQuad s = toScreen(q, t);
            // Lengths of the top and left edges, so a turned quad yields its size before turning.
            const double w = std::hypot(s.x[1] - s.x[0], s.y[1] - s.y[0]), h = std::hypot(s.x[2] - s.x[0], s.y[2] - s.y[0]);
            // Top right and bottom left are opposite corners, so their midpoint is the centre at
            // whatever angle.
            const double cx = (s.x[1] + s.x[2]) / 2, cy = (s.y[1] + s.y[2]) / 2;
            // Texel bounds are rounded, not cut, so 63.9999 becomes 64. The rectangle is laid
            // upright round the centre. With y down, a top edge falling to the right gives a
            // positive angle, which SDL also turns clockwise. A u that shrinks from left to right
            // means a mirrored module.
            Copy c{tex,
                   {int(std::lround(s.u0)), int(std::lround(s.v0)), int(std::lround(s.u1 - s.u0)), int(std::lround(s.v1 - s.v0))},
                   {float(cx - w / 2), float(cy - h / 2), float(w), float(h)},
                   std::atan2(s.y[1] - s.y[0], s.x[1] - s.x[0]) * 180 / M_PI,
                   s.u[1] < s.u[0] ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE};
            copies.push_back(c);
        }
    }
    auto draw = [&] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Copy& c : copies) {
            // White and full alpha leave the picture unchanged; they are set before each copy, so
            // the calls are part of the measured cost.
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            // A null centre turns the copy about the middle of dst, the point dst was built
            // around.
            SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.degrees, nullptr, c.flip);
        }
        // SDL may queue draw commands; presenting carries them out, so the work is timed and the
        // surface holds the finished frame.
        SDL_RenderPresent(r);
    };
    draw();
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        draw();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    reportAgainstSoftware(state, draw);
    state.counters["same_px_pct"] = samePixels(static_cast<const uint8_t*>(target->pixels), target->pitch, 0, 1, 2);
    // Textures belong to the renderer and go before it; the renderer draws into target, so the
    // surface goes last.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_PeerSdl2Frame1280x720)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
