// TempDir.h: a scratch folder removed when the test ends.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tamsk_test {

// Gives a test a folder under /tmp with a unique name, and reads and writes whole binary files
// there by names relative to it.
class TempDir {
public:
    TempDir() {
        // A writable array, because mkdtemp replaces the X's in place and returns this same
        // buffer.
        char tmpl[] = "/tmp/tamsk-test-XXXXXX";
        const char* made = mkdtemp(tmpl);
        path_ = made ? std::string(made) + "/" : std::string("/tmp/");
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::string full = file(name);
        // Lets a name such as "GameRes/a.bin" bring its own subfolder.
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::FILE* f = std::fopen(full.c_str(), "wb");
        if (f) {
            // Empty input still creates the file, with length 0.
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return full;
    }
    std::vector<unsigned char> read(const std::string& name) const {
        std::vector<unsigned char> out;
        std::FILE* f = std::fopen(file(name).c_str(), "rb");
        // A missing file reads the same as an empty one.
        if (!f) return out;
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return out;
    }

private:
    std::string path_;
};

} // namespace tamsk_test
