// Queued drawing: a frame drawn through the queue (hidden pixels skipped, flat stretches filled)
// is bit for bit the frame drawn whole one quad at a time, on every instruction set, and so is a
// frame drawn in part over the one before; a texture that changes or goes while its quads wait is
// drawn as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "plat/SoftwareRenderer.h"
#include "plat/Texture2D.h"
#include "tests/support/RectQuad.h"

using plat::Color4B;
using plat::Quad;
using plat::SoftwareRenderer;

namespace {

constexpr int kW = 203, kH = 121;

struct Rng {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33);
    }
    int in(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
    float real(float lo, float hi) { return lo + (hi - lo) * float(next() % 10000) / 9999.0f; }
};

using tamsk_test::rectQuad;

// Premultiplied texels from straight colour and alpha given per texel.
template <class F>
std::unique_ptr<plat::Texture2D> texture(int w, int h, F colour) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned c[4];
            colour(x, y, c);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((c[k] * c[3] + 127) / 255);
            p[3] = uint8_t(c[3]);
        }
    auto t = std::make_unique<plat::Texture2D>();
    t->initWithPixels(w, h, std::move(px));
    return t;
}

// The kinds of picture a game frame holds: an opaque backdrop, sprites with clear margins and
// soft edges, a scope mask opaque outside a circle, half-transparent UI, a glow that adds light,
// and one- and two-texel pictures that clamp everywhere.
std::vector<std::unique_ptr<plat::Texture2D>> textures() {
    std::vector<std::unique_ptr<plat::Texture2D>> t;
    t.push_back(texture(64, 48, [](int x, int y, unsigned* c) {
        c[0] = unsigned(x * 4); c[1] = unsigned(y * 5); c[2] = unsigned((x ^ y) & 0xFF); c[3] = 255;
    }));
    t.push_back(texture(48, 40, [](int x, int y, unsigned* c) {
        const int cx = x % 24;
        const double dx = (cx - 11.5) / 12, dy = (y - 19.5) / 20, d = dx * dx + dy * dy;
        c[0] = unsigned(cx * 10); c[1] = unsigned(y * 6); c[2] = 180;
        c[3] = d < 0.6 ? 255 : d < 1 ? unsigned((1 - d) / 0.4 * 255) : 0;
    }));
    t.push_back(texture(96, 64, [](int x, int y, unsigned* c) {
        const double d = std::hypot(x - 48.0, y - 32.0);
        c[0] = c[1] = c[2] = 0;
        c[3] = d < 20 ? 0 : d < 23 ? unsigned((d - 20) / 3 * 255) : 255;
    }));
    t.push_back(texture(32, 32, [](int x, int y, unsigned* c) {
        c[0] = 240; c[1] = unsigned(x * 8); c[2] = unsigned(y * 8); c[3] = ((x / 4 + y / 4) & 1) ? 255 : 160;
    }));
    // A glow: premultiplied texels with colour but no alpha add light wherever they land.
    {
        std::vector<uint8_t> px(48 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            if ((i / 4) % 48 < 30) px[i] = px[i + 1] = px[i + 2] = 70;
        t.push_back(std::make_unique<plat::Texture2D>());
        t.back()->initWithPixels(48, 8, std::move(px));
    }
    t.push_back(texture(1, 1, [](int, int, unsigned* c) { c[0] = 10; c[1] = 200; c[2] = 30; c[3] = 255; }));
    t.push_back(texture(2, 1, [](int x, int, unsigned* c) { c[0] = 250; c[1] = 0; c[2] = unsigned(x * 255); c[3] = 255; }));
    return t;
}

Color4B tintFor(Rng& rng) {
    switch (rng.in(0, 5)) {
    case 0: case 1: return Color4B{255, 255, 255, 255};
    case 2: { const uint8_t a = uint8_t(rng.in(0, 255)); return Color4B{a, a, a, a}; } // a fade
    case 3: return Color4B{uint8_t(rng.in(0, 255)), uint8_t(rng.in(0, 255)), uint8_t(rng.in(0, 255)), 255};
    case 4: return Color4B{255, 255, 255, uint8_t(rng.in(0, 254))}; // brighter than its alpha
    default: return Color4B{uint8_t(rng.in(0, 100)), uint8_t(rng.in(0, 100)), uint8_t(rng.in(0, 100)), 180};
    }
}

// A quad showing part of a texture, placed, sized, maybe mirrored, flipped, turned, with
// corners of different colours, or pulled out of shape.
Quad randomQuad(Rng& rng, const plat::Texture2D& tex) {
    const float w = float(tex.getPixelsWide()), h = float(tex.getPixelsHigh());
    float u0 = rng.real(0, 0.5f), u1 = rng.real(0.5f, 1), v0 = rng.real(0, 0.5f), v1 = rng.real(0.5f, 1);
    if (rng.in(0, 3) == 0) { u0 = 0.5f / w; u1 = 1 - 0.5f / w; v0 = 0.5f / h; v1 = 1 - 0.5f / h; }
    if (rng.in(0, 3) == 0) { u0 = rng.real(-0.4f, 0.1f); u1 = rng.real(0.9f, 1.4f); v0 = rng.real(-0.4f, 0.1f); v1 = rng.real(0.9f, 1.4f); } // past the edges: clamped
    if (rng.in(0, 3) == 0) std::swap(u0, u1); // mirrored
    if (rng.in(0, 5) == 0) std::swap(v0, v1); // flipped
    const float x = rng.real(-30, 140), y = rng.real(-30, 90);
    const float qw = rng.in(0, 2) == 0 ? rng.real(1, 150) : w * rng.real(0.3f, 3.f);
    const float qh = rng.in(0, 2) == 0 ? rng.real(1, 100) : h * rng.real(0.3f, 3.f);
    const Color4B c = tintFor(rng);
    Quad q;
    q.tl = {x, y + qh, 0, c, u0, v0};
    q.tr = {x + qw, y + qh, 0, c, u1, v0};
    q.bl = {x, y, 0, c, u0, v1};
    q.br = {x + qw, y, 0, c, u1, v1};
    const int shape = rng.in(0, 9);
    if (shape == 0) { // turned about its centre
        const float a = rng.real(0.05f, 6.2f), cx = x + qw / 2, cy = y + qh / 2;
        for (plat::QuadVertex* v : {&q.tl, &q.tr, &q.bl, &q.br}) {
            const float dx = v->x - cx, dy = v->y - cy;
            v->x = cx + dx * std::cos(a) - dy * std::sin(a);
            v->y = cy + dx * std::sin(a) + dy * std::cos(a);
        }
    } else if (shape == 1) {
        q.br.color = tintFor(rng);
    } else if (shape == 2) {
        q.tr.x += rng.real(5, 30);
    } else if (shape == 3) { // a quarter turn of the texture
        std::swap(q.tl.u, q.tr.u); std::swap(q.tl.v, q.tr.v);
        std::swap(q.bl.u, q.br.u); std::swap(q.bl.v, q.br.v);
        std::swap(q.tr.u, q.bl.u); std::swap(q.tr.v, q.bl.v);
    }
    return q;
}

// One frame of many draws with primitives between some of them. When oneByOne, every draw is
// finished before the next (reading a pixel settles the queue) and drawn whole.
std::vector<uint8_t> drawFrame(uint64_t seed, bool oneByOne) {
    const auto tex = textures();
    SoftwareRenderer::setShortcuts(!oneByOne);
    SoftwareRenderer r;
    r.setClearColor(Color4B{20, 30, 40, 255});
    r.beginFrame(kW, kH);
    r.pushMatrix();
    r.multiply(plat::Affine::scaling(1.25f, 1.125f)); // design space stretched to the window
    Rng rng{seed};
    for (int i = 0; i < 60; ++i) {
        if (i == 40) {
            // A full-window backdrop late in the frame hides all before it; the draws after it show.
            const Color4B white{255, 255, 255, 255};
            const Quad all = rectQuad(0, 0, 170, 110, white);
            r.drawQuads(tex[0].get(), &all, 1);
        }
        if (rng.in(0, 19) == 0) {
            r.setDrawColor(plat::Color4F{0.9f, 0.2f, 0.1f, 0.6f});
            r.drawSolidRect(plat::Vec2{rng.real(0, 100), rng.real(0, 60)}, plat::Vec2{rng.real(60, 160), rng.real(40, 100)},
                            plat::Color4F{0.1f, 0.8f, 0.3f, rng.real(0, 1)});
            r.drawLine(plat::Vec2{rng.real(0, 160), rng.real(0, 100)}, plat::Vec2{rng.real(0, 160), rng.real(0, 100)});
        }
        const plat::Texture2D& t = *tex[size_t(rng.in(0, int(tex.size()) - 1))];
        const int n = rng.in(1, 3);
        Quad qs[3];
        for (int k = 0; k < n; ++k) qs[k] = randomQuad(rng, t);
        r.drawQuads(&t, qs, n);
        if (oneByOne) r.pixel(0, 0);
    }
    r.popMatrix();
    r.endFrame();
    SoftwareRenderer::setShortcuts(true);
    return std::vector<uint8_t>(r.pixels(), r.pixels() + r.pixelBytes());
}

size_t firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return i / 4;
    return a.size() == b.size() ? size_t(-1) : 0;
}

