// plat/Quad.h: one textured, coloured quad as a quad batch stores it.
#pragma once
#include "plat/Types.h"

namespace plat {

struct QuadVertex {
    float x = 0, y = 0, z = 0; // drawing space, y up
    Color4B color;
    float u = 0, v = 0;        // 0..1 across the whole texture, v down
};

// Corners in the order top left, bottom left, top right, bottom right.
struct Quad {
    QuadVertex tl, bl, tr, br;
};

} // namespace plat
