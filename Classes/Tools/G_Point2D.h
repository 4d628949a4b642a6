// G_Point2D.h: a float point in design (or drawing) space.
#pragma once

namespace Tamsk {

// Holds a float x and y, zero by default, that can be set, shifted or read together or singly; the
// fields are protected so that a derived class can use them directly.
class G_Point2D {
public:
    G_Point2D() = default;
    G_Point2D(float x, float y) : x_(x), y_(y) {}

    void setPoint2D(float x, float y) { x_ = x; y_ = y; }
    void setPoint2D(G_Point2D other) { x_ = other.x_; y_ = other.y_; }
    void addPoint2D(float dx, float dy) { x_ += dx; y_ += dy; }

    float getpx() const { return x_; }
    float getpy() const { return y_; }
    void setpx(float x) { x_ = x; }
    void setpy(float y) { y_ = y; }
    void addpx(float dx) { x_ += dx; }
    void addpy(float dy) { y_ += dy; }

protected:
    float x_ = 0;
    float y_ = 0;
};

} // namespace Tamsk
