// WebDecode_test.cpp: the web build's picture decoder (stb_image) against the native one (libpng,
// libjpeg): PNG pixels equal for every layout and every shipped picture, JPEG within a few levels
// (the figure is printed), damaged data refused by both.
#if defined(TAMSK_HAVE_STB)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/web/StbDecode.h"
#include "tests/content/ContentTool.h"
#include "tests/support/Pictures.h"

namespace {

using tamsk_test::Picture;

// Where stb's JPEG pixels may differ from libjpeg's: the browser test's tolerance on frames.
constexpr int kJpegTolerance = 4;

// stb's straight pixels premultiplied as the texture cache does, or why it refused.
struct Decoded {
    // False means the decoder refused the data, and the other fields then hold no usable picture.
    bool ok = false;
    int w = 0, h = 0;
    // Four bytes a pixel with alpha last, the colours already multiplied by alpha, so two results
    // can be compared byte for byte.
    std::vector<uint8_t> px;
};

// The caller names the format, since each stb entry point reads just one. The reason for a refusal
// goes into why and is dropped, because the tests look only at ok; rows is just the extra argument
// decodePng asks for.
Decoded webDecode(const std::vector<unsigned char>& bytes, bool jpeg) {
    Decoded d;
    std::string why;
    std::vector<plat::png_bytep> rows;
    d.ok = jpeg ? plat::decodeJpeg(bytes.data(), bytes.size(), d.w, d.h, d.px, why)
                : plat::decodePng(bytes.data(), bytes.size(), d.w, d.h, d.px, rows, why);
    // A refused picture is not touched, because ok is part of the loop condition, and i + 3 < size
    // keeps a short or empty buffer from being read past its end.
    for (size_t i = 0; d.ok && i + 3 < d.px.size(); i += 4) {
        const unsigned a = d.px[i + 3];
        // Opaque pixels can be skipped without changing the result: (c * 255 + 127) / 255 is c
        // again.
        if (a == 255) continue;
        // Adding 127 before the division rounds to nearest. Colour 200 at alpha 130 gives 26000 +
        // 127 = 26127, and 26127 / 255 is 102, where plain truncation would give 101. The rounding
        // has to match the native path exactly, as the PNG tests allow no difference at all.
        for (int c = 0; c < 3; ++c) d.px[i + c] = static_cast<uint8_t>((d.px[i + c] * a + 127) / 255);
    }
    return d;
}

// Goes through the texture cache's own decode, so the pixels come back premultiplied as the game
// uses them, and the format is found from the bytes rather than passed in. A null texture means
// refusal and leaves ok false.
Decoded nativeDecode(const std::vector<unsigned char>& bytes) {
    Decoded d;
    plat::Texture2D* tex = plat::TextureCache::decode(bytes.data(), bytes.size(), "test picture");
    if (!tex) return d;
    d.ok = true;
    d.w = tex->getPixelsWide();
    d.h = tex->getPixelsHigh();
    // The pixels are copied into the result before the release below, after which the texture must
    // not be read.
    d.px = tex->pixels();
    tex->release();
    return d;
}

// Compares only the length both buffers share, so an empty or shorter buffer can give 0. A result
// of 0 therefore does not prove two pictures equal; sizes have to be checked separately. The bytes
// widen to int before the subtraction, so the sign is kept for abs.
int largestDifference(const Decoded& a, const Decoded& b) {
    int most = 0;
    for (size_t i = 0; i < a.px.size() && i < b.px.size(); ++i)
        most = std::max(most, std::abs(a.px[i] - b.px[i]));
    return most;
}

// A picture with every alpha level, strong edges and smooth ramps.
Picture sample(int w, int h) {
    // Width and height must be at least 2, because the ramps divide by w - 1 and h - 1.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red runs from 0 to 255 across and green from 0 to 255 down. Blue jumps between 20
            // and 230 in a checkerboard of 8 by 8 squares, which gives the hard edges.
            const uint32_t r = (x * 255) / (w - 1), g = (y * 255) / (h - 1), b = ((x ^ y) & 8) ? 230 : 20;
            // Alpha is the pixel's index modulo 256, so every level appears once the picture has
            // 256 pixels: 64 by 40 holds each level ten times, 32 by 32 four times.
            const uint32_t a = (x + y * w) % 256;
            p.set(x, y, (r << 24) | (g << 16) | (b << 8) | a);
        }
    return p;
}

