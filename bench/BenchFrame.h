// BenchFrame.h: the heavy game frame the renderer benchmarks draw: textures made by formulas and
// the quads of one frame at 1280 x 720, as the game builds them in design space.
#pragma once
#include <cmath>
#include <vector>

#include "Classes/Tools/G_Tools.h"
#include "plat/SoftwareRenderer.h"
#include "plat/Texture2D.h"

namespace tamsk_bench {

// Builds a fixed scene and hands it to a renderer as four textured layers. The constructor fills
// the textures from formulas, then cuts and places the quads in an 800 x 480 space; draw scales
// that space to the output size and submits the chosen layers back to front. Nothing is random, so
// each run gets the same texels and quads.
constexpr int kW = 1280, kH = 720;

// Premultiplied RGBA8 made by a function of the texel position.
template <class F>
inline void makeTexture(plat::Texture2D& t, int w, int h, F colour) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t c[4];
            colour(x, y, c);
            const unsigned a = c[3];
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // Multiplies by alpha and rounds to nearest: a UI texel with c[0] = 240 and alpha 160
            // gives (38400 + 127) / 255 = 151.
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((c[k] * a + 127) / 255);
            p[3] = uint8_t(a);
        }
    t.initWithPixels(w, h, std::move(px));
}

struct Frame {
    plat::Texture2D background, sprites, mask, ui;
    std::vector<plat::Quad> bgQuad, spriteQuads, maskQuad, uiQuads;

    Frame() {
        makeTexture(background, 800, 480, [](int x, int y, uint8_t* c) {
            c[0] = uint8_t(x * 255 / 800); c[1] = uint8_t(y * 255 / 480); c[2] = uint8_t((x ^ y) & 0xFF); c[3] = 255;
        });
        // 8 x 5 cells of 64 x 96: an opaque body with soft transparent edges.
        makeTexture(sprites, 512, 512, [](int x, int y, uint8_t* c) {
            const int cx = x % 64, cy = y % 96;
            const double dx = (cx - 31.5) / 32, dy = (cy - 47.5) / 48, d = dx * dx + dy * dy;
            c[0] = uint8_t(cx * 4); c[1] = uint8_t(cy * 2); c[2] = 180;
            // d is a squared distance, 1 on the ellipse that fits the cell; alpha falls from 255
            // at 0.7 to 0 at 1, so 0.85 gives about 127.
            c[3] = d < 0.7 ? 255 : d < 1 ? uint8_t((1 - d) / 0.3 * 255) : 0;
        });
        makeTexture(mask, 800, 480, [](int x, int y, uint8_t* c) {
            const double dx = x - 400, dy = y - 240, d = std::sqrt(dx * dx + dy * dy);
            c[0] = c[1] = c[2] = 0;
            // A clear disc in an opaque black sheet, with an edge four texels wide: d = 182 gives
            // 127.
            c[3] = d < 180 ? 0 : d < 184 ? uint8_t((d - 180) / 4 * 255) : 255;
        });
        makeTexture(ui, 256, 256, [](int x, int y, uint8_t* c) {
            c[0] = 240; c[1] = uint8_t(x); c[2] = uint8_t(y); c[3] = ((x / 8 + y / 8) & 1) ? 255 : 160;
        });
        using Tamsk::G_Tools;
        bgQuad.push_back(G_Tools::setModule(0, 0, 800, 480, 0, 0, &background, 0, nullptr, 1, 1));
        for (int i = 0; i < 60; ++i) {
            // Quads 40 to 59 reuse cells 0 to 19. Cell 13 is column 5, row 1, so it starts at
            // (320, 96) in the sheet.
            const int cell = i % 40;
            plat::Quad q = G_Tools::setModule(0, 0, 64, 96, float(cell % 8 * 64), float(cell / 8 * 96), &sprites,
                                              i % 5 == 4 ? 4 : 0, nullptr, 1, 1);
            G_Tools::moveQuad(&q, 20 + (i * 97) % 700, 40 + (i * 53) % 320);
            spriteQuads.push_back(q);
        }
        maskQuad.push_back(G_Tools::setModule(0, 0, 800, 480, 0, 0, &mask, 0, nullptr, 1, 1));
        for (int i = 0; i < 40; ++i) {
            const plat::Color4B tint{255, 255, 255, 255};
            plat::Quad q = G_Tools::setModule(0, 0, 32, 32, float(i % 8 * 32), float(i / 8 * 32), &ui, 0, &tint, 1, 1);
            if (i % 10 == 3) {
                // Rotate before moveQuad: the pivot is the middle of a 32 x 32 tile at its
                // starting place, so a tile already moved would swing round a distant point.
                Tamsk::rotateParam about(plat::Vec2{16, 480 - 16}, 0.4f + i * 0.1f);
                G_Tools::rotateQuad(&q, &about);
            }
            G_Tools::moveQuad(&q, 10 + (i % 20) * 38, i < 20 ? 8 : 436);
            uiQuads.push_back(q);
        }
    }

    struct Layer {
        const plat::Texture2D* texture;
        const std::vector<plat::Quad>* quads;
    };
    // The pointers aim into this Frame, so the result must not outlive it.
    std::vector<Layer> layers() const {
        return {{&background, &bgQuad}, {&sprites, &spriteQuads}, {&mask, &maskQuad}, {&ui, &uiQuads}};
    }
    // 1.6 across but 1.5 down, so the mask's round hole of radius 180 becomes an ellipse of 288 by
    // 270 pixels.
    static constexpr float scaleX() { return kW / 800.0f; }
    static constexpr float scaleY() { return kH / 480.0f; }

    // layers: bit 0 background, 1 sprites, 2 mask, 3 UI.
    void draw(plat::SoftwareRenderer& r, int layers = 15) const {
        r.beginFrame(kW, kH);
        r.pushMatrix();
        r.multiply(plat::Affine::scaling(scaleX(), scaleY())); // the state machine's scale
        if (layers & 1) r.drawQuads(&background, bgQuad.data(), 1);
        if (layers & 2) r.drawQuads(&sprites, spriteQuads.data(), int(spriteQuads.size()));
        if (layers & 4) r.drawQuads(&mask, maskQuad.data(), 1);
        if (layers & 8) r.drawQuads(&ui, uiQuads.data(), int(uiQuads.size()));
        r.popMatrix();
        r.endFrame();
    }
};

// The first call builds all textures and quads, so make it before timing starts.
inline const Frame& frame() {
    static Frame f;
    return f;
}

} // namespace tamsk_bench
