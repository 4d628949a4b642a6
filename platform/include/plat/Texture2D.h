// plat/Texture2D.h: a picture in memory, premultiplied RGBA8, rows from the top.
// Decoding lives with the texture cache; this class only holds pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plat/Ref.h"

namespace plat {

// A stretch [begin, end) of texels in one row.
struct TexelRun {
    int32_t begin, end;
};

// A stretch of texels that all hold one value (RGBA8 bytes as a little-endian word).
struct FlatRun {
    int32_t begin, end;
    uint32_t value;
};

class Texture2D : public Ref {
public:
    Texture2D() = default;
    ~Texture2D() override;
    // Takes premultiplied RGBA8 pixels, width * height * 4 bytes.
    bool initWithPixels(int width, int height, std::vector<uint8_t> pixels);
    // A new texture (reference count 1) with its run tables worked out now, or null for pixels of
    // the wrong size. Made on a decoder thread: it touches nothing shared, and no renderer can
    // hold it before the frame thread takes it over. Its last release belongs to the frame thread.
    static Texture2D* createPrepared(int width, int height, std::vector<uint8_t> pixels);

    // Decoded pixel memory, in bytes: of every texture alive, plus pictures a decoder has finished
    // for the frame thread to take; and its highest value since the last reset.
    static int64_t pixelBytes();
    static int64_t peakPixelBytes();
    static void resetPeakPixelBytes();
    static void countPixelBytes(int64_t delta);

    // Names these pixels: no other texture, nor this one after initWithPixels, has the same (so a
    // renderer can tell a picture it drew from whatever later took its place in memory).
    uint64_t serial() const { return serial_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    const uint8_t* data() const { return pixels_.data(); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The stretches of fully opaque texels of a row, left to right (renderers skip what they
    // hide). Worked out for the whole picture on first use, with the flat runs below; count 0 for
    // a row outside the picture.
    const TexelRun* opaqueRuns(int row, int& count) const {
        count = 0;
        if (row < 0 || row >= height_) return nullptr;
        if (runRows_.empty()) findRuns();
        const uint32_t first = runRows_[static_cast<size_t>(row)];
        count = static_cast<int>(runRows_[static_cast<size_t>(row) + 1] - first);
        return runs_.data() + first;
    }
    // The stretches of a row, left to right, of at least kFlatRun texels holding one value. Short
    // ones are left out: a photograph's rows hold dozens of four equal texels, and a renderer
    // gains nothing from stretches a little longer than its blocks.
    static constexpr int kFlatRun = 32;
    const FlatRun* flatRuns(int row, int& count) const {
        count = 0;
        if (row < 0 || row >= height_) return nullptr;
        if (runRows_.empty()) findRuns();
        const uint32_t first = flatRows_[static_cast<size_t>(row)];
        count = static_cast<int>(flatRows_[static_cast<size_t>(row) + 1] - first);
        return flats_.data() + first;
    }

    // The longest of a row's flat runs, in texels (0 for none or a row outside the picture):
    // lets a renderer pass over rows whose flat runs are all too short to matter at its scale.
    int longestFlatRun(int row) const {
        if (row < 0 || row >= height_) return 0;
        if (runRows_.empty()) findRuns();
        return flatLongest_[static_cast<size_t>(row)];
    }

    // Whether every opaque run of a row is also one of its flat runs (an opaque flat colour, as
    // outside a scope's circle): then what the row hides is what it fills.
    bool opaqueRunsAreFlat(int row) const {
        if (row < 0 || row >= height_) return false;
        if (runRows_.empty()) findRuns();
        return opaqueFlat_[static_cast<size_t>(row)] != 0;
    }

private:
    void findRuns() const;
    static uint64_t nextSerial();

    uint64_t serial_ = nextSerial();
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    mutable std::vector<uint32_t> runRows_; // per row its first run, then the end; empty until asked
    mutable std::vector<TexelRun> runs_;
    mutable std::vector<uint32_t> flatRows_;
    mutable std::vector<FlatRun> flats_;
    mutable std::vector<uint8_t> opaqueFlat_;
    mutable std::vector<int32_t> flatLongest_;
};

} // namespace plat
