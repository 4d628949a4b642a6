// plat/Rect.h: the platform's float rectangle: an origin and a size.
// Depends on plat/Types.h only; does no normalising of negative sizes.
#pragma once
#include "plat/Types.h"

namespace plat {

struct Rect {
    Vec2 origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}
};

} // namespace plat
