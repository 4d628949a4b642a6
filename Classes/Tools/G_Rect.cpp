// G_Rect.cpp: rectangle arithmetic, tests and immediate drawing.
#include "Classes/Tools/G_Rect.h"

#include <algorithm>
#include <cmath>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Tools.h"
#include "plat/Renderer.h"

namespace Tamsk {

// Keeps a rectangle as its top left corner and size, and derives the edges from these for the hit
// tests, intersection and union. Widths and heights are meant to be zero or more, but the check in
// setRect and its relatives only logs, so a negative size is still stored. The drawing methods
// take design coordinates, flip y through up() and paint at once with the current renderer, so
// they need a frame in progress.
G_Rect::G_Rect(int x, int y, int w, int h) { setRect(x, y, w, h); }

G_Rect::G_Rect(const G_Rect* other) {
    G_ASSERT(other != nullptr, "目标矩形不存在");
    // With a null source the fields keep their zero defaults, which makes an empty rectangle.
    if (other) setRect(other->x_, other->y_, other->w_, other->h_);
}

void G_Rect::setRect(int x, int y, int w, int h) {
    G_ASSERT(w >= 0 && h >= 0, "矩形的宽和高不能小于0");
    x_ = x;
    y_ = y;
    w_ = w;
    h_ = h;
}

void G_Rect::setRect(const G_Rect* other) {
    G_ASSERT(other != nullptr, "目标矩形不存在");
    // A null source is logged and leaves this rectangle unchanged.
    if (other) setRect(other->x_, other->y_, other->w_, other->h_);
}

void G_Rect::setRectWH(int w, int h) {
    G_ASSERT(w >= 0 && h >= 0, "矩形的宽和高不能小于0");
    w_ = w;
    h_ = h;
}

void G_Rect::addRectWH(int dw, int dh) {
    w_ += dw;
    h_ += dh;
    // The deltas may be negative, so it is the sums that are checked, after they are stored.
    G_ASSERT(w_ >= 0 && h_ >= 0, "矩形的宽和高不能小于0");
}

void G_Rect::addRectWH(float dw, float dh) {
    // Each delta loses its fraction before it is added: 0.9 adds nothing and -1.5 takes off 1, so
    // small steps do not build up over calls.
    w_ += static_cast<int>(dw);
    h_ += static_cast<int>(dh);
    G_ASSERT(w_ >= 0 && h_ >= 0, "矩形的宽和高不能小于0");
}

void G_Rect::updateRectByScale(float sx, float sy, bool multiply) {
    if (multiply) {
        // Position and size are truncated separately, so the right edge can fall short of the
        // scaled edge: x 3 and w 3 at 1.5 give 4 and 4, an edge of 8 rather than 9.
        x_ = static_cast<int>(x_ * sx);
        w_ = static_cast<int>(w_ * sx);
        y_ = static_cast<int>(y_ * sy);
        h_ = static_cast<int>(h_ * sy);
    } else {
        // Dividing undoes an earlier multiplication up to truncation; sx and sy must not be zero.
        x_ = static_cast<int>(x_ / sx);
        w_ = static_cast<int>(w_ / sx);
        y_ = static_cast<int>(y_ / sy);
        h_ = static_cast<int>(h_ / sy);
    }
}

void G_Rect::getRectXYWH(int* out4) const {
    G_ASSERT(out4 != nullptr, "box 为空");
    if (!out4) return;
    out4[0] = x_;
    out4[1] = y_;
    out4[2] = w_;
    out4[3] = h_;
}

void G_Rect::getRectLTRB(int* out4) const {
    G_ASSERT(out4 != nullptr, "box 为空");
    if (!out4) return;
    out4[0] = getRectL();
    out4[1] = getRectT();
    out4[2] = getRectR();
    out4[3] = getRectB();
}

bool G_Rect::isIntersectWithRect(const G_Rect* other) const {
    G_ASSERT(other != nullptr, "进行判定的矩形不存在");
    return other ? isIntersectWithRect(*other) : false;
}

bool G_Rect::isIntersectWithRect(const G_Rect& o) const {
    // The comparisons are strict, so rectangles that only share an edge, such as 0 to 10 and 10 to
    // 20, do not intersect. A rectangle of zero width strictly inside another does pass, which is
    // why getIntersectWithRect tests for empty ones first.
    return getRectL() < o.getRectR() && getRectT() < o.getRectB() && o.getRectL() < getRectR() &&
           o.getRectT() < getRectB();
}

bool G_Rect::isPointInRect(int px, int py) const {
    // Points on an edge are outside: with x 0 and width 10, only px 1 to 9 can hit.
    return getRectL() < px && px < getRectR() && getRectT() < py && py < getRectB();
}

bool G_Rect::isPointInnerCircle(int px, int py) const {
    // The radius is half the shorter side, rounded up: 5 by 8 gives 3. The squares are taken in
    // long long so that large distances do not overflow int.
    long long r = (std::min(w_, h_) + 1) / 2;
    long long dx = px - getRectCX(), dy = py - getRectCY();
    return dx * dx + dy * dy <= r * r;
}

bool G_Rect::isPointOuterCircle(int px, int py) const {
    // The circle runs through the corners, so its squared radius is the sum of both squared half
    // sides: 6 by 8 gives 9 + 16 = 25, a radius of 5.
    long long rx = (w_ + 1) / 2, ry = (h_ + 1) / 2;
    long long dx = px - getRectCX(), dy = py - getRectCY();
    return dx * dx + dy * dy <= rx * rx + ry * ry;
}

void G_Rect::unionWithRect(const G_Rect* other) {
    G_ASSERT(other != nullptr, "进行合并的矩形不存在");
    if (other) unionWithRect(*other);
}

void G_Rect::unionWithRect(const G_Rect& o) {
    // All four edges are read before a field is written, because the right and bottom edges depend
    // on x_, y_, w_ and h_. Empty rectangles count too: a union with a default one stretches to
    // the origin.
    int l = std::min(getRectL(), o.getRectL());
    int t = std::min(getRectT(), o.getRectT());
    int r = std::max(getRectR(), o.getRectR());
    int b = std::max(getRectB(), o.getRectB());
    x_ = l;
    y_ = t;
    w_ = r - l;
    h_ = b - t;
}

G_Rect G_Rect::getIntersectWithRect(const G_Rect* other) const {
    // Null gives the same empty rectangle as no overlap, and is not logged here.
    return other ? getIntersectWithRect(*other) : G_Rect();
}

G_Rect G_Rect::getIntersectWithRect(const G_Rect& o) const {
    if (isRectEmpty() || o.isRectEmpty() || !isIntersectWithRect(o)) return G_Rect();
    // The overlap lies between the larger of the near edges and the smaller of the far ones: 0 to
    // 10 with 6 to 20 gives 6 to 10, a width of 4.
    int l = std::max(getRectL(), o.getRectL());
    int t = std::max(getRectT(), o.getRectT());
    int r = std::min(getRectR(), o.getRectR());
    int b = std::min(getRectB(), o.getRectB());
    return G_Rect(l, t, r - l, b - t);
}

// Drawing converts design y (down) to the drawing space of the state manager node (up).
namespace {
// With a screen height of 640, design y 0 becomes 640 and y 640 becomes 0.
plat::Vec2 up(int x, int y) {
    return plat::Vec2{static_cast<float>(x), static_cast<float>(G_Config::getScreen_H() - y)};
}
} // namespace

void G_Rect::drawRect(int colour) const {
    plat::Renderer* r = plat::Renderer::current();
    r->setDrawColor(G_Tools::makeColor4F(colour));
    // After the flip the bottom edge has the smaller y, so left and bottom form the lower corner
    // and right and top the upper one.
    r->drawRect(up(getRectL(), getRectB()), up(getRectR(), getRectT()));
}

void G_Rect::fillRect(int colour) const {
    plat::Renderer::current()->drawSolidRect(up(getRectL(), getRectB()), up(getRectR(), getRectT()),
                                             G_Tools::makeColor4F(colour));
}

void G_Rect::drawPoint(int px, int py, int colour) {
    plat::Renderer* r = plat::Renderer::current();
    r->setDrawColor(G_Tools::makeColor4B(colour));
    r->drawPoint(up(px, py));
}

void G_Rect::drawLine(int x1, int y1, int x2, int y2) {
    // Sets no colour of its own; fillCircle depends on this to draw many lines after setting the
    // colour once.
    plat::Renderer::current()->drawLine(up(x1, y1), up(x2, y2));
}

void G_Rect::drawLine(int x1, int y1, int x2, int y2, int colour) {
    plat::Renderer::current()->setDrawColor(G_Tools::makeColor4F(colour));
    drawLine(x1, y1, x2, y2);
}

void G_Rect::drawCircle(int cx, int cy, int r, int colour) {
    if (r <= 0) return;
    plat::Renderer* rd = plat::Renderer::current();
    rd->setDrawColor(G_Tools::makeColor4F(colour));
    rd->drawCircle(up(cx, cy), static_cast<float>(r), 0.0f, 128, false, 1.0f, 1.0f);
}

// A square for the middle, then vertical and horizontal lines for the four caps.
void G_Rect::fillCircle(int cx, int cy, int r, int colour) {
    if (r <= 0) return;
    // 0.7071 is about half the square root of two, so e is half the side of the square that just
    // fits in the circle: r 10 gives e 7.
    const int e = static_cast<int>(r * 0.7071);
    G_Rect(cx - e, cy - e, 2 * e, 2 * e).fillRect(colour);
    plat::Renderer::current()->setDrawColor(G_Tools::makeColor4B(colour));
    for (int i = e; i <= r; ++i) {
        // Half the chord at distance i from the centre, rounded: r 10 and i 8 give 6. The loop
        // stops at r, which keeps the root's argument from going negative, and the doubles keep
        // the squares from overflowing.
        const int h = static_cast<int>(std::sqrt(static_cast<double>(r) * r - static_cast<double>(i) * i) + 0.5);
        drawLine(cx + i, cy - h, cx + i, cy + h);
        drawLine(cx - i, cy - h, cx - i, cy + h);
        drawLine(cx - h, cy + i, cx + h, cy + i);
        drawLine(cx - h, cy - i, cx + h, cy - i);
    }
}

} // namespace Tamsk
