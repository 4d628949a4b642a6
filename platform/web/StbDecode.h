// StbDecode.h: picture decoding for the web build, which has neither libpng nor libjpeg: stb_image
// behind the two calls the texture cache makes of its native decoders (straight RGBA8 out).
// Depends on the header-only stb_image (Debian libstb-dev); compiled only where TAMSK_WEB is set
// and into the native check that holds it to the native decoders' pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The row table the libpng decoder's signature carries; stb_image needs none.
using png_bytep = unsigned char*;

bool decodePng(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
               std::vector<png_bytep>& rows, std::string& why);
bool decodeJpeg(const unsigned char* bytes, size_t size, int& w, int& h, std::vector<uint8_t>& out,
                std::string& why);

} // namespace plat
