// G_GameData.cpp: creating and releasing the level world, and turning level choices into
// requests for the loading state.
#include "Classes/Ctrl/G_GameData.h"

#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Ctrl/G_Camera.h"
#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_BaseData.h"
#include "Classes/Data/G_ConfigData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

// Holds the level world in one hub and turns level choices into load requests. init() builds the
// managers, and enterLevel() works out a scene number for setLoadLevel(), which records it and
// asks the state manager for the loading state; no scene is read here. The hub is created by the
// first getShared() and belongs to the shared pool from then on.
G_GameData* G_GameData::m_pShared_GameDate = nullptr;

G_GameData* G_GameData::getShared() {
    if (!m_pShared_GameDate) {
        m_pShared_GameDate = new G_GameData();
        m_pShared_GameDate->add2SharedList();
    }
    return m_pShared_GameDate;
}

G_GameData::G_GameData() = default;

G_GameData::~G_GameData() {
    release();
    // The pool deletes the hub; a later getShared() must not find the dead one.
    if (m_pShared_GameDate == this) m_pShared_GameDate = nullptr;
}

void G_GameData::init() {
    // Lets init() run again: the old parts are gone before new ones are built.
    release();
    configData_ = std::make_unique<G_ConfigData>();
    baseData_ = std::make_unique<G_BaseData>();
    camera_ = std::make_unique<G_Camera>(static_cast<float>(G_Config::getScreen_W()),
                                         static_cast<float>(G_Config::getScreen_H()));
    // Takes a raw pointer to the config data, which therefore has to be created first.
    animMgr_ = std::make_unique<C_AnimMgr>(configData_.get());
    C_AnimMgr::setLevelMgr(animMgr_.get());
    sceneMgr_ = std::make_unique<C_SceneMgr>();
    objMgr_ = std::make_unique<C_ObjMgr>();
    C_ObjMgr::setLevelMgr(objMgr_.get());
    curLevelID = -1;
    preLevelID = -1;
    loadMode = LOAD_MODE_NEW;
}

// Resetting an empty pointer does nothing, so this may run repeatedly. The level ids and load mode
// keep their values; init() resets those.
void G_GameData::release() {
    configData_.reset();
    baseData_.reset();
    camera_.reset();
    animMgr_.reset();
    sceneMgr_.reset();
    objMgr_.reset();
}

void G_GameData::setLoadLevel(int scene, unsigned char mode, int, int, int) {
    // curLevelID changes at the request, not when loading ends, so asking twice for the same scene
    // starts one load.
    if (scene < 0 || scene == curLevelID) return;
    if (configData_ && scene >= configData_->getSceneCount())
        G_LOG("G_GameData: scene %d is beyond the config data's %d scenes; it loads without animations", scene,
              configData_->getSceneCount());
    // The order matters: going from scene 3 to 5 must leave 3 as the previous level and 5 as the
    // current one.
    preLevelID = curLevelID;
    curLevelID = scene;
    loadMode = mode;
    if (C_GameStateMgr* states = C_GameStateMgr::getShared()) states->setNextStateId(GAME_STATE_LOADING);
}

void G_GameData::enterLevel() {
    G_HeroData* hero = G_HeroData::getShared();
    if (!hero) return;
    // With no level chosen there is nothing to enter, in either mode.
    if (hero->curLevel < 0) {
        G_LOG("G_GameData: no level chosen, nothing to enter");
        return;
    }
    int scene = hero->curLevel;
    // Challenge scenes follow the normal ones: with 20 levels, level 3 is scene 23.
    if (hero->challengeMode) scene += hero->getLevelNum();
    if (scene >= 0) setLoadLevel(scene, LOAD_MODE_NEW);
}

// Requests the loading state itself, since setLoadLevel() would ignore the scene that is already
// current. Both level ids stay as they are.
void G_GameData::replayLevel() {
    G_ASSERT(curLevelID >= 0, "curLevelID error");
    // Replaying keeps the loaded scene; with none loaded there is nothing to replay.
    if (curLevelID < 0) return;
    loadMode = LOAD_MODE_REPLAY;
    if (C_GameStateMgr* states = C_GameStateMgr::getShared()) states->setNextStateId(GAME_STATE_LOADING);
}

// Empties the managers but keeps them, so the next level can reuse them. The null checks allow a
// call before init() or after release().
void G_GameData::releaseLevelData() {
    if (sceneMgr_) sceneMgr_->freeRes();
    if (animMgr_) animMgr_->freeRes();
    if (objMgr_) objMgr_->releaseContainer();
}

void G_GameData::updateAllActorAnim() {
    if (!objMgr_) return;
    // The count is read again on each pass, so a list that shrinks during an update is not
    // overrun.
    for (int i = 0; i < objMgr_->getPaintObjCount(); ++i)
        if (XObject* obj = objMgr_->getObjectByListID(static_cast<unsigned>(objMgr_->getPaintObjID(static_cast<unsigned>(i)))))
            obj->updateAnimation();
}

} // namespace Tamsk
