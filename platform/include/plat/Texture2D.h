// plat/Texture2D.h: a picture in memory, premultiplied RGBA8, rows from the top.
// Decoding lives with the texture cache; this class only holds pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plat/Ref.h"

namespace plat {

class Texture2D : public Ref {
public:
    Texture2D() = default;
    // Takes premultiplied RGBA8 pixels, width * height * 4 bytes.
    bool initWithPixels(int width, int height, std::vector<uint8_t> pixels);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    const uint8_t* data() const { return pixels_.data(); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace plat