struct SimdGuard {
    ~SimdGuard() {
        SoftwareRenderer::setSimdLimit(3);
        SoftwareRenderer::setShortcuts(true);
    }
};

} // namespace

TEST(QueuedDrawing, EqualsDrawingEachQuadAtOnceOnEveryInstructionSet) {
    SimdGuard guard;
    const int best = SoftwareRenderer::setSimdLimit(3);
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::vector<uint8_t> reference;
        for (int level = best; level >= 0; --level) {
            ASSERT_EQ(SoftwareRenderer::setSimdLimit(level), level);
            const auto queued = drawFrame(seed, false), single = drawFrame(seed, true);
            const size_t at = firstDifference(queued, single);
            EXPECT_EQ(at, size_t(-1)) << "seed " << seed << " level " << level << " pixel " << at % kW << ", "
                                      << at / kW;
            if (reference.empty()) reference = single;
            const size_t across = firstDifference(reference, single);
            EXPECT_EQ(across, size_t(-1)) << "seed " << seed << " level " << level << " differs from level " << best;
        }
    }
}

TEST(QueuedDrawing, OpaquePixelsHideWhatIsUnderThemFromTheWork) {
    const auto tex = textures();
    SoftwareRenderer r;
    r.beginFrame(200, 80);
    const Quad backdrop = rectQuad(0, 0, 200, 80);
    Quad half = backdrop; // a second picture over the right half
    half.tl.x = half.bl.x = 100;
    r.drawQuads(tex[3].get(), &backdrop, 1); // half-transparent: the clear under it shows through
    r.drawQuads(tex[0].get(), &half, 1);
    r.drawQuads(tex[0].get(), &backdrop, 1); // opaque over everything
    // Covered by the three quads (over the clear); worked out: only the last one.
    EXPECT_EQ(r.pixelsTouched(), 200 * 80 + 100 * 80 + 200 * 80);
    EXPECT_EQ(r.pixelsShaded(), 200 * 80);

    // Faded, the last quad hides nothing.
    r.beginFrame(200, 80);
    Quad faded = backdrop;
    for (plat::QuadVertex* v : {&faded.tl, &faded.tr, &faded.bl, &faded.br}) v->color = Color4B{200, 200, 200, 200};
    r.drawQuads(tex[0].get(), &backdrop, 1);
    r.drawQuads(tex[0].get(), &faded, 1);
    EXPECT_EQ(r.pixelsShaded(), 2 * 200 * 80);
}

