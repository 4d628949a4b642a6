// plat/SoftwareRenderer.h: the renderer that draws into a framebuffer in memory, on one thread.
// Depends on the C++ standard library (and PngFile to save a frame); deterministic: the same calls
// give the same pixels, whichever of its SIMD paths the processor takes. Does no presenting: hosts
// read pixels() and show or save them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/Renderer.h"

namespace plat {

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer() = default;

    // Sizes the framebuffer to the window and clears it to the clear colour.
    void beginFrame(int width, int height) override;
    void setClearColor(Color4B c) { clear_ = c; }
    void clear();

    // RGBA8 bytes R, G, B, A, rows from the top of the window (as hosts show them). Quads blend as
    // premultiplied colour; over the opaque clear of a frame that is the colour shown.
    const uint8_t* pixels() const { return reinterpret_cast<const uint8_t*>(fb_.data()); }
    size_t pixelBytes() const { return fb_.size() * 4; }
    int stride() const { return width() * 4; }
    const uint8_t* framebufferPixels() const override { return fb_.empty() ? nullptr : pixels(); }
    int framebufferStride() const override { return stride(); }
    // The pixel at column x, row y counted from the top; opaque black outside.
    Color4B pixel(int x, int yFromTop) const;
    bool writePng(const std::string& path) const;

    void drawQuads(const Texture2D* texture, const Quad* quads, int count) override;

    void drawPoint(Vec2 p) override;
    void drawLine(Vec2 from, Vec2 to) override;
    void drawRect(Vec2 origin, Vec2 dest) override;
    void drawSolidRect(Vec2 origin, Vec2 dest, Color4F colour) override;
    void drawCircle(Vec2 centre, float radius, float angle, int segments, bool lineToCentre, float scaleX,
                    float scaleY) override;

    // How much was drawn since the last beginFrame (tests and benchmarks read these).
    int quadsDrawn() const { return quadsDrawn_; }
    long long pixelsTouched() const { return pixelsTouched_; }

private:
    void texturedQuad(const Texture2D& tex, const Quad& q);
    void fillPolygonSolid(const double* xs, const double* ys, int n, uint32_t rgba);
    void linePixels(double x0, double y0, double x1, double y1, uint32_t rgba, bool skipFirst, bool skipLast);
    void blendPixelStraight(int x, int yUp, uint32_t rgba);

    std::vector<uint32_t> fb_;
    // Working rows of the quad rasteriser, kept between draws so frames allocate nothing.
    std::vector<int32_t> spanIndex_;
    std::vector<uint8_t> spanFrac_;
    std::vector<int32_t> spanBase_;
    std::vector<uint32_t> spanRows_[2];
    std::vector<uint16_t> spanRuns_[2];
    Color4B clear_{0, 0, 0, 255};
    int quadsDrawn_ = 0;
    long long pixelsTouched_ = 0;
};

} // namespace plat
