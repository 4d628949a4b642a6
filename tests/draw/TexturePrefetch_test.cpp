// Pictures decoded ahead of need: the same pixels and the same failures, at the same call, as a
// picture decoded when asked for; what the cache lets go, and the decoded memory it counts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "plat/TextureCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pictures.h"

using tamsk_test::LogCapture;
using tamsk_test::Picture;
using tamsk_test::ResourceDir;

namespace {

Picture gradient(int w, int h) {
    Picture pic(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.set(x, y,
                    uint32_t(x * 7 & 0xFF) << 24 | uint32_t(y * 5 & 0xFF) << 16 |
                        uint32_t((x ^ y) & 0xFF) << 8 | uint32_t(x < w / 2 ? 255 : (x * y) % 256));
    return pic;
}

// Every row's opaque and flat runs, as the renderer reads them.
std::vector<int> runsOf(const plat::Texture2D* t) {
    std::vector<int> out;
    for (int y = 0; y < t->getPixelsHigh(); ++y) {
        int n = 0;
        const plat::TexelRun* r = t->opaqueRuns(y, n);
        for (int i = 0; i < n; ++i)
            out.insert(out.end(), {r[i].begin, r[i].end});
        const plat::FlatRun* f = t->flatRuns(y, n);
        for (int i = 0; i < n; ++i)
            out.insert(out.end(), {f[i].begin, f[i].end, int(f[i].value)});
        out.push_back(t->opaqueRunsAreFlat(y) ? -1 : -2);
    }
    return out;
}

} // namespace

// Whether the decoder has finished, is on it or has not started, addImage gives the picture that
// decoding it there and then gives: taken at once, after many other jobs, and one at a time.
TEST(TexturePrefetch, APrefetchedPictureIsTheOneDecodedOnDemand) {
    ResourceDir res;
    const Picture pic = gradient(300, 200);
    res.putPng("uiRes/p.gifppic", pic);
    res.put("uiRes/j.gifjpic", tamsk_test::jpegBytes(pic));
    for (int i = 0; i < 12; ++i)
        res.putPng("uiRes/n" + std::to_string(i) + ".gifppic", gradient(200 + i, 150));
    auto& cache = plat::TextureCache::instance();
    std::vector<std::vector<uint8_t>> want;
    std::vector<std::vector<int>> wantRuns;
    std::vector<std::string> names = {"uiRes/p.gifppic", "uiRes/j.gifjpic"};
    for (int i = 0; i < 12; ++i)
        names.push_back("uiRes/n" + std::to_string(i) + ".gifppic");
    for (const std::string& n : names) {
        want.push_back(cache.addImage(n)->pixels());
        wantRuns.push_back(runsOf(cache.addImage(n)));
    }

    for (int round = 0; round < 3; ++round) {
        cache.removeAllTextures();
        cache.resetCounts();
        for (const std::string& n : names)
            cache.prefetch(n);
        for (const std::string& n : names)
            EXPECT_TRUE(cache.isPrefetched(n)) << n;
        // Round 0 takes them at once (most still queued), later rounds in reverse after a pause.
        if (round > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(round * 5));
        for (size_t k = 0; k < names.size(); ++k) {
            const size_t i = round == 0 ? k : names.size() - 1 - k;
            plat::Texture2D* t = cache.addImage(names[i]);
            ASSERT_NE(t, nullptr) << names[i];
            EXPECT_EQ(t->pixels(), want[i]) << names[i] << " round " << round;
            EXPECT_EQ(runsOf(t), wantRuns[i]) << names[i] << " round " << round;
            EXPECT_FALSE(cache.isPrefetched(names[i]));
            EXPECT_EQ(cache.addImage(names[i]), t) << "one texture per path";
        }
        EXPECT_EQ(cache.counts().takenFromPrefetch, int(names.size()));
        EXPECT_EQ(cache.counts().decodedOnDemand, 0);
    }
}

// A prefetch logs nothing; the addImage that takes it logs what decoding there would have logged,
// once, and remembers the failure.
TEST(TexturePrefetch, FailuresAreReportedByTheCallThatNeedsThePicture) {
    ResourceDir res;
    const auto png = tamsk_test::pngBytes(gradient(40, 30));
    res.put("uiRes/cut.gifppic", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2));
    res.put("uiRes/gif.gifppic", {'G', 'I', 'F', '8', '9', 'a'});
    res.put("uiRes/empty.gifppic", {});
    struct Case {
        const char* name;
        const char* log;
    };
    const Case cases[] = {
        {"uiRes/cut.gifppic", "cannot decode picture uiRes/cut.gifppic"},
        {"uiRes/gif.gifppic", "unsupported picture format uiRes/gif.gifppic"},
        {"uiRes/empty.gifppic", "empty picture uiRes/empty.gifppic"},
        {"uiRes/none.gifppic", "missing picture uiRes/none.gifppic"},
    };
    auto& cache = plat::TextureCache::instance();
    LogCapture log;
    for (const Case& c : cases)
        cache.prefetch(c.name);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the decoder fail first
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    for (const Case& c : cases) {
        EXPECT_EQ(cache.addImage(c.name), nullptr) << c.name;
        EXPECT_EQ(log.count(c.log), 1) << c.name;
        EXPECT_EQ(cache.addImage(c.name), nullptr) << c.name;
        EXPECT_EQ(log.count(c.log), 1) << c.name << " logged again";
        cache.prefetch(c.name); // a failed name is not fetched again
        EXPECT_FALSE(cache.isPrefetched(c.name)) << c.name;
    }
}

