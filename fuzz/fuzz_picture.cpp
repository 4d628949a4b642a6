// Fuzz target: picture decoding (PNG, JPEG, anything else) from raw bytes, then one draw of the
// texture through the software renderer: wide upright quads, one over the other, and a turned one.
#include <cstddef>
#include <cstdint>

#include "plat/Log.h"
#include "plat/SoftwareRenderer.h"
#include "plat/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        plat::setLogSink([](void*, const char*) {}, nullptr); // every damaged picture is logged
        return true;
    }();
    (void)quiet;
    plat::Texture2D* tex = plat::TextureCache::decode(data, size, "fuzz");
    if (!tex) return 0;
    static plat::SoftwareRenderer renderer;
    renderer.beginFrame(200, 48);
    // Wide upright quads, the second over the first (its flat and opaque stretches decide what
    // is drawn), then a turned one; the texture goes before the frame is read.
    plat::Quad q;
    q.tl = {-7, 45, 0, {}, 0, 0};
    q.tr = {190, 45, 0, {}, 1, 0};
    q.bl = {-7, 2, 0, {}, 0, 1};
    q.br = {190, 2, 0, {}, 1, 1};
    renderer.drawQuads(tex, &q, 1);
    q.tl.x = q.bl.x = 160;
    q.tr.x = q.br.x = 20; // mirrored
    renderer.drawQuads(tex, &q, 1);
    renderer.multiply(plat::Affine{0.8f, 0.6f, -0.6f, 0.8f, 30, 4});
    q.tl = {0, 40, 0, {}, 0, 0};
    q.tr = {40, 40, 0, {}, 1, 0};
    q.bl = {0, 0, 0, {}, 0, 1};
    q.br = {40, 0, 0, {}, 1, 1};
    renderer.drawQuads(tex, &q, 1);
    tex->release();
    return 0;
}
