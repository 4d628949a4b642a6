// ByteWriter.h: appends the game's primitives to a byte buffer, in either byte order.
// Every writer of a data layout builds on it, so the encodings live in one place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace TamskFormats {

class ByteWriter {
public:
    explicit ByteWriter(bool bigEndian = true) : big_(bigEndian) {}

    void byte(unsigned v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void boolean(bool v) { byte(v ? 1 : 0); }
    void i16(int v) {
        uint16_t u = static_cast<uint16_t>(v);
        if (big_) { byte(u >> 8); byte(u & 0xFF); } else { byte(u & 0xFF); byte(u >> 8); }
    }
    void i32(int64_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        if (big_) {
            byte(u >> 24); byte((u >> 16) & 0xFF); byte((u >> 8) & 0xFF); byte(u & 0xFF);
        } else {
            byte(u & 0xFF); byte((u >> 8) & 0xFF); byte((u >> 16) & 0xFF); byte(u >> 24);
        }
    }
    // Zero-terminated string.
    void cstring(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); byte(0); }
    // Length-prefixed (16-bit) UTF-8 text, no terminator.
    void utf(const std::string& s) { i16(static_cast<int>(s.size())); bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    void data(const std::vector<uint8_t>& d) { bytes_.insert(bytes_.end(), d.begin(), d.end()); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }
    size_t size() const { return bytes_.size(); }

private:
    bool big_;
    std::vector<uint8_t> bytes_;
};

// Writes bytes to a file, creating its folders; false when it cannot.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace TamskFormats
