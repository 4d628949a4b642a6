// Actor manager: building from scene records (damaged ones too), the per-tick lists, paint order
// by depth, shots at a point, the waking rule, and the hub's use of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Actors/XBox.h"
#include "Classes/Ctrl/G_Camera.h"
#include "tests/actors/ActorFixture.h"

using namespace Tamsk;
using tamsk_test::ActorTest;
using tamsk_test::Rec;

namespace {

class ObjMgrTest : public ActorTest {
protected:
    // n enemies with ids first, first + 1, ...
    static std::vector<Rec> enemies(int n, int first = 1) {
        std::vector<Rec> recs;
        for (int i = 0; i < n; ++i) recs.push_back(tamsk_test::enemy(first + i, 100 + 50 * i, 300));
        return recs;
    }
    int awake() {
        int n = 0;
        for (int i = 0; i < mgr()->getObjCount(); ++i) {
            XObject* o = mgr()->getObjectByListID(static_cast<unsigned>(i));
            if (o && o->getActorType() == ACTOR_ENEMY && !o->checkFlag(OBJ_DORMANT)) ++n;
        }
        return n;
    }
    // Kills the enemy as a head shot does, and plays its death to the end.
    void kill(XObject* o) {
        if (o->checkFlag(OBJ_INIT)) o->logic(); // a freshly woken enemy initialises first
        o->doHurt(1, 0);
        for (int i = 0; i < 10 && !o->checkFlag(OBJ_DORMANT); ++i) o->logic();
        ASSERT_TRUE(o->checkFlag(OBJ_DORMANT));
    }
};

} // namespace

TEST_F(ObjMgrTest, BuildsOneEntryPerSpawningRecordWithEnemiesAndHostagesDormant) {
    Rec notSpawned = tamsk_test::enemy(5, 0, 0);
    notSpawned.flags = OBJ_ACTIVE | OBJ_VISIBLE;
    Rec noActor = tamsk_test::box(6, 0, 0);
    noActor.cls = tamsk_test::CLS_NONE;
    Rec odd = tamsk_test::box(7, 0, 0);
    odd.cls = tamsk_test::CLS_ODD; // class of an unknown actor type
    Rec outside = tamsk_test::box(8, 0, 0);
    outside.cls = 40; // beyond the class table
    Rec e = tamsk_test::enemy(30, 10, 20);
    e.flags |= OBJ_ACTIVE | OBJ_VISIBLE;
    loadLevel({e, notSpawned, tamsk_test::hostage(4, 0, 0), noActor, odd, outside, tamsk_test::box(12, 5, 5)});

    ASSERT_EQ(mgr()->getObjCount(), 4);
    EXPECT_EQ(mgr()->getObjListActorID(0), 30);
    EXPECT_EQ(mgr()->getObjListActorID(1), 4);
    EXPECT_EQ(mgr()->getObjListActorID(2), 7);
    EXPECT_EQ(mgr()->getObjectByListID(2), nullptr);
    EXPECT_EQ(mgr()->getObjListActorID(3), 12);
    EXPECT_EQ(mgr()->getObjListActorID(4), -1);
    EXPECT_EQ(mgr()->getObjectByListID(4), nullptr);
    EXPECT_TRUE(log.contains("unknown actor type 13"));
    EXPECT_TRUE(log.contains("actor record 5 has class 40, outside the 5 classes"));

    XObject* en = mgr()->getObject(30);
    ASSERT_NE(dynamic_cast<XEnemy*>(en), nullptr);
    EXPECT_TRUE(en->checkFlag(OBJ_DORMANT));
    EXPECT_FALSE(en->checkFlag(OBJ_ACTIVE | OBJ_VISIBLE));
    EXPECT_TRUE(mgr()->getObject(4)->checkFlag(OBJ_DORMANT));
    XObject* b = mgr()->getObject(12);
    ASSERT_NE(dynamic_cast<XBox*>(b), nullptr);
    EXPECT_TRUE(b->checkFlag(OBJ_ACTIVE) && b->checkFlag(OBJ_VISIBLE));
    EXPECT_EQ(mgr()->getObject(5), nullptr);
    EXPECT_EQ(mgr()->getObject(7), nullptr);
    EXPECT_EQ(mgr()->getHighestActorId(), 30);
    EXPECT_EQ(mgr()->getNextActorId(), 31);
    EXPECT_EQ(mgr()->getHighestActorId(), 31);
    EXPECT_FALSE(mgr()->checkNoObj_OL(ACTOR_HOSTAGE));
    EXPECT_TRUE(mgr()->checkNoObj_OL(13));
}

