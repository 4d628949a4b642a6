// Resources.cpp: the files the launch reads before the first screen, checked up front so that a
// broken install stops with their names instead of a black window.
#include "hosts/common/Resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace hostcommon {

namespace {

bool isFile(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}
bool isDir(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string programDir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string findResources(const std::string& dir) {
    if (dir.empty())
        return std::string();
    // Installed: the programs' folder to the data folder, as the install rules lay it out.
    // Built: build/<preset>/hosts/<host>/ to build/<preset>/res/.
    for (const char* rel : {TAMSK_BIN_TO_RES, "../../res"}) {
        const std::string candidate = dir + rel + "/";
        if (isDir(candidate) && missingResources(candidate).empty())
            return candidate;
    }
    return std::string();
}

std::vector<std::string> missingResources(const std::string& dirIn) {
    std::string dir = dirIn;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::vector<std::string> missing;
    if (dir.empty() || !isDir(dir)) {
        missing.push_back("the folder itself");
        return missing;
    }
    for (const char* folder : {"GameRes", "uiRes", "music"})
        if (!isDir(dir + folder))
            missing.push_back(std::string(folder) + "/");
    for (const char* file :
         {"GameRes/level.bin", "GameRes/weapon.bin", "GameRes/armour.bin", "GameRes/show.gameshowi",
          "GameRes/show.xy", "GameRes/ui_sheet0.gifppic", "music/bg_ui.mp3"})
        if (!isFile(dir + file))
            missing.push_back(file);
    return missing;
}

} // namespace hostcommon
