// PngFileStb.cpp: PNG encoding for the web build (no libpng there): stb_image_write into memory,
// then one file write, behind the same calls as the native PngFile.
#include "plat/PngFile.h"

#include <cstdio>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plat {

namespace {
// Write callback for stb: context is the vector whose address encodePng passed in. It only adds at
// the end, so encodePng must empty the vector first.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

bool encodePng(int width, int height, const uint8_t* rgba, size_t stride, std::vector<uint8_t>& out) {
    out.clear();
    // A row needs four bytes per pixel, so a width of 100 is refused with a stride below 400.
    // Widening before the multiplication keeps a large width from overflowing int.
    if (width <= 0 || height <= 0 || !rgba || stride < static_cast<size_t>(width) * 4) return false;
    if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba, static_cast<int>(stride))) {
        out.clear();
        return false;
    }
    return true;
}

bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, size_t stride) {
    std::vector<uint8_t> bytes;
    // Encoding comes before the open, since "wb" truncates: a refused picture leaves an existing
    // file untouched.
    if (!encodePng(width, height, rgba, stride, bytes)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; it can also report buffered
    // data that failed to reach the file. Either failure deletes the partial file.
    if (std::fclose(f) != 0 || !ok) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace plat
