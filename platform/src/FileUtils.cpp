// FileUtils.cpp: resource lookup and whole-file reads through stdio.
#include "plat/FileUtils.h"

#include <cstdio>
#include <sys/stat.h>

namespace plat {
namespace {
// Looks a resource up among the files held in memory first, then on disk unless memoryOnly_ is
// set. Both go by the full path, so the resource root is part of a memory file's key: changing the
// root later hides files stored under relative names. Directories get their trailing slash when
// they are set, so that joining is plain concatenation, and an empty one stays empty instead of
// becoming "/".
std::string withSeparator(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + '/';
}
} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setResourceRoot(const std::string& dir) { resourceRoot_ = withSeparator(dir); }
void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSeparator(dir); }

std::string FileUtils::fullPathFor(const std::string& name) const {
    // With the root set to "res", "a.png" becomes "res/a.png", while "/tmp/a.png" stays as it is.
    if (!name.empty() && name[0] == '/') return name;
    return resourceRoot_ + name;
}

const std::vector<unsigned char>* FileUtils::memoryFile(const std::string& name) const {
    if (memory_.empty()) return nullptr;
    auto it = memory_.find(fullPathFor(name));
    // Points into the map, so it holds only until that entry is removed or replaced.
    return it == memory_.end() ? nullptr : &it->second;
}

void FileUtils::putMemoryFile(const std::string& name, const unsigned char* data, size_t size) {
    memory_[fullPathFor(name)].assign(data, data + size);
}

void FileUtils::removeMemoryFile(const std::string& name) { memory_.erase(fullPathFor(name)); }

void FileUtils::clearMemoryFiles() { memory_.clear(); }

bool FileUtils::readFile(const std::string& name, std::vector<unsigned char>& out) const {
    out.clear();
    if (const std::vector<unsigned char>* held = memoryFile(name)) {
        out = *held;
        return true;
    }
    if (memoryOnly_) return false;
    std::string path = fullPathFor(name);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    // Opening a directory for reading can succeed, so the type is checked, on the open file
    // itself.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    // An empty file counts as read, with out empty. A file that shrank after the size was taken
    // comes up short and fails.
    bool ok = got == out.size() && !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool FileUtils::fileExists(const std::string& name) const {
    if (memoryFile(name)) return true;
    if (memoryOnly_) return false;
    struct stat st {};
    return stat(fullPathFor(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace plat
