// plat/Renderer.h: the one drawing interface: a transform stack, textured quads and primitives.
// This base class is also the null back end: every drawing call does nothing.
// SoftwareRenderer draws into a framebuffer; a GPU renderer may come later behind the same calls.
#pragma once
#include <vector>

#include "plat/Quad.h"
#include "plat/Types.h"

namespace plat {

class Texture2D;

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (column-vector convention).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translation(float x, float y) { return Affine{1, 0, 0, 1, x, y}; }
    static Affine scaling(float sx, float sy) { return Affine{sx, 0, 0, sy, 0, 0}; }
    // this * other: apply other first, then this.
    Affine operator*(const Affine& o) const {
        return Affine{a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                      b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(float x, float y) const { return Vec2{a * x + c * y + tx, b * x + d * y + ty}; }
};

class Renderer {
public:
    Renderer() { stack_.push_back(Affine{}); }
    virtual ~Renderer() = default;

    // Drawing space of a frame: window pixels, y up, origin bottom left.
    virtual void beginFrame(int width, int height) { width_ = width; height_ = height; resetTransform(); }
    virtual void endFrame() {}
    // The last finished frame as the host shows it: RGBA8, rows from the top, framebufferStride()
    // bytes apart. Null when this back end keeps no pixels (the null back end).
    virtual const uint8_t* framebufferPixels() const { return nullptr; }
    virtual int framebufferStride() const { return width_ * 4; }
    // Changes whenever the framebuffer's picture may have (0 while there is none): a host that
    // showed the picture of one value need not copy it again while the value stays.
    virtual uint64_t framebufferSerial() const { return 0; }
    // The rows [top, bottom), from the top, whose pixels may differ from the picture of serial
    // (none: top == bottom); every row for 0, or a serial this framebuffer's size never held.
    virtual void framebufferRowsSince(uint64_t serial, int& top, int& bottom) const {
        (void)serial;
        top = 0;
        bottom = height_;
    }
    int width() const { return width_; }
    int height() const { return height_; }

    void pushMatrix() { stack_.push_back(stack_.back()); }
    void popMatrix() { if (stack_.size() > 1) stack_.pop_back(); }
    // Post-multiplies the current transform (the new transform applies first to what is drawn).
    void multiply(const Affine& m) { stack_.back() = stack_.back() * m; }
    const Affine& transform() const { return stack_.back(); }
    void resetTransform() { stack_.assign(1, Affine{}); }

    // Textured quads: premultiplied texels times the vertex colour, blend ONE, ONE_MINUS_SRC_ALPHA.
    virtual void drawQuads(const Texture2D* texture, const Quad* quads, int count) {
        (void)texture; (void)quads; (void)count;
    }

    // Primitives: straight alpha, blend SRC_ALPHA, ONE_MINUS_SRC_ALPHA, in the current drawing colour.
    void setDrawColor(Color4F c) { drawColor_ = c; }
    void setDrawColor(Color4B c) { drawColor_ = Color4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
    Color4F drawColor() const { return drawColor_; }
    virtual void drawPoint(Vec2 p) { (void)p; }
    virtual void drawLine(Vec2 from, Vec2 to) { (void)from; (void)to; }
    virtual void drawRect(Vec2 origin, Vec2 dest) { (void)origin; (void)dest; }
    virtual void drawSolidRect(Vec2 origin, Vec2 dest, Color4F colour) { (void)origin; (void)dest; (void)colour; }
    virtual void drawCircle(Vec2 centre, float radius, float angle, int segments, bool lineToCentre, float scaleX,
                            float scaleY) {
        (void)centre; (void)radius; (void)angle; (void)segments; (void)lineToCentre; (void)scaleX; (void)scaleY;
    }

    // The renderer nodes and game code draw through during a frame (never null).
    static Renderer* current();
    static void setCurrent(Renderer* renderer); // null restores the null back end

private:
    std::vector<Affine> stack_;
    Color4F drawColor_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace plat
