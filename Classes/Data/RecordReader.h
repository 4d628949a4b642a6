// RecordReader.h: reads a data record through G_File and notes when it runs past the stream's end.
// Counts are trusted, but a negative count is taken as empty (and a list's count lying past the end
// is cut to the bytes left); every count is at most 32767, so a damaged file never makes a reader
// allocate much.
#pragma once
#include <cstdint>
#include <vector>

#include "Classes/Tools/G_File.h"

namespace Tamsk {

class RecordReader {
public:
    explicit RecordReader(G_File* file) : file_(file) {}

    short s16() {
        need(2);
        return file_->readShort();
    }
    int i32() {
        need(4);
        return file_->readInt();
    }
    int u8() {
        need(1);
        return file_->readByte();
    }
    short count16() {
        short n = s16();
        return n < 0 ? 0 : n;
    }
    int count8() {
        if (!need(1)) return 0;
        return file_->readByte();
    }
    // The count of a list that follows in the file. Every element takes at least one byte, so a
    // count beyond the bytes left is cut to them: the rest could only read as past-the-end values,
    // and a damaged count then costs no more work than the file's own size.
    short listCount16() { return static_cast<short>(fit(count16())); }
    int listCount8() { return fit(count8()); }
    // Raw bytes; what lies past the end stays 0.
    void bytes(std::vector<uint8_t>& dst, size_t n) {
        dst.assign(n, 0);
        if (n == 0) return;
        need(n);
        file_->readData(reinterpret_cast<char*>(dst.data()), static_cast<int>(n));
    }
    bool truncated() const { return truncated_; }

private:
    int fit(int n) {
        uint32_t pos = file_->getPosition(), size = file_->getSize();
        const uint32_t left = pos < size ? size - pos : 0;
        if (static_cast<uint32_t>(n) <= left) return n;
        truncated_ = true;
        return static_cast<int>(left);
    }
    bool need(size_t n) {
        uint32_t pos = file_->getPosition(), size = file_->getSize();
        if (pos > size || size - pos < n) {
            truncated_ = true;
            return false;
        }
        return true;
    }
    G_File* file_;
    bool truncated_ = false;
};

} // namespace Tamsk
