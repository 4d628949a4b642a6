// Software renderer: exact coverage, blending, filtering, transforms and the primitives.
#include <gtest/gtest.h>

#include <cmath>

#include "plat/SoftwareRenderer.h"
#include "plat/Texture2D.h"
#include "tests/support/Pictures.h"
#include "tests/support/RectQuad.h"
#include "tests/support/TempDir.h"

using plat::Color4B;
using plat::Quad;
using plat::SoftwareRenderer;

namespace {

// A premultiplied texture from 0xRRGGBBAA texels given premultiplied already.
void fillTexture(plat::Texture2D& t, int w, int h, uint32_t fill) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(fill >> 24); px[i + 1] = uint8_t(fill >> 16); px[i + 2] = uint8_t(fill >> 8); px[i + 3] = uint8_t(fill);
    }
    t.initWithPixels(w, h, std::move(px));
}
void setTexel(plat::Texture2D& t, int x, int y, uint32_t c) {
    std::vector<uint8_t> px = t.pixels();
    uint8_t* p = &px[(size_t(y) * t.getPixelsWide() + x) * 4];
    p[0] = uint8_t(c >> 24); p[1] = uint8_t(c >> 16); p[2] = uint8_t(c >> 8); p[3] = uint8_t(c);
    int w = t.getPixelsWide(), h = t.getPixelsHigh();
    t.initWithPixels(w, h, std::move(px));
}

using tamsk_test::rectQuad;

struct Bounds { int l = 1 << 30, t = 1 << 30, r = -1, b = -1; int count = 0; };
// The pixels (top-down) that differ from the clear colour.
Bounds changed(const SoftwareRenderer& r, Color4B clear = Color4B{0, 0, 0, 255}) {
    Bounds out;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            Color4B p = r.pixel(x, y);
            if (p.r == clear.r && p.g == clear.g && p.b == clear.b && p.a == clear.a) continue;
            out.l = std::min(out.l, x); out.r = std::max(out.r, x + 1);
            out.t = std::min(out.t, y); out.b = std::max(out.b, y + 1);
            ++out.count;
        }
    return out;
}

} // namespace

TEST(SoftwareRenderer, QuadCoversExactlyThePixelsWhoseCentresItHolds) {
    SoftwareRenderer r;
    r.beginFrame(40, 30);
    plat::Texture2D tex;
    fillTexture(tex, 4, 4, 0xFFFFFFFF);
    struct Case { float x0, y0, x1, y1; int l, t, rr, b; };
    const Case cases[] = {
        {10, 5, 20, 15, 10, 15, 20, 25},         // whole pixels
        {10.5f, 5.5f, 20.5f, 15.5f, 10, 15, 20, 25}, // centres on the left/bottom edge are in
        {10.6f, 5.4f, 20.4f, 15.6f, 11, 14, 20, 25},
        {-5, -5, 3, 2, 0, 28, 3, 30},            // clipped by the frame
    };
    for (const Case& c : cases) {
        r.clear();
        Quad q = rectQuad(c.x0, c.y0, c.x1, c.y1);
        r.drawQuads(&tex, &q, 1);
        Bounds b = changed(r);
        EXPECT_EQ(b.l, c.l) << c.x0; EXPECT_EQ(b.r, c.rr) << c.x0;
        EXPECT_EQ(b.t, c.t) << c.x0; EXPECT_EQ(b.b, c.b) << c.x0;
        EXPECT_EQ(b.count, (c.rr - c.l) * (c.b - c.t)) << c.x0;
    }
}

