// plat/SoftwareRenderer.h: the renderer that draws into a framebuffer in memory, on one thread.
// Depends on the C++ standard library (and PngFile to save a frame); deterministic: the same calls
// give the same pixels, whichever of its SIMD paths the processor takes. Does no presenting: hosts
// read pixels() and show or save them. Single-threaded, textures included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/AlignedAllocator.h"
#include "plat/Renderer.h"

namespace plat {

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer();
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // Sizes the framebuffer to the window and clears it to the clear colour.
    void beginFrame(int width, int height) override;
    // Finishes the frame's drawing (see drawQuads).
    void endFrame() override;
    void setClearColor(Color4B c) { clear_ = c; }
    // Fills the framebuffer with the clear colour; what was drawn before is gone.
    void clear();

    // RGBA8 bytes R, G, B, A, rows from the top of the window (as hosts show them). Quads blend as
    // premultiplied colour; over the opaque clear of a frame that is the colour shown.
    const uint8_t* pixels() const;
    size_t pixelBytes() const { return fb_.size() * 4; }
    int stride() const { return width() * 4; }
    const uint8_t* framebufferPixels() const override { return fb_.empty() ? nullptr : pixels(); }
    uint64_t framebufferSerial() const override;
    void framebufferRowsSince(uint64_t serial, int& top, int& bottom) const override;
    int framebufferStride() const override { return stride(); }
    // The pixel at column x, row y counted from the top; opaque black outside.
    Color4B pixel(int x, int yFromTop) const;
    bool writePng(const std::string& path) const;

    // Quads and solid rectangles are queued and drawn when the frame is read or ends, or another
    // primitive is drawn, so that pixels a later opaque quad covers are never worked out. The result is the same as drawing
    // each quad at once. The queue reads the texture's pixels until then (a texture that changes or
    // goes first has the queue finished before).
    void drawQuads(const Texture2D* texture, const Quad* quads, int count) override;

    void drawPoint(Vec2 p) override;
    void drawLine(Vec2 from, Vec2 to) override;
    void drawRect(Vec2 origin, Vec2 dest) override;
    void drawSolidRect(Vec2 origin, Vec2 dest, Color4F colour) override;
    void drawCircle(Vec2 centre, float radius, float angle, int segments, bool lineToCentre, float scaleX,
                    float scaleY) override;

    // How much was drawn since the last beginFrame (tests and benchmarks read these): quads, the
    // pixels they cover, and the pixels actually worked out (covered ones not hidden later).
    int quadsDrawn() const { return quadsDrawn_; }
    long long pixelsTouched() const;
    long long pixelsShaded() const;

    // Holds drawing to a lower instruction set, 0 plain C++, 1 SSE2, 2 AVX2 (the environment
    // variable TAMSK_SIMD sets the start value), so that checks can compare them; returns the
    // level the processor allows.
    static int setSimdLimit(int level);

    // Skipping hidden pixels and filling stretches of one texel value can be turned off, so that
    // checks can show they change nothing (on by default).
    static void setShortcuts(bool on);

    // A frame that queues the very draws of the frame before it (a screen standing still) keeps the
    // picture that frame left, drawing nothing; one whose draws differ in some draws draws again
    // only around those, old and new (in each row they touch, from the first column of theirs to
    // the last) (on by default). Benchmarks and checks that draw one frame again to time or compare
    // it turn this off.
    static void setSkipRepeats(bool on);
    // How many frames, of every renderer, kept the picture of the frame before.
    static long long repeatedFrames();
    // How many frames, of every renderer, drew again only around the draws that differ.
    static long long partFrames();

    // Texture2D calls this before its pixels change or go: queued drawing reading them is finished.
    static void textureChanging(const Texture2D* texture);

private:
    struct Queue;
    void texturedQuad(const Texture2D& tex, const Quad& q);
    void flush();
    void settle() const { const_cast<SoftwareRenderer*>(this)->flush(); }
    void dropQueue();
    void linePixels(double x0, double y0, double x1, double y1, uint32_t rgba, bool skipFirst, bool skipLast);
    void blendPixelStraight(int x, int yUp, uint32_t rgba);

    AlignedVector<uint32_t> fb_; // rows of whole cache lines at the usual widths
    std::unique_ptr<Queue> queue_; // queued draws and the working rows of the rasteriser
    Color4B clear_{0, 0, 0, 255};
    int quadsDrawn_ = 0;
    long long pixelsTouched_ = 0;
    long long pixelsShaded_ = 0;
    uint64_t picture_ = 1; // counts the changes to the framebuffer's pixels
    std::vector<uint64_t> rowPicture_; // per row from the top: picture_ when its pixels last changed
    uint64_t sizedAt_ = 0;             // picture_ when the framebuffer took its size
};

} // namespace plat
