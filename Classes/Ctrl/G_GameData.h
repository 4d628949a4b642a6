// G_GameData.h: the game data hub: owns the config and base data, the camera, the animation,
// scene and actor managers, and knows which scene is loaded or about to be, and how.
#pragma once
#include <memory>

#include "Classes/Ctrl/G_SharedClass.h"

namespace Tamsk {

class C_AnimMgr;
class C_ObjMgr;
class C_SceneMgr;
class G_BaseData;
class G_Camera;
class G_ConfigData;

class G_GameData : public G_SharedClass {
public:
    enum LOAD_MODE { LOAD_MODE_NEW = 0, LOAD_MODE_REPLAY = 2 };

    static G_GameData* m_pShared_GameDate;
    static G_GameData* getShared();

    G_GameData();
    ~G_GameData() override;

    void init();
    void release();

    // Ignored for a negative scene and for the scene already loaded (or being loaded).
    void setLoadLevel(int scene, unsigned char mode, int = 0, int = 0, int = 0);
    // The player's chosen level as a scene: level i, or N + i in challenge mode.
    void enterLevel();
    void replayLevel();
    void releaseLevelData();
    // One animation tick for every actor in the actor manager's paint list, in its order.
    void updateAllActorAnim();

    G_ConfigData* getConfigData() const { return configData_.get(); }
    G_BaseData* getBaseData() const { return baseData_.get(); }
    G_Camera* getCamera() const { return camera_.get(); }
    C_AnimMgr* getAnimMgr() const { return animMgr_.get(); }
    C_SceneMgr* getSceneMgr() const { return sceneMgr_.get(); }
    C_ObjMgr* getObjMgr() const { return objMgr_.get(); }

    int curLevelID = -1;
    int preLevelID = -1;
    int loadMode = LOAD_MODE_NEW;

private:
    std::unique_ptr<G_ConfigData> configData_;
    std::unique_ptr<G_BaseData> baseData_;
    std::unique_ptr<G_Camera> camera_;
    std::unique_ptr<C_AnimMgr> animMgr_;
    std::unique_ptr<C_SceneMgr> sceneMgr_;
    std::unique_ptr<C_ObjMgr> objMgr_;
};

} // namespace Tamsk
