// Texture2D.cpp: pixel storage of a texture, and where its opaque texels lie.
#include "plat/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "plat/SoftwareRenderer.h"
#include "platform/src/PixelLoop.h"

namespace plat {

namespace {
// Holds a texture's four-byte texels and, derived from them, per-row tables of opaque spans and of
// same-valued spans. New pixels given to initWithPixels empty the tables, while createPrepared has
// findRuns fill them before the texture is handed out. Two atomic counters shared by all textures
// follow the bytes held and their peak, adjusted through countPixelBytes wherever pixels are
// stored or freed.
std::atomic<int64_t> g_pixelBytes{0};
std::atomic<int64_t> g_peakPixelBytes{0};
} // namespace

int64_t Texture2D::pixelBytes() { return g_pixelBytes.load(); }
int64_t Texture2D::peakPixelBytes() { return g_peakPixelBytes.load(); }
void Texture2D::resetPeakPixelBytes() { g_peakPixelBytes.store(g_pixelBytes.load()); }

void Texture2D::countPixelBytes(int64_t delta) {
    const int64_t now = g_pixelBytes.fetch_add(delta) + delta;
    int64_t peak = g_peakPixelBytes.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (now > peak && !g_peakPixelBytes.compare_exchange_weak(peak, now)) {
    }
}

uint64_t Texture2D::nextSerial() {
    static std::atomic<uint64_t> next{1}; // textures are also made on the decoder thread
    return next.fetch_add(1, std::memory_order_relaxed);
}

Texture2D::~Texture2D() {
    SoftwareRenderer::textureChanging(this);
    countPixelBytes(-static_cast<int64_t>(pixels_.size()));
}

bool Texture2D::initWithPixels(int width, int height, std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    SoftwareRenderer::textureChanging(this);
    // Counted before the move, while both sizes are still known: 400 bytes replacing 1000 add
    // -600.
    countPixelBytes(static_cast<int64_t>(pixels.size()) - static_cast<int64_t>(pixels_.size()));
    serial_ = nextSerial();
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    runRows_.clear();
    runs_.clear();
    flatRows_.clear();
    flats_.clear();
    opaqueFlat_.clear();
    flatLongest_.clear();
    return true;
}

Texture2D* Texture2D::createPrepared(int width, int height, std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return nullptr;
    }
    auto* t = new Texture2D();
    countPixelBytes(static_cast<int64_t>(pixels.size()));
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(pixels);
    t->findRuns();
    return t;
}

// Appends to the tables, so they must be empty on entry. Row y owns the runs from runRows_[y] up
// to, not including, runRows_[y + 1]; flatRows_ indexes flats_ likewise.
TAMSK_PIXEL_LOOP void Texture2D::findRuns() const {
    runRows_.reserve(static_cast<size_t>(height_) + 1);
    flatRows_.reserve(static_cast<size_t>(height_) + 1);
    flatLongest_.reserve(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        runRows_.push_back(static_cast<uint32_t>(runs_.size()));
        flatRows_.push_back(static_cast<uint32_t>(flats_.size()));
        const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * width_ * 4;
        auto texel = [row](int x) {
            uint32_t v;
            std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
            return v;
        };
        for (int x = 0; x < width_;) {
            while (x < width_ && (texel(x) >> 24) != 255) ++x;
            const int begin = x;
            while (x < width_ && (texel(x) >> 24) == 255) ++x;
            if (x > begin) runs_.push_back(TexelRun{begin, x});
        }
        int longest = 0;
        for (int x = 0; x < width_;) {
            const int begin = x;
            const uint32_t v = texel(x);
            while (x < width_ && texel(x) == v) ++x;
            // Shorter stretches go unrecorded, so a row without a long enough one gets a longest
            // of 0.
            if (x - begin >= kFlatRun) {
                flats_.push_back(FlatRun{begin, x, v});
                longest = std::max(longest, x - begin);
            }
        }
        flatLongest_.push_back(longest);
        // Each opaque run also a flat run (then of an opaque value).
        const uint32_t r0 = runRows_.back(), f0 = flatRows_.back();
        bool same = true;
        uint32_t f = f0;
        // Both lists run left to right, so f never has to move back. An opaque run 2 to 10 made of
        // two colours matches no single flat run and gives 0; a row without opaque runs gives 1.
        for (uint32_t r = r0; r < runs_.size() && same; ++r) {
            while (f < flats_.size() && flats_[f].end <= runs_[r].begin) ++f;
            same = f < flats_.size() && flats_[f].begin == runs_[r].begin && flats_[f].end == runs_[r].end;
        }
        opaqueFlat_.push_back(same ? 1 : 0);
    }
    // The closing entry gives the last row an end, hence height_ + 1 entries.
    runRows_.push_back(static_cast<uint32_t>(runs_.size()));
    flatRows_.push_back(static_cast<uint32_t>(flats_.size()));
}

} // namespace plat
