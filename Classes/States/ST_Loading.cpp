// ST_Loading.cpp: one loading stage per fixed frame of the bar, so the bar takes the same time
// whatever a stage costs; play starts only on a tap after the bar is full.
#include "Classes/States/ST_Loading.h"

#include <cmath>

#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/C_SceneMgr.h"
#include "Classes/Ctrl/G_Camera.h"
#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/States/G_Preload.h"
#include "Classes/Tools/G_FloatTipMgr.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

namespace {
// Drives a level load from one counter: each logic frame moves progress on by one until FULL, and
// the stage matching the new value runs in that same frame. logicState picks the stage list by the
// loadMode held in G_GameData, while paintState only reads the counters. A tap that ends inside
// the 800 by 480 area once the bar is full just sets enterRequested, and the next logicState acts
// on it through afterLoading, which asks for the running state.
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kLeftMiddle = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_VCENTER;
constexpr double kPi = 3.14159265358979323846;
} // namespace

void ST_Loading::initState() {
    bgImage = std::make_unique<G_Image>("common_bg.gifjpic");
    slotImage = std::make_unique<G_Image>("loading_slot.gifppic");
    barImage = std::make_unique<G_Image>("loading_bar.gifppic");
    enterImage = std::make_unique<G_Image>("loading_enter.gifppic");
    tipsImage = std::make_unique<G_Image>("loading_tips.gifppic");
    // Chosen once per visit. paintState cuts row tipIndex out of the tips picture, so the value
    // has to stay within 0 to 5.
    tipIndex = static_cast<int>(G_Tools::getRandom(TIP_COUNT));
    progress = 0;
    pulse = 0;
    enterRequested = false;
    G_Music::getShared()->stopMusic_BG(false);
}

void ST_Loading::exitState() {
    bgImage.reset();
    slotImage.reset();
    barImage.reset();
    enterImage.reset();
    tipsImage.reset();
    progress = 0;
}

bool ST_Loading::logicState() {
    // progress stops at FULL, so each stage value is met in one frame only and no stage runs
    // twice. At 100 the stage methods are still called but match nothing, and pulse takes over as
    // the running counter.
    if (progress < FULL) ++progress;
    else ++pulse;
    G_GameData* data = G_GameData::getShared();
    if (data && data->loadMode == G_GameData::LOAD_MODE_REPLAY) doLoadCommon();
    else doLoadNew();
    if (enterRequested) afterLoading();
    return true;
}

void ST_Loading::doLoadNew() {
    G_GameData* data = G_GameData::getShared();
    if (!data) return;
    const int scene = data->curLevelID;
    C_SceneMgr* scenes = data->getSceneMgr();
    switch (progress) {
    case 30:
        if (scenes) scenes->freeRes();
        releaseActors();
        // The sheets loaded at 70 have their pictures decoded meanwhile.
        G_Preload::levelReleased(scene);
        break;
    case 40:
        if (scenes) scenes->loadRes(scene, 0);
        break;
    case 50:
        if (scenes) scenes->loadRes(scene, 1);
        break;
    case 60:
        if (scenes) scenes->loadRes(scene, 2);
        break;
    case 70:
        if (C_AnimMgr* anims = data->getAnimMgr()) anims->loadRes(scene);
        break;
    case 90: buildActors(); break;
    default: break;
    }
}

// Uses the same bar and the same frames, 30 and 90, as a full load, so a replay takes as long to
// reach the tap.
void ST_Loading::doLoadCommon() {
    // A replay keeps the map, scene and animations; only the actors start again.
    if (progress == 30) releaseActors();
    else if (progress == 90) buildActors();
}

void ST_Loading::afterLoading() {
    // Cleared first, so one tap leads to one pass through here.
    enterRequested = false;
    G_FloatTipMgr::getShared()->clear();
    G_GameData* data = G_GameData::getShared();
    if (data) {
        if (G_Camera* camera = data->getCamera()) {
            // The camera comes from G_GameData and initState does not touch it, so its lock and
            // position are put back here before play.
            camera->setLockCamera(false, nullptr);
            camera->setCamera_Next_LT(0, 0);
            camera->updateCamera(false);
        }
        // Replay mode lasts for one load: the next one is a full load unless the mode is set
        // again.
        data->loadMode = G_GameData::LOAD_MODE_NEW;
    }
    C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_RUNNING);
    if (G_HeroData* hero = G_HeroData::getShared()) hero->initLvPartInfo();
}

void ST_Loading::releaseActors() {
    G_GameData* data = G_GameData::getShared();
    if (C_ObjMgr* actors = data ? data->getObjMgr() : nullptr) actors->releaseContainer();
}

void ST_Loading::buildActors() {
    G_GameData* data = G_GameData::getShared();
    if (C_ObjMgr* actors = data ? data->getObjMgr() : nullptr) actors->initActor();
}

bool ST_Loading::paintState() {
    if (bgImage) bgImage->draw(400, 240, kCentred, 0);
    if (slotImage) slotImage->draw(400, 380, kCentred, 0);
    if (barImage) {
        // Multiplied before dividing: a 400 wide bar at progress 25 shows 400 * 25 / 100 = 100
        // columns, whereas progress / FULL on its own would be 0 until the end.
        const int w = barImage->getImgW() * progress / FULL;
        if (w > 0) barImage->draw(116, 379, 0, 0, w, barImage->getImgH(), kLeftMiddle, 0);
    }
    if (progress >= FULL && enterImage) {
        // One pulse lasts 90 frames. v starts at 130, peaks at 254 around pulse 22 and bottoms at
        // 5 around pulse 67, so it stays within a byte.
        const int v = static_cast<int>(std::floor(std::sin(pulse * kPi / 45) * 125 + 130));
        // The top byte runs against the grey: v = 254 gives 0x01FEFEFE. The shifts are unsigned
        // because a top byte of 128 or more would not fit a signed int.
        const unsigned colour = (static_cast<unsigned>(255 - v) << 24) | (static_cast<unsigned>(v) << 16) |
                                (static_cast<unsigned>(v) << 8) | static_cast<unsigned>(v);
        enterImage->setTransColor(static_cast<int>(colour));
        enterImage->draw(400, 330, kCentred, 0);
    }
    if (tipsImage) {
        // The tips lie in one picture as TIP_COUNT rows of equal height; a picture under six
        // pixels high gives h = 0 and is not drawn.
        const int h = tipsImage->getImgH() / TIP_COUNT;
        if (h > 0) tipsImage->draw(400, 430, 0, h * tipIndex, tipsImage->getImgW(), h, kCentred, 0);
    }
    return true;
}

bool ST_Loading::doTouchBegan(plat::Touch*, plat::Event*) { return true; }
bool ST_Loading::doTouchMoved(plat::Touch*, plat::Event*) { return true; }

bool ST_Loading::doTouchEnded(plat::Touch* touch, plat::Event*) {
    // A tap that ends before the bar is full is dropped, not remembered.
    if (!touch || progress < FULL) return true;
    // Turns view coordinates into the 800 by 480 layout: at a scale of 1.5, a view x of 600
    // becomes 400.
    const float x = touch->getLocationInView().x / G_Config::getScaleX();
    const float y = touch->getLocationInView().y / G_Config::getScaleY();
    if (x > 0 && x < 800 && y > 0 && y < 480) enterRequested = true;
    return true;
}

} // namespace Tamsk