// A fence of many opaque posts per row over a dimmed backdrop, shifted a little on each layer: the
// stretches hidden per row outnumber what the renderer keeps a row, which must only ever mean
// drawing more, never less.
TEST(QueuedDrawing, ManyHiddenStretchesARowDrawTheSameAsEachQuadAtOnce) {
    SimdGuard guard;
    const auto tex = textures();
    const auto fence = texture(240, 4, [](int x, int, unsigned* c) {
        c[0] = unsigned(x); c[1] = 90; c[2] = 200; c[3] = (x / 3) % 2 ? 0 : 255;
    });
    const Color4B white{255, 255, 255, 255};
    auto frame = [&](bool oneByOne) {
        SoftwareRenderer::setShortcuts(!oneByOne);
        SoftwareRenderer r;
        r.beginFrame(240, 40);
        const Quad back = rectQuad(0, 0, 240, 40, white);
        r.drawQuads(tex[0].get(), &back, 1);
        r.drawSolidRect(plat::Vec2{10, 5}, plat::Vec2{230, 35}, plat::Color4F{0, 0, 0, 0.6f});
        for (int layer = 0; layer < 4; ++layer) {
            Quad q = back;
            for (plat::QuadVertex* v : {&q.tl, &q.tr, &q.bl, &q.br}) v->x += float(layer);
            r.drawQuads(fence.get(), &q, 1);
            if (oneByOne) r.pixel(0, 0);
        }
        r.endFrame();
        SoftwareRenderer::setShortcuts(true);
        return std::vector<uint8_t>(r.pixels(), r.pixels() + r.pixelBytes());
    };
    const int best = SoftwareRenderer::setSimdLimit(3);
    for (int level = best; level >= 0; --level) {
        SoftwareRenderer::setSimdLimit(level);
        const size_t at = firstDifference(frame(false), frame(true));
        EXPECT_EQ(at, size_t(-1)) << "level " << level << " pixel " << at % 240 << ", " << at / 240;
    }
}

