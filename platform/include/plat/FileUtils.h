// plat/FileUtils.h: where files come from: the read-only resource folder and the writable folder.
// Depends on the C++ standard library only; does no caching and no archive lookup.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace plat {

class FileUtils {
public:
    static FileUtils& instance();

    // Both folders are stored with a trailing separator.
    void setResourceRoot(const std::string& dir);
    void setWritablePath(const std::string& dir);
    const std::string& resourceRoot() const { return resourceRoot_; }
    const std::string& writablePath() const { return writablePath_; }

    // An absolute path stays as it is; a relative name is looked up in the resource folder.
    std::string fullPathFor(const std::string& name) const;
    // Reads the whole file; false (and an empty buffer) when it cannot be opened or read.
    bool readFile(const std::string& name, std::vector<unsigned char>& out) const;
    bool fileExists(const std::string& name) const;

    // Files held in memory, found before the disk under the same names (full paths after
    // lookup). Fuzz targets feed every input through them: no file is written per input.
    // With memoryOnly, a name not held is missing even when the disk has it.
    void putMemoryFile(const std::string& name, const unsigned char* data, size_t size);
    void removeMemoryFile(const std::string& name);
    void clearMemoryFiles();
    void setMemoryOnly(bool only) { memoryOnly_ = only; }

private:
    const std::vector<unsigned char>* memoryFile(const std::string& name) const;

    std::string resourceRoot_;
    std::string writablePath_ = "./";
    std::map<std::string, std::vector<unsigned char>> memory_;
    bool memoryOnly_ = false;
};

} // namespace plat
