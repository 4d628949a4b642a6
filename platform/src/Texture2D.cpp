// Texture2D.cpp: pixel storage of a texture.
#include "plat/Texture2D.h"

namespace plat {

bool Texture2D::initWithPixels(int width, int height, std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    return true;
}

} // namespace plat
