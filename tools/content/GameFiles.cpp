// GameFiles.cpp: every file the game opens from the resource folder, and the check that a build
// makes each of them, so that a lost picture source stops the tool instead of the game.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/content/Build.h"

namespace TamskContent {

namespace {

// Pictures the game opens by name from uiRes/ (besides the level maps), by screen. A name with
// "%d" stands for each number of its range.
struct PictureFamily {
    // Goes to snprintf as the format, so it may hold at most one "%d" and no other percent sign.
    const char* name;
    // Both ends are included: 1 to 3 gives three names. A plain name uses 0, 0 so that the loop
    // runs once.
    int first, last;
    // Ends up in the error text, after "picture of".
    const char* where;
};
// The check knows these pictures only from this table, so a picture the game starts to open by
// name needs a row here before its loss is noticed.
const PictureFamily GAME_PICTURES[] = {
    {"logo.gifppic", 0, 0, "the logo screen"},
    {"cg_%d.gifppic", 0, 8, "the opening pictures"},
    {"cover.gifjpic", 0, 0, "the title screen"},
    {"cover_name%d.gifppic", 0, 2, "the title screen"},
    {"cover_b_%d.gifppic", 0, 8, "the title screen's buttons"},
    {"notice_restored.gifppic", 0, 0, "the title screen's notice of damaged saved progress"},
    {"notice_new.gifppic", 0, 0, "the title screen's notice of damaged saved progress"},
    {"login_bg.gifppic", 0, 0, "the login calendar"},
    {"login_closing.gifppic", 0, 0, "the login calendar"},
    {"login_get1.gifppic", 0, 0, "the login calendar"},
    {"login_received.gifppic", 0, 0, "the login calendar"},
    {"achi_bg.gifppic", 0, 0, "the achievements"},
    {"achi_close.gifppic", 0, 0, "the achievements"},
    {"daily_bg.gifppic", 0, 0, "the daily tasks"},
    {"daily_close.gifppic", 0, 0, "the daily tasks"},
    {"daily_get_%d.gifppic", 1, 3, "the daily tasks"},
    {"common_bg.gifjpic", 0, 0, "help and about"},
    {"help_%d.gifjpic", 1, 3, "help"},
    {"about_str.gifppic", 0, 0, "about"},
    {"b_cancel.gifppic", 0, 0, "about"},
    {"bigmap_bg%d.gifjpic", 1, 3, "the level select"},
    {"level_icon_%d.gifppic", 0, 2, "the level select"},
    {"level_circle_%d.gifppic", 0, 2, "the level select"},
    {"level_info.gifppic", 0, 0, "the level select"},
    {"level_star.gifppic", 0, 0, "the level select"},
    {"level_wait_open.gifppic", 0, 0, "the level select"},
    {"finger.gifppic", 0, 0, "the level select"},
    {"weapon.gifppic", 0, 0, "the weapon pictures of the armory, the shop, the wheel and repairs"},
    {"weapon_bg.gifppic", 0, 0, "the weapon shop"},
    {"weapon_sel.gifppic", 0, 0, "the weapon shop"},
    {"equipped.gifppic", 0, 0, "the shops"},
    {"swap.gifppic", 0, 0, "the armory"},
    {"turn_table.gifppic", 0, 0, "the lottery"},
    {"turn_point.gifppic", 0, 0, "the lottery"},
    {"loading_bar.gifppic", 0, 0, "the loading screen"},
    {"loading_slot.gifppic", 0, 0, "the loading screen"},
    {"loading_enter.gifppic", 0, 0, "the loading screen"},
    {"loading_tips.gifppic", 0, 0, "the loading screen"},
    {"snipe_bg.gifppic", 0, 0, "the scope"},
    {"snipe_%d.gifppic", 0, 4, "the crosshairs"},
    {"shoot_effect%d.gifppic", 0, 3, "the shot effects"},
    {"tips_%d.gifppic", 0, 2, "the floating tips"},
    {"effect_hurt.gifppic", 0, 0, "the play screen"},
    {"def_shield.gifppic", 0, 0, "the cover shield"},
    {"bar_hp.gifppic", 0, 0, "the play HUD"},
    {"bar_mp.gifppic", 0, 0, "the play HUD"},
    {"bar_dur.gifppic", 0, 0, "the play HUD"},
    {"num%d.gifppic", 1, 7, "the digit fonts"},
    {"over_bg.gifppic", 0, 0, "the failure window"},
    {"over_b%d.gifppic", 1, 2, "the failure window"},
    {"dlg_head%d.gifppic", 1, 2, "the story dialog"},
    {"dlg_deco%d.gifppic", 1, 2, "the story dialog"},
    {"dlg_skip.gifppic", 0, 0, "the story dialog"},
};

// A pattern without "%d" comes back unchanged, since printf ignores surplus arguments. A result
// longer than 127 characters would be cut.
std::string numbered(const char* pattern, int i) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, i);
    return buf;
}

// Signed: 0x01 0x2C is 300, and 0xFF 0xFF is -1. A position past the end also gives -1, so callers
// treat values below 1 as nothing to read.
int bigEndian16(const std::vector<uint8_t>& b, size_t at) {
    return at + 1 < b.size() ? static_cast<int16_t>(b[at] << 8 | b[at + 1]) : -1;
}

