// G_File.cpp: reading whole files through the platform and decoding them; big-endian writing.
#include "Classes/Tools/G_File.h"

#include <cstring>
#include <unistd.h>
#include <vector>

#include "Classes/Tools/G_DrawString.h"
#include "Classes/Tools/G_Log.h"
#include "plat/FileUtils.h"

namespace Tamsk {

// Reading copies a whole file into data_ and decodes it from position_, while writing goes through
// the stdio stream out_. The constructor's open type picks one of the two, and calls for a side
// that is not open do nothing or return their failure value. Multi-byte reads follow endian_, but
// writeShort and writeInt put the high byte first whatever it says. The object owns the buffer and
// the stream, and its destructor frees and closes them.
G_File::G_File(const char* name, FILE_OPEN_TYPE type) { init(name, type); }
G_File::G_File(const char* name, int type) { init(name, type); }

void G_File::init(const char* name, int type) {
    openType_ = type;
    if (type == FILE_OPEN_READ) {
        openReadFile(name);
    } else if (type == FILE_OPEN_WRITE) {
        openWriteFile(name);
    }
}

G_File::~G_File() {
    delete[] data_;
    if (out_) std::fclose(out_);
}

bool G_File::openReadFile(const char* name) {
    // The old buffer goes before the new file is tried, so after a failed reopen data_ is null and
    // no earlier bytes can be read.
    delete[] data_;
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
    const std::string resolved = plat::FileUtils::instance().fullPathFor(name ? name : "");
    std::vector<unsigned char> bytes;
    if (!name || !plat::FileUtils::instance().readFile(name, bytes)) {
        G_LOG("open [Read] file %s fail! ========================", resolved.c_str());
        G_LOG("Relative path %s, data size %d ===", resolved.c_str(), 0);
        return false;
    }
    // An empty file still opens: there is simply nothing to read.
    data_ = new unsigned char[bytes.empty() ? 1 : bytes.size()];
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    size_ = static_cast<uint32_t>(bytes.size());
    G_LOG("Relative path %s, data size %d ===", resolved.c_str(), static_cast<int>(size_));
    return true;
}

bool G_File::openWriteFile(const char* name) {
    if (out_) std::fclose(out_);
    // Mode "wb" empties an existing file as soon as it is opened, before anything is written.
    out_ = name ? std::fopen(name, "wb") : nullptr;
    if (!out_) G_LOG("open [write] file %s fail! ========================", name ? name : "(null)");
    return out_ != nullptr;
}

bool G_File::getOpenSucc() const {
    // An empty file counts as open because openReadFile still gives it a one-byte buffer; size_
    // stays 0, so the readers find nothing.
    if (openType_ == FILE_OPEN_READ) return data_ != nullptr;
    if (openType_ == FILE_OPEN_WRITE) return out_ != nullptr;
    return false;
}

std::string G_File::getWritablePath() { return plat::FileUtils::instance().writablePath(); }

int G_File::readByte() {
    // A stored 0xFF byte also gives 255, so only a comparison of getPosition before and after
    // tells the two apart.
    if (!data_ || remaining() < 1) return 255;
    return data_[position_++];
}

bool G_File::readBool() {
    if (!data_ || remaining() < 1) return false;
    // Only the value 1 is true; a 2 reads as false, and its byte is used up all the same.
    return data_[position_++] == 1;
}

short G_File::readShort() {
    // Both bytes must be there: with one left the result is -1 and that byte stays unread.
    if (!data_ || remaining() < 2) return -1;
    const unsigned char* p = data_ + position_;
    // Bytes 12 34 (hex) give 0x1234 in big order and 0x3412 in little.
    unsigned v = endian_ == FILE_ENDIAN_BIG ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
    position_ += 2;
    return static_cast<short>(static_cast<uint16_t>(v));
}

int G_File::readInt() {
    if (!data_ || remaining() < 4) return -1;
    const unsigned char* p = data_ + position_;
    // The bytes are widened to unsigned first, because a top byte of 0x80 or more shifted by 24
    // would not fit an int.
    uint32_t v = endian_ == FILE_ENDIAN_BIG
                     ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                     : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    position_ += 4;
    return static_cast<int32_t>(v);
}

char* G_File::readString() {
    if (!data_ || remaining() < 1) return nullptr;
    const unsigned char* start = data_ + position_;
    uint32_t len = 0;
    while (len < remaining() && start[len] != 0) ++len;
    // The extra place holds a terminator of our own, so a string cut off by the end of the file
    // still comes back closed.
    char* s = new char[len + 1];
    std::memcpy(s, start, len);
    s[len] = 0;
    position_ += len < remaining() ? len + 1 : len; // past the zero byte when there is one
    return s;
}

int G_File::readData(char* dst, int len) {
    if (!data_ || len <= 0 || remaining() < 1 || !dst) return -1;
    // A short rest is not a failure: asking for 10 bytes with 4 left copies 4 and returns 4.
    uint32_t n = static_cast<uint32_t>(len) < remaining() ? static_cast<uint32_t>(len) : remaining();
    std::memcpy(dst, data_ + position_, n);
    position_ += n;
    return static_cast<int>(n);
}

char* G_File::readUTF() {
    if (!data_ || remaining() < 2) return nullptr;
    short len = readShort();
    if (len < 0 || static_cast<uint32_t>(len) > remaining()) return nullptr;
    std::vector<char> text(static_cast<size_t>(len) + 1, 0);
    std::memcpy(text.data(), data_ + position_, static_cast<size_t>(len));
    position_ += static_cast<uint32_t>(len);
    char converted[4096];
    // u2g writes nothing, so these zeros are what gets measured below and the caller receives an
    // empty string. position_ has already passed the stored text, which keeps the next field in
    // step.
    std::memset(converted, 0, sizeof converted);
    G_DrawString::u2g(text.data(), static_cast<unsigned>(len), converted, sizeof converted - 1);
    size_t outLen = strnlen(converted, sizeof converted - 1);
    char* s = new char[outLen + 1];
    std::memcpy(s, converted, outLen);
    s[outLen] = 0;
    return s;
}

void G_File::skip(int n) {
    if (n == 0) return;
    // A negative n goes back through unsigned wrap-around: position 10 with -4 gives 6. Going back
    // past the start wraps to a huge number, which the range test below catches.
    uint32_t next = position_ + static_cast<uint32_t>(n);
    if (next >= size_) {
        G_ASSERT(false, "skip越界");
        position_ = size_ > 0 ? size_ - 1 : 0;
        return;
    }
    position_ = next;
}

void G_File::writeByte(unsigned char value) {
    if (out_) std::fputc(value, out_);
}

void G_File::writeBool(bool value) { writeByte(value ? 1 : 0); }

void G_File::writeShort(short value) {
    short big = shortToBigEndian(value);
    if (out_) std::fwrite(&big, 1, 2, out_);
}

void G_File::writeInt(int value) {
    int big = intToBigEndian(value);
    if (out_) std::fwrite(&big, 1, 4, out_);
}

void G_File::writeString(const char* value) {
    if (!out_ || !value) return;
    // The terminating zero is written too, since readString needs it to find the end.
    std::fwrite(value, 1, std::strlen(value) + 1, out_);
}

void G_File::writeData(const char* src, unsigned len) {
    if (!out_ || !src || len == 0) return;
    std::fwrite(src, 1, len, out_);
}

bool G_File::flushToDisk() {
    if (!out_) return false;
    // The write calls ignore their results, so ferror is where an earlier failed write shows up.
    // fflush must come before fsync, which knows nothing of bytes still in the stdio buffer.
    if (std::fflush(out_) != 0 || std::ferror(out_)) return false;
    return fsync(fileno(out_)) == 0;
}

int G_File::checkEndianType() {
    const uint16_t probe = 0x1234;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    // On a big-endian machine the high byte 0x12 lies first in memory; 1 stands for big, as in
    // FILE_ENDIAN_BIG.
    return first == 0x12 ? 1 : 0;
}

short G_File::shortToBigEndian(short value) {
    if (checkEndianType() == 1) return value;
    uint16_t u = static_cast<uint16_t>(value);
    return static_cast<short>(static_cast<uint16_t>((u >> 8) | (u << 8)));
}

int G_File::intToBigEndian(int value) {
    if (checkEndianType() == 1) return value;
    uint32_t u = static_cast<uint32_t>(value);
    // 0x11223344 becomes 0x44332211. The work is done unsigned so that right shifts bring in
    // zeros, not copies of the sign bit.
    u = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
    return static_cast<int>(u);
}

} // namespace Tamsk
