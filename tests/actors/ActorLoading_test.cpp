// The level's actors through the whole game: the loading screen releases them with the old scene,
// builds them from the new scene's records once its animations are in, and rebuilds them for a
// replay from the records still loaded.
#include <gtest/gtest.h>

#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/ST_Loading.h"
#include "tests/actors/ActorFixture.h"
#include "tests/states/MenuFixture.h"
#include "tools/formats/ProgressTables.h"

namespace {

using namespace Tamsk;

class ActorLoading : public tamsk_test::MenuWorld {
protected:
    static constexpr int kScene = 1;

    void SetUp() override {
        int w = 40;
        for (const char* name : {"loading_slot", "loading_bar", "loading_enter", "loading_tips"})
            picture(std::string(name) + ".gifppic", w++, 12); // each of its own size
        picture("common_bg.gifjpic", 64, 48);
        TamskFormats::ConfigDesc config;
        config.animCount = 2;
        config.sheetCount = 1;
        config.sceneAnims = {{}, {0}};
        TamskFormats::ConfigClass c;
        for (int type : {10, 11, 12}) {
            c.actorType = static_cast<int16_t>(type);
            config.classes.push_back(c);
        }
        put("0.gameres", TamskFormats::writeConfigData(config));
        put("0.gifac", TamskFormats::writeAnimation(tamsk_test::actorAnimation()));
        TamskFormats::SheetDesc sheet;
        sheet.modules = {{0, 0, 4, 4}};
        sheet.picture = "actors";
        put("0.omd", TamskFormats::writeModuleSheet(sheet));
        put("level.bin", TamskFormats::writeLevelTable(TamskFormats::sampleLevelTable()));
        TamskFormats::SceneDesc scene;
        for (int i = 0; i < 6; ++i) scene.actors.push_back(tamsk_test::enemy(i + 1, 100 + 100 * i, 300, i).words());
        scene.actors.push_back(tamsk_test::box(40, 500, 500, 9).words());
        put(std::to_string(kScene) + ".gamepoints", TamskFormats::writeScene(scene));
    }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        res_.put("GameRes/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    ST_Loading* enterLoading() {
        start(1, 0);
        host->step(1);
        G_HeroData::getShared()->curLevel = 0;
        G_GameData::getShared()->setLoadLevel(kScene, G_GameData::LOAD_MODE_NEW);
        host->step(1);
        EXPECT_EQ(current(), GAME_STATE_LOADING);
        return static_cast<ST_Loading*>(states()->getGameState(GAME_STATE_LOADING));
    }
    void stepTo(ST_Loading* st, int progress) {
        while (st->getProgress() < progress) host->step(1);
    }
    static C_ObjMgr* actors() { return G_GameData::getShared()->getObjMgr(); }
    static int awake() {
        int n = 0;
        for (int i = 0; i < actors()->getObjCount(); ++i) {
            const XObject* o = actors()->getObjectByListID(unsigned(i));
            if (o && o->getActorType() == ACTOR_ENEMY && !o->checkFlag(OBJ_DORMANT)) ++n;
        }
        return n;
    }
};

TEST_F(ActorLoading, ActorsAreBuiltAtStage90AndRebuiltForAReplay) {
    ST_Loading* st = enterLoading();
    ASSERT_NE(actors(), nullptr);
    stepTo(st, 89);
    EXPECT_EQ(actors()->getObjCount(), 0);
    host->step(1);
    ASSERT_EQ(actors()->getObjCount(), 7);
    EXPECT_EQ(awake(), 2); // a third of six
    XObject* first = actors()->getObject(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getPlayer(), nullptr); // its animation was loaded at stage 70
    const short* record = first->getRecord();

    stepTo(st, 100);
    host->tap(400, 240);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_RUNNING);

    // A replay releases the actors at 30 and builds them again at 90 from the same records.
    G_GameData::getShared()->replayLevel();
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_LOADING);
    stepTo(st, 30);
    EXPECT_EQ(actors()->getObjCount(), 0);
    stepTo(st, 90);
    ASSERT_EQ(actors()->getObjCount(), 7);
    EXPECT_EQ(actors()->getObject(1)->getRecord(), record);
    EXPECT_EQ(awake(), 2);

    // Leaving the level for good releases them with the rest of it.
    G_GameData::getShared()->releaseLevelData();
    EXPECT_EQ(actors()->getObjCount(), 0);
}

TEST_F(ActorLoading, ANewLevelReleasesTheOldActorsWithItsScene) {
    ST_Loading* st = enterLoading();
    stepTo(st, 100);
    ASSERT_EQ(actors()->getObjCount(), 7);
    host->tap(400, 240);
    host->step(1);

    // Scene 0 lists no animation and has no scene file: no actors, and nothing breaks.
    G_GameData::getShared()->curLevelID = -1;
    G_GameData::getShared()->setLoadLevel(0, G_GameData::LOAD_MODE_NEW);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_LOADING);
    stepTo(st, 30);
    EXPECT_EQ(actors()->getObjCount(), 0);
    EXPECT_EQ(G_GameData::getShared()->getSceneMgr()->getSceneData(), nullptr);
    stepTo(st, 100);
    EXPECT_EQ(actors()->getObjCount(), 0);
}

} // namespace