TEST(SoftwareRenderer, NeighbouringQuadsShareTheirEdgeWithoutGapOrOverlap) {
    SoftwareRenderer r;
    r.setClearColor(Color4B{0, 0, 0, 0});
    r.beginFrame(32, 32);
    // Half-transparent white: a pixel drawn twice would come out brighter.
    plat::Texture2D tex;
    fillTexture(tex, 2, 2, 0x80808080);
    const plat::Vec2 c{16.3f, 15.7f};
    // Four triangles-as-quads fanned around a point at odd angles, plus a rotated square split in two.
    for (int k = 0; k < 8; ++k) {
        const double a0 = 0.37 + k * M_PI / 4, a1 = 0.37 + (k + 1) * M_PI / 4;
        Quad q = rectQuad(0, 0, 1, 1);
        q.tl.x = q.bl.x = c.x; q.tl.y = q.bl.y = c.y; // degenerate side: a triangle
        q.tr.x = float(c.x + 14 * std::cos(a0)); q.tr.y = float(c.y + 14 * std::sin(a0));
        q.br.x = float(c.x + 14 * std::cos(a1)); q.br.y = float(c.y + 14 * std::sin(a1));
        r.drawQuads(&tex, &q, 1);
    }
    int over = 0, once = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int a = r.pixel(x, y).a;
            if (a > 0x80) ++over;
            if (a == 0x80) ++once;
        }
    EXPECT_EQ(over, 0);
    EXPECT_GT(once, 500); // the octagon of radius 14 is about 554 pixels
    // No hole inside: every pixel within radius 12 is covered.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - c.x, dy = (32 - y - 0.5) - c.y;
            if (dx * dx + dy * dy < 12 * 12) {
                EXPECT_EQ(r.pixel(x, y).a, 0x80) << x << "," << y;
            }
        }
}

