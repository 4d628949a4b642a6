// TextureCache.cpp: path-keyed texture cache and picture decoding (libpng, libjpeg-turbo).
// The format is told by the first bytes only; TIFF is recognised but not decoded.
#include "plat/TextureCache.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(TAMSK_WEB)
#include "platform/web/StbDecode.h" // the web build has no libpng or libjpeg: stb_image decodes there
#else
#include <jpeglib.h>
#include <png.h>
#endif

#include "plat/FileUtils.h"
#include "plat/Log.h"

namespace plat {

namespace {

// Larger pictures are refused before any pixel memory is taken: a damaged header must not
// ask for gigabytes. 8192 leaves room above the 4096 textures the game can use.
constexpr unsigned kMaxSide = 8192;
constexpr unsigned long long kMaxPixels = 4096ull * 4096ull;

enum class Format { Unknown, Png, Jpeg, Tiff };

Format sniff(const unsigned char* b, size_t n) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 8 && std::memcmp(b, png, 8) == 0) return Format::Png;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xD8) return Format::Jpeg;
    if (n >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                   (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)))
        return Format::Tiff;
    return Format::Unknown;
}

void premultiply(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const unsigned a = px[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>((px[i + c] * a + 127) / 255);
    }
}

#if !defined(TAMSK_WEB)
// ---- PNG ----

struct PngSource {
    const unsigned char* bytes;
    size_t size;
    size_t pos;
};

struct PngError {
    std::jmp_buf jump;
    char message[200];
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->pos) png_error(png, "truncated data");
    std::memcpy(out, src->bytes + src->pos, length);
    src->pos += length;
}

void pngFail(png_structp png, png_const_charp message) {
    auto* err = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof err->message, "%s", message ? message : "error");
    std::longjmp(err->jump, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// No C++ object is created between setjmp and the calls that may jump: the buffers come from the
// caller, so a jump out of libpng leaves nothing half-built behind.
bool decodePng(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
               std::vector<png_bytep>& rows, std::string& why) {
    PngError err{};
    PngSource src{bytes, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, pngFail, pngWarn);
    if (!png) { why = "out of memory"; return false; }
    png_infop info = png_create_info_struct(png);
    if (!info) { png_destroy_read_struct(&png, nullptr, nullptr); why = "out of memory"; return false; }
    if (setjmp(err.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        why = err.message;
        return false;
    }
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);
    png_uint_32 pw = 0, ph = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &pw, &ph, &depth, &type, nullptr, nullptr, nullptr);
    if (static_cast<unsigned long long>(pw) * ph > kMaxPixels) png_error(png, "picture too large");
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(pw) * 4) png_error(png, "unexpected row layout");
    out.resize(static_cast<size_t>(pw) * ph * 4);
    rows.resize(ph);
    for (png_uint_32 y = 0; y < ph; ++y) rows[y] = out.data() + static_cast<size_t>(y) * pw * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

bool decodeJpeg(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
                std::string& why) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegFail;
    err.base.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        why = err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide ||
        static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        std::snprintf(err.message, sizeof err.message, "picture too large (%ux%u)", cinfo.image_width,
                      cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        why = err.message;
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const unsigned jw = cinfo.output_width, jh = cinfo.output_height;
    out.resize(static_cast<size_t>(jw) * jh * 4);
    while (cinfo.output_scanline < jh) {
        JSAMPROW row = out.data() + static_cast<size_t>(cinfo.output_scanline) * jw * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // A truncated stream is padded by the library with a warning; a missing end is a damaged file.
    bool damaged = err.base.num_warnings > 0;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (damaged) {
        why = "truncated or damaged data";
        return false;
    }
    w = static_cast<int>(jw);
    h = static_cast<int>(jh);
    return true;
}

#endif // !TAMSK_WEB

} // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    if (failed_.count(name)) return nullptr;
    std::vector<unsigned char> bytes;
    if (!FileUtils::instance().readFile(name, bytes)) {
        log("[texture] missing picture %s", name.c_str());
        failed_.insert(name);
        return nullptr;
    }
    Texture2D* tex = decode(bytes.data(), bytes.size(), name);
    if (tex) textures_[name] = tex;
    else failed_.insert(name);
    return tex;
}

Texture2D* TextureCache::decode(const unsigned char* bytes, size_t size, const std::string& nameForLog) {
    if (!bytes || size == 0) {
        log("[texture] empty picture %s", nameForLog.c_str());
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string why;
    bool ok = false;
    switch (sniff(bytes, size)) {
    case Format::Png: {
        std::vector<png_bytep> rows;
        ok = decodePng(bytes, size, w, h, pixels, rows, why);
        break;
    }
    case Format::Jpeg: ok = decodeJpeg(bytes, size, w, h, pixels, why); break;
    case Format::Tiff:
        log("[texture] unsupported picture format (TIFF is not decoded) %s", nameForLog.c_str());
        return nullptr;
    case Format::Unknown:
        log("[texture] unsupported picture format %s", nameForLog.c_str());
        return nullptr;
    }
    if (!ok) {
        log("[texture] cannot decode picture %s: %s", nameForLog.c_str(), why.c_str());
        return nullptr;
    }
    premultiply(pixels);
    auto* tex = new Texture2D();
    if (!tex->initWithPixels(w, h, std::move(pixels))) {
        log("[texture] cannot decode picture %s: empty picture", nameForLog.c_str());
        tex->release();
        return nullptr;
    }
    return tex;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    failed_.erase(name);
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    failed_.clear();
}

} // namespace plat
