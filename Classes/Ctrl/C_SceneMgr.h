// C_SceneMgr.h: owns a level's scene data, script data and map, loaded in three steps.
#pragma once
#include <memory>

#include "Classes/Ctrl/G_SharedClass.h"
#include "Classes/Data/G_Map.h"
#include "Classes/Data/G_SceneData.h"
#include "Classes/Data/G_ScriptData.h"

namespace Tamsk {

class C_SceneMgr : public G_SharedClass {
public:
    C_SceneMgr() = default;
    ~C_SceneMgr() override;

    // Part 0: scene data, 1: script data, 2: map (map id = level); anything else: nothing.
    void loadRes(int level, int part);
    void freeRes();

    G_SceneData* getSceneData() { return sceneData_.get(); }
    G_ScriptData* getScriptData() { return scriptData_.get(); }
    G_Map* getMap() { return map_.get(); }
    const G_Map* getMap() const { return map_.get(); }

    // Position in the trailer list of the first trailer naming the camera; -1 when none does.
    int getTrailerIDByCameraID(int cameraId) const;
    void setActorInfo(int actor, short word, int value);

private:
    std::unique_ptr<G_SceneData> sceneData_;
    std::unique_ptr<G_ScriptData> scriptData_;
    std::unique_ptr<G_Map> map_;
};

} // namespace Tamsk
