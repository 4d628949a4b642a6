// ContentTool.h: runs tamsk-content and tamsk-inspect as an author would, on the real sources
// or on a scratch copy of them, and reads their JSON.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

namespace tamsk_test {

using Json = nlohmann::json;

struct RunResult {
    int status = -1;
    std::string output; // stdout and stderr together
};

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline RunResult runCommand(const std::string& command) {
    RunResult r;
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline std::string sourceDir() { return std::string(TAMSK_SOURCE_DIR) + "/content"; }
inline std::string builtResDir() { return std::string(TAMSK_BINARY_DIR) + "/res"; }
inline std::string contentTool() { return std::string(TAMSK_BINARY_DIR) + "/tools/content/tamsk-content"; }
inline std::string inspectTool() { return std::string(TAMSK_BINARY_DIR) + "/tools/inspect/tamsk-inspect"; }

inline RunResult runContent(const std::string& src, const std::string& out) {
    return runCommand(shellQuote(contentTool()) + " --src " + shellQuote(src) + " --out " + shellQuote(out));
}

// Inspects files; the JSON is parsed from standard output only.
inline RunResult runInspect(const std::vector<std::string>& files, Json& json, const std::string& extra = "") {
    // A sanitizer report must not pass for the inspector's own "damaged" status.
    std::string cmd = "ASAN_OPTIONS=exitcode=99:detect_leaks=1 UBSAN_OPTIONS=exitcode=99 " + shellQuote(inspectTool()) +
                      (extra.empty() ? "" : " " + extra);
    for (const auto& f : files) cmd += " " + shellQuote(f);
    RunResult r;
    std::FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    json = Json::parse(r.output, nullptr, false);
    return r;
}

inline Json readJson(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, false);
}

inline void writeJson(const std::string& path, const Json& j) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << j.dump(2);
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Every file below a folder, relative path to bytes.
inline std::map<std::string, std::vector<unsigned char>> folderBytes(const std::string& dir) {
    std::map<std::string, std::vector<unsigned char>> out;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out[fs::relative(it->path(), dir).generic_string()] = bytes;
    }
    return out;
}

// A scratch copy of the real sources for a test to change.
class SourceCopy {
public:
    SourceCopy() {
        std::filesystem::copy(sourceDir(), src(), std::filesystem::copy_options::recursive);
    }
    std::string src() const { return dir_.file("content"); }
    std::string out() const { return dir_.file("res"); }
    std::string file(const std::string& rel) const { return src() + "/" + rel; }
    Json json(const std::string& rel) const { return readJson(file(rel)); }
    void put(const std::string& rel, const Json& j) const { writeJson(file(rel), j); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

// The hand-made sources of a test fixture (tests/content/fixtures): an animation and its sheet
// under id 14 (after the level art's 0 to 13) with the sheet's picture, and a scene that replaces
// the generated scene 0.
inline Json contentFixture(const std::string& name) {
    return readJson(std::string(TAMSK_SOURCE_DIR) + "/tests/content/fixtures/" + name);
}

inline void addHandMadeSources(const SourceCopy& s) {
    Json config = s.json("config.json");
    config["animationCount"] = 15;
    config["sheetCount"] = 15;
    config["sceneAnimations"]["0"] = {0, 14};
    s.put("config.json", config);
    Json anim = contentFixture("anim.json");
    anim["sheets"] = {14};
    for (Json& ref : anim["moduleRefs"]) ref["sheet"] = 14;
    s.put("anims/14.json", anim);
    s.put("sheets/14.json", contentFixture("sheet.json"));
    // The sheet's picture: the game opens what a sheet names.
    s.put("pictures/sample.json", Json::parse(R"({"pictures": [{"file": "GameRes/sample_actor.gifppic", "width": 64,
        "height": 80, "background": "#FF806040", "ops": []}]})"));
    s.put("scenes/0.json", contentFixture("scene.json"));
}

} // namespace tamsk_test
