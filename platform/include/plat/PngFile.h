// plat/PngFile.h: writing RGBA8 pixels as a PNG file (screenshots, reference frames).
// Depends on libpng; reading pictures is the texture cache's job, not this file's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// rows from the top, stride bytes apart; false (and no file left behind) when it cannot be written.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride);
// The same into memory.
bool encodePng(int width, int height, const uint8_t* rgba, size_t stride, std::vector<uint8_t>& out);

} // namespace plat
