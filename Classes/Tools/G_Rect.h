// G_Rect.h: an integer rectangle in design space with hit tests, intersection, union and drawing.
#pragma once

namespace Tamsk {

// Stores an integer rectangle as a top left corner and a size, with y growing downwards, and works
// out edges and centre on demand, so a move touches only two fields. A default rectangle is all
// zero and counts as empty. Tests and combinations come in a reference form and a pointer form
// that accepts null. The drawing methods paint straight away and keep nothing in the rectangle.
class G_Rect {
public:
    G_Rect() = default;
    G_Rect(int x, int y, int w, int h);
    // Explicit, so that a pointer is not silently turned into a rectangle where one is expected.
    explicit G_Rect(const G_Rect* other);

    void setRect(int x, int y, int w, int h);
    void setRect(const G_Rect* other);
    void clearRect() { setRect(0, 0, 0, 0); }
    void setRectXY(int x, int y) { x_ = x; y_ = y; }
    // Uses the present size, so set the size before centring. Width 5 centred on 10 gives x 8, and
    // getRectCX returns 10 again.
    void setRectCXCY(int cx, int cy) { x_ = cx - w_ / 2; y_ = cy - h_ / 2; }
    void setRectWH(int w, int h);
    void addRectXY(int dx, int dy) { x_ += dx; y_ += dy; }
    // Fractions are dropped on each call, so repeated steps of 0.5 never move the rectangle.
    void addRectXY(float dx, float dy) { x_ += static_cast<int>(dx); y_ += static_cast<int>(dy); }
    void addRectWH(int dw, int dh);
    void addRectWH(float dw, float dh);
    void updateRectByScale(float sx, float sy, bool multiply);

    int getRectL() const { return x_; }
    int getRectT() const { return y_; }
    int getRectR() const { return x_ + w_; }
    int getRectB() const { return y_ + h_; }
    int getRectW() const { return w_; }
    int getRectH() const { return h_; }
    // For sizes of zero or more the shift equals the halving in setRectCXCY, so the two agree on
    // odd sizes as well.
    int getRectCX() const { return x_ + (w_ >> 1); }
    int getRectCY() const { return y_ + (h_ >> 1); }
    void getRectXYWH(int* out4) const;
    void getRectLTRB(int* out4) const;

    // One side of zero is enough to be empty, whatever the other side is.
    bool isRectEmpty() const { return w_ == 0 || h_ == 0; }
    bool isIntersectWithRect(const G_Rect* other) const;
    bool isIntersectWithRect(const G_Rect& other) const;
    bool isPointInRect(int px, int py) const;
    bool isPointInnerCircle(int px, int py) const;
    bool isPointOuterCircle(int px, int py) const;

    void unionWithRect(const G_Rect* other);
    void unionWithRect(const G_Rect& other);
    G_Rect getIntersectWithRect(const G_Rect* other) const;
    G_Rect getIntersectWithRect(const G_Rect& other) const;

    // Immediate drawing with colour words (0xTTRRGGBB), only while a frame is painted.
    void drawRect(int colour) const;
    void fillRect(int colour) const;
    static void drawPoint(int px, int py, int colour);
    static void drawLine(int x1, int y1, int x2, int y2); // in the current drawing colour
    static void drawLine(int x1, int y1, int x2, int y2, int colour);
    static void drawCircle(int cx, int cy, int r, int colour);
    static void fillCircle(int cx, int cy, int r, int colour);

private:
    int x_ = 0;
    int y_ = 0;
    int w_ = 0;
    int h_ = 0;
};

} // namespace Tamsk