TEST(TexturePrefetch, UnusedPicturesGoUnlessKept) {
    ResourceDir res;
    for (const char* n : {"uiRes/held.gifppic", "uiRes/loose.gifppic", "uiRes/kept.gifppic",
                          "uiRes/ahead.gifppic", "uiRes/later.gifppic"})
        res.putPng(n, gradient(64, 32));
    auto& cache = plat::TextureCache::instance();
    plat::Texture2D* held = cache.addImage("uiRes/held.gifppic");
    held->retain(); // as a quad batch holds its picture
    cache.addImage("uiRes/loose.gifppic");
    cache.addImage("uiRes/kept.gifppic");
    cache.prefetch("uiRes/ahead.gifppic");
    cache.prefetch("uiRes/later.gifppic");
    cache.removeUnusedTextures({"uiRes/kept.gifppic", "uiRes/ahead.gifppic"});
    EXPECT_TRUE(cache.isCached("uiRes/held.gifppic"));
    EXPECT_FALSE(cache.isCached("uiRes/loose.gifppic"));
    EXPECT_TRUE(cache.isCached("uiRes/kept.gifppic"));
    EXPECT_TRUE(cache.isPrefetched("uiRes/ahead.gifppic"));
    EXPECT_FALSE(cache.isPrefetched("uiRes/later.gifppic"));
    // What went is decoded again when asked for; the held picture is still the same texture.
    cache.resetCounts();
    EXPECT_EQ(cache.addImage("uiRes/held.gifppic"), held);
    EXPECT_NE(cache.addImage("uiRes/loose.gifppic"), nullptr);
    EXPECT_NE(cache.addImage("uiRes/later.gifppic"), nullptr);
    EXPECT_NE(cache.addImage("uiRes/ahead.gifppic"), nullptr);
    EXPECT_EQ(cache.counts().onDemand,
              (std::vector<std::string>{"uiRes/loose.gifppic", "uiRes/later.gifppic"}));
    EXPECT_EQ(cache.counts().takenFromPrefetch, 1);
    held->release();
}

// Decoded pixels are counted while a texture or a finished prefetch holds them, and no longer once
// they are gone, whichever way they go.
TEST(TexturePrefetch, DecodedMemoryIsCountedUntilItIsFreed) {
    ResourceDir res;
    for (int i = 0; i < 6; ++i)
        res.putPng("uiRes/m" + std::to_string(i) + ".gifppic", gradient(100, 50));
    auto& cache = plat::TextureCache::instance();
    const int64_t base = plat::Texture2D::pixelBytes();
    const int64_t one = 100 * 50 * 4;
    cache.addImage("uiRes/m0.gifppic");
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base + one);
    for (int i = 1; i < 6; ++i)
        cache.prefetch("uiRes/m" + std::to_string(i) + ".gifppic");
    cache.addImage("uiRes/m1.gifppic"); // waits for it if need be; the others may be done or not
    EXPECT_GE(plat::Texture2D::pixelBytes(), base + 2 * one);
    EXPECT_LE(plat::Texture2D::pixelBytes(), base + 6 * one);
    plat::Texture2D::resetPeakPixelBytes();
    for (int i = 2; i < 6; ++i)
        cache.addImage("uiRes/m" + std::to_string(i) + ".gifppic");
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base + 6 * one);
    EXPECT_LE(plat::Texture2D::peakPixelBytes(), base + 6 * one) << "a picture taken over was counted twice";
    cache.removeTextureForKey("uiRes/m0.gifppic");
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base + 5 * one);
    for (int i = 0; i < 6; ++i)
        cache.prefetch("uiRes/m" + std::to_string(i) + ".gifppic"); // only m0 again
    cache.removeAllTextures();
    // A job dropped while being decoded is freed by the frame thread's next call once the decoder
    // has finished it.
    for (int k = 0; k < 200 && plat::Texture2D::pixelBytes() != base; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cache.removeUnusedTextures({});
    }
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base);
}

