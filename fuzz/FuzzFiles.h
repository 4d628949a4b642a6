// FuzzFiles.h: a resource folder of its own for a fuzz target, and a way to put input bytes in it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "plat/FileUtils.h"
#include "plat/Log.h"

namespace tamsk_fuzz {

inline const std::string& resourceRoot() {
    static const std::string root = [] {
        char tmpl[] = "/tmp/tamsk-fuzz-XXXXXX";
        const char* made = mkdtemp(tmpl);
        std::string dir = made ? std::string(made) + "/" : std::string("/tmp/");
        mkdir((dir + "GameRes").c_str(), 0700);
        plat::FileUtils::instance().setResourceRoot(dir);
        plat::setLogSink([](void*, const char*) {}, nullptr); // the readers log every damaged count
        static const struct Cleanup {
            std::string dir;
            ~Cleanup() {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        } cleanup{dir};
        return dir;
    }();
    return root;
}

inline void putFile(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen((resourceRoot() + "GameRes/" + name).c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

} // namespace tamsk_fuzz