TEST(QueuedDrawing, ATextureThatChangesOrGoesIsDrawnAsItWasQueued) {
    const Color4B white{255, 255, 255, 255};
    const Quad q = rectQuad(0, 0, 8, 8, white);
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        return texture(4, 4, [=](int, int, unsigned* c) { c[0] = r; c[1] = g; c[2] = b; c[3] = 255; });
    };
    SoftwareRenderer r;
    r.beginFrame(8, 8);
    auto red = solid(255, 0, 0);
    r.drawQuads(red.get(), &q, 1);
    red->initWithPixels(1, 1, {0, 0, 255, 255}); // now blue
    {
        auto green = solid(0, 255, 0);
        Quad corner = q;
        corner.tr.x = corner.br.x = 4;
        r.drawQuads(green.get(), &corner, 1);
    } // gone before the frame is read
    r.endFrame();
    EXPECT_EQ(r.pixel(6, 2).r, 255);
    EXPECT_EQ(r.pixel(6, 2).b, 0);
    EXPECT_EQ(r.pixel(1, 2).g, 255);
}

// A frame queueing the draws of the frame before keeps that frame's picture undrawn; one whose
// draws differ in some draws draws again only around them; and only while the framebuffer holds
// that picture: whatever else would change a pixel has the frame drawn whole.
TEST(QueuedDrawing, AFrameKeepsThePixelsOfTheOneBeforeOnlyWhereItsDrawsAreTheSame) {
    enum Change { None, Tint, HalfPixel, Moved, TexturePixels, Added, Removed, LineBefore, Size, Turned, DrawAfterARead,
                  ShortcutsOff };
    enum Drawn { Kept, Rows, Whole };
    struct Case {
        Change change;
        Drawn drawn;
    };
    const Case cases[] = {{None, Kept},       {Tint, Rows},  {HalfPixel, Rows},   {Moved, Rows},   {TexturePixels, Rows},
                          {Added, Rows},      {Removed, Rows}, {LineBefore, Whole}, {Size, Whole},
                          {Turned, Whole},    {DrawAfterARead, Kept}, {ShortcutsOff, Whole}};
    for (const Case& c : cases) {
        SimdGuard guard;
        const auto tex = textures();
        // Frame one, or frame two (second) with this case's change.
        auto frame = [&](SoftwareRenderer& r, bool second) {
            const Change ch = second ? c.change : None;
            // Turned: the same pixel count, another shape.
            r.beginFrame(ch == Size ? kW - 8 : ch == Turned ? kH : kW, ch == Turned ? kW : kH);
            Rng rng{7};
            for (int i = 0; i < 12; ++i) {
                const plat::Texture2D& t = *tex[size_t(rng.in(0, int(tex.size()) - 1))];
                Quad q = randomQuad(rng, t);
                if (i == 5 && ch == HalfPixel)
                    for (plat::QuadVertex* v : {&q.tl, &q.tr, &q.bl, &q.br}) v->x += 0.5f;
                if (i == 5 && ch == Removed) continue;
                r.drawQuads(&t, &q, 1);
                if (i == 7 && ch == Added) {
                    // A small picture between the others (every later draw then sits one further).
                    const Quad extra = rectQuad(90, 30, 120, 50);
                    r.drawQuads(tex[2].get(), &extra, 1);
                }
            }
            {
                // An upright sprite, darkened in the Tint case (its alpha kept), higher up when Moved
                // (the rows it leaves show what is under it again).
                const uint8_t g = ch == Tint ? 200 : 255;
                const Color4B c{255, g, 255, 255};
                const float up = ch == Moved ? 50.f : 0.f;
                const Quad q = rectQuad(20, 20 + up, 60, 60 + up, c);
                r.drawQuads(tex[3].get(), &q, 1);
            }
            if (ch == DrawAfterARead) {
                r.pixel(0, 0);
                Quad q = randomQuad(rng, *tex[1]);
                r.drawQuads(tex[1].get(), &q, 1);
            }
            r.endFrame();
            if (!second && c.change == LineBefore) {
                r.setDrawColor(plat::Color4F{1, 1, 0, 1});
                r.drawLine(plat::Vec2{0, 0}, plat::Vec2{kW, kH});
            }
            if (!second && c.change == TexturePixels) {
                std::vector<uint8_t> px(tex[0]->pixels());
                for (size_t k = 0; k < px.size(); k += 4) px[k] = uint8_t(255 - px[k]);
                tex[0]->initWithPixels(tex[0]->getPixelsWide(), tex[0]->getPixelsHigh(), std::move(px));
            }
            if (!second && c.change == ShortcutsOff) SoftwareRenderer::setShortcuts(false);
        };
        SoftwareRenderer r, fresh;
        frame(r, false);
        const long long before = SoftwareRenderer::repeatedFrames();
        frame(r, true);
        const long long kept = SoftwareRenderer::repeatedFrames() - before;
        frame(fresh, true);
        ASSERT_EQ(r.pixelBytes(), fresh.pixelBytes());
        const std::vector<uint8_t> got(r.pixels(), r.pixels() + r.pixelBytes()),
            want(fresh.pixels(), fresh.pixels() + fresh.pixelBytes());
        EXPECT_EQ(firstDifference(got, want), size_t(-1)) << "case " << c.change;
        EXPECT_EQ(r.pixelsTouched(), fresh.pixelsTouched()) << "case " << c.change;
        if (c.drawn == Rows) EXPECT_LT(r.pixelsShaded(), fresh.pixelsShaded()) << "case " << c.change;
        else EXPECT_EQ(r.pixelsShaded(), fresh.pixelsShaded()) << "case " << c.change;
        EXPECT_EQ(kept, c.drawn == Kept ? 1 : 0) << "case " << c.change;
    }
}

