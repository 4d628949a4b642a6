// Enemies: initialising from the record, standing, patrolling, attacking the hero through the
// damage rule (with and without the cover shield), hits, head shots, death and the statistics
// counted into the player record, and the linked hostage.
#include <gtest/gtest.h>

#include "tests/actors/ActorFixture.h"

using namespace Tamsk;
using tamsk_test::ActorTest;
using tamsk_test::Rec;

namespace {

// Checks an enemy by ticking it by hand and reading what each tick leaves behind: its state and
// timers, the hero's record, the sounds played and the shield effects. Most tests start from
// wokenEnemy, which spends the initialising tick, so their tick counts begin with the enemy
// standing and its timers at zero. Random choices are pinned by picking a seed just before the
// tick that draws from it. The hero's record carries over when a second level is loaded within a
// test, so tests compare with copies taken earlier or reset the fields they use. The last test
// lets the manager do the waking and ticking instead.
class XEnemyTest : public ActorTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base fixture has to be set up by
        // hand, and before anything that builds on it.
        ActorTest::SetUp();
        effects = G_ShootEffectMgr::getshared();
    }
    // A level with one enemy (id 1) and its hostage (id 7); the enemy is woken and initialised.
    XEnemy* wokenEnemy(std::vector<int> params, int x = 300, int y = 200) {
        // Every call loads a level anew, so a test that calls this twice must go on with the
        // pointer returned last.
        loadLevel({tamsk_test::enemy(1, x, y, 5, std::move(params)), tamsk_test::hostage(7, 500, 220, 2)});
        XEnemy* e = enemyAt(1);
        e->wake();
        // The first tick after wake() only initialises; without it here, every tick count in the
        // tests would be off by one.
        tick(e);
        return e;
    }
    // Plays the attack to its end, with the enemy's hit roll given.
    void finishAttack(XEnemy* e, bool hits) {
        // State and action are set together because the state ends with its action, which lasts
        // two ticks.
        e->setState(XEnemy::ST_ATTACK);
        e->setAction(XEnemy::ACT_ATTACK);
        tick(e);
        // Seeded between the two ticks because the shot is rolled in the second one; the roll must
        // be the first number drawn after seeding. One value in three, 0, is a hit.
        seedWhere([hits] { return (G_Tools::getRandom(3) == 0) == hits; });
        tick(e);
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_EQ(e->getState(), XEnemy::ST_STAND);
    }
    G_ShootEffectMgr* effects = nullptr;
    // Health 100, scale 100 per cent, no patrol distance to either side, an attack interval of 2
    // seconds and, as -1 in the last place, no linked hostage. Tests change single entries through
    // the P_ indices.
    std::vector<int> defaults = {100, 100, 0, 100, 2, 0, 0, 2, -1};
};

} // namespace

