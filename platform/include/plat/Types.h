// plat/Types.h: the small value types of the platform: colours, points and sizes.
#pragma once
#include <cstdint>

namespace plat {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

struct Vec2 {
    float x = 0, y = 0;
};

struct Size {
    float width = 0, height = 0;
};

} // namespace plat
