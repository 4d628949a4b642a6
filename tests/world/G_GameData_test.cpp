// Game data hub: start-up, entering and replaying levels, release order, damaged scenes.
#include <gtest/gtest.h>

#include "Classes/Ctrl/C_AnimMgr.h"
#include "Classes/Ctrl/G_Camera.h"
#include "Classes/Data/G_BaseData.h"
#include "Classes/Data/G_ConfigData.h"
#include "tests/world/HubFixture.h"
#include "tools/formats/SceneFormat.h"

using Tamsk::G_GameData;

namespace {
// Gives these tests their own suite name; the hub, hero, state manager and log they use come from
// HubFixture.
class HubTest : public tamsk_test::HubFixture {};
} // namespace

// The fixture has already initialised the hub, so the first half checks the finished state and the
// second half checks what release leaves behind.
TEST_F(HubTest, InitBuildsTheWholeWorld) {
    EXPECT_EQ(G_GameData::getShared(), hub);
    ASSERT_NE(hub->getConfigData(), nullptr);
    EXPECT_EQ(hub->getConfigData()->getSceneCount(), sceneCount);
    ASSERT_NE(hub->getBaseData(), nullptr);
    // 17 bytes is the length of base data whose tables are all empty.
    EXPECT_EQ(hub->getBaseData()->getBytesRead(), 17u);
    ASSERT_NE(hub->getCamera(), nullptr);
    EXPECT_FLOAT_EQ(hub->getCamera()->getCameraW(), 800);
    ASSERT_NE(hub->getAnimMgr(), nullptr);
    EXPECT_EQ(Tamsk::C_AnimMgr::getLevelMgr(), hub->getAnimMgr());
    ASSERT_NE(hub->getSceneMgr(), nullptr);
    EXPECT_EQ(hub->getSceneMgr()->getSceneData(), nullptr);
    // An id of -1 stands for no level, both for the current and for the previous one.
    EXPECT_EQ(hub->curLevelID, -1);
    EXPECT_EQ(hub->preLevelID, -1);
    EXPECT_EQ(hub->loadMode, G_GameData::LOAD_MODE_NEW);

    // Release sets the getters back to null, and the shared level manager pointer must be cleared
    // with them, or it would still point to the freed animation manager.
    hub->release();
    EXPECT_EQ(hub->getConfigData(), nullptr);
    EXPECT_EQ(hub->getAnimMgr(), nullptr);
    EXPECT_EQ(hub->getSceneMgr(), nullptr);
    EXPECT_EQ(Tamsk::C_AnimMgr::getLevelMgr(), nullptr);
    hero()->curLevel = 2; // with nothing built, entering still only records and requests
    hub->enterLevel();
    EXPECT_EQ(hub->curLevelID, 2);
}

TEST_F(HubTest, EnterLevelGivesTheNormalOrTheChallengeScene) {
    struct Case { int level; bool challenge; int scene; };
    // Challenge scenes lie 12 after the normal ones: level 3 becomes 3 + 12 = 15 and level 0
    // becomes 12.
    const Case cases[] = {{3, false, 3}, {3, true, 15}, {0, true, 12}, {11, false, 11}};
    for (const Case& c : cases) {
        // The current level must be reset for each case, since a request for the scene that is
        // already current is ignored.
        hub->curLevelID = -1;
        hero()->curLevel = static_cast<short>(c.level);
        hero()->challengeMode = c.challenge;
        // Puts the requested state back to the main menu, so a loading state seen below can only
        // come from this call.
        clearRequest();
        hub->enterLevel();
        EXPECT_EQ(hub->curLevelID, c.scene) << c.level << c.challenge;
        EXPECT_EQ(hub->loadMode, G_GameData::LOAD_MODE_NEW);
        EXPECT_EQ(states->getNextStateId(), Tamsk::GAME_STATE_LOADING);
    }
}

TEST_F(HubTest, RequestsForTheLoadedSceneOrNoSceneAreIgnored) {
    hero()->curLevel = 3;
    hub->enterLevel();
    clearRequest();
    hub->enterLevel(); // scene 3 is still loaded
    EXPECT_EQ(states->getNextStateId(), Tamsk::GAME_STATE_MAINMENU);
    // An ignored request must not move the current level into the previous one either, so this is
    // still -1.
    EXPECT_EQ(hub->preLevelID, -1);

    // A negative scene is refused before anything is recorded, so scene 3 stays current and no
    // state is requested.
    hub->setLoadLevel(-1, 0);
    EXPECT_EQ(hub->curLevelID, 3);
    EXPECT_EQ(states->getNextStateId(), Tamsk::GAME_STATE_MAINMENU);

    // An accepted request shifts the ids: 3 becomes the previous level and 5 the current one.
    hub->setLoadLevel(5, 0);
    EXPECT_EQ(hub->preLevelID, 3);
    EXPECT_EQ(hub->curLevelID, 5);

    // Leaving play releases the level and forgets it; then it can be entered again.
    hub->releaseLevelData();
    // The id has to be -1 before level 5 is asked for again, because enterLevel ignores the scene
    // that is still current.
    hub->curLevelID = -1;
    hero()->curLevel = 5;
    clearRequest();
    hub->enterLevel();
    EXPECT_EQ(states->getNextStateId(), Tamsk::GAME_STATE_LOADING);

    // The check for -1 has to come before the challenge offset is added. Otherwise -1 + 12 = 11
    // would pass as a real scene.
    hero()->curLevel = -1; // nothing chosen: not even in challenge mode
    hero()->challengeMode = true;
    hub->curLevelID = -1;
    clearRequest();
    hub->enterLevel();
    EXPECT_EQ(hub->curLevelID, -1);
    EXPECT_EQ(states->getNextStateId(), Tamsk::GAME_STATE_MAINMENU);
}