TEST_F(ObjMgrTest, DamagedRecordsNeverCrashTheBuild) {
    // A record of 3 words, a record whose animation has no file, one whose animation is not
    // loaded for the scene, and one naming an animation beyond the table.
    TamskFormats::SceneDesc scene;
    scene.actors.push_back({tamsk_test::CLS_BOX, 1, OBJ_SPAWN | OBJ_VISIBLE | OBJ_ACTIVE});
    for (int anim : {int(tamsk_test::ANIM_MISSING), int(tamsk_test::ANIM_UNLISTED), 3000}) {
        Rec r = tamsk_test::enemy(10 + anim % 100, 0, 0);
        r.anim = anim;
        scene.actors.push_back(r.words());
    }
    Rec shortEnemy = tamsk_test::enemy(20, 40, 50);
    shortEnemy.params.resize(3);
    scene.actors.push_back(shortEnemy.words());
    loadScene(scene);

    ASSERT_EQ(mgr()->getObjCount(), 5);
    XObject* tiny = mgr()->getObjectByListID(0);
    ASSERT_NE(tiny, nullptr); // a box at (0, 0) playing action 0 of animation 0, as the zeros say
    EXPECT_FLOAT_EQ(tiny->getPosX(), 0);
    EXPECT_EQ(tiny->getAnimId(), 0);
    for (unsigned i = 1; i <= 3; ++i) EXPECT_EQ(mgr()->getObjectByListID(i), nullptr) << i;
    EXPECT_EQ(log.count("which has no data; no actor built"), 3);
    XObject* shortOne = mgr()->getObject(20);
    ASSERT_NE(shortOne, nullptr);
    EXPECT_TRUE(log.contains("actor record 4 has 18 of the 24 words"));

    // The level runs, is drawn and shot at with all of them.
    shortOne->wake();
    levelTick(400);
    mgr()->Paint();
    mgr()->checkObjAttacked(40, 30);
    EXPECT_EQ(shortOne->getState(), XEnemy::ST_STAND); // no interval, but no first shot either
}

TEST_F(ObjMgrTest, MissingSceneOrConfigBuildsNothing) {
    mgr()->initActor(nullptr, hub->getConfigData());
    EXPECT_EQ(mgr()->getObjCount(), 0);
    EXPECT_TRUE(log.contains("no scene data loaded"));
    mgr()->initActor(); // the hub has no scene loaded either
    EXPECT_EQ(mgr()->getObjCount(), 0);
    levelTick();
    mgr()->Paint();
    EXPECT_EQ(mgr()->checkObjAttacked(1, 1), nullptr);
}