TEST(SoftwareRenderer, PremultipliedBlendingAndVertexColour) {
    SoftwareRenderer r;
    r.setClearColor(Color4B{0, 0, 200, 255});
    r.beginFrame(8, 8);
    plat::Texture2D white;
    fillTexture(white, 2, 2, 0xFFFFFFFF);
    plat::Texture2D halfRed;
    fillTexture(halfRed, 2, 2, 0x80000080); // premultiplied red at alpha 128
    struct Case { const plat::Texture2D* tex; Color4B vertex; Color4B expect; };
    const Case cases[] = {
        {&white, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {&white, {128, 128, 128, 128}, {128, 128, 228, 255}},  // fade: 128 + 200 * 127 / 255
        {&white, {0, 0, 0, 0}, {0, 0, 200, 255}},              // faded out entirely
        {&white, {255, 0, 0, 255}, {255, 0, 0, 255}},          // tint
        {&halfRed, {255, 255, 255, 255}, {128, 0, 100, 255}},  // source over: 200 * 127 / 255
        {&white, {0, 0, 0, 102}, {0, 0, 120, 255}},            // a shadow: black at alpha 102
        {&white, {255, 255, 255, 128}, {255, 255, 255, 255}},  // brighter than its alpha: clamps
    };
    for (const Case& c : cases) {
        r.clear();
        Quad q = rectQuad(0, 0, 8, 8, c.vertex);
        r.drawQuads(c.tex, &q, 1);
        Color4B p = r.pixel(3, 3);
        EXPECT_NEAR(p.r, c.expect.r, 1) << int(c.vertex.r) << "," << int(c.vertex.a);
        EXPECT_NEAR(p.g, c.expect.g, 1) << int(c.vertex.r) << "," << int(c.vertex.a);
        EXPECT_NEAR(p.b, c.expect.b, 1) << int(c.vertex.r) << "," << int(c.vertex.a);
        EXPECT_EQ(p.a, 255);
    }
}

TEST(SoftwareRenderer, BilinearSamplingClampsToTheEdge) {
    SoftwareRenderer r;
    r.beginFrame(8, 1);
    plat::Texture2D tex;
    fillTexture(tex, 2, 1, 0x000000FF);
    setTexel(tex, 1, 0, 0xFFFFFFFF);
    Quad q = rectQuad(0, 0, 8, 1);
    r.drawQuads(&tex, &q, 1);
    // Texel centres fall at x = 2 and 6: flat outside them (clamp), a ramp between.
    EXPECT_EQ(r.pixel(0, 0).r, 0);
    EXPECT_EQ(r.pixel(1, 0).r, 0);
    EXPECT_EQ(r.pixel(7, 0).r, 255);
    EXPECT_EQ(r.pixel(6, 0).r, 255);
    for (int x = 2; x < 6; ++x) {
        const double s = (x + 0.5) / 8 * 2 - 0.5; // texel space
        EXPECT_NEAR(r.pixel(x, 0).r, 255 * s, 2) << x;
        EXPECT_LT(r.pixel(x - 1, 0).r, r.pixel(x, 0).r);
    }
}

TEST(SoftwareRenderer, UnscaledWholePixelDrawIsAnExactCopy) {
    SoftwareRenderer r;
    r.beginFrame(16, 16);
    plat::Texture2D tex;
    fillTexture(tex, 4, 4, 0x000000FF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) setTexel(tex, x, y, uint32_t((x * 60) << 24 | (y * 60) << 16 | 0x11FF));
    Quad q = rectQuad(5, 7, 9, 11);
    r.drawQuads(&tex, &q, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Color4B p = r.pixel(5 + x, 16 - 11 + y);
            EXPECT_EQ(p.r, x * 60); EXPECT_EQ(p.g, y * 60); EXPECT_EQ(p.b, 0x11);
        }
}

TEST(SoftwareRenderer, TransformStackScalesAndRotates) {
    SoftwareRenderer r;
    r.beginFrame(64, 64);
    plat::Texture2D tex;
    fillTexture(tex, 2, 2, 0xFFFFFFFF);
    setTexel(tex, 0, 0, 0xFF0000FF); // red top left of the picture
    r.pushMatrix();
    r.multiply(plat::Affine::scaling(2, 3));
    Quad q = rectQuad(4, 2, 8, 6);
    r.drawQuads(&tex, &q, 1);
    r.popMatrix();
    Bounds b = changed(r);
    EXPECT_EQ(b.l, 8); EXPECT_EQ(b.r, 16); EXPECT_EQ(b.t, 64 - 18); EXPECT_EQ(b.b, 64 - 6);
    EXPECT_EQ(r.pixel(8, 64 - 18).g, 0); // red corner stays top left

    // A quarter turn clockwise on screen about the frame centre: red goes to the top right.
    r.clear();
    const float c = float(std::cos(-M_PI / 2)), s = float(std::sin(-M_PI / 2));
    r.multiply(plat::Affine::translation(32, 32) * plat::Affine{c, s, -s, c, 0, 0} * plat::Affine::translation(-32, -32));
    q = rectQuad(16, 16, 48, 48);
    r.drawQuads(&tex, &q, 1);
    EXPECT_EQ(r.pixel(46, 17).g, 0);
    EXPECT_EQ(r.pixel(46, 17).r, 255);
    EXPECT_EQ(r.pixel(17, 17).g, 255);
    EXPECT_EQ(changed(r).count, 32 * 32);
}

// Large textures keep their detail at any scale and angle (the texel addressing stays exact).
TEST(SoftwareRenderer, LargeTexturesDrawCorrectlyAtAnyScaleAndAngle) {
    const int N = 4096;
    plat::Texture2D tex;
    fillTexture(tex, N, N, 0x000000FF);
    {
        std::vector<uint8_t> px = tex.pixels();
        // Quadrants: red, green / blue, white; a one-texel white line at the last column.
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                uint8_t* p = &px[(size_t(y) * N + x) * 4];
                const bool right = x >= N / 2, bottom = y >= N / 2;
                p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
                p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
                p[2] = bottom ? 255 : 0;
                if (x == N - 1) p[0] = p[1] = p[2] = 255;
            }
        tex.initWithPixels(N, N, std::move(px));
    }
    SoftwareRenderer r;
    r.beginFrame(200, 200);
    for (double angle : {0.0, 0.3, 1.2, 2.5, -0.7}) {
        for (float size : {60.0f, 160.0f, 9000.0f}) {
            r.clear();
            r.resetTransform();
            const float c = float(std::cos(angle)), s = float(std::sin(angle));
            r.multiply(plat::Affine::translation(100, 100) * plat::Affine{c, s, -s, c, 0, 0});
            Quad q = rectQuad(-size / 2, -size / 2, size / 2, size / 2);
            r.drawQuads(&tex, &q, 1);
            // Sample a point inside each quadrant, a quarter of the size from the centre.
            const double d = std::min(size / 4.0, 40.0);
            struct Probe { double x, y; uint8_t r, g, b; };
            const Probe probes[] = {{-d, d, 255, 0, 0}, {d, d, 0, 255, 0}, {-d, -d, 0, 0, 255}, {d, -d, 255, 255, 255}};
            for (const Probe& p : probes) {
                const double wx = 100 + c * p.x - s * p.y, wy = 100 + s * p.x + c * p.y;
                Color4B px = r.pixel(int(wx), 200 - 1 - int(wy));
                EXPECT_EQ(px.r, p.r) << angle << " " << size;
                EXPECT_EQ(px.g, p.g) << angle << " " << size;
                EXPECT_EQ(px.b, p.b) << angle << " " << size;
            }
        }
    }
}

