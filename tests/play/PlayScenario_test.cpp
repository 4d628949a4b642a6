// Whole levels through the test host: loading into play, scoping onto awake enemies, head shots
// until the kill target, the pass popup scoring and saving; a hostage shot ending in the failure
// window; the back key opening and closing the pause menu while play stands still.
#include <gtest/gtest.h>

#include "Classes/Actors/XEnemy.h"
#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/States/ST_Running.h"
#include "tests/actors/ActorFixture.h"
#include "tests/states/MenuFixture.h"
#include "tools/formats/ProgressTables.h"
#include "tools/formats/SaveRecord.h"

namespace {

using namespace Tamsk;

class PlayScenario : public tamsk_test::MenuWorld {
protected:
    void SetUp() override {
        TamskFormats::ConfigDesc config;
        config.animCount = 1;
        config.sheetCount = 1;
        config.sceneAnims = {{0}};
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
        put("weapon.bin", TamskFormats::writeWeaponTable(TamskFormats::sampleWeaponTable()));
        put("armour.bin", TamskFormats::writeArmourTable(TamskFormats::sampleArmourTable()));
        TamskFormats::LevelTable levels = TamskFormats::sampleLevelTable();
        levels.rows[0].killTarget = 2;
        levels.rows[0].reward = 700;
        put("level.bin", TamskFormats::writeLevelTable(levels));
    }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        res_.put("GameRes/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    // Loads level 0 with the given actors and taps into play.
    void play(const std::vector<tamsk_test::Rec>& actors) {
        TamskFormats::SceneDesc scene;
        for (const auto& r : actors) scene.actors.push_back(r.words());
        put("0.gamepoints", TamskFormats::writeScene(scene));
        start(1, 0);
        host->step(1);
        G_HeroData* h = G_HeroData::getShared();
        h->curLevel = 0;
        h->challengeMode = false;
        h->bullets = 50;
        G_GameData::getShared()->enterLevel();
        host->step(1);
        ASSERT_EQ(current(), GAME_STATE_LOADING);
        auto* loading = static_cast<ST_Loading*>(states()->getGameState(GAME_STATE_LOADING));
        while (loading->getProgress() < 100) host->step(1);
        host->tap(400, 240);
        host->step(1);
        ASSERT_EQ(current(), GAME_STATE_RUNNING);
        run = static_cast<ST_Running*>(states()->getGameState(GAME_STATE_RUNNING));
    }
    static C_ObjMgr* actors() { return G_GameData::getShared()->getObjMgr(); }
    // The first actor of the type that is awake, alive and drawn.
    static XObject* awake(int type) {
        for (int i = 0; i < actors()->getPaintObjCount(); ++i) {
            XObject* o = actors()->getObjectByListID(unsigned(actors()->getPaintObjID(unsigned(i))));
            if (o && o->getActorType() == type && !o->isDead()) return o;
        }
        return nullptr;
    }
    // Aims the scope at the actor's head (its collision box starts 50 above its anchor).
    void aimAtHead(XObject* o) {
        G_MapAndObj* layer = run->getMapLayer();
        layer->setMagnifier(true, o->getPosX() * 0.8f, (o->getPosY() - 40) * 0.8f);
    }
    void pullTrigger() {
        host->touches(TAMSK_TOUCH_BEGAN, {headless::Finger{1, 700, 400}});
        host->step(1);
        host->touches(TAMSK_TOUCH_ENDED, {headless::Finger{1, 700, 400}});
    }

    ST_Running* run = nullptr;
};

TEST_F(PlayScenario, HeadShotsToTheTargetPassTheLevelScoreAndSave) {
    play({tamsk_test::enemy(1, 200, 300), tamsk_test::enemy(2, 400, 300), tamsk_test::enemy(3, 600, 300),
          tamsk_test::enemy(4, 800, 300, 1), tamsk_test::enemy(5, 300, 400, 2), tamsk_test::enemy(6, 700, 400, 3)});
    G_HeroData* h = G_HeroData::getShared();
    const int money = h->money;
    const int bullets = h->bullets;
    // Scope in with a tap, as a player would.
    host->tap(300, 200);
    host->step(1);
    ASSERT_TRUE(run->getMapLayer()->isMagnifier());

    int guard = 0;
    while (h->kills < 2 && guard++ < 400) {
        XObject* target = awake(ACTOR_ENEMY);
        if (!target || run->fireCooldown > 0 || run->reloadTimer > 0) {
            host->step(1);
            continue;
        }
        aimAtHead(target);
        pullTrigger();
    }
    ASSERT_EQ(h->kills, 2);
    EXPECT_EQ(h->headShots, 2);
    EXPECT_EQ(h->bullets, bullets - 2);
    EXPECT_GE(effects("ef_headshoot"), 2);
    EXPECT_EQ(effects("ef_combo0"), 1);
    EXPECT_EQ(effects("ef_combo1"), 1);

    // The pass is decided in the frame that sees the kills and carried out in the next.
    host->step(2);
    EXPECT_TRUE(run->levelEnded);
    EXPECT_EQ(effects("ef_victory"), 1);
    EXPECT_EQ(h->money, money + 700);
    EXPECT_EQ(h->levelStars[0], 3);
    EXPECT_EQ(h->levelStars[1], 0);
    EXPECT_EQ(hostCalls("openAD"), 1); // the pass window's advertising slot
    // Saved: the file holds the stars.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(plat::FileUtils::instance().readFile(host->writableDir() + "record.sav", bytes));
    EXPECT_EQ(bytes.size(), h->recordSize());

    // The open pass window freezes play.
    const int clock = run->getFrameCounter();
    host->step(20);
    EXPECT_EQ(run->getFrameCounter(), clock);

    // Leaving for the level select releases the level.
    states()->setNextStateId(GAME_STATE_SELECTLV);
    host->step(1);
    EXPECT_EQ(G_GameData::getShared()->curLevelID, -1);
    EXPECT_EQ(actors()->getObjCount(), 0);
}

TEST_F(PlayScenario, ShootingAHostageOpensTheFailureWindowWithoutScoring) {
    // Each enemy brings its hostage out when it wakes; a wave of three enemies wakes one.
    std::vector<tamsk_test::Rec> recs;
    for (int i = 0; i < 3; ++i) {
        recs.push_back(tamsk_test::hostage(10 + i, 300 + 150 * i, 300));
        recs.push_back(tamsk_test::enemy(1 + i, 250 + 150 * i, 420, 1, {100, 100, 0, 100, 2, 0, 0, 2, 10 + i}));
    }
    play(recs);
    G_HeroData* h = G_HeroData::getShared();
    int guard = 0;
    XObject* hostage = nullptr;
    while (!(hostage = awake(ACTOR_HOSTAGE)) && guard++ < 400) host->step(1);
    ASSERT_NE(hostage, nullptr) << "no hostage came out";
    const int money = h->money;
    // The body box covers the anchor's 30 points above: aim there.
    run->getMapLayer()->setMagnifier(true, hostage->getPosX() * 0.8f, (hostage->getPosY() - 10) * 0.8f);
    pullTrigger();
    EXPECT_TRUE(run->levelEnded);
    EXPECT_TRUE(run->overPending);
    host->step(1);
    EXPECT_EQ(hostCalls("openAD"), 1); // the failure window opened
    EXPECT_EQ(h->money, money);
    EXPECT_EQ(h->levelStars[0], 0);
}

TEST_F(PlayScenario, BackKeyPausesAndResumesPlay) {
    play({tamsk_test::enemy(1, 200, 300), tamsk_test::enemy(2, 400, 300), tamsk_test::enemy(3, 600, 300)});
    host->step(5);
    const int clock = run->getFrameCounter();
    host->key(TAMSK_KEY_BACK);
    host->step(30);
    EXPECT_EQ(run->getFrameCounter(), clock);
    EXPECT_EQ(hostCalls("openAD"), 1); // the pause slot
    host->key(TAMSK_KEY_BACK);
    host->step(25); // 24 frames of closing, then play again
    EXPECT_EQ(run->getFrameCounter(), clock);
    host->step(3);
    EXPECT_EQ(run->getFrameCounter(), clock + 3);
}

} // namespace