TEST_F(ObjMgrTest, ListsFollowTheFlagsEveryTick) {
    Rec shown = tamsk_test::box(1, 0, 0, 7);
    Rec runs = tamsk_test::box(2, 0, 0, 3);
    runs.flags = OBJ_SPAWN | OBJ_ACTIVE;
    Rec both = tamsk_test::box(3, 0, 0, 5);
    loadLevel({shown, runs, both, tamsk_test::enemy(4, 0, 0)});
    mgr()->getObject(1)->clearFlag(OBJ_ACTIVE);
    mgr()->updateContainer();
    ASSERT_EQ(mgr()->getLogicObjCount(), 2);
    EXPECT_EQ(mgr()->getLogicObjID(0), 1);
    EXPECT_EQ(mgr()->getLogicObjID(1), 2);
    ASSERT_EQ(mgr()->getPaintObjCount(), 2);
    EXPECT_EQ(mgr()->getPaintObjID(0), 0);
    EXPECT_EQ(mgr()->getPaintObjDepth(0), 7);
    EXPECT_EQ(mgr()->getPaintObjID(1), 2);
    EXPECT_EQ(mgr()->getActivatedObjCount(ACTOR_BOX), 2);
    EXPECT_TRUE(mgr()->checkNoObj_PL(ACTOR_ENEMY));
    EXPECT_TRUE(mgr()->checkNoObj_LL(ACTOR_ENEMY));

    // A dormant actor is left out whatever else its flags say.
    mgr()->getObject(3)->setFlag(OBJ_DORMANT);
    mgr()->getObject(4)->wake();
    mgr()->updateContainer();
    EXPECT_EQ(mgr()->getLogicObjCount(), 2);
    EXPECT_EQ(mgr()->getPaintObjCount(), 2);
    EXPECT_FALSE(mgr()->checkNoObj_PL(ACTOR_ENEMY));
    EXPECT_FALSE(mgr()->checkNoObj_LL(ACTOR_ENEMY));

    // Out-of-range questions are asserted and answered safely.
    EXPECT_EQ(mgr()->getPaintObjID(2), -1);
    EXPECT_EQ(mgr()->getLogicObjID(9), -1);
    EXPECT_TRUE(log.contains("Assert failed: listID < getPaintObjCount()"));
    EXPECT_TRUE(log.contains("Assert failed: listID < getLogicObjCount()"));
    mgr()->add_2_paintList(4, 0);
    EXPECT_TRUE(log.contains("Assert failed: listID 超出对象列表范围"));
}

TEST_F(ObjMgrTest, PaintOrderIsAscendingDepthAndEqualDepthsSwapOnEverySort) {
    loadLevel({tamsk_test::box(1, 0, 0, 9), tamsk_test::box(2, 0, 0, 4), tamsk_test::box(3, 0, 0, 6),
               tamsk_test::box(4, 0, 0, 4)});
    mgr()->updateContainer();
    mgr()->sort_paintList();
    EXPECT_EQ(paintOrder(), (std::vector<int>{4, 2, 3, 1}));
    mgr()->sort_paintList();
    EXPECT_EQ(paintOrder(), (std::vector<int>{2, 4, 3, 1}));

    loadLevel({tamsk_test::box(1, 0, 0, 5), tamsk_test::box(2, 0, 0, 5), tamsk_test::box(3, 0, 0, 5)});
    mgr()->updateContainer();
    mgr()->sort_paintList();
    EXPECT_EQ(paintOrder(), (std::vector<int>{3, 2, 1}));
    mgr()->sortActor(); // does nothing
    EXPECT_EQ(paintOrder(), (std::vector<int>{3, 2, 1}));
}

TEST_F(ObjMgrTest, ActorsAreDrawnDeepestLastAndEachFrameInObjectListOrderForEqualDepths) {
    // Each box draws one 4 x 4 module at its own x, so the quads tell who drew when.
    loadLevel({tamsk_test::box(1, 100, 50, 8), tamsk_test::box(2, 200, 50, 2), tamsk_test::box(3, 300, 50, 5)});
    auto drawnX = [&] {
        std::vector<int> xs;
        for (const auto& call : renderer.calls) xs.push_back(int(call.quads[0].tl.x));
        renderer.calls.clear();
        return xs;
    };
    levelTick();
    mgr()->Paint();
    EXPECT_EQ(drawnX(), (std::vector<int>{200, 300, 100}));

    loadLevel({tamsk_test::box(1, 100, 50, 3), tamsk_test::box(2, 200, 50, 3)});
    for (int frame = 0; frame < 3; ++frame) {
        levelTick();
        mgr()->Paint();
        EXPECT_EQ(drawnX(), (std::vector<int>{100, 200})) << frame;
    }
    // Nothing visible: the sheets are left alone.
    for (int i = 0; i < mgr()->getObjCount(); ++i) mgr()->getObjectByListID(unsigned(i))->clearFlag(OBJ_VISIBLE);
    mgr()->updateContainer();
    mgr()->Paint();
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(ObjMgrTest, WhileNoTickRunsEqualDepthsKeepTheOrderOfTheLastPlayedFrame) {
    // Play frozen under a popup or after the level's end: frames paint without a logic tick.
    loadLevel({tamsk_test::box(1, 100, 50, 3), tamsk_test::box(2, 200, 50, 3), tamsk_test::box(3, 300, 50, 3),
               tamsk_test::box(4, 400, 50, 1)});
    auto drawnX = [&] {
        std::vector<int> xs;
        for (const auto& call : renderer.calls)
            for (size_t i = 0; i < call.quads.size(); ++i) xs.push_back(int(call.quads[i].tl.x));
        renderer.calls.clear();
        return xs;
    };
    levelTick();
    mgr()->Paint();
    const std::vector<int> played = drawnX();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played.front(), 400) << "the shallowest first";
    for (int frame = 0; frame < 4; ++frame) {
        mgr()->Paint();
        EXPECT_EQ(drawnX(), played) << "frozen frame " << frame;
    }
    // Play resumes: frames are drawn as before the freeze.
    levelTick();
    mgr()->Paint();
    EXPECT_EQ(drawnX(), played);
}