// PNG layouts written through libpng beyond 8-bit RGBA: palette with transparency, grey with and
// without alpha, 16 bits a channel, low bit depths, interlacing.
std::vector<unsigned char> pngOf(int w, int h, int type, int depth, bool interlaced, bool trns) {
    // Filled through pngAppend, which gets its address as libpng's io pointer, so it must outlive
    // all the write calls below.
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The empty result is what the layout test
    // checks for before it decodes anything.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, tamsk_test::detail::pngAppend, tamsk_test::detail::pngFlush);
    png_set_IHDR(png, info, w, h, depth, type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        // One entry for each index the depth can express, 256 at depth 8, 16 at depth 4 and 2 at
        // depth 1, so no index in the rows can fall outside the palette. The casts wrap: entry 24
        // has green 255 - 264 = -9, stored as 247.
        for (int i = 0; i < (1 << depth); ++i)
            palette.push_back({png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (trns) {
            // Only the first half of the palette gets an alpha; PNG treats entries without one as
            // opaque. At depth 4 entries 0 to 7 get 0, 29 and so on up to 203, and at depth 1
            // entry 0 is fully transparent and entry 1 opaque.
            for (int i = 0; i < (1 << depth) / 2; ++i) alphas.push_back(png_byte(i * 29));
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    } else if (trns) {
        // Without a palette, tRNS names one colour that is to be transparent. Grey pictures use
        // the gray field and RGB ones the other three, so both can be filled in at once. In the
        // 2-bit grey case each sample of value 1 turns transparent.
        png_color_16 key{};
        key.gray = 1;
        key.red = 1;
        key.green = 2;
        key.blue = 3;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    if (depth == 16) png_set_swap(png); // rows below are written little-endian in memory
    const int channels = type == PNG_COLOR_TYPE_RGBA ? 4 : type == PNG_COLOR_TYPE_RGB ? 3
                         : type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // Rounded up to whole bytes for samples smaller than a byte: 37 pixels at 4 bits are 148 bits,
    // so 19 bytes with the last one half used.
    const size_t rowBytes = (static_cast<size_t>(w) * channels * depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes));
    std::vector<png_bytep> ptrs(h);
    for (int y = 0; y < h; ++y) {
        // Each byte depends on its column and its row, and the small (i * y) % 5 term breaks the
        // regular steps, so a shifted or swapped row shows up as a difference.
        for (size_t i = 0; i < rowBytes; ++i) rows[y][i] = png_byte((i * 7 + y * 13 + (i * y) % 5) & 0xFF);
        ptrs[y] = rows[y].data();
    }
    png_set_interlace_handling(png);
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, which the caller then passes over as neither PNG nor JPEG.
std::vector<unsigned char> readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size 37 by 23 is odd on purpose of coverage: rows of low bit depth end inside a byte, and
// interlaced pictures do not divide evenly into 8 by 8 blocks.
TEST(WebDecode, PngLayoutsGiveTheNativePixels) {
    struct Case {
        const char* name;
        int type, depth;
        bool interlaced, trns;
    } cases[] = {
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette 4 + tRNS", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"palette 1 + tRNS interlaced", PNG_COLOR_TYPE_PALETTE, 1, true, true},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 2 + tRNS", PNG_COLOR_TYPE_GRAY, 2, false, true},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey + alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey + alpha 16 interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false},
        {"rgb 8 + tRNS", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"rgba 16", PNG_COLOR_TYPE_RGBA, 16, false, false},
    };
    for (const Case& c : cases) {
        const auto bytes = pngOf(37, 23, c.type, c.depth, c.interlaced, c.trns);
        ASSERT_FALSE(bytes.empty()) << c.name;
        const Decoded native = nativeDecode(bytes), web = webDecode(bytes, false);
        // Both must have decoded before anything is compared, since two refusals would otherwise
        // compare as equal empty pictures.
        ASSERT_TRUE(native.ok && web.ok) << c.name;
        EXPECT_EQ(web.w, native.w) << c.name;
        EXPECT_EQ(web.h, native.h) << c.name;
        // Compared as a bool so that a failure prints the largest difference instead of dumping 37
        // * 23 * 4 = 3404 bytes.
        EXPECT_TRUE(web.px == native.px) << c.name << ": differs by up to " << largestDifference(web, native);
    }
    const auto rgba = tamsk_test::pngBytes(sample(64, 40));
    EXPECT_TRUE(webDecode(rgba, false).px == nativeDecode(rgba).px) << "8-bit RGBA with every alpha";
}

TEST(WebDecode, ShippedPicturesDecodeAlikeAndJpegStaysClose) {
    const std::filesystem::path res = tamsk_test::builtResDir();
    // Without built resources there is nothing to compare, so the test is skipped rather than
    // failed.
    if (!std::filesystem::exists(res)) GTEST_SKIP() << "no built resource folder at " << res;
    int pngs = 0, jpegs = 0, worstJpeg = 0;
    double jpegDiffering = 0, jpegPixels = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(res)) {
        if (!entry.is_regular_file()) continue;
        const auto bytes = readAll(entry.path());
        // The format is told from the leading bytes, not the file name, because the resource names
        // carry their own extensions. Files that match neither signature are passed over.
        const bool png = bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P';
        const bool jpeg = bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
        if (!png && !jpeg) continue;
        const Decoded native = nativeDecode(bytes), web = webDecode(bytes, jpeg);
        ASSERT_TRUE(native.ok && web.ok) << entry.path();
        // Equal sizes are asserted, not just expected, because the JPEG loop below indexes the
        // native pixels by the web picture's length.
        ASSERT_EQ(web.w, native.w) << entry.path();
        ASSERT_EQ(web.h, native.h) << entry.path();
        if (png) {
            ++pngs;
            EXPECT_TRUE(web.px == native.px)
                << entry.path() << ": differs by up to " << largestDifference(web, native);
        } else {
            ++jpegs;
            const int most = largestDifference(web, native);
            worstJpeg = std::max(worstJpeg, most);
            EXPECT_LE(most, kJpegTolerance) << entry.path();
            for (size_t i = 0; i < web.px.size(); i += 4) {
                bool differs = false;
                for (int c = 0; c < 4; ++c) differs |= web.px[i + c] != native.px[i + c];
                // Adds 0 or 1, so a pixel counts once however many of its channels differ.
                jpegDiffering += differs;
            }
            jpegPixels += web.px.size() / 4;
        }
    }
    // Guards against a folder in which no PNG was found, where the loop would pass without
    // comparing any. JPEGs have no such minimum, hence the check for zero pixels in the printed
    // percentage.
    EXPECT_GT(pngs, 0);
    std::printf("web decoder: %d PNG pictures identical; %d JPEG pictures differ by at most %d levels, "
                "in %.1f%% of their pixels\n",
                pngs, jpegs, worstJpeg, jpegPixels > 0 ? 100.0 * jpegDiffering / jpegPixels : 0.0);
}

TEST(WebDecode, DamagedPicturesAreRefusedLikeTheNativeDecoder) {
    const auto png = tamsk_test::pngBytes(sample(32, 32));
    const auto jpeg = tamsk_test::jpegBytes(sample(32, 32));
    // The whole JPEG must be accepted first, so that the refusals below can be put down to the
    // cutting.
    ASSERT_TRUE(webDecode(jpeg, true).ok);
    // Keeping 20 bytes stops inside the header chunk, just after the width. The final IEND chunk
    // takes 12 bytes, so dropping 13 also takes the last checksum byte of the chunk before it.
    for (size_t keep : {size_t(20), png.size() / 2, png.size() - 13}) {
        const std::vector<unsigned char> cut(png.begin(), png.begin() + static_cast<long>(keep));
        EXPECT_FALSE(nativeDecode(cut).ok) << "PNG cut to " << keep;
        EXPECT_FALSE(webDecode(cut, false).ok) << "PNG cut to " << keep;
    }
    for (size_t keep : {size_t(4), jpeg.size() / 3, jpeg.size() / 2}) {
        const std::vector<unsigned char> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(keep));
        EXPECT_FALSE(nativeDecode(cut).ok) << "JPEG cut to " << keep;
        EXPECT_FALSE(webDecode(cut, true).ok) << "JPEG cut to " << keep;
    }
    // stb cannot tell a stream that lost only its end marker from one cut inside its data, so the
    // web decoder refuses both; libjpeg still shows the first (every pixel is there).
    const std::vector<unsigned char> noEnd(jpeg.begin(), jpeg.end() - 2);
    EXPECT_FALSE(webDecode(noEnd, true).ok);
    // A header that asks for more pixels than any picture the game may hold.
    const auto huge = tamsk_test::pngHeaderOnly(9000, 9000);
    EXPECT_FALSE(webDecode(huge, false).ok);
}

} // namespace
#endif
