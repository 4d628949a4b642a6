// C_AnimMgr.cpp: loading, sharing and releasing level animations and sheets.
#include "Classes/Ctrl/C_AnimMgr.h"

#include <algorithm>
#include <cstdio>

#include "Classes/Ctrl/Animation.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_ConfigData.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {
namespace {
// Fills two tables indexed by id, one of animations and one of module sheets, from files, and
// deletes their entries again. init sizes both tables and publishes the sheet table through
// Animation's static pointer. loadRes then walks a scene's id list, and LoadByID brings in each
// animation together with the sheets it names. Batch drawing and frame measuring read the same
// sheet slots and pass over null ones.
C_AnimMgr* g_levelMgr = nullptr;

void resPath(char* out, size_t size, int id, const char* suffix) {
    std::snprintf(out, size, "%s%d%s", "GameRes/", id, suffix);
}
} // namespace

C_AnimMgr* C_AnimMgr::getLevelMgr() { return g_levelMgr; }
void C_AnimMgr::setLevelMgr(C_AnimMgr* mgr) { g_levelMgr = mgr; }

C_AnimMgr::C_AnimMgr() = default;

C_AnimMgr::C_AnimMgr(const G_ConfigData* config) { init(config); }

C_AnimMgr::~C_AnimMgr() {
    freeRes();
    // freeRes empties the slots but keeps the vector, so getMLGTable still gives the address that
    // init published. The global table is dropped only if it is this one; a table installed since
    // by another owner stays.
    if (Animation::getAniMLGs() && Animation::getAniMLGs() == getMLGTable()) Animation::setAniMLGs(nullptr, 0);
    if (g_levelMgr == this) g_levelMgr = nullptr;
}

void C_AnimMgr::init(const G_ConfigData* config) {
    // Must come before the assigns, which overwrite the raw owned pointers without deleting what
    // they point to.
    freeRes();
    config_ = config;
    anims_.assign(config ? static_cast<size_t>(config->getAnimCount()) : 0, nullptr);
    mlgs_.assign(config ? static_cast<size_t>(config->getSheetCount()) : 0, nullptr);
    // assign may move the storage, so the global pointer and count are published again after each
    // sizing.
    Animation::setAniMLGs(getMLGTable(), getSheetCount());
}

void C_AnimMgr::loadRes(int level) {
    if (!config_) return;
    const std::vector<short>* list = config_->getSceneAnims(level);
    if (!list) {
        G_LOG("[C_AnimMgr] scene %d is beyond the %d scene lists; no animation is loaded", level,
              config_->getSceneCount());
        return;
    }
    for (short id : *list) LoadByID(id);
}

void C_AnimMgr::LoadByID(int animId) {
    if (anims_.empty()) return;
    if (animId < 0 || animId >= getAnimCount()) {
        G_LOG("[C_AnimMgr] animation %d is beyond the %d animations; it is not loaded", animId, getAnimCount());
        return;
    }
    // Also true for an animation whose file was missing, because an empty Animation fills its
    // slot; the file is not tried again until freeRes clears the slot.
    if (anims_[animId]) return;

    char path[64];
    resPath(path, sizeof path, animId, ".gifac");
    AnimData* data = AnimData::loadData(path);
    // A missing file leaves an animation without data: its players draw nothing and stay put.
    if (!data) {
        anims_[animId] = new Animation();
        return;
    }
    resPath(path, sizeof path, animId, ".xy");
    data->replaceSpritesPosition(path);
    anims_[animId] = new Animation(data);

    for (short s : data->sheetIds) {
        if (s < 0 || s >= getSheetCount()) {
            G_LOG("[C_AnimMgr] sheet %d of animation %d is beyond the %d sheets; it is not loaded", s, animId,
                  getSheetCount());
            continue;
        }
        // Animations share sheets, so one that is already loaded is kept. A sheet that failed
        // leaves its slot null, and the next newly loaded animation that names it tries the file
        // again.
        if (mlgs_[s]) continue;
        resPath(path, sizeof path, s, ".omd");
        G_AnimMLG* mlg = new G_AnimMLG();
        if (mlg->initWithFile(path)) {
            mlgs_[s] = mlg;
        } else {
            delete mlg;
            G_LOG("[UI_Data::loadUIAnimMlg] load ui MLG[%s] has failed!", path);
        }
    }
}