TEST_F(ObjMgrTest, ShotsHitTheTopmostLivingActorHeadFirst) {
    // Enemy 1 (depth 5) at (300, 200): head 290..310 x 150..170, body 280..320 x 170..200.
    // Hostage 2 (depth 3) at (300, 215): body 280..320 x 185..215. Box 3 (depth 9) far right.
    loadLevel({tamsk_test::enemy(1, 300, 200, 5), tamsk_test::hostage(2, 300, 215, 3),
               tamsk_test::box(3, 700, 300, 9)});
    XEnemy* e = enemyAt(1);
    XHostag* h = hostageAt(2);
    e->wake();
    h->wake();
    levelTick(); // both initialise
    levelTick();

    struct Shot { int x, y; int hit; };
    // A miss, the box, the body of the enemy over the hostage, then the hostage alone.
    const Shot shots[] = {{10, 10, 0}, {700, 290, 3}, {300, 190, 1}, {300, 210, 2}};
    for (const Shot& s : shots) {
        XObject* hit = mgr()->checkObjAttacked(s.x, s.y);
        EXPECT_EQ(hit ? hit->getActorId() : 0, s.hit) << s.x << "," << s.y;
    }
    EXPECT_EQ(e->getHealth(), 60); // body hit for 40
    EXPECT_FALSE(e->isHeadShot());
    EXPECT_TRUE(h->isDead());
    EXPECT_EQ(mgr()->checkObjAttacked(300, 210), nullptr); // a dead hostage is shot through

    // A head shot kills at once; the dying enemy is no longer a target.
    EXPECT_EQ(mgr()->checkObjAttacked(300, 160), e);
    EXPECT_TRUE(e->isHeadShot());
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(mgr()->checkObjAttacked(300, 160), nullptr);
}

TEST_F(ObjMgrTest, DoubleDamageComesWithTheWeaponsChance) {
    hero()->weaponData[0][2] = 100;
    loadLevel({tamsk_test::enemy(1, 300, 200, 5)});
    enemyAt(1)->wake();
    levelTick();
    mgr()->checkObjAttacked(300, 190);
    EXPECT_EQ(enemyAt(1)->getHealth(), 20);
    EXPECT_TRUE(enemyAt(1)->isDead() == false);
    mgr()->checkObjAttacked(300, 190);
    EXPECT_TRUE(enemyAt(1)->isDead());
}

TEST_F(ObjMgrTest, WavesWakeAThirdOfTheEnemiesCappedByTheKillsLeft) {
    struct Case { int enemies; int target; bool challenge; int woken; };
    const Case cases[] = {{9, 20, false, 3}, {9, 2, false, 2}, {2, 20, false, 0}, {9, 0, true, 3}, {7, 5, false, 2}};
    for (const Case& c : cases) {
        hero()->levelData[0][1] = c.target;
        hero()->challengeMode = c.challenge;
        hero()->kills = c.challenge ? 500 : 0;
        loadLevel(enemies(c.enemies));
        EXPECT_EQ(awake(), c.woken) << c.enemies << " " << c.target;
    }
}

