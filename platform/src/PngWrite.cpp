// PngWrite.cpp: a PNG file written in one go from the encoder's bytes (libpng natively, stb on
// the web); a failed write leaves no partial file behind.
#include <cstdio>
#include <vector>

#include "plat/PngFile.h"

namespace plat {

bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride) {
    std::vector<uint8_t> bytes;
    if (!encodePng(width, height, rgba, stride, bytes)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace plat
