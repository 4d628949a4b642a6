// PngFile.cpp: PNG encoding through libpng, into memory (PngWrite.cpp writes the file).
#include "plat/PngFile.h"

#include <csetjmp>
#include <cstdio>

#include <png.h>

namespace plat {

namespace {
// Encodes RGBA rows as a PNG in memory. libpng hands its output piece by piece to pngAppend, which
// adds it to the caller's vector. An error jumps from pngFail back to the setjmp in encodePng,
// which frees libpng's structures and empties the vector.
void pngAppend(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void pngFlush(png_structp) {}
// libpng does not allow its error handler to return, hence the jump.
void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarn(png_structp, png_const_charp) {}
} // namespace

bool encodePng(int width, int height, const uint8_t* rgba, size_t stride, std::vector<uint8_t>& out) {
    out.clear();
    // The stride is in bytes and may include padding: a width of 100 needs at least 400.
    if (width <= 0 || height <= 0 || !rgba || stride < static_cast<size_t>(width) * 4) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Set before the calls that write, so their errors land here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, pngAppend, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace plat
