// Walker.h: reads a data file of the game through G_File, value by value, and stops with a
// precise message where the file ends too early, instead of taking the stream's past-the-end values.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/Tools/G_File.h"

namespace TamskInspect {

// Thrown when the file cannot hold the layout; the message says where and why.
struct Damaged : std::runtime_error {
    explicit Damaged(const std::string& what) : std::runtime_error(what) {}
};

class Walker {
public:
    // Opens the file for reading; `ok()` is false when it cannot be read.
    explicit Walker(const std::string& path, bool littleEndian = false);

    bool ok() const { return file_ && file_->getOpenSucc(); }
    uint32_t pos() const { return file_->getPosition(); }
    uint32_t size() const { return file_->getSize(); }
    uint32_t left() const { return pos() < size() ? size() - pos() : 0; }

    int u8(const std::string& what);
    int i16(const std::string& what);
    int i32(const std::string& what);
    bool flag(const std::string& what) { return u8(what) == 1; }
    // The length-prefixed text as its raw UTF-8 bytes (the game's conversion yields nothing).
    std::string utf(const std::string& what);
    std::vector<uint8_t> bytes(int n, const std::string& what);
    std::vector<int> shorts(int n, const std::string& what);
    // Moves to an absolute position inside the file.
    void seek(uint32_t target, const std::string& what);
    // A layout that ends before the file does.
    void expectEnd(const std::string& layout);

    const unsigned char* data() const { return file_->getData(); }

private:
    void need(uint32_t n, const std::string& what);
    std::unique_ptr<Tamsk::G_File> file_;
};

} // namespace TamskInspect
