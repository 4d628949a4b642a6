// RectQuad.h: the quad tests draw most: a whole texture on an upright rectangle.
#pragma once
#include "plat/Quad.h"

namespace tamsk_test {

// An axis-aligned quad over [x0, x1) x [y0, y1) of drawing space showing the whole texture.
inline plat::Quad rectQuad(float x0, float y0, float x1, float y1, plat::Color4B c = plat::Color4B{}) {
    plat::Quad q;
    q.tl = {x0, y1, 0, c, 0, 0};
    q.tr = {x1, y1, 0, c, 1, 0};
    q.bl = {x0, y0, 0, c, 0, 1};
    q.br = {x1, y0, 0, c, 1, 1};
    return q;
}

} // namespace tamsk_test