TEST(SoftwareRenderer, BrokenInputDrawsNothing) {
    SoftwareRenderer r;
    plat::Texture2D tex;
    fillTexture(tex, 2, 2, 0xFFFFFFFF);
    Quad q = rectQuad(0, 0, 4, 4);
    r.drawQuads(&tex, &q, 1); // no frame yet
    r.beginFrame(8, 8);
    r.drawQuads(nullptr, &q, 1);
    plat::Texture2D empty;
    r.drawQuads(&empty, &q, 1);
    Quad bad = rectQuad(0, 0, NAN, 4);
    r.drawQuads(&tex, &bad, 1);
    Quad huge = rectQuad(-1e30f, -1e30f, 1e30f, 1e30f);
    r.drawQuads(&tex, &huge, 1); // covers everything, must not hang or overflow
    EXPECT_EQ(r.pixel(4, 4).r, 255);
    r.clear();
    Quad flat = rectQuad(1, 1, 1, 7);
    r.drawQuads(&tex, &flat, 1);
    EXPECT_EQ(changed(r).count, 0);
    r.drawLine({-1e30f, 0}, {1e30f, 3});
    r.drawCircle({4, 4}, 1e30f, 0, 16, false, 1, 1);
}

TEST(SoftwareRenderer, PrimitivesUseStraightAlphaAndNameTheirPixelsByTheTopLeftCorner) {
    SoftwareRenderer r;
    r.beginFrame(20, 20);
    r.setDrawColor(Color4B{255, 0, 0, 255});
    r.drawPoint({3, 17}); // y up: the pixel below the point in the y-up frame, row 3 from the top
    EXPECT_EQ(r.pixel(3, 3).r, 255);
    EXPECT_EQ(changed(r).count, 1);

    r.clear();
    r.drawSolidRect({2, 4}, {6, 10}, plat::Color4F{1, 1, 1, 0.5f});
    Bounds b = changed(r);
    EXPECT_EQ(b.l, 2); EXPECT_EQ(b.r, 6); EXPECT_EQ(b.t, 10); EXPECT_EQ(b.b, 16);
    EXPECT_EQ(b.count, 24);
    EXPECT_NEAR(r.pixel(3, 12).r, 128, 1); // white at half alpha over black

    r.clear();
    r.setDrawColor(plat::Color4F{0, 1, 0, 0.5f});
    r.drawRect({2, 4}, {6, 10}); // outline through the named pixels: 5 x 7 ring
    b = changed(r);
    EXPECT_EQ(b.l, 2); EXPECT_EQ(b.r, 7); EXPECT_EQ(b.t, 10); EXPECT_EQ(b.b, 17);
    EXPECT_EQ(b.count, 2 * 5 + 2 * 5);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (r.pixel(x, y).g) {
                EXPECT_NEAR(r.pixel(x, y).g, 128, 1) << x << "," << y; // every pixel once
            }

    r.clear();
    r.setDrawColor(Color4B{0, 0, 255, 255});
    r.drawLine({1, 19}, {11, 14}); // x-major: one pixel per column, both ends included
    b = changed(r);
    EXPECT_EQ(b.count, 11);
    EXPECT_EQ(r.pixel(1, 20 - 19).b, 255);
    EXPECT_EQ(r.pixel(11, 20 - 14).b, 255);

    r.clear();
    r.setDrawColor(plat::Color4F{1, 1, 1, 0.5f});
    r.drawCircle({10, 10}, 6, 0, 128, false, 1, 1);
    b = changed(r);
    EXPECT_EQ(b.l, 4); EXPECT_EQ(b.r, 17); EXPECT_EQ(b.t, 20 - 16); EXPECT_EQ(b.b, 20 - 4 + 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (r.pixel(x, y).r) {
                EXPECT_NEAR(r.pixel(x, y).r, 128, 1) << x << "," << y;
            }
    EXPECT_EQ(r.pixel(10, 9).r, 0); // hollow
}

TEST(SoftwareRenderer, FramebufferWritesAsPng) {
    SoftwareRenderer r;
    r.beginFrame(5, 3);
    r.setDrawColor(Color4B{10, 20, 30, 255});
    r.drawPoint({4, 3});
    tamsk_test::TempDir dir;
    ASSERT_TRUE(r.writePng(dir.file("f.png")));
    tamsk_test::Picture back = tamsk_test::readPng(dir.file("f.png"));
    ASSERT_EQ(back.w, 5);
    ASSERT_EQ(back.h, 3);
    EXPECT_EQ(back.rgba[4 * 4 + 0], 10);
    EXPECT_EQ(back.rgba[4 * 4 + 2], 30);
    EXPECT_FALSE(r.writePng(dir.file("no/such/dir/f.png")));
}

// Quads that are not parallelograms, or whose corners differ in colour, are two triangles
// (top left, bottom left, top right) and (top right, bottom left, bottom right), as on a GPU.
TEST(SoftwareRenderer, GeneralQuadsAreTwoTrianglesWithInterpolatedColour) {
    SoftwareRenderer r;
    r.beginFrame(40, 20);
    plat::Texture2D tex;
    fillTexture(tex, 2, 2, 0xFFFFFFFF);
    Quad q = rectQuad(0, 0, 40, 20);
    q.tl.color = q.bl.color = Color4B{255, 0, 0, 255};
    q.tr.color = q.br.color = Color4B{0, 0, 255, 255};
    r.drawQuads(&tex, &q, 1);
    EXPECT_GT(r.pixel(1, 10).r, 240);
    EXPECT_LT(r.pixel(1, 10).b, 15);
    EXPECT_GT(r.pixel(38, 10).b, 240);
    EXPECT_NEAR(r.pixel(20, 10).r, 128, 4); // halfway across
    EXPECT_NEAR(r.pixel(20, 10).b, 128, 4);
    for (int x = 1; x < 40; ++x) EXPECT_LE(r.pixel(x, 5).r, r.pixel(x - 1, 5).r) << x;

    // A trapezoid: narrow at the top (x 15..25), wide at the bottom (x 0..40).
    r.clear();
    Quad t = rectQuad(0, 0, 40, 20);
    t.tl.x = 15;
    t.tr.x = 25;
    r.drawQuads(&tex, &t, 1);
    EXPECT_EQ(r.pixel(10, 1).r, 0);  // outside the top corner
    EXPECT_EQ(r.pixel(20, 1).r, 255);
    EXPECT_EQ(r.pixel(1, 19).r, 255); // the wide bottom
    EXPECT_EQ(r.pixel(38, 19).r, 255);
    int covered = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) covered += r.pixel(x, y).r == 255;
    EXPECT_NEAR(covered, (10 + 40) / 2 * 20, 20);
}

