// Pictures.h: test pictures made in code: PNG and JPEG bytes, and a resource folder holding them.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "plat/FileUtils.h"
#include "plat/Renderer.h"
#include "plat/TextureCache.h"
#include "tests/support/TempDir.h"

namespace tamsk_test {

// Straight RGBA8, rows from the top.
struct Picture {
    int w = 0, h = 0;
    // Holds w * h * 4 bytes, in the order R, G, B, A; the writers below index it from w and h, so
    // the three must change together.
    std::vector<uint8_t> rgba;
    Picture() = default;
    Picture(int width, int height, uint32_t fill = 0xFFFFFFFFu) : w(width), h(height), rgba(size_t(width) * height * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, fill);
    }
    // Colours are written 0xRRGGBBAA.
    void set(int x, int y, uint32_t rrggbbaa) {
        // The pixel's byte offset: in a picture 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
        // Nothing checks the range, so x must stay below w and y below h.
        uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        p[0] = uint8_t(rrggbbaa >> 24); p[1] = uint8_t(rrggbbaa >> 16);
        p[2] = uint8_t(rrggbbaa >> 8);  p[3] = uint8_t(rrggbbaa);
    }
    // x1 and y1 are exclusive: (1, 1, 3, 2) sets just the pixels (1, 1) and (2, 1). An empty or
    // reversed range sets nothing.
    void fillRect(int x0, int y0, int x1, int y1, uint32_t rrggbbaa) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, rrggbbaa);
    }
};

namespace detail {
// libpng's write callback: the io pointer is the vector that pngBytes passed to png_set_write_fn,
// and each chunk is added at its end.
inline void pngAppend(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Does nothing because a vector needs no flushing, but it must be passed: given null, libpng falls
// back to its own flush, which takes the io pointer for a FILE*.
inline void pngFlush(png_structp) {}
} // namespace detail

// colourType: PNG_COLOR_TYPE_RGBA (default), _RGB or _GRAY (channels taken from the picture).
inline std::vector<unsigned char> pngBytes(const Picture& pic, int colourType = PNG_COLOR_TYPE_RGBA,
                                           bool interlaced = false) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, detail::pngAppend, detail::pngFlush);
    png_set_IHDR(png, info, pic.w, pic.h, 8, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The first channels of each pixel are copied as they are, so grey is the red byte and not a
    // luminance: 0x204060FF gives 0x20.
    const int channels = colourType == PNG_COLOR_TYPE_RGBA ? 4 : colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    std::vector<std::vector<unsigned char>> rows(pic.h, std::vector<unsigned char>(size_t(pic.w) * channels));
    std::vector<png_bytep> ptrs(pic.h);
    for (int y = 0; y < pic.h; ++y) {
        for (int x = 0; x < pic.w; ++x)
            for (int c = 0; c < channels; ++c) rows[y][size_t(x) * channels + c] = pic.rgba[(size_t(y) * pic.w + x) * 4 + c];
        ptrs[y] = rows[y].data();
    }
    // Takes all rows at once and runs the Adam7 passes itself, so interlaced pictures need no loop
    // here. The pointers lead into rows, which must not be resized before this.
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A PNG whose header claims any size, followed by nothing: for refusal tests.
inline std::vector<unsigned char> pngHeaderOnly(uint32_t w, uint32_t h) {
    // The 8 signature bytes, then the header chunk's length (13) and its type.
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    auto be32 = [&](uint32_t v) { for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s)); };
    be32(w); be32(h);
    // Bit depth 8, colour type 6 (RGBA), then default compression, filter and no interlacing.
    b.insert(b.end(), {8, 6, 0, 0, 0});
    // A chunk's CRC covers its type and data but not its length: it starts at 8 + 4 = 12 and spans
    // 4 + 13 = 17 bytes. With it correct, a reader gets as far as judging the size.
    be32(uint32_t(crc32(0, b.data() + 12, 17)));
    return b;
}

inline std::vector<unsigned char> jpegBytes(const Picture& pic, int quality = 95) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // Must be set before jpeg_create_compress, which already reports errors through it. The
    // standard handler ends the process on a fatal error, so there is no failure return.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory and enlarges it as needed.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = pic.w;
    cinfo.image_height = pic.h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Picks defaults from in_color_space, so that comes first; the quality comes after, or it
    // would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(pic.w) * 3);
    // jpeg_write_scanlines advances next_scanline, so the loop has no step of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        // JPEG has no alpha: the fourth byte is dropped, not blended.
        for (int x = 0; x < pic.w; ++x)
            for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = pic.rgba[(size_t(y) * pic.w + x) * 4 + c];
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // mem and size are final only after jpeg_finish_compress. Destroying the compressor doesn't
    // release this buffer, hence the separate free.
    std::vector<unsigned char> out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

// Reads a PNG file into straight RGBA8 (reference frames); empty on failure.
inline Picture readPng(const std::string& path) {
    Picture pic;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    // Asks libpng to convert whatever the file holds to RGBA; PNG_IMAGE_SIZE below depends on it,
    // so it must be set first.
    image.format = PNG_FORMAT_RGBA;
    pic.w = int(image.width);
    pic.h = int(image.height);
    pic.rgba.resize(PNG_IMAGE_SIZE(image));
    // A fresh Picture, since pic already has its size and perhaps some rows.
    if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) return Picture();
    return pic;
}

// A resource folder for one test: the platform reads from it; textures and the renderer are reset.
class ResourceDir {
public:
    // The old root is kept for the destructor. Textures are dropped before the switch so that none
    // loaded from the earlier root stays cached.
    ResourceDir() : saved_(plat::FileUtils::instance().resourceRoot()) {
        plat::TextureCache::instance().removeAllTextures();
        plat::FileUtils::instance().setResourceRoot(dir_.path());
    }
    // The root is put back before dir_, a member, is destroyed and its folder deleted.
    ~ResourceDir() {
        plat::TextureCache::instance().removeAllTextures();
        plat::FileUtils::instance().setResourceRoot(saved_);
        plat::Renderer::setCurrent(nullptr);
    }
    void put(const std::string& name, const std::vector<unsigned char>& bytes) const { dir_.write(name, bytes); }
    void putPng(const std::string& name, const Picture& pic) const { put(name, pngBytes(pic)); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string saved_;
};

} // namespace tamsk_test
