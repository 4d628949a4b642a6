// Texture2D.cpp: pixel storage of a texture, and where its opaque texels lie.
#include "plat/Texture2D.h"

#include "plat/SoftwareRenderer.h"

namespace plat {

Texture2D::~Texture2D() {
    SoftwareRenderer::textureChanging(this);
}

bool Texture2D::initWithPixels(int width, int height, std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    SoftwareRenderer::textureChanging(this);
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    runRows_.clear();
    runs_.clear();
    return true;
}

void Texture2D::findOpaqueRuns() const {
    runRows_.reserve(static_cast<size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        runRows_.push_back(static_cast<uint32_t>(runs_.size()));
        const uint8_t* alpha = pixels_.data() + static_cast<size_t>(y) * width_ * 4 + 3;
        int x = 0;
        while (x < width_) {
            while (x < width_ && alpha[static_cast<size_t>(x) * 4] != 255) ++x;
            const int begin = x;
            while (x < width_ && alpha[static_cast<size_t>(x) * 4] == 255) ++x;
            if (x > begin) runs_.push_back(TexelRun{begin, x});
        }
    }
    runRows_.push_back(static_cast<uint32_t>(runs_.size()));
}

} // namespace plat
