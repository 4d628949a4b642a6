// G_Point3D.h: a float point with depth.
#pragma once
#include "Classes/Tools/G_Point2D.h"

namespace Tamsk {

// Adds a z to the 2D point and sets or shifts all three in one call, while the inherited 2D
// setters still work on it and leave z as it was.
class G_Point3D : public G_Point2D {
public:
    G_Point3D() = default;
    G_Point3D(float x, float y, float z) : G_Point2D(x, y), z_(z) {}

    void setPoint3D(float x, float y, float z) { x_ = x; y_ = y; z_ = z; }
    void setPoint3D(G_Point3D other) { x_ = other.x_; y_ = other.y_; z_ = other.z_; }
    void addPoint3D(float dx, float dy, float dz) { x_ += dx; y_ += dy; z_ += dz; }

    float getpz() const { return z_; }
    void setpz(float z) { z_ = z; }
    void addpz(float dz) { z_ += dz; }

private:
    float z_ = 0;
};

} // namespace Tamsk
