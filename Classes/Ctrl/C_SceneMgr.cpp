// C_SceneMgr.cpp: the three loading steps of a level's data and their release.
#include "Classes/Ctrl/C_SceneMgr.h"

#include "Classes/Tools/G_Log.h"

namespace Tamsk {

// Keeps a level's scene data, script data and map, each loaded by its own loadRes call and
// replaceable alone; the camera lookup and actor edits need part 0 loaded first.
C_SceneMgr::~C_SceneMgr() { freeRes(); }

void C_SceneMgr::loadRes(int level, int part) {
    switch (part) {
    // The new part is built before the old one is released, so both exist briefly during a reload.
    case 0: sceneData_ = std::make_unique<G_SceneData>(level); break;
    case 1: scriptData_ = std::make_unique<G_ScriptData>(level); break;
    case 2: map_ = std::make_unique<G_Map>(level); break;
    default: break;
    }
}

void C_SceneMgr::freeRes() {
    sceneData_.reset();
    map_.reset();
    scriptData_.reset();
}

int C_SceneMgr::getTrailerIDByCameraID(int cameraId) const {
    if (!sceneData_) return -1;
    for (int t = 0; t < sceneData_->getTrailerCount(); ++t) {
        // If several trailers list the same camera id, the lowest trailer index wins.
        for (const G_SceneData::CameraEntry& camera : sceneData_->getTrailer(t)->cameras)
            if (camera.cameraId == cameraId) return t;
    }
    return -1;
}

void C_SceneMgr::setActorInfo(int actor, short word, int value) {
    if (actor < 0) return;
    if (!sceneData_) {
        G_LOG("C_SceneMgr: no scene data to change actor %d in", actor);
        return;
    }
    sceneData_->setActorWord(actor, word, value);
}

} // namespace Tamsk