TEST_F(HubTest, ReplayKeepsTheSceneAndNeedsOne) {
    // With no current level the replay logs an assert and changes nothing: the load mode stays new
    // and no loading is requested.
    hub->replayLevel();
    EXPECT_TRUE(log.contains("Assert failed: curLevelID error"));
    EXPECT_EQ(hub->loadMode, G_GameData::LOAD_MODE_NEW);
    EXPECT_NE(states->getNextStateId(), Tamsk::GAME_STATE_LOADING);

    hub->setLoadLevel(4, 0);
    // Wipes the request state after setLoadLevel, so the loading state checked below belongs to
    // replayLevel.
    clearRequest();
    hub->replayLevel();
    EXPECT_EQ(hub->curLevelID, 4);
    EXPECT_EQ(hub->loadMode, G_GameData::LOAD_MODE_REPLAY);
    EXPECT_EQ(states->getNextStateId(), Tamsk::GAME_STATE_LOADING);
}

namespace {
// Notes, when the animation manager frees its first sheet, whether the scene was already gone.
struct OrderProbe {
    G_GameData* hub;
    int animFrees = 0;
    bool sceneGoneFirst = false;
    // Static because the log sink is a plain function; the probe travels in the user pointer. It
    // runs in the middle of the release, so it sees which objects still exist at that moment.
    static void sink(void* user, const char* line) {
        auto* p = static_cast<OrderProbe*>(user);
        if (std::string(line).find("C_AnimMgr::freeRes") == std::string::npos) return;
        // The counter goes up on each matching line, but the scene is looked at only on the first,
        // when it was still 0. Later lines could not tell which side was freed first.
        if (p->animFrees++ == 0) p->sceneGoneFirst = p->hub->getSceneMgr()->getSceneData() == nullptr;
    }
};
} // namespace

TEST_F(HubTest, ReleaseLevelDataFreesTheScenesThenTheAnimations) {
    TamskFormats::ConfigDesc config;
    // Three sheets should give three log lines from the animation manager, which is the count
    // checked at the end.
    config.sheetCount = 3;
    config.sceneAnims.assign(sceneCount, {});
    res.write("GameRes/0.gameres", TamskFormats::writeConfigData(config));
    // The fixture already loaded the old config, so the hub is initialised again to pick up the
    // file just written.
    hub->init();
    res.write("GameRes/2.gamepoints", TamskFormats::writeScene({}));
    // The manager loads in three parts: scene data, script data and map. All of them are needed to
    // check that the release drops each one.
    for (int part = 0; part < 3; ++part) hub->getSceneMgr()->loadRes(2, part);
    ASSERT_NE(hub->getSceneMgr()->getSceneData(), nullptr);

    OrderProbe probe{hub};
    plat::setLogSink(&OrderProbe::sink, &probe);
    hub->releaseLevelData();
    // The probe is a local object, so the sink must be taken off before the test ends and its
    // address becomes invalid.
    plat::setLogSink(nullptr, nullptr);
    EXPECT_EQ(probe.animFrees, 3);
    EXPECT_TRUE(probe.sceneGoneFirst);
    EXPECT_EQ(hub->getSceneMgr()->getMap(), nullptr);
    EXPECT_EQ(hub->getSceneMgr()->getScriptData(), nullptr);
    EXPECT_NE(hub->getCamera(), nullptr); // the camera lives on
}

// Level 11 in challenge mode is 11 + 12 = 23, while the config knows scenes 0 to 19. The id is
// kept and a message logged, and the later steps have to cope with a scene that has no entry.
TEST_F(HubTest, SceneBeyondTheConfigDataLoadsWithWhatItHas) {
    hero()->curLevel = 11;
    hero()->challengeMode = true; // scene 23 of 20
    hub->enterLevel();
    EXPECT_EQ(hub->curLevelID, 23);
    EXPECT_TRUE(log.contains("scene 23 is beyond the config data's 20 scenes"));
    // The loading steps run on with no files for the scene at all.
    for (int part = 0; part < 3; ++part) hub->getSceneMgr()->loadRes(hub->curLevelID, part);
    hub->getAnimMgr()->loadRes(hub->curLevelID);
    // The scene and map objects exist even when their files do not; they just report no actors and
    // a width of 0.
    EXPECT_EQ(hub->getSceneMgr()->getSceneData()->getActorCount(), 0);
    EXPECT_EQ(hub->getSceneMgr()->getMap()->getMap_W(), 0);
    Tamsk::G_Camera* cam = hub->getCamera();
    // Runs the camera once on the map of size zero, where the clamp must give 0 and not a negative
    // corner.
    cam->setLockCamera(false, nullptr);
    cam->setCamera_Next_LT(0, 0);
    cam->updateCamera(false);
    EXPECT_FLOAT_EQ(cam->getCameraL(), 0);
    hub->releaseLevelData();
}

TEST_F(HubTest, MissingConfigAndBaseDataStillStart) {
    // Both files are removed before init runs again, so the hub has to build its objects from
    // nothing.
    std::remove((res.path() + "GameRes/0.gameres").c_str());
    std::remove((res.path() + "GameRes/2.gameres").c_str());
    hub->init();
    EXPECT_TRUE(log.contains("Assert failed: load base data[2.gameres] fail"));
    EXPECT_EQ(hub->getConfigData()->getSceneCount(), 0);
    // With a scene count of 0 even level 0 lies beyond the config data. Entering, loading
    // animations and releasing must still run through.
    hero()->curLevel = 0;
    hub->enterLevel();
    EXPECT_EQ(hub->curLevelID, 0);
    hub->getAnimMgr()->loadRes(0);
    hub->releaseLevelData();
}
