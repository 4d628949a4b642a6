// Walker.cpp: bounds-checked reading on top of the game's stream.
#include "tools/inspect/Walker.h"

namespace TamskInspect {

Walker::Walker(const std::string& path, bool littleEndian)
    : file_(std::make_unique<Tamsk::G_File>(path.c_str(), Tamsk::G_File::FILE_OPEN_READ)) {
    // The byte order is set before any value is read, because a multi-byte read depends on it.
    if (littleEndian) file_->setEndian(Tamsk::G_File::FILE_ENDIAN_LITTLE);
}

// Runs before the stream is touched, so a failed read leaves the position at the start of the
// value and the message can name it. With 12 bytes in the file and the position at 10, i32 asks
// for 4, finds 2 left and throws.
void Walker::need(uint32_t n, const std::string& what) {
    if (left() < n) {
        throw Damaged("the file ends at byte " + std::to_string(size()) + " while reading " + what + " (at byte " +
                      std::to_string(pos()) + ": " + std::to_string(n) + " bytes needed, " +
                      std::to_string(left()) + " left)");
    }
}

int Walker::u8(const std::string& what) {
    need(1, what);
    return file_->readByte();
}

int Walker::i16(const std::string& what) {
    need(2, what);
    return file_->readShort();
}

int Walker::i32(const std::string& what) {
    need(4, what);
    return file_->readInt();
}

std::string Walker::utf(const std::string& what) {
    int len = i16("the length of " + what);
    // Without this test a negative length would pass as empty text, since bytes() returns nothing
    // for n <= 0.
    if (len < 0) throw Damaged("negative text length " + std::to_string(len) + " of " + what);
    std::vector<uint8_t> raw = bytes(len, what);
    return std::string(raw.begin(), raw.end());
}

std::vector<uint8_t> Walker::bytes(int n, const std::string& what) {
    std::vector<uint8_t> out;
    // Also protects the cast below: -1 as uint32_t would be 4294967295.
    if (n <= 0) return out;
    need(static_cast<uint32_t>(n), what);
    out.resize(static_cast<size_t>(n));
    file_->readData(reinterpret_cast<char*>(out.data()), n);
    return out;
}

std::vector<int> Walker::shorts(int n, const std::string& what) {
    std::vector<int> out;
    if (n <= 0) return out;
    // The whole run is checked at once, so no partial list is read. Doubling the largest int still
    // fits in uint32_t.
    need(2u * static_cast<uint32_t>(n), what);
    for (int i = 0; i < n; ++i) out.push_back(file_->readShort());
    return out;
}

void Walker::seek(uint32_t target, const std::string& what) {
    // A target equal to the size is refused too, as no byte could be read there.
    if (target >= size())
        throw Damaged(what + " starts at byte " + std::to_string(target) + ", beyond the end of the file (" +
                      std::to_string(size()) + " bytes)");
    // skip() takes a distance, not a position: going from byte 100 to byte 40 passes -60. The
    // subtraction is done in 64 bits so that it cannot wrap below zero.
    file_->skip(static_cast<int>(static_cast<int64_t>(target) - static_cast<int64_t>(pos())));
}

void Walker::expectEnd(const std::string& layout) {
    if (left() > 0)
        throw Damaged(std::to_string(left()) + " bytes follow the end of the " + layout + " at byte " +
                      std::to_string(pos()));
}

} // namespace TamskInspect