// The rows a host must copy again since a picture it holds: those a frame drawn in part changed
// (top-down), none while nothing changed, every row for a picture of another renderer (a run
// before this one) even once this one has drawn as many pictures.
TEST(SoftwareRenderer, TheRowsChangedSinceAPictureAreTheOnesItsLaterFramesDrewIn) {
    plat::Texture2D tex;
    fillTexture(tex, 4, 4, 0xFF0000FFu);
    auto frame = [&](SoftwareRenderer& r, float y) {
        r.beginFrame(40, 30);
        const Quad q = rectQuad(5, y, 15, y + 4);
        r.drawQuads(&tex, &q, 1);
        r.endFrame();
        return r.framebufferSerial();
    };
    auto rows = [](const SoftwareRenderer& r, uint64_t since) {
        int top = -1, bottom = -1;
        r.framebufferRowsSince(since, top, bottom);
        return std::make_pair(top, bottom);
    };
    SoftwareRenderer before;
    uint64_t old = 0;
    for (int f = 0; f < 5; ++f) old = frame(before, 2);
    SoftwareRenderer r;
    uint64_t serial = frame(r, 2);
    EXPECT_EQ(rows(r, 0), std::make_pair(0, 30));
    EXPECT_EQ(rows(r, serial).first, rows(r, serial).second) << "nothing changed";
    for (float y = 3; r.framebufferSerial() <= old + 2; ++y) {
        const uint64_t was = serial;
        serial = frame(r, y);
        // The quad moved up a row: y-up rows y-1 .. y+4, with a row to spare each side, top-down.
        const auto changed = rows(r, was);
        EXPECT_LE(changed.first, 30 - int(y + 4)) << "y " << y;
        EXPECT_GE(changed.second, 30 - int(y - 1)) << "y " << y;
        EXPECT_LT(changed.second - changed.first, 12) << "y " << y;
    }
    EXPECT_EQ(rows(r, old), std::make_pair(0, 30)) << "a picture of another renderer";
}
