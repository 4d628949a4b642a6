// ByteWriter.cpp: the file helper of the writer library.
#include "tools/formats/ByteWriter.h"

#include <cstdio>
#include <filesystem>

namespace TamskFormats {

// Creates missing parent folders, replaces the file's contents and succeeds only if all bytes were
// written and the close worked too, since buffered data may fail as late as that.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace TamskFormats
