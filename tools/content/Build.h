// Build.h: one run of the content tool: the sources it reads, the files it makes in memory,
// and the all-or-nothing move of the finished resource folder into place.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/content/Source.h"

namespace TamskContent {

// Counts that later stages check their sources against.
struct Facts {
    int weaponCount = 0;
    int armourCount = 0;
    int levelCount = 0;
    bool levelsKnown = false;   // the level table loaded cleanly, so scene indices can be checked
    int animationCount = 0;     // from the config data
    int sheetCount = 0;         // from the config data
    int sceneStringBlocks = 0;  // blocks in "4.gameres"
    int keyMapBlocks = 0;       // blocks in "3.gameres"
    // "3.gameres" as built; the game opens it only for a scene whose key-map index is 0 or more,
    // so it ships only when a scene has one.
    std::vector<uint8_t> keyMapFile;
    bool keyMapsRead = false;
    std::set<int> classIds;     // class ids of the config's class table
    std::map<int, int> classTypes; // class id -> actor type (10 enemy, 11 hostage, 12 box, 101 none)
    std::set<int> sceneAnimationIds; // every animation some scene loads, as the config data lists them
    // Level animations something refers to, with the first place that does ("file: pointer").
    std::map<int, std::pair<std::string, std::string>> usedAnimations;
    // Made by the level art stage: animation and sheet ids, the animations of each generated
    // scene, and the class id -> actor type its actor records rely on.
    std::set<int> generatedAnimations;
    std::set<int> generatedSheets;
    std::map<int, std::vector<int>> generatedSceneAnims;
    std::map<int, int> generatedClasses;
};

class Build {
public:
    Build(std::string sourceDir, Diagnostics& diag) : sourceDir_(std::move(sourceDir)), diag_(diag) {}

    const std::string& sourceDir() const { return sourceDir_; }
    Diagnostics& diag() { return diag_; }
    Facts& facts() { return facts_; }
    const Facts& facts() const { return facts_; }

    // Loads content/<rel>; a missing required source is an error, a missing optional one is null.
    const SourceFile* source(const std::string& rel, bool required = true);
    // Every source file below a folder of the sources, sorted by name (deterministic order).
    std::vector<std::string> sourcesIn(const std::string& relDir, const std::string& extension) const;
    bool sourceExists(const std::string& rel) const;

    // Adds a finished file (path relative to the resource folder); a second file of the same
    // name is an error of the sources.
    void emit(const std::string& relPath, std::vector<uint8_t> bytes, const std::string& from);
    // One line of the run's summary, per kind of file.
    void summary(const std::string& line) { summary_.push_back(line); }

    const std::map<std::string, std::vector<uint8_t>>& outputs() const { return outputs_; }
    const std::vector<std::string>& summaryLines() const { return summary_; }
    // Source files that were read (the others under the sources are reported as unknown).
    const std::set<std::string>& sourcesRead() const { return read_; }

private:
    std::string sourceDir_;
    Diagnostics& diag_;
    Facts facts_;
    std::map<std::string, std::unique_ptr<SourceFile>> loaded_;
    std::set<std::string> read_;
    std::map<std::string, std::vector<uint8_t>> outputs_;
    std::vector<std::string> summary_;
};

// Runs every stage; the outputs are complete only when diag.ok() afterwards.
void runStages(Build& build);

// Writes the outputs into a fresh folder beside `outDir` and then renames it into place, so
// `outDir` holds either the previous resource folder or the complete new one.
bool commitOutputs(const Build& build, const std::string& outDir, std::string& error);

// The stages, in the order they run (later ones check against the facts of earlier ones).
void buildTables(Build& build);
void buildLevelArt(Build& build);
void buildConfig(Build& build);
void buildBaseData(Build& build);
void buildSceneBlocks(Build& build);
void buildChoices(Build& build);
void buildScenes(Build& build);
void buildUI(Build& build);
void buildAnimations(Build& build);
void buildSounds(Build& build);
// Pictures (PNG and JPEG) from pictures/*.json, drawn by the painter in tools/content/art.
void buildPictures(Build& build);
void buildIcons(Build& build);

// Every file the game opens is made: a build lacking one is refused (the sounds are checked by
// their own stage against the game's name table).
void checkGameFiles(Build& build);
// The files the game opens from the resource folder for this build, music aside.
std::vector<std::string> gameFiles(const Build& build);

// "1 234 bytes" style sizes for the summary lines.
std::string bytesText(size_t n);
// "1 scene", "3 scenes".
std::string countText(size_t n, const std::string& noun);

} // namespace TamskContent
