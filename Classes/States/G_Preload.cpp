// G_Preload.cpp: the pictures of each screen and of the screens that may follow it, and a scene's
// sheet pictures. A picture missing from these lists is still loaded when asked for, only in the
// frame that asks; one listed and never asked for costs memory until the next screen change.
#include "Classes/States/G_Preload.h"

#include <memory>

#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_ConfigData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/UI/UI_Data.h"
#include "plat/FileUtils.h"
#include "plat/TextureCache.h"

namespace Tamsk {

namespace {

std::set<std::string> g_kept; // what the last state change kept, for the level step after it

void add(std::vector<std::string>& out, std::initializer_list<const char*> names) {
    for (const char* n : names)
        out.push_back(std::string("uiRes/") + n);
}
void addNumbered(std::vector<std::string>& out, const char* stem, int first, int last, const char* suffix) {
    for (int i = first; i <= last; ++i)
        out.push_back("uiRes/" + std::string(stem) + std::to_string(i) + suffix);
}

// The map picture of the level being played (normal and challenge mode share it).
std::string mapPicture() {
    G_GameData* data = G_GameData::getShared();
    int scene = data ? data->curLevelID : -1;
    if (scene < 0)
        return std::string();
    G_HeroData* hero = G_HeroData::getShared();
    const int levels = hero ? hero->getLevelNum() : 0;
    if (levels > 0 && scene >= levels)
        scene -= levels;
    return "uiRes/map_" + std::to_string(scene) + ".gifjpic";
}

} // namespace

std::vector<std::string> G_Preload::entryPictures(GAME_STATE_ID id) {
    std::vector<std::string> p;
    switch (id) {
    case GAME_STATE_LOGO:
        add(p, {"logo.gifppic"});
        break;
    case GAME_STATE_CG:
        addNumbered(p, "cg_", 0, 8, ".gifppic");
        break;
    case GAME_STATE_MAINMENU:
        add(p, {"login_bg.gifppic", "login_received.gifppic", "login_closing.gifppic", "login_get1.gifppic",
                "cover.gifjpic"});
        addNumbered(p, "cover_name", 0, 2, ".gifppic");
        addNumbered(p, "cover_b_", 0, 8, ".gifppic");
        break;
    case GAME_STATE_SELECTLV:
        addNumbered(p, "bigmap_bg", 1, 3, ".gifjpic");
        for (int i = 0; i < 3; ++i) {
            p.push_back("uiRes/level_circle_" + std::to_string(i) + ".gifppic");
            p.push_back("uiRes/level_icon_" + std::to_string(i) + ".gifppic");
        }
        add(p, {"level_star.gifppic", "level_wait_open.gifppic", "level_info.gifppic", "dlg_head1.gifppic",
                "dlg_head2.gifppic", "dlg_deco1.gifppic", "dlg_deco2.gifppic", "dlg_skip.gifppic"});
        break;
    case GAME_STATE_UI:
        add(p, {"common_bg.gifjpic", "weapon_bg.gifppic", "weapon_sel.gifppic", "weapon.gifppic",
                "equipped.gifppic", "login_received.gifppic", "bar_dur.gifppic", "turn_table.gifppic",
                "turn_point.gifppic", "daily_bg.gifppic", "daily_get_1.gifppic", "daily_get_2.gifppic",
                "daily_get_3.gifppic", "daily_close.gifppic"});
        break;
    case GAME_STATE_LOADING:
        add(p, {"common_bg.gifjpic", "loading_slot.gifppic", "loading_bar.gifppic", "loading_enter.gifppic",
                "loading_tips.gifppic"});
        addNumbered(p, "tips_", 0, 2, ".gifppic");
        break;
    case GAME_STATE_RUNNING: {
        add(p, {"def_shield.gifppic", "snipe_bg.gifppic", "effect_hurt.gifppic", "finger.gifppic",
                "bar_hp.gifppic", "bar_mp.gifppic", "swap.gifppic", "weapon.gifppic", "bar_dur.gifppic"});
        addNumbered(p, "snipe_", 0, 4, ".gifppic");
        addNumbered(p, "shoot_effect", 0, 3, ".gifppic");
        const std::string map = mapPicture();
        if (!map.empty())
            p.push_back(map);
        break;
    }
    default:
        break;
    }
    return p;
}

std::vector<std::string> G_Preload::insidePictures(GAME_STATE_ID id) {
    std::vector<std::string> p;
    switch (id) {
    case GAME_STATE_MAINMENU: // help, about and achievements open from the menu's buttons
        addNumbered(p, "help_", 1, 3, ".gifjpic");
        add(p, {"common_bg.gifjpic", "about_str.gifppic", "achi_bg.gifppic", "achi_close.gifppic",
                "login_received.gifppic"});
        break;
    case GAME_STATE_RUNNING: // the failure popup, after the hero falls
        add(p, {"over_bg.gifppic", "over_b1.gifppic", "over_b2.gifppic"});
        break;
    default:
        break;
    }
    return p;
}

std::vector<GAME_STATE_ID> G_Preload::nextStates(GAME_STATE_ID id) {
    switch (id) {
    case GAME_STATE_LOGO:
        return {GAME_STATE_CG};
    case GAME_STATE_CG:
        return {GAME_STATE_MAINMENU};
    case GAME_STATE_MAINMENU:
        return {GAME_STATE_SELECTLV};
    case GAME_STATE_SELECTLV:
        return {GAME_STATE_UI, GAME_STATE_MAINMENU};
    case GAME_STATE_UI:
        return {GAME_STATE_LOADING, GAME_STATE_SELECTLV};
    case GAME_STATE_LOADING:
        return {GAME_STATE_RUNNING};
    case GAME_STATE_RUNNING:
        return {GAME_STATE_SELECTLV, GAME_STATE_LOADING};
    default:
        return {};
    }
}

std::vector<std::string> G_Preload::scenePictures(int scene) {
    std::vector<std::string> out;
    G_GameData* data = G_GameData::getShared();
    const G_ConfigData* config = data ? data->getConfigData() : nullptr;
    const std::vector<short>* anims = config ? config->getSceneAnims(scene) : nullptr;
    if (!anims)
        return out;
    std::set<int> sheets;
    plat::FileUtils& files = plat::FileUtils::instance();
    for (short id : *anims) {
        const std::string path = "GameRes/" + std::to_string(id) + ".gifac";
        // A missing file is the animation manager's to report, when it loads the scene.
        if (!files.fileExists(path))
            continue;
        std::unique_ptr<AnimData> anim(AnimData::loadData(path.c_str()));
        if (!anim)
            continue;
        for (short s : anim->sheetIds)
            if (s >= 0 && s < config->getSheetCount())
                sheets.insert(s);
    }
    for (int s : sheets) {
        const std::string path = "GameRes/" + std::to_string(s) + ".omd";
        if (!files.fileExists(path))
            continue;
        G_AnimMLG sheet;
        if (sheet.initWithFileLater(path.c_str()))
            out.push_back(sheet.getPicturePath());
    }
    return out;
}

void G_Preload::keepAndFetch(const std::vector<std::string>& wanted) {
    std::set<std::string> keep(wanted.begin(), wanted.end());
    // The UI sheets' pictures are decoded from launch on, for the first screen that draws from them.
    if (UI_Data* ui = UI_Data::getLoaded())
        for (const std::string& p : ui->getDuePictures())
            keep.insert(p);
    plat::TextureCache& cache = plat::TextureCache::instance();
    cache.removeUnusedTextures(keep);
    for (const std::string& p : wanted)
        cache.prefetch(p);
    g_kept = std::move(keep);
}

void G_Preload::stateChanging(GAME_STATE_ID to) {
    keepAndFetch(entryPictures(to));
}

void G_Preload::stateEntered(GAME_STATE_ID id) {
    // Its own pictures too: some are loaded after the state is entered (effects, tips, dialogs).
    std::vector<std::string> wanted = entryPictures(id);
    // A level is left only through a popup: what may follow is decoded when one opens (see
    // levelMayEnd), so that the level's own pictures have the memory to themselves until then.
    if (id != GAME_STATE_RUNNING) {
        for (std::string& p : insidePictures(id))
            wanted.push_back(std::move(p));
        for (GAME_STATE_ID next : nextStates(id))
            for (std::string& p : entryPictures(next))
                wanted.push_back(std::move(p));
    }
    keepAndFetch(wanted);
}

void G_Preload::levelMayEnd(bool lost) {
    // The level map, where every result and the pause menu lead; a replay from the result
    // loads the loading screen's few pictures when it comes.
    std::vector<std::string> wanted = entryPictures(GAME_STATE_SELECTLV);
    if (lost)
        for (std::string& p : insidePictures(GAME_STATE_RUNNING))
            wanted.push_back(std::move(p));
    plat::TextureCache& cache = plat::TextureCache::instance();
    for (std::string& p : wanted) {
        if (cache.isCached(p) || cache.isPrefetched(p))
            continue;
        cache.prefetch(p);
        g_kept.insert(std::move(p));
    }
}

void G_Preload::levelReleased(int scene) {
    std::vector<std::string> wanted(g_kept.begin(), g_kept.end());
    for (std::string& p : scenePictures(scene))
        wanted.push_back(std::move(p));
    keepAndFetch(wanted);
}

} // namespace Tamsk
