// StbDecode.cpp: PNG and JPEG through stb_image for the web build, with the native decoders' limits
// (no gigabytes asked for by a damaged header) and their refusal of truncated JPEG streams.
#include "platform/web/StbDecode.h"

#include <cstring>

// One decoder everywhere: the scalar paths only (stb's SSE2 JPEG code is not promised to give the
// same pixels), no file I/O, only the two formats the game ships.
#define STBI_NO_SIMD
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plat {

namespace {

constexpr unsigned kMaxSide = 8192;
constexpr unsigned long long kMaxPixels = 4096ull * 4096ull;

bool decodeStb(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
               std::string& why) {
    if (size > static_cast<size_t>(INT32_MAX)) {
        why = "picture too large";
        return false;
    }
    const int len = static_cast<int>(size);
    int pw = 0, ph = 0, comp = 0;
    if (!stbi_info_from_memory(bytes, len, &pw, &ph, &comp)) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "damaged data";
        return false;
    }
    if (pw <= 0 || ph <= 0 || static_cast<unsigned>(pw) > kMaxSide || static_cast<unsigned>(ph) > kMaxSide ||
        static_cast<unsigned long long>(pw) * static_cast<unsigned long long>(ph) > kMaxPixels) {
        why = "picture too large (" + std::to_string(pw) + "x" + std::to_string(ph) + ")";
        return false;
    }
    unsigned char* px = stbi_load_from_memory(bytes, len, &pw, &ph, &comp, 4);
    if (!px) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "damaged data";
        return false;
    }
    out.assign(px, px + static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4);
    stbi_image_free(px);
    w = pw;
    h = ph;
    return true;
}

// stb_image pads a cut-off JPEG with grey where libjpeg warns; the game treats both as damaged.
bool hasJpegEnd(const unsigned char* bytes, size_t size) {
    while (size > 2 && bytes[size - 1] != 0xD9) --size; // trailing bytes after the end marker are allowed
    return size >= 4 && bytes[size - 2] == 0xFF && bytes[size - 1] == 0xD9;
}

} // namespace

bool decodePng(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
               std::vector<png_bytep>&, std::string& why) {
    return decodeStb(bytes, size, w, h, out, why);
}

bool decodeJpeg(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
                std::string& why) {
    if (!hasJpegEnd(bytes, size)) {
        why = "truncated or damaged data";
        return false;
    }
    return decodeStb(bytes, size, w, h, out, why);
}

} // namespace plat
