// FuzzFiles.h: the fuzz targets' resource folder, held in memory only (no input touches the disk),
// and the one way a single input is cut into several files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/FileUtils.h"
#include "plat/Log.h"

namespace tamsk_fuzz {

// A folder that does not exist on disk: every read is answered from memory.
inline const char* const kRoot = "/tamsk-fuzz/";

inline void quiet(void*, const char*) {}

inline void setUp() {
    static const bool ready = [] {
        plat::FileUtils& files = plat::FileUtils::instance();
        files.setResourceRoot(kRoot);
        files.setWritablePath(std::string(kRoot) + "save/");
        files.setMemoryOnly(true);
        plat::setLogSink(&quiet, nullptr); // the readers log every damaged count
        return true;
    }();
    (void)ready;
}

// Puts bytes under "GameRes/<name>" (or the name itself when it starts with a folder of its own).
inline void putFile(const std::string& name, const uint8_t* data, size_t size) {
    setUp();
    const bool hasFolder = name.find('/') != std::string::npos;
    plat::FileUtils::instance().putMemoryFile(hasFolder ? name : "GameRes/" + name, data, size);
}

inline void putFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    putFile(name, bytes.data(), bytes.size());
}

inline void removeFile(const std::string& name) {
    const bool hasFolder = name.find('/') != std::string::npos;
    plat::FileUtils::instance().removeMemoryFile(hasFolder ? name : "GameRes/" + name);
}

struct Part {
    const uint8_t* data;
    size_t size;
};

// An input of several files: count-1 big-endian 32-bit lengths, then the files one after
// another, the last taking what is left. Lengths beyond the input are cut to it, so any bytes
// give some set of (possibly empty) files. A seed is made by writing real files the same way.
inline std::vector<Part> split(const uint8_t* data, size_t size, size_t count) {
    std::vector<size_t> lengths;
    size_t pos = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        size_t n = 0;
        for (int b = 0; b < 4; ++b)
            n = (n << 8) | (pos < size ? data[pos++] : 0);
        lengths.push_back(n);
    }
    std::vector<Part> parts;
    for (size_t i = 0; i < count; ++i) {
        const size_t left = pos < size ? size - pos : 0;
        const size_t n = i + 1 < count ? (lengths[i] < left ? lengths[i] : left) : left;
        parts.push_back(Part{data + (pos < size ? pos : size), n});
        pos += n;
    }
    return parts;
}

} // namespace tamsk_fuzz