// Pictures fetched and dropped again and again while the decoder works: nothing leaks or
// crashes (the sanitizer build runs this too), and what is finally taken is right.
TEST(TexturePrefetch, DroppingWhileTheDecoderWorksIsSafe) {
    ResourceDir res;
    const int kPictures = 8;
    for (int i = 0; i < kPictures; ++i)
        res.putPng("uiRes/s" + std::to_string(i) + ".gifppic", gradient(120, 90 + i));
    auto& cache = plat::TextureCache::instance();
    const int64_t base = plat::Texture2D::pixelBytes();
    for (int round = 0; round < 60; ++round) {
        for (int i = 0; i < kPictures; ++i)
            cache.prefetch("uiRes/s" + std::to_string(i) + ".gifppic");
        if (round % 3 == 0)
            cache.removeAllTextures();
        else if (round % 3 == 1)
            cache.removeUnusedTextures({"uiRes/s" + std::to_string(round % kPictures) + ".gifppic"});
        else
            cache.removeTextureForKey("uiRes/s" + std::to_string(round % kPictures) + ".gifppic");
    }
    for (int i = 0; i < kPictures; ++i) {
        plat::Texture2D* t = cache.addImage("uiRes/s" + std::to_string(i) + ".gifppic");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelsHigh(), 90 + i);
    }
    cache.removeAllTextures();
    for (int k = 0; k < 200 && plat::Texture2D::pixelBytes() != base; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cache.removeUnusedTextures({});
    }
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base);
}

// Without a decoder thread (the web build) prefetches wait until the host's idle time decodes them
// one at a time: whether decoded there or still waiting, addImage gives the same picture, and
// what is dropped after being decoded is freed.
TEST(TexturePrefetch, WithoutAThreadPrefetchesAreDecodedInIdleTime) {
    ResourceDir res;
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        names.push_back("uiRes/w" + std::to_string(i) + ".gifppic");
        res.putPng(names.back(), gradient(90 + i, 60));
    }
    auto& cache = plat::TextureCache::instance();
    std::vector<std::vector<uint8_t>> want;
    for (const std::string& n : names)
        want.push_back(cache.addImage(n)->pixels());
    cache.removeAllTextures();
    const int64_t base = plat::Texture2D::pixelBytes();
    struct ThreadBack {
        ~ThreadBack() { plat::TextureCache::instance().setDecoderThread(true); }
    } back;
    cache.setDecoderThread(false);

    EXPECT_FALSE(cache.decodeNextPrefetched()) << "nothing waits";
    for (const std::string& n : names)
        cache.prefetch(n);
    EXPECT_TRUE(cache.decodeNextPrefetched());
    EXPECT_TRUE(cache.decodeNextPrefetched());
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base + 60 * (90 + 91) * 4) << "the first two, oldest first";
    cache.resetCounts();
    for (size_t k = names.size(); k-- > 0;) {
        plat::Texture2D* t = cache.addImage(names[k]);
        ASSERT_NE(t, nullptr) << names[k];
        EXPECT_EQ(t->pixels(), want[k]) << names[k];
    }
    EXPECT_EQ(cache.counts().takenFromPrefetch, int(names.size()));
    EXPECT_EQ(cache.counts().decodedOnDemand, 0);
    EXPECT_FALSE(cache.decodeNextPrefetched()) << "all taken";

    cache.removeAllTextures();
    for (const std::string& n : names)
        cache.prefetch(n);
    while (cache.decodeNextPrefetched()) {
    }
    cache.removeUnusedTextures({names[0]});
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base + 60 * 90 * 4) << "only the kept prefetch holds pixels";
    cache.removeAllTextures();
    EXPECT_EQ(plat::Texture2D::pixelBytes(), base);

    cache.setDecoderThread(true);
    cache.prefetch(names[0]);
    EXPECT_FALSE(cache.decodeNextPrefetched()) << "the thread decodes them";
    cache.removeAllTextures();
}