Animation* C_AnimMgr::getAnim(unsigned int animId) const {
    // A negative id converted to unsigned becomes a huge number and fails this same bound.
    return animId < anims_.size() ? anims_[animId] : nullptr;
}

G_AnimMLG* C_AnimMgr::getMLG(int sheetId) const {
    return sheetId >= 0 && sheetId < getSheetCount() ? mlgs_[sheetId] : nullptr;
}

void C_AnimMgr::freeRes() {
    for (size_t s = 0; s < mlgs_.size(); ++s) {
        G_LOG("C_AnimMgr::freeRes[mlgs[%d]]", static_cast<int>(s));
        delete mlgs_[s];
        mlgs_[s] = nullptr;
    }
    for (Animation*& a : anims_) {
        delete a;
        a = nullptr;
    }
}

void C_AnimMgr::removeCurAtlas() {
    for (G_AnimMLG* mlg : mlgs_)
        if (mlg) mlg->removeAtlas();
}

void C_AnimMgr::drawCurAtlas() {
    for (G_AnimMLG* mlg : mlgs_)
        if (mlg) mlg->drawAtlas();
}

G_AnimMLG* C_AnimMgr::getMLGByAnim(const AnimData* data, int sheetId) const {
    if (!data || !data->hasSheetId(sheetId)) return nullptr;
    return getMLG(sheetId);
}

int C_AnimMgr::getSquenceframeCount(const AnimData* data, int actionID) {
    if (!data || actionID < 0 || actionID >= data->actionCount) return 0;
    int total = 0;
    uint16_t frameWord = 0;
    // Adds up bits 10 to 14 of each entry's word until an entry does not exist. A word of 0x0C05
    // adds 3; its low ten bits, 5, are the frame index that getCurFrameRect uses.
    for (int k = 0; data->getSequenceEntry(actionID, k, &frameWord, nullptr); ++k) total += (frameWord >> 10) & 0x1F;
    return total;
}

plat::Rect C_AnimMgr::getCurFrameRect(int animId, int actionID, int seqIdx, int x, int y, bool mirror) const {
    const Animation* anim = animId >= 0 ? getAnim(static_cast<unsigned>(animId)) : nullptr;
    const AnimData* data = anim ? anim->getAnimationData() : nullptr;
    uint16_t frameWord = 0;
    int first = 0, count = 0;
    if (!data || seqIdx == -1 || !data->getSequenceEntry(actionID, seqIdx, &frameWord, nullptr) ||
        !data->getFramePlacements(frameWord & 0x3FF, &first, &count))
        return plat::Rect(0, 0, 0, 0);

    // The bounds start inside out, so the first measured placement sets all four. If no placement
    // can be measured, these starting values are what the caller gets, not the zero rectangle
    // returned above.
    short minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (int p = first; p < first + count; ++p) {
        int sheetId = 0, module = 0;
        if (!data->getPlacementModule(p, &sheetId, &module)) continue;
        const G_AnimMLG* mlg = getMLGByAnim(data, sheetId);
        G_ASSERT(mlg && mlg->moduleCount != 0, "mlg->moduleCount != 0");
        // A placement that cannot be measured adds nothing to the rectangle.
        if (!mlg || mlg->moduleCount == 0 || !mlg->hasModule(module)) continue;
        int w = mlg->getModuleWidth(module), h = mlg->getModuleHeight(module);
        const int t = data->placeTransforms[p];
        // Transforms 1 and 3 exchange width and height. This has to happen before mirroring, which
        // depends on the final width.
        if (t == 1 || t == 3) std::swap(w, h);
        int dx = data->placeDx[p];
        // Reflects the whole span about x, not just its left edge: dx 10 with width 30 covers 10
        // to 40 and becomes -40, covering -40 to -10.
        if (mirror) dx = -dx - w;
        const int px = x + dx, py = y + data->placeDy[p];
        minX = static_cast<short>(std::min<int>(minX, px));
        minY = static_cast<short>(std::min<int>(minY, py));
        maxX = static_cast<short>(std::max<int>(maxX, px + w));
        maxY = static_cast<short>(std::max<int>(maxY, py + h));
    }
    return plat::Rect(minX, minY, maxX, maxY);
}

} // namespace Tamsk
