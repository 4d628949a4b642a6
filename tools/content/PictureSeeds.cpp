// PictureSeeds.cpp: paints a few small pictures and writes each as PNG and as JPEG.
#include "tools/content/PictureSeeds.h"

#include <filesystem>

#include "tools/content/art/Canvas.h"
#include "tools/formats/ByteWriter.h"

namespace TamskContent {

bool writePictureSeeds(const std::string& dir, std::string* error) {
    using namespace TamskArt;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Odd sizes reach the decoders' partial blocks and rows; the qualities give different tables.
    const struct { int w, h; } sizes[] = {{1, 1}, {8, 8}, {17, 5}, {33, 24}, {64, 40}};
    const int qualities[] = {10, 60, 95};
    int n = 0;
    for (const auto& s : sizes) {
        Canvas c(s.w, s.h, rgb(0x203040));
        c.rect(0, 0, s.w, s.h, Paint::linear(0, 0, s.w, s.h, rgb(0xFF8000), argb(0x80, 0x0080FF)));
        c.circle(s.w / 2.0, s.h / 2.0, s.h / 3.0, Paint::solid(rgb(0xFFFFFF)));
        c.speckle(0, 0, s.w, s.h, s.w * s.h / 8 + 1, 1.0, rgb(0x00FF40),
                  static_cast<uint32_t>(s.w * 31 + s.h));
        const std::string base = dir + "/seed_" + std::to_string(s.w) + "x" + std::to_string(s.h);
        bool ok = TamskFormats::writeFile(base + ".gifppic", c.encodePng());
        for (int q : qualities)
            ok = ok && TamskFormats::writeFile(base + "_q" + std::to_string(q) + ".gifjpic", c.encodeJpeg(q));
        if (!ok) {
            if (error)
                *error = "cannot write " + base + " pictures";
            return false;
        }
        ++n;
    }
    return n > 0;
}

} // namespace TamskContent
