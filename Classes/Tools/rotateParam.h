// rotateParam.h: a rotation about a centre in drawing space (y up), angle in radians.
#pragma once
#include "plat/Types.h"

namespace Tamsk {

struct rotateParam {
    rotateParam() = default;
    rotateParam(plat::Vec2 centre, float angle) : point(centre), angle(angle) {}

    plat::Vec2 point;
    float angle = 0;
};

} // namespace Tamsk
