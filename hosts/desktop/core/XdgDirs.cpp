// XdgDirs.cpp: environment first, home folder defaults after; no library of its own.
#include "hosts/desktop/core/XdgDirs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace desktop {

namespace {

// Works out the user's folders from the environment and looks after the files the game keeps
// there. The path functions share two helpers: HOME, or /tmp when it is unset or empty, and an
// override that counts when it is absolute. Building a path makes nothing on disk, so makeDirs has
// to run before canWriteIn and holdFolder, which both need the folder to exist.
std::string home() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // A relative value is ignored, as the XDG base directory rules ask: it would name a folder
    // under wherever the game happened to be started.
    return v && v[0] == '/' ? std::string(v) : fallback;
}

bool exists(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0;
}

} // namespace

std::string configDir() {
    return envOr("XDG_CONFIG_HOME", home() + "/.config") + "/tamsk";
}
std::string dataDir() {
    return envOr("XDG_DATA_HOME", home() + "/.local/share") + "/tamsk";
}

std::string picturesDir() {
    std::ifstream in(envOr("XDG_CONFIG_HOME", home() + "/.config") + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0)
            v = home() + v.substr(5);
        // In user-dirs a folder set to the home folder itself is switched off, so such a line is
        // passed over and ~/Pictures is used.
        if (!v.empty() && v[0] == '/' && v != home() && v != home() + "/")
            return v;
    }
    return home() + "/Pictures";
}

std::string screenshotPath(const std::string& dir, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string base = dir + "/tamsk-" + stamp;
    std::string path = base + ".png";
    for (int n = 2; exists(path) && n < 1000; ++n)
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

bool makeDirs(const std::string& path) {
    if (path.empty())
        return false;
    // The loop runs up to the full length so that the last folder is made as well. Errors of mkdir
    // are ignored; the stat below decides.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool canWriteIn(const std::string& dir) {
    const std::string probe = dir + "/.tamsk-write-check-" + std::to_string(getpid());
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fputc('x', f) != EOF && std::fclose(f) == 0;
    std::remove(probe.c_str());
    return ok;
}

int holdFolder(const std::string& dir) {
    const int fd = open((dir + "/.tamsk-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return kFolderUnlockable;
    // LOCK_NB answers at once instead of waiting for the other game to end. The lock lives as long
    // as the descriptor, so a caller must not close it.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    // Read before close, which may change errno.
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? kFolderBusy : kFolderUnlockable;
}

std::FILE* openRotatedLog(const std::string& path) {
    std::rename(path.c_str(), (path + ".1").c_str());
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f)
        std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
}

} // namespace desktop