// The picture a module sheet names: after the flag, the module count and (flag 0) eight bytes a module.
std::string sheetPicture(const std::vector<uint8_t>& b) {
    // The flag byte and the two-byte count must be there before either is used.
    if (b.size() < 3) return "";
    const int modules = bigEndian16(b, 1);
    // With flag 0 and 3 modules the name's length is at 3 + 24 = 27 and the name starts at 29.
    // With another flag the length follows the count directly, at 3.
    size_t at = 3 + (b[0] == 0 && modules > 0 ? 8 * static_cast<size_t>(modules) : 0);
    const int length = bigEndian16(b, at);
    // Refuses an empty name, a length that could not be read and one that runs past the end, so
    // the copy below stays in bounds.
    if (length <= 0 || at + 2 + static_cast<size_t>(length) > b.size()) return "";
    return std::string(b.begin() + static_cast<long>(at) + 2, b.begin() + static_cast<long>(at) + 2 + length);
}

// One expected output: path is written like the keys of build.outputs(), and why goes into the
// error message.
struct Wanted {
    std::string path;
    std::string why;
};

// Works from fixed names, then from the facts, then from the bytes of the outputs themselves, so
// it gives the full list only after the stages have filled both. A path can appear more than once,
// for instance when two animations name one sheet or two sheets one picture.
std::vector<Wanted> wantedFiles(const Build& build) {
    const Facts& facts = build.facts();
    std::vector<Wanted> out;
    for (const PictureFamily& p : GAME_PICTURES)
        for (int i = p.first; i <= p.last; ++i) out.push_back({"uiRes/" + numbered(p.name, i), std::string("picture of ") + p.where});
    for (const char* t : {"weapon.bin", "armour.bin", "level.bin"}) out.push_back({std::string("GameRes/") + t, "table"});
    for (const char* f : {"0.gameres", "2.gameres", "4.gameres", "5.gameres", "7.gameres", "show.gameshowi", "show.xy"})
        out.push_back({std::string("GameRes/") + f, "data file read at the start or with every level"});
    // buildScenes sets this fact when it emits a scene with a key map index; without such a scene
    // the file is not asked for.
    if (facts.keyMapsRead) out.push_back({"GameRes/3.gameres", "key maps a scene loads"});
    for (int level = 0; level < facts.levelCount; ++level)
        out.push_back({"uiRes/" + numbered("map_%d.gifjpic", level), "map picture of level " + std::to_string(level)});
    // Two scenes a level, the levels first and then their challenges: 10 levels give scenes 0 to
    // 19, with four files each.
    for (int scene = 0; scene < 2 * facts.levelCount; ++scene)
        for (const char* ext : {".gamepoints", ".gamemux", ".gametxt1", ".gametxt2"})
            out.push_back({"GameRes/" + std::to_string(scene) + ext, "scene " + std::to_string(scene)});
    // The animations the scenes load and the sheets each names (an animation file opens with its
    // sheet count and ids).
    for (int id : facts.sceneAnimationIds) {
        const std::string anim = "GameRes/" + std::to_string(id) + ".gifac";
        out.push_back({anim, "animation of a scene"});
        auto it = build.outputs().find(anim);
        // A missing animation is already on the list and will be reported; only its sheet ids
        // cannot be read.
        if (it == build.outputs().end()) continue;
        const int sheets = bigEndian16(it->second, 0);
        // The count is at byte 0 and the ids follow at 2, 4, 6 and so on. A count of -1 from a
        // file too short runs the loop no times.
        for (int s = 0; s < sheets; ++s)
            out.push_back({"GameRes/" + std::to_string(bigEndian16(it->second, 2 + 2 * static_cast<size_t>(s))) + ".omd",
                           "module sheet of animation " + std::to_string(id)});
    }
    // The UI sheets the animation bundle counts, and the picture every module sheet names.
    auto bundle = build.outputs().find("GameRes/show.gameshowi");
    // The count is the second 16-bit word of the bundle. Without the bundle no UI sheets are
    // listed, but the bundle itself is on the fixed list above, so its absence is still reported.
    const int uiSheets = bundle == build.outputs().end() ? 0 : bigEndian16(bundle->second, 2);
    for (int i = 0; i < uiSheets; ++i)
        out.push_back({"GameRes/" + std::to_string(i) + ".umd", "UI sheet " + std::to_string(i)});
    // Goes over what the build made and not over the list so far, so a sheet that no animation
    // names has its picture checked too.
    for (const auto& [rel, bytes] : build.outputs()) {
        // The length test comes first because size() - 4 would wrap round for a shorter name.
        const bool sheet = rel.size() > 4 && (rel.compare(rel.size() - 4, 4, ".umd") == 0 || rel.compare(rel.size() - 4, 4, ".omd") == 0);
        if (!sheet) continue;
        // A sheet whose name cannot be read gives an empty string, so the path asked for becomes
        // "GameRes/.gifppic" and the message names the sheet at fault.
        const std::string picture = sheetPicture(bytes);
        out.push_back({"GameRes/" + picture + ".gifppic", "picture of the module sheet " + rel});
    }
    return out;
}

} // namespace

// Call after the stages: it compares the wanted list with the finished outputs. Each miss is added
// as its own error, so one run shows all the lost files.
void checkGameFiles(Build& build) {
    if (!build.diag().ok()) return; // a failed stage made nothing; its own errors say why
    for (const Wanted& w : wantedFiles(build))
        if (!build.outputs().count(w.path))
            build.diag().error(w.path, "/", "the game opens this file (" + w.why + "), but no source makes it");
}

// Gives the same list without testing that the files exist, in the same order and with any
// repeats. Since sheets and their pictures are found by reading the outputs, an incomplete build
// gives a shorter list.
std::vector<std::string> gameFiles(const Build& build) {
    std::vector<std::string> out;
    for (const Wanted& w : wantedFiles(build)) out.push_back(w.path);
    return out;
}

} // namespace TamskContent