// Frames of a scene where a few draws move, change colour, come or go each frame, drawn in part
// over the frame before: each is the frame drawn whole, on every instruction set.
TEST(QueuedDrawing, AFrameDrawnInPartIsTheFrameDrawnWholeOnEveryInstructionSet) {
    SimdGuard guard;
    const auto tex = textures();
    struct Item {
        size_t tex;
        Quad q;
        bool solid;
    };
    auto draw = [&](SoftwareRenderer& r, const std::vector<Item>& items) {
        r.setClearColor(Color4B{20, 30, 40, 255});
        r.beginFrame(kW, kH);
        for (const Item& it : items) {
            if (it.solid)
                r.drawSolidRect(plat::Vec2{it.q.bl.x, it.q.bl.y}, plat::Vec2{it.q.tr.x, it.q.tr.y},
                                plat::Color4F{0.1f, 0.8f, 0.3f, it.q.tl.color.a / 255.f});
            else
                r.drawQuads(tex[it.tex].get(), &it.q, 1);
        }
        r.endFrame();
        return std::vector<uint8_t>(r.pixels(), r.pixels() + r.pixelBytes());
    };
    const int best = SoftwareRenderer::setSimdLimit(3);
    for (int level = best; level >= 0; --level) {
        ASSERT_EQ(SoftwareRenderer::setSimdLimit(level), level);
        const long long partBefore = SoftwareRenderer::partFrames();
        for (uint64_t seed : {11u, 12u, 13u}) {
            Rng rng{seed};
            auto item = [&] {
                Item it;
                it.tex = size_t(rng.in(0, int(tex.size()) - 1));
                it.q = randomQuad(rng, *tex[it.tex]);
                it.solid = rng.in(0, 9) == 0;
                return it;
            };
            std::vector<Item> items;
            for (int i = 0; i < 30; ++i) items.push_back(item());
            SoftwareRenderer kept;
            for (int frame = 0; frame < 25; ++frame) {
                for (int change = rng.in(0, 3); change > 0; --change) {
                    const size_t at = size_t(rng.in(0, int(items.size()) - 1));
                    switch (rng.in(0, 3)) {
                    case 0: { // moved
                        const float dx = rng.real(-9, 9), dy = rng.real(-9, 9);
                        for (plat::QuadVertex* v : {&items[at].q.tl, &items[at].q.tr, &items[at].q.bl, &items[at].q.br}) {
                            v->x += dx;
                            v->y += dy;
                        }
                        break;
                    }
                    case 1: items[at].q.tl.color = items[at].q.tr.color = items[at].q.bl.color = items[at].q.br.color = tintFor(rng); break;
                    case 2: items.erase(items.begin() + std::ptrdiff_t(at)); break;
                    default: items.insert(items.begin() + std::ptrdiff_t(at), item()); break;
                    }
                }
                SoftwareRenderer fresh;
                const auto got = draw(kept, items), want = draw(fresh, items);
                const size_t at = firstDifference(got, want);
                ASSERT_EQ(at, size_t(-1)) << "level " << level << " seed " << seed << " frame " << frame << " pixel "
                                          << at % kW << ", " << at / kW;
            }
        }
        EXPECT_GT(SoftwareRenderer::partFrames() - partBefore, 30) << "level " << level;
    }
}
