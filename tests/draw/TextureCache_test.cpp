// Picture decoding: by content not name, premultiplied pixels, one texture per path, damaged files.
#include <gtest/gtest.h>

#include "plat/TextureCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pictures.h"

using tamsk_test::LogCapture;
using tamsk_test::Picture;
using tamsk_test::ResourceDir;

namespace {
// Points at the four RGBA bytes of a texel, row 0 being the top of the picture. The pointer is
// good only until the texture is released.
const uint8_t* texel(const plat::Texture2D* t, int x, int y) { return t->data() + (size_t(y) * t->getPixelsWide() + x) * 4; }
} // namespace

TEST(TextureCache, PngIsPremultipliedAndKeepsItsSizeAndOrientation) {
    Picture pic(3, 2, 0x000000FF);
    pic.set(0, 0, 0xFF000080); // half-transparent red
    pic.set(2, 1, 0x20C0FF00); // invisible: its colour must vanish
    pic.set(1, 0, 0x10204060);
    auto bytes = tamsk_test::pngBytes(pic);
    // The caller owns what decode returns, hence the release at the end.
    plat::Texture2D* t = plat::TextureCache::decode(bytes.data(), bytes.size(), "t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    // Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128.
    const uint8_t* p = texel(t, 0, 0);
    EXPECT_EQ(p[0], 128); EXPECT_EQ(p[1], 0); EXPECT_EQ(p[3], 128);
    p = texel(t, 1, 0); // 0x10 * 0x60 / 255 = 6.02, 0x20 -> 12.05, 0x40 -> 24.1
    EXPECT_EQ(p[0], 6); EXPECT_EQ(p[1], 12); EXPECT_EQ(p[2], 24); EXPECT_EQ(p[3], 0x60);
    p = texel(t, 2, 1);
    // Or-ing the bytes checks in one go that all four are zero.
    EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0);
    p = texel(t, 1, 1);
    EXPECT_EQ(p[3], 255);
    t->release();
}

TEST(TextureCache, OtherPngLayoutsBecomeRgba) {
    Picture pic(4, 4, 0x336699FF);
    // The odd corner texel shows that rows and columns land in place. In an interlaced PNG, (3, 3)
    // arrives in the last pass and (0, 0) in the first, so both ends of the interlacing are
    // probed.
    pic.set(3, 3, 0xF0F0F0FF);
    struct Case { int type; bool interlaced; uint8_t r00, a00; };
    const Case cases[] = {
        {PNG_COLOR_TYPE_RGB, false, 0x33, 255},
        {PNG_COLOR_TYPE_GRAY, false, 0x33, 255}, // grey from the red channel
        {PNG_COLOR_TYPE_RGBA, true, 0x33, 255},
    };
    for (const Case& c : cases) {
        auto bytes = tamsk_test::pngBytes(pic, c.type, c.interlaced);
        plat::Texture2D* t = plat::TextureCache::decode(bytes.data(), bytes.size(), "t");
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_EQ(texel(t, 0, 0)[0], c.r00) << c.type;
        EXPECT_EQ(texel(t, 0, 0)[3], c.a00) << c.type;
        EXPECT_EQ(texel(t, 3, 3)[0], 0xF0) << c.type;
        t->release();
    }
}