TEST_F(XEnemyTest, InitialisationCopiesTheRecordAndWakesTheLinkedHostage) {
    XEnemy* e = wokenEnemy({250, 80, 9, 150, 4, 30, 0, 3, 7});
    EXPECT_FALSE(e->checkFlag(OBJ_INIT));
    // Only the attack interval differs from the record: 3 seconds become 90 ticks, at 30 ticks a
    // second. The rest is taken over as it is.
    const int expected[] = {250, 80, 9, 150, 4, 30, 0, 90, 7};
    for (int i = 0; i < XEnemy::PARAM_COUNT; ++i) EXPECT_EQ(e->getParam(i), expected[i]) << i;
    EXPECT_FLOAT_EQ(e->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(e->getScaleY(), 1.5f);
    // The step says which leg comes next: 1 starts to the left, as here with a left distance of
    // 30; 3 starts to the right, and -1 means no patrol.
    EXPECT_EQ(e->getPatrolStep(), 1);
    EXPECT_EQ(e->getState(), XEnemy::ST_STAND);
    EXPECT_EQ(e->getAction(), XEnemy::ACT_STAND);
    EXPECT_FALSE(e->isHeadShot());
    EXPECT_EQ(e->getPlayer()->getSquenceIdx(), 0); // the initialising tick plays nothing

    XObject* h = obj(7);
    EXPECT_FALSE(h->checkFlag(OBJ_DORMANT));
    // The link only wakes the hostage. OBJ_INIT stays set until the hostage has had a tick of its
    // own.
    EXPECT_TRUE(h->checkFlag(OBJ_INIT));
    EXPECT_TRUE(h->tryActivate() && h->tryVisit());

    // Retired anywhere and woken again, it starts afresh at home.
    e->doHurt(0, -100);
    // Moved and hurt first (250 - 100 = 150), so that the full health and x = 300 below can only
    // come from reading the record again.
    e->setPosition(10, 10);
    e->retire();
    e->wake();
    tick(e);
    EXPECT_EQ(e->getHealth(), 250);
    EXPECT_FLOAT_EQ(e->getPosX(), 300);
    EXPECT_EQ(e->getState(), XEnemy::ST_STAND);
    EXPECT_FALSE(e->checkPlayerFlag(APF_STOP_AT_END));
}

TEST_F(XEnemyTest, SometimesTalksWhenItShowsUp) {
    loadLevel({tamsk_test::enemy(1, 300, 200)});
    for (int line = 0; line < 4; ++line) {
        XEnemy* e = enemyAt(1);
        // Waking sets OBJ_INIT again, so the same enemy can show up four times and rolls for its
        // line on each initialising tick.
        e->wake();
        // Two draws in this order: one chance in ten to talk at all, then one of four lines.
        // Swapping the draws in the actor would break the seed search.
        seedWhere([line] { return G_Tools::getRandom(10) == 0 && G_Tools::getRandom(4) == unsigned(line); });
        tick(e);
        EXPECT_EQ(plays("ef_e_dlg" + std::to_string(line)), 1) << line;
    }
    audio.clear();
    enemyAt(1)->wake();
    // Any first draw other than 0 keeps it silent. The recorder was cleared above, so an empty
    // list speaks for this tick alone.
    seedWhere([] { return G_Tools::getRandom(10) != 0; });
    tick(enemyAt(1));
    EXPECT_TRUE(audio.calls().empty());
}

TEST_F(XEnemyTest, AttacksOnlyAfterTheFirstShotOnEvery61stStandingTick) {
    XEnemy* e = wokenEnemy(defaults); // interval 2 s, no patrol
    for (int t = 0; t < 400; ++t) {
        tick(e);
        ASSERT_EQ(e->getState(), XEnemy::ST_STAND) << t;
        // t counts from 0, so t == 60 is the 61st tick: the timer has to pass 60, not just reach
        // it, before it restarts.
        if (t == 60) {
            EXPECT_EQ(e->getAttackTimer(), 0); // restarted even without shooting
        }
    }
    EXPECT_EQ(plays("ef_efire0") + plays("ef_efire1") + plays("ef_efire2"), 0);

    hero()->firstShot = true;
    // Brings the timer to exactly 60, one tick short of an attack. After 400 ticks it stands at 34
    // (six rounds of 61 make 366), so 26 ticks are played here.
    tick(e, 60 - e->getAttackTimer());
    EXPECT_EQ(e->getState(), XEnemy::ST_STAND);
    std::vector<int> starts;
    for (int t = 0; t < 500; ++t) {
        const int before = e->getState();
        tick(e);
        if (before != XEnemy::ST_ATTACK && e->getState() == XEnemy::ST_ATTACK) starts.push_back(t);
    }
    // With attacks starting at 0, 63, 126 and so on up to 441, eight fit into the 500 ticks.
    ASSERT_GE(starts.size(), 7u);
    EXPECT_EQ(starts[0], 0);
    // 61 standing ticks, then two ticks of the attack action.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 63) << i;
    // The shot sounds in the second tick of the attack. The last attack must have had both ticks,
    // or the count of sounds below would be one short.
    ASSERT_LT(starts.back() + 2, 500);
    EXPECT_EQ(plays("ef_efire0") + plays("ef_efire1") + plays("ef_efire2"), int(starts.size()));
}

TEST_F(XEnemyTest, AHitOnTheHeroGoesThroughTheDamageRule) {
    struct Case { int attack; bool challenge; int damage; };
    // Outside challenge mode the figures fit 240 plus 120 per cent of the attack value, cut to a
    // whole number: 7 gives 240 + 8 = 248, and 100 gives 240 + 120 = 360. In challenge mode the
    // same attack of 100 costs 500.
    const Case cases[] = {{100, false, 360}, {0, false, 240}, {7, false, 248}, {100, true, 500}};
    for (const Case& c : cases) {
        std::vector<int> p = defaults;
        p[XEnemy::P_ATTACK] = c.attack;
        XEnemy* e = wokenEnemy(p);
        hero()->challengeMode = c.challenge;
        // Refilled for each case, since the loss is measured from the full value and the previous
        // case has already taken its share.
        hero()->heroHp = G_HeroData::HP_MAX;
        audio.clear();
        finishAttack(e, true);
        EXPECT_EQ(hero()->heroHp, G_HeroData::HP_MAX - c.damage) << c.attack << c.challenge;
        EXPECT_EQ(hero()->hurtFlash, G_HeroData::HURT_FLASH_FRAMES);
        EXPECT_EQ(plays("ef_hhurt"), 1);
        EXPECT_EQ(plays("ef_efire0") + plays("ef_efire1") + plays("ef_efire2"), 1);
    }
    // The hero's armour takes its share, as for any hit.
    hero()->challengeMode = false;
    // The enemy of the last case is still loaded, with attack 100. With challenge mode off its hit
    // is worth 360 again, and the share for armour slot 0 is the percentage of it that reaches the
    // hero's health.
    hero()->armourDurability[0] = 100;
    hero()->heroHp = G_HeroData::HP_MAX;
    finishAttack(enemyAt(1), true);
    EXPECT_EQ(hero()->heroHp, G_HeroData::HP_MAX - 360 * G_HeroData::ARMOUR_DAMAGE_SHARE[0] / 100);

    // Two shots in three miss.
    hero()->heroHp = G_HeroData::HP_MAX;
    audio.clear();
    // A miss still fires: the shot sound plays, but neither health nor the hurt sound is touched.
    finishAttack(enemyAt(1), false);
    EXPECT_EQ(hero()->heroHp, G_HeroData::HP_MAX);
    EXPECT_EQ(plays("ef_hhurt"), 0);
    EXPECT_EQ(plays("ef_efire0") + plays("ef_efire1") + plays("ef_efire2"), 1);
}

TEST_F(XEnemyTest, TheCoverShieldStopsEveryShot) {
    XEnemy* e = wokenEnemy(defaults);
    setShield(POPUP_SHOWN);
    // Hit and miss rolls alternate, and all six shots end on the shield, so the roll makes no
    // difference while it is fully shown.
    for (int i = 0; i < 6; ++i) finishAttack(e, i % 2 == 0);
    EXPECT_EQ(hero()->heroHp, G_HeroData::HP_MAX);
    EXPECT_EQ(plays("ef_miss"), 6);
    ASSERT_EQ(effects->getCount(), 6);
    for (int i = 0; i < effects->getCount(); ++i) {
        const G_ShootEffect* fx = effects->getEffect(i);
        EXPECT_EQ(fx->getType(), G_ShootEffectMgr::EFFECT_SHIELD);
        // The strike lands at a varying x from 160 to 639 but at a fixed height, so only a range
        // can be checked for x.
        EXPECT_GE(fx->getX(), 160);
        EXPECT_LT(fx->getX(), 640);
        EXPECT_EQ(fx->getY(), 200);
        EXPECT_FLOAT_EQ(fx->getScale(), 1.0f);
    }
    // Still rising (or lowering): no hit and no strike on it either.
    effects->clear();
    // A moving shield protects the hero as well, but only a fully shown one takes a strike. The
    // rolls are forced to hit, so the unharmed hero is not down to a lucky miss.
    for (int state : {POPUP_OPENING, POPUP_CLOSING}) {
        setShield(state);
        finishAttack(e, true);
    }
    EXPECT_EQ(hero()->heroHp, G_HeroData::HP_MAX);
    EXPECT_EQ(effects->getCount(), 0);
}

TEST_F(XEnemyTest, HitsTakeHealthUntilItDies) {
    XEnemy* e = wokenEnemy(defaults);
    const auto stats = hero()->achieveStats;
    const auto daily = hero()->dailyStats;
    // The first argument is the part hit (0 plain, 1 head, 2 double damage); the second is the
    // change in health, so damage is negative.
    e->doHurt(0, -40);
    EXPECT_EQ(e->getHealth(), 60);
    e->doHurt(0, 25); // no healing
    EXPECT_EQ(e->getHealth(), 60);
    // The positive amount changed nothing, yet it counts as a hit and plays the hurt sound, hence
    // two.
    EXPECT_EQ(plays("ef_ehurt"), 2);
    EXPECT_FALSE(e->isDead());
    e->doHurt(2, -40); // double damage: 60 - 80
    // Health is not held at zero; whatever tests for death has to accept negative values.
    EXPECT_EQ(e->getHealth(), -20);
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(e->getState(), XEnemy::ST_DIE);
    EXPECT_EQ(e->getAction(), XEnemy::ACT_DIE);
    EXPECT_TRUE(e->checkPlayerFlag(APF_STOP_AT_END));
    EXPECT_EQ(plays("ef_edie"), 1);
    EXPECT_EQ(hero()->achieveStats[0], stats[0] + 1);
    EXPECT_EQ(hero()->achieveStats[1], stats[1]);
    EXPECT_EQ(hero()->dailyStats[5], daily[5] + 1);
    EXPECT_EQ(hero()->headShots, 0);
    EXPECT_FALSE(e->isHeadShot());

    // In a challenge run a kill also counts towards the challenge achievement.
    hero()->challengeMode = true;
    // The hero's mode survives loading the new level. The first kill was made outside a challenge,
    // so the copy taken at the start is still the right base for index 1.
    e = wokenEnemy(defaults);
    e->doHurt(0, -1000);
    EXPECT_EQ(hero()->achieveStats[1], stats[1] + 1);
}

TEST_F(XEnemyTest, AHeadShotKillsWhateverTheHealth) {
    std::vector<int> p = defaults;
    p[XEnemy::P_HEALTH] = 30000;
    XEnemy* e = wokenEnemy(p);
    const auto stats = hero()->achieveStats;
    const auto daily = hero()->dailyStats;
    // The amount is zero on purpose: the part alone kills, and health drops from 30000 straight to
    // 0.
    e->doHurt(1, 0);
    EXPECT_TRUE(e->isDead());
    EXPECT_TRUE(e->isHeadShot());
    EXPECT_EQ(e->getHealth(), 0);
    EXPECT_EQ(hero()->headShots, 0) << "the level's head shot comes with its kill";
    EXPECT_EQ(hero()->headShotBanner, 20);
    EXPECT_EQ(hero()->achieveStats[2], stats[2] + 1);
    // A head shot raises the general kill figure as well as its own, both at once and not at the
    // end of the death animation.
    EXPECT_EQ(hero()->achieveStats[0], stats[0] + 1);
    EXPECT_EQ(hero()->dailyStats[4], daily[4] + 1);
    EXPECT_EQ(plays("ef_headshoot"), 1);
    EXPECT_EQ(plays("ef_edie"), 1);
    EXPECT_EQ(plays("ef_ehurt"), 0);
}

TEST_F(XEnemyTest, DeathCountsTheKillRetiresItAndFreesItsHostage) {
    std::vector<int> p = defaults;
    p[XEnemy::P_HOSTAGE] = 7;
    XEnemy* e = wokenEnemy(p);
    XHostag* h = hostageAt(7);
    // wokenEnemy woke the hostage through the link but ticked only the enemy. The hostage must be
    // initialised before it can be sent fading.
    tick(h); // the hostage initialises
    const auto stats = hero()->achieveStats;
    const auto daily = hero()->dailyStats;
    mgr()->setTrickleTimer(3);

    e->doHurt(1, 0);
    // Death takes three ticks. The kill, the trickle time and the freeing of the hostage all come
    // with the third, when the enemy is retired.
    tick(e, 2);
    EXPECT_FALSE(e->checkFlag(OBJ_DORMANT)); // the death animation still runs
    EXPECT_EQ(hero()->kills, 0);
    tick(e);
    EXPECT_TRUE(e->checkFlag(OBJ_DORMANT));
    EXPECT_TRUE(e->checkFlag(OBJ_INIT));
    // An enemy that died is refused by both calls, although it is dormant with OBJ_INIT set like
    // any other retired actor.
    EXPECT_FALSE(e->tryActivate() || e->tryVisit());
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(hero()->kills, 1);
    EXPECT_EQ(hero()->lastDeadEnemy, 1);
    // The kill adds 150 ticks to what was left on the timer: 3 + 150.
    EXPECT_EQ(mgr()->getTrickleTimer(), 153);
    EXPECT_EQ(hero()->achieveStats[3], stats[3] + 1);
    EXPECT_EQ(hero()->dailyStats[7], daily[7] + 1);

    // The freed hostage fades out over 20 ticks and is retired.
    EXPECT_EQ(h->getState(), XHostag::ST_FADE_OUT);
    EXPECT_FALSE(h->getAppear());
    tick(h, 20);
    EXPECT_FALSE(h->checkFlag(OBJ_DORMANT));
    tick(h);
    EXPECT_TRUE(h->checkFlag(OBJ_DORMANT));
    // A hostage that has left also counts as dead, though nobody shot it.
    EXPECT_TRUE(h->isDead());
}

TEST_F(XEnemyTest, TheLevelsHeadShotsNeverRunAheadOfItsKills) {
    // A run that ends while the enemy's death plays (quitting a challenge) shows no head shot
    // without its kill; a body-shot kill adds a kill only.
    std::vector<int> p = defaults;
    p[XEnemy::P_HEALTH] = 10;
    XEnemy* e = wokenEnemy(p);
    e->doHurt(1, 0);
    tick(e, 2);
    EXPECT_EQ(hero()->kills, 0);
    EXPECT_EQ(hero()->headShots, 0);
    tick(e);
    EXPECT_EQ(hero()->kills, 1);
    EXPECT_EQ(hero()->headShots, 1);

    // Waking by hand brings back even a dead enemy. Its marker must be cleared on the way, or the
    // body shot below would count as a second head shot.
    e->wake();
    tick(e); // initialises afresh: no head-shot marker
    EXPECT_FALSE(e->isHeadShot());
    e->doHurt(0, -50);
    tick(e, 3);
    EXPECT_EQ(hero()->kills, 2);
    EXPECT_EQ(hero()->headShots, 1);
}

TEST_F(XEnemyTest, ALinkToAnActorThatIsNoHostageIsIgnored) {
    std::vector<int> p = defaults;
    p[XEnemy::P_HOSTAGE] = 2;
    loadLevel({tamsk_test::enemy(1, 300, 200, 5, p), tamsk_test::enemy(2, 500, 200), tamsk_test::box(3, 0, 0)});
    // Both are put to sleep first, so that actor 2 could only be awake below if the link had woken
    // it.
    for (int i = 1; i <= 2; ++i) obj(i)->retire();
    XEnemy* e = enemyAt(1);
    e->wake();
    tick(e);
    EXPECT_TRUE(obj(2)->checkFlag(OBJ_DORMANT)); // not woken outside the waves
    const auto stats = hero()->achieveStats;
    e->doHurt(1, 0);
    tick(e, 3);
    EXPECT_TRUE(e->checkFlag(OBJ_DORMANT));
    EXPECT_EQ(hero()->achieveStats[3], stats[3]);
    // Actor 2 was not pushed into a hostage's fading state when the enemy linked to it died.
    EXPECT_EQ(obj(2)->getState(), 0);
}

TEST_F(XEnemyTest, PatrolsLeftHomeRightHomeFacingItsWay) {
    std::vector<int> p = defaults;
    p[XEnemy::P_SPEED] = 10;
    p[XEnemy::P_LEFT] = 30;
    p[XEnemy::P_RIGHT] = 20;
    XEnemy* e = wokenEnemy(p);
    struct Leg { int to; bool flipped; };
    // Home is x = 300, with 30 to the left and 20 to the right. The flip flag is set for walks
    // towards smaller x, and the fifth leg shows the round starting over.
    const Leg legs[] = {{270, true}, {300, false}, {320, false}, {300, true}, {270, true}};
    for (const Leg& leg : legs) {
        // 180 ticks of standing are not enough; the 181st starts the walk. No attack gets in
        // between, because the hero has not fired yet.
        tick(e, 180);
        EXPECT_EQ(e->getState(), XEnemy::ST_STAND);
        tick(e);
        ASSERT_EQ(e->getState(), XEnemy::ST_WALK) << leg.to;
        EXPECT_EQ(e->getAction(), XEnemy::ACT_WALK);
        EXPECT_EQ(e->checkFlag(OBJ_FLIP), leg.flipped) << leg.to;
        EXPECT_FLOAT_EQ(e->getDstPosition().getpx(), leg.to);
        int steps = 0;
        // The cap ends the loop for a walk that never arrives; the position check below then fails
        // instead of the test hanging.
        while (e->getState() == XEnemy::ST_WALK && steps < 100) {
            tick(e);
            ++steps;
        }
        EXPECT_FLOAT_EQ(e->getPosX(), leg.to);
        EXPECT_FLOAT_EQ(e->getPosY(), 200);
        EXPECT_FALSE(e->checkFlag(OBJ_FLIP));
        // The timer must be back at zero on arrival, as the next leg counts its 181 ticks from
        // here.
        EXPECT_EQ(e->getStandTimer(), 0);
    }
    // Only a right distance: right and home by turns.
    p[XEnemy::P_LEFT] = 0;
    e = wokenEnemy(p);
    EXPECT_EQ(e->getPatrolStep(), 3);
    for (int to : {320, 300, 320}) {
        tick(e, 181);
        EXPECT_FLOAT_EQ(e->getDstPosition().getpx(), to);
        while (e->getState() == XEnemy::ST_WALK) tick(e);
    }
}

TEST_F(XEnemyTest, WithoutPatrolTheStandTimerOnlyRestarts) {
    XEnemy* e = wokenEnemy(defaults);
    EXPECT_EQ(e->getPatrolStep(), -1);
    EXPECT_FALSE(e->setMoveInfo());
    // The tick that would start a walk finds no distance to go, so it only sets the timer back.
    tick(e, 181);
    EXPECT_EQ(e->getStandTimer(), 0);
    EXPECT_EQ(e->getState(), XEnemy::ST_STAND);
    EXPECT_FLOAT_EQ(e->getPosX(), 300);
}

TEST_F(XEnemyTest, ReloadEndsWithItsAction) {
    XEnemy* e = wokenEnemy(defaults);
    e->setState(XEnemy::ST_RELOAD);
    // The reload action also lasts two ticks, and the state is left on the second.
    e->setAction(1);
    tick(e);
    EXPECT_EQ(e->getState(), XEnemy::ST_RELOAD);
    tick(e);
    EXPECT_EQ(e->getState(), XEnemy::ST_STAND);
    EXPECT_EQ(e->getAction(), XEnemy::ACT_STAND);
}

TEST_F(XEnemyTest, ALevelPlaysThroughTheManager) {
    // Nine enemies, kill target 4: the player shoots every awake enemy in the head as it shows
    // up, and the level's kills reach the target through waves and the trickle.
    hero()->levelData[0][1] = 4;
    hero()->firstShot = true;
    std::vector<Rec> recs;
    // The enemies stand 100 apart, far wider than their hit boxes, so a shot at one head cannot
    // strike a neighbour.
    for (int i = 0; i < 9; ++i) recs.push_back(tamsk_test::enemy(i + 1, 60 + 100 * i, 300, i));
    loadLevel(recs);
    int shots = 0;
    for (int t = 0; t < 3000 && hero()->kills < 4; ++t) {
        levelTick();
        for (int i = 0; i < mgr()->getPaintObjCount(); ++i) {
            XObject* o = mgr()->getObjectByListID(unsigned(mgr()->getPaintObjID(unsigned(i))));
            // Actors still waiting for their initialising tick, and those already playing their
            // death, are not shot at; a second shot would spoil the count.
            if (o->checkFlag(OBJ_INIT) || o->isDead()) continue;
            // The head box reaches from 50 to 30 above the actor's position, so 40 above is its
            // middle. The call both finds the target and deals the hit.
            EXPECT_EQ(mgr()->checkObjAttacked(int(o->getPosX()), int(o->getPosY()) - 40), o);
            ++shots;
        }
    }
    EXPECT_EQ(hero()->kills, 4);
    // Head shots are counted along with the kill, so equality also means that no enemy was still
    // dying when the fourth kill ended the loop.
    EXPECT_EQ(hero()->headShots, shots);
    EXPECT_GE(shots, 4);
}
