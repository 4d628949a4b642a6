// Build.cpp: source lookup, the in-memory outputs and moving the finished folder into place.
#include "tools/content/Build.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/formats/ByteWriter.h"

namespace fs = std::filesystem;

namespace TamskContent {

// Carries a content build from source files to a finished resource folder. Stages fetch parsed
// sources through a cache and hand finished bytes to emit, which keeps them in memory, so a failed
// run leaves the output folder untouched. runStages fixes the order of the stages and ends by
// reporting sources nobody asked for. commitOutputs then writes everything beside the target and
// swaps folders by renaming; it does not look at the diagnostics, so the caller must check them
// first.
std::string bytesText(size_t n) { return countText(n, "byte"); }

std::string countText(size_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

bool Build::sourceExists(const std::string& rel) const {
    std::error_code ec;
    return fs::is_regular_file(fs::path(sourceDir_) / rel, ec);
}

const SourceFile* Build::source(const std::string& rel, bool required) {
    auto it = loaded_.find(rel);
    // A file that failed to parse stays in the cache too, so asking again returns null without
    // parsing it or reporting its errors a second time.
    if (it != loaded_.end()) return it->second->parsed ? it->second.get() : nullptr;
    // Noted before any check, so a source that is found but does not parse is not reported as
    // unknown as well.
    read_.insert(rel);
    if (!sourceExists(rel)) {
        if (required) diag_.error(rel, "/", "missing source file");
        return nullptr;
    }
    auto file = loadSource((fs::path(sourceDir_) / rel).string(), rel, diag_);
    // Taken before the move: the object itself stays where it is on the heap, so the pointer
    // remains valid as long as the Build keeps its cache.
    const SourceFile* out = file->parsed ? file.get() : nullptr;
    loaded_[rel] = std::move(file);
    return out;
}

// Looks only at files directly in the folder, not in its subfolders. A folder that does not exist
// gives an empty list and no error.
std::vector<std::string> Build::sourcesIn(const std::string& relDir, const std::string& extension) const {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path dir = fs::path(sourceDir_) / relDir;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().extension() != extension) continue;
        out.push_back(relDir + "/" + entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Build::emit(const std::string& relPath, std::vector<uint8_t> bytes, const std::string& from) {
    // The first file made under a name is kept; the error goes to the source that came second.
    if (outputs_.count(relPath)) {
        diag_.error(from, "/", "makes " + relPath + ", which another source already makes");
        return;
    }
    outputs_[relPath] = std::move(bytes);
}

namespace {

// Source files under the folder that no stage read: most likely a misspelt name.
void reportUnknownSources(Build& build) {
    std::error_code ec;
    fs::path root(build.sourceDir());
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        if (it->path().extension() != ".json") continue;
        // The generic form uses forward slashes on every platform, matching the names under which
        // stages asked for their sources.
        std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (!build.sourcesRead().count(rel))
            build.diag().error(rel, "/", "not a source the content tool knows (see content/README.md)");
    }
}

} // namespace

void runStages(Build& build) {
    std::error_code ec;
    // Stops here so that a wrong folder gives one error instead of one for each required source.
    if (!fs::is_directory(build.sourceDir(), ec)) {
        build.diag().error(build.sourceDir(), "/", "the source folder does not exist");
        return;
    }
    // The tables stage comes first because the config stage needs the level count, and the config
    // stage in turn sets the animation and sheet limits used by buildAnimations.
    buildTables(build);
    buildLevelArt(build);
    buildConfig(build);
    buildBaseData(build);
    buildSceneBlocks(build);
    buildChoices(build);
    buildScenes(build);
    buildUI(build);
    buildAnimations(build);
    buildPictures(build);
    buildIcons(build);
    buildSounds(build);
    checkGameFiles(build);
    // Must stay last: a source read by a stage after this point would be reported as unknown.
    reportUnknownSources(build);
}

bool commitOutputs(const Build& build, const std::string& outDir, std::string& error) {
    std::error_code ec;
    fs::path out = fs::absolute(outDir, ec);
    if (ec) {
        error = "cannot resolve " + outDir;
        return false;
    }
    while (!out.empty() && out.filename().empty()) out = out.parent_path();
    // Both helper folders are siblings of the target: "build/res" gives "build/res.partial" and
    // "build/res.previous". A trailing slash has to be gone by now, or the suffix would name
    // something inside the target.
    fs::path staging = out;
    staging += ".partial";
    fs::path previous = out;
    previous += ".previous";

    // Clears what an interrupted run may have left, so no stale file ends up in the new folder.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) {
        error = "cannot create " + staging.string() + ": " + ec.message();
        return false;
    }
    // The game looks for these three folders even when a build puts nothing in one of them.
    for (const char* dir : {"GameRes", "uiRes", "music"}) fs::create_directories(staging / dir, ec);
    for (const auto& [rel, bytes] : build.outputs()) {
        if (!TamskFormats::writeFile((staging / rel).string(), bytes)) {
            error = "cannot write " + (staging / rel).string();
            fs::remove_all(staging, ec);
            return false;
        }
    }
    // Frees the name for the rename below; a leftover folder with content would make it fail.
    fs::remove_all(previous, ec);
    bool hadOld = fs::exists(out, ec);
    if (hadOld) {
        fs::rename(out, previous, ec);
        if (ec) {
            error = "cannot move the old " + out.string() + " aside: " + ec.message();
            fs::remove_all(staging, ec);
            return false;
        }
    }
    fs::rename(staging, out, ec);
    if (ec) {
        error = "cannot move " + staging.string() + " into place: " + ec.message();
        std::error_code ignored;
        // Puts the old folder back; the separate error code is dropped because the failure that
        // counts is already described in error.
        if (hadOld) fs::rename(previous, out, ignored);
        return false;
    }
    // The old folder goes only after the new one is in place. A failure to delete it does not undo
    // the commit, so the result is still true.
    fs::remove_all(previous, ec);
    return true;
}

} // namespace TamskContent