TEST(TextureCache, JpegDecodesOpaque) {
    Picture pic(16, 8, 0x2040C0FF);
    // Each half is one 8 x 8 JPEG block. The probes stay away from the seam, and the tolerance of
    // 8 allows for lossy coding.
    pic.fillRect(8, 0, 16, 8, 0xE0E0E0FF);
    auto bytes = tamsk_test::jpegBytes(pic);
    plat::Texture2D* t = plat::TextureCache::decode(bytes.data(), bytes.size(), "t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 16);
    EXPECT_EQ(t->getPixelsHigh(), 8);
    EXPECT_NEAR(texel(t, 2, 2)[2], 0xC0, 8);
    EXPECT_NEAR(texel(t, 2, 2)[0], 0x20, 8);
    EXPECT_NEAR(texel(t, 13, 5)[1], 0xE0, 8);
    EXPECT_EQ(texel(t, 13, 5)[3], 255);
    t->release();
}

TEST(TextureCache, FormatComesFromTheBytesNotTheName) {
    ResourceDir res;
    Picture pic(2, 2, 0x00FF00FF);
    res.put("uiRes/a.gifjpic", tamsk_test::pngBytes(pic));  // a PNG under the JPEG extension
    res.put("uiRes/b.gifppic", tamsk_test::jpegBytes(pic)); // and the other way round
    res.put("uiRes/c.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // Capturing starts before the first addImage, so the refusal of c.png is recorded.
    LogCapture log;
    EXPECT_NE(plat::TextureCache::instance().addImage("uiRes/a.gifjpic"), nullptr);
    EXPECT_NE(plat::TextureCache::instance().addImage("uiRes/b.gifppic"), nullptr);
    EXPECT_EQ(plat::TextureCache::instance().addImage("uiRes/c.png"), nullptr);
    EXPECT_TRUE(log.contains("unsupported picture format")) << (log.lines().empty() ? "" : log.lines()[0]);
}

TEST(TextureCache, OneTexturePerPath) {
    ResourceDir res;
    res.putPng("uiRes/p.gifppic", Picture(4, 4));
    // Same content as p under another path: the cache must tell them apart by path and not by
    // pixels.
    res.putPng("uiRes/q.gifppic", Picture(4, 4));
    auto& cache = plat::TextureCache::instance();
    plat::Texture2D* a = cache.addImage("uiRes/p.gifppic");
    EXPECT_EQ(cache.addImage("uiRes/p.gifppic"), a);
    EXPECT_NE(cache.addImage("uiRes/q.gifppic"), a);
    // An exact count relies on the shared cache being empty when the test starts.
    EXPECT_EQ(cache.size(), 2u);
    cache.removeTextureForKey("uiRes/p.gifppic");
    EXPECT_EQ(cache.size(), 1u);
}

// Every damaged picture fails with one log line and no crash; the sanitizer build runs these too.
TEST(TextureCache, DamagedPicturesFailWithALogLine) {
    Picture pic(40, 30, 0x808080FF);
    // The factors keep each channel within its byte: 39 * 6 = 234 and 29 * 8 = 232.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) pic.set(x, y, uint32_t((x * 6) << 24 | (y * 8) << 16 | 0x40FF));
    const auto png = tamsk_test::pngBytes(pic);
    const auto jpeg = tamsk_test::jpegBytes(pic);
    // Keeps the first n bytes; n must not exceed the size of b.
    auto cut = [](const std::vector<unsigned char>& b, size_t n) { return std::vector<unsigned char>(b.begin(), b.begin() + n); };
    std::vector<unsigned char> flipped = png;
    // Starts beyond the signature and header chunk, which take the first 33 bytes, and stops 20
    // before the end, so the damage falls in between and not on the size or the end chunk.
    for (size_t i = 40; i < flipped.size() - 20; i += 7) flipped[i] ^= 0x5A;
    // A picture whose entropy data is most of the file, so that cuts land in the pixels.
    Picture wide(256, 192, 0x808080FF);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            wide.set(x, y, uint32_t(((x * 37 + y * 11) & 255) << 24 | ((x ^ y) & 255) << 16 | 0x40FF));
    const auto wideJpeg = tamsk_test::jpegBytes(wide);
    std::vector<unsigned char> noisyJpeg = jpeg;
    // Leaves the first third alone and inverts every fifth byte after it.
    for (size_t i = jpeg.size() / 3; i < jpeg.size(); i += 5) noisyJpeg[i] ^= 0xFF;
    // log is the text expected in the one log line; an empty string means that either outcome is
    // accepted.
    struct Case { const char* what; std::vector<unsigned char> bytes; const char* log; };
    // The cuts follow the formats: a PNG signature has 8 bytes, its end chunk 12, and a JPEG end
    // marker 2. The 100000 x 100000 header would need 40,000,000,000 bytes as RGBA, so it must be
    // refused rather than allocated.
    const std::vector<Case> cases = {
        {"empty", {}, "empty picture"},
        {"png signature only", cut(png, 8), "cannot decode"},
        {"png cut in the header", cut(png, 20), "cannot decode"},
        {"png cut in the pixels", cut(png, png.size() / 2), "cannot decode"},
        {"png without its end", cut(png, png.size() - 12), "cannot decode"},
        {"png with damaged pixels", flipped, "cannot decode"},
        {"png claiming 100000 x 100000", tamsk_test::pngHeaderOnly(100000, 100000), "cannot decode"},
        {"png claiming 0 x 5", tamsk_test::pngHeaderOnly(0, 5), "cannot decode"},
        {"jpeg marker only", {0xFF, 0xD8}, "cannot decode"},
        {"jpeg cut in the header", cut(jpeg, 100), "cannot decode"},
        {"jpeg cut in the pixels", cut(jpeg, jpeg.size() / 2), "cannot decode"},
        {"jpeg cut at three quarters", cut(wideJpeg, wideJpeg.size() * 3 / 4), "cannot decode"},
        {"jpeg without its end", cut(wideJpeg, wideJpeg.size() - 2), "cannot decode"},
        {"jpeg with damaged pixels", noisyJpeg, ""},
        {"tiff", {'I', 'I', 42, 0, 8, 0, 0, 0}, "unsupported picture format"},
        {"unknown", {'G', 'I', 'F', '8', '9', 'a'}, "unsupported picture format"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of 1 belongs to this picture alone.
        LogCapture log;
        plat::Texture2D* t = plat::TextureCache::decode(c.bytes.data(), c.bytes.size(), c.what);
        // Damaged JPEG data has no fixed outcome, so for that case the run only has to finish and
        // free any texture.
        if (c.log[0]) {
            EXPECT_EQ(t, nullptr) << c.what;
            EXPECT_EQ(log.count(c.log), 1) << c.what;
            EXPECT_TRUE(log.contains(c.what)) << c.what; // the log names the picture
        }
        if (t) t->release(); // damaged entropy data may still decode to some picture
    }
}

TEST(TextureCache, AFailedPictureIsLoggedOnceUntilTheCacheIsCleared) {
    ResourceDir res;
    auto& cache = plat::TextureCache::instance();
    res.put("uiRes/bad.gifppic", {'x', 'y', 'z'});
    LogCapture log;
    // Three rounds over two kinds of failure, a file that does not exist and one with unknown
    // content; each may be logged only in the first round.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.addImage("uiRes/none.gifppic"), nullptr);
        EXPECT_EQ(cache.addImage("uiRes/bad.gifppic"), nullptr);
    }
    EXPECT_EQ(log.count("missing picture uiRes/none.gifppic"), 1);
    EXPECT_EQ(log.count("unsupported picture format uiRes/bad.gifppic"), 1);
    // The file now exists and is valid, so the null on the next line can only come from the
    // remembered failure.
    res.putPng("uiRes/none.gifppic", Picture(2, 2));
    EXPECT_EQ(cache.addImage("uiRes/none.gifppic"), nullptr); // still remembered
    // Removing a key also forgets its failure, although no texture was ever stored under it; the
    // next addImage reads the file afresh.
    cache.removeTextureForKey("uiRes/none.gifppic");
    EXPECT_NE(cache.addImage("uiRes/none.gifppic"), nullptr);
}