TEST_F(ObjMgrTest, ANewWaveComesOnlyWhenNoEnemyIsAwake) {
    loadLevel(enemies(9));
    ASSERT_EQ(awake(), 3);
    std::vector<XObject*> up;
    for (int i = 0; i < 9; ++i)
        if (!mgr()->getObject(i + 1)->checkFlag(OBJ_DORMANT)) up.push_back(mgr()->getObject(i + 1));
    for (XObject* o : up) kill(o);
    EXPECT_EQ(hero()->kills, 3);
    EXPECT_EQ(awake(), 0);
    levelTick();
    EXPECT_EQ(awake(), 3);

    // With the target reached no wave comes.
    hero()->kills = 20;
    for (int i = 0; i < 9; ++i) mgr()->getObject(i + 1)->retire();
    levelTick(200);
    EXPECT_EQ(awake(), 0);
}

TEST_F(ObjMgrTest, TheTrickleWakesOneEvery150TicksAndAKillBringsTheNextButNeverTheDead) {
    loadLevel(enemies(6));
    // Keep one enemy awake, five dormant.
    int kept = 0;
    for (int i = 1; i <= 6; ++i) {
        XObject* o = mgr()->getObject(i);
        if (!o->checkFlag(OBJ_DORMANT) && kept++ > 0) o->retire();
    }
    ASSERT_EQ(awake(), 1);
    EXPECT_EQ(mgr()->getTrickleTimer(), 0);
    for (int t = 0; t < 150; ++t) EXPECT_FALSE(mgr()->checkActivateEnemy());
    EXPECT_EQ(awake(), 1);
    EXPECT_TRUE(mgr()->checkActivateEnemy());
    EXPECT_EQ(awake(), 2);
    EXPECT_EQ(mgr()->getTrickleTimer(), 0);

    // A kill: the next tick brings a replacement, never the one that died.
    XObject* victim = nullptr;
    for (int i = 1; i <= 6 && !victim; ++i)
        if (!mgr()->getObject(i)->checkFlag(OBJ_DORMANT)) victim = mgr()->getObject(i);
    kill(victim);
    EXPECT_EQ(mgr()->getTrickleTimer(), 150);
    EXPECT_EQ(hero()->lastDeadEnemy, victim->getActorId());
    mgr()->checkActivateEnemy();
    EXPECT_EQ(awake(), 2);
    EXPECT_TRUE(victim->checkFlag(OBJ_DORMANT));

    // Only the dead one is dormant: the trickle keeps picking and never wakes it.
    for (int i = 1; i <= 6; ++i)
        if (mgr()->getObject(i) != victim) mgr()->getObject(i)->wake();
    mgr()->setTrickleTimer(150);
    for (int t = 0; t < 50; ++t) EXPECT_TRUE(mgr()->checkActivateEnemy());
    EXPECT_TRUE(victim->checkFlag(OBJ_DORMANT));
    EXPECT_GE(mgr()->getTrickleTimer(), 150);
}

TEST_F(ObjMgrTest, TheTrickleStopsWhenTheAwakeAndTheKillsReachTheTarget) {
    hero()->levelData[0][1] = 5;
    loadLevel(enemies(6));
    hero()->kills = 3;
    mgr()->getObject(1)->wake();
    mgr()->getObject(2)->wake();
    const int before = awake();
    ASSERT_GE(before, 2);
    for (int i = 1; i <= 6; ++i) mgr()->getObject(i)->retire();
    mgr()->getObject(1)->wake();
    mgr()->getObject(2)->wake();
    mgr()->setTrickleTimer(1000);
    EXPECT_FALSE(mgr()->checkActivateEnemy());
    EXPECT_EQ(awake(), 2);
    EXPECT_EQ(mgr()->getTrickleTimer(), 1001);

    hero()->challengeMode = true; // no target stops a challenge run
    EXPECT_TRUE(mgr()->checkActivateEnemy());
    EXPECT_EQ(awake(), 3);
}

TEST_F(ObjMgrTest, ActivatingByHandAndReleasing) {
    loadLevel({tamsk_test::enemy(1, 0, 0), tamsk_test::hostage(2, 0, 0), tamsk_test::hostage(3, 0, 0),
               tamsk_test::hostage(4, 0, 0)});
    EXPECT_EQ(mgr()->activateObject(ACTOR_HOSTAGE, 2), 0);
    EXPECT_FALSE(mgr()->getObject(2)->checkFlag(OBJ_DORMANT));
    EXPECT_FALSE(mgr()->getObject(3)->checkFlag(OBJ_DORMANT));
    EXPECT_TRUE(mgr()->getObject(4)->checkFlag(OBJ_DORMANT));
    EXPECT_EQ(mgr()->activateObject(ACTOR_HOSTAGE, 5), 4);
    EXPECT_EQ(mgr()->activateObject(ACTOR_HOSTAGE, 0), 0);

    EXPECT_FALSE(mgr()->activateObject(nullptr, true));
    XObject* e = mgr()->getObject(1);
    EXPECT_TRUE(mgr()->activateObject(e, false));
    EXPECT_TRUE(e->checkFlag(OBJ_ACTIVATED));
    EXPECT_FALSE(e->checkFlag(OBJ_VISIBLE));
    EXPECT_TRUE(mgr()->activateObject(e, true));
    EXPECT_TRUE(e->checkFlag(OBJ_VISIBLE));
    mgr()->tryActivateObject(nullptr);
    mgr()->tryShowObject(nullptr);
    EXPECT_EQ(log.count("Assert failed: obj is NULL"), 2);

    mgr()->setTrickleTimer(77);
    mgr()->updateContainer();
    mgr()->releaseContainer();
    EXPECT_EQ(mgr()->getObjCount(), 0);
    EXPECT_EQ(mgr()->getPaintObjCount(), 0);
    EXPECT_EQ(mgr()->getLogicObjCount(), 0);
    EXPECT_EQ(mgr()->getTrickleTimer(), 77);
    EXPECT_EQ(mgr()->getHighestActorId(), 4);
}

TEST_F(ObjMgrTest, TheHubOwnsTheManagerAndReleasesTheLevelsActors) {
    ASSERT_NE(mgr(), nullptr);
    EXPECT_EQ(C_ObjMgr::getLevelMgr(), mgr());
    loadLevel({tamsk_test::box(1, 100, 50), tamsk_test::box(2, 120, 50)});
    levelTick();
    ASSERT_EQ(mgr()->getPaintObjCount(), 2);

    // One animation tick for every drawn actor: the walk frame lasts one tick, so the two-entry
    // attack action moves on to its second entry.
    for (int id : {1, 2}) obj(id)->setAction(1);
    hub->updateAllActorAnim();
    for (int id : {1, 2}) EXPECT_EQ(obj(id)->getPlayer()->getSquenceIdx(), 1);

    // The camera centres above an actor.
    hub->getCamera()->setCamera_ByObj(obj(2));
    EXPECT_FLOAT_EQ(hub->getCamera()->getNextL(), 120 - 400);
    EXPECT_FLOAT_EQ(hub->getCamera()->getNextT(), 10 - 240);

    hub->releaseLevelData();
    EXPECT_EQ(mgr()->getObjCount(), 0);
    EXPECT_EQ(hub->getSceneMgr()->getSceneData(), nullptr);

    hub->release();
    EXPECT_EQ(hub->getObjMgr(), nullptr);
    EXPECT_EQ(C_ObjMgr::getLevelMgr(), nullptr);
    hub->updateAllActorAnim();
}

TEST_F(ObjMgrTest, AReplayRebuildsTheActorsFromTheSameRecords) {
    loadLevel(enemies(3));
    XObject* first = mgr()->getObject(1);
    first->doHurt(1, 0);
    const short* record = first->getRecord();
    // What the loading screen does for a replay: release, then build again.
    mgr()->releaseContainer();
    mgr()->initActor();
    EXPECT_EQ(mgr()->getObjCount(), 3);
    EXPECT_EQ(mgr()->getObject(1)->getRecord(), record);
    EXPECT_EQ(mgr()->getObject(1)->getState(), 0);
    // Building again without releasing first does not pile up a second set.
    mgr()->initActor();
    EXPECT_EQ(mgr()->getObjCount(), 3);
}
