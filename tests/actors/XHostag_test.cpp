// Hostages and boxes: the hostage's patrol and waving, its death when shot, its fades and their
// tint; the box that only animates and takes hits without effect.
#include <gtest/gtest.h>

#include "Classes/Actors/XBox.h"
#include "tests/actors/ActorFixture.h"

using namespace Tamsk;
using tamsk_test::ActorTest;

namespace {

// Follows hostages through standing, walking, waving, dying and fading, and checks that a box has
// none of these reactions. Hostages are woken and initialised by wokenHostage, after which each
// test ticks them by hand and reads state, action, position and tint. The hero's statistics and
// the recorded draw calls serve as outside evidence. The box test runs through the manager's level
// tick and its shot check instead.
class XHostagTest : public ActorTest {
protected:
    XHostag* wokenHostage(std::vector<int> params) {
        loadLevel({tamsk_test::hostage(7, 400, 250, 3, std::move(params))});
        XHostag* h = hostageAt(7);
        h->wake();
        tick(h);
        return h;
    }
};

} // namespace

TEST_F(XHostagTest, InitialisationCopiesTheRecord) {
    XHostag* h = wokenHostage({5, 1, 2, 50, 6, 0, 40, 8});
    // All eight values are kept unchanged, unlike an enemy's, whose attack interval is turned into
    // ticks.
    const int expected[] = {5, 1, 2, 50, 6, 0, 40, 8};
    for (int i = 0; i < XHostag::PARAM_COUNT; ++i) EXPECT_EQ(h->getParam(i), expected[i]) << i;
    EXPECT_FLOAT_EQ(h->getScaleX(), 0.5f);
    // The left distance is 0 and the right one 40, so the patrol begins with the leg to the right.
    EXPECT_EQ(h->getPatrolStep(), 3);
    EXPECT_EQ(h->getState(), XHostag::ST_STAND);
    EXPECT_FLOAT_EQ(h->getPosX(), 400);
}

TEST_F(XHostagTest, StandsWalksAndWavesByTurns) {
    XHostag* h = wokenHostage({1, 0, 0, 100, 10, 50, 0, 0}); // L = 50, R = 0
    for (int to : {350, 400, 350}) {
        // The wave ends in a fresh stand, so each round again takes 180 ticks of waiting and
        // starts to walk on the 181st.
        tick(h, 180);
        EXPECT_EQ(h->getState(), XHostag::ST_STAND);
        tick(h);
        ASSERT_EQ(h->getState(), XHostag::ST_WALK);
        EXPECT_EQ(h->getAction(), XHostag::ACT_WALK);
        EXPECT_EQ(h->checkFlag(OBJ_FLIP), to < 400);
        EXPECT_FLOAT_EQ(h->getDstPosition().getpx(), to);
        tick(h, 5); // 50 units at 10 a tick
        EXPECT_EQ(h->getState(), XHostag::ST_WALK);
        tick(h); // arrival is reported on the next tick
        EXPECT_FLOAT_EQ(h->getPosX(), to);
        EXPECT_EQ(h->getState(), XHostag::ST_WAVE);
        EXPECT_EQ(h->getAction(), XHostag::ACT_WAVE);
        EXPECT_FALSE(h->checkFlag(OBJ_FLIP));
        tick(h, 2); // the two-tick wave
        EXPECT_EQ(h->getState(), XHostag::ST_STAND);
        EXPECT_EQ(h->getAction(), XHostag::ACT_STAND);
    }
}

TEST_F(XHostagTest, AnyHitKillsItAndItIsRetiredWithoutStatistics) {
    XHostag* h = wokenHostage({300, 0, 0, 100, 0, 0, 0, 0});
    const auto stats = hero()->achieveStats;
    const auto daily = hero()->dailyStats;
    // Even a hit of zero takes the 300 health down to 0; the amount plays no part for a hostage.
    h->doHurt(0, 0);
    EXPECT_EQ(h->getHealth(), 0);
    EXPECT_EQ(h->getState(), XHostag::ST_DIE);
    EXPECT_EQ(h->getAction(), XHostag::ACT_DIE);
    EXPECT_TRUE(h->isDead());
    EXPECT_EQ(plays("ef_nvdie"), 1);
    tick(h, 3); // four ticks of the death action
    EXPECT_FALSE(h->checkFlag(OBJ_DORMANT));
    tick(h);
    EXPECT_TRUE(h->checkFlag(OBJ_DORMANT));
    EXPECT_FALSE(h->tryVisit());
    // The whole tables are compared, so a change to any single figure would show.
    EXPECT_EQ(hero()->achieveStats, stats);
    EXPECT_EQ(hero()->dailyStats, daily);
    EXPECT_EQ(hero()->kills, 0);
}

TEST_F(XHostagTest, FadesTintTheHostageFromInvisibleToNormalAndBack) {
    XHostag* h = wokenHostage({1, 0, 0, 100, 0, 0, 0, 0});
    EXPECT_EQ(h->getFadeColour(), -1);
    h->setAppear(true);
    EXPECT_TRUE(h->getAppear());
    EXPECT_EQ(h->getTimer(), 20);
    EXPECT_EQ(h->getState(), XHostag::ST_FADE_IN);
    struct Step { int ticks; int colour; };
    // v = timer x 255 / 20; fading in a = 255 - v, the word is (255 - a) << 24 | a a a.
    const Step in[] = {{0, int(0xFF000000u)}, {10, 0x7F808080}, {9, 0x0CF3F3F3}, {1, 0x00FFFFFF}};
    // The tick counts add up: the timer stands at 20, 10, 1 and 0. At 10, v = 2550 / 20 = 127 in
    // whole numbers, so a = 128 (0x80) and the top byte is 127 (0x7F).
    for (const Step& s : in) {
        tick(h, s.ticks);
        EXPECT_EQ(h->getFadeColour(), s.colour) << std::hex << s.colour;
    }
    // Timer 0 is still a frame of the fade. Only the tick after it returns to standing, where -1
    // stands for no tint.
    tick(h);
    EXPECT_EQ(h->getState(), XHostag::ST_STAND);
    EXPECT_EQ(h->getFadeColour(), -1);

    h->setAppear(false);
    EXPECT_EQ(h->getFadeColour(), 0x00FFFFFF);
    tick(h, 10);
    // Fading out takes a = v directly, so halfway a is 127 (0x7F) and the top byte 128 (0x80), not
    // the same word as halfway in.
    EXPECT_EQ(h->getFadeColour(), 0x807F7F7F);

    // Painted with the tint while fading, without it afterwards.
    h->paint();
    ASSERT_EQ(renderer.calls.size(), 1u);
    const plat::Color4B faded = G_Tools::makeColor4B(0x807F7F7F);
    EXPECT_EQ(renderer.calls[0].quads[0].tl.color.a, faded.a);
    EXPECT_EQ(renderer.calls[0].quads[0].tl.color.r, faded.r);
    // Together with the 10 ticks above this makes 21: the timer runs down from 20 and the next
    // tick retires the hostage.
    tick(h, 11);
    EXPECT_TRUE(h->checkFlag(OBJ_DORMANT));
    // Initialising again must drop the fade, or the hostage would come back nearly invisible.
    h->wake();
    tick(h);
    h->paint();
    ASSERT_EQ(renderer.calls.size(), 2u);
    EXPECT_EQ(renderer.calls[1].quads[0].tl.color.a, 255);
}

TEST_F(XHostagTest, ABoxOnlyPlaysItsAnimationAndShrugsOffShots) {
    tamsk_test::Rec r = tamsk_test::box(3, 200, 300, 4);
    r.action = 1;
    loadLevel({r});
    auto* b = dynamic_cast<XBox*>(obj(3));
    // Stops the test here if the actor is not a box, before the pointer is used.
    ASSERT_NE(b, nullptr);
    levelTick(); // initialises only
    EXPECT_FALSE(b->checkFlag(OBJ_INIT));
    EXPECT_EQ(b->getPlayer()->getSquenceIdx(), 0);
    levelTick();
    EXPECT_EQ(b->getPlayer()->getSquenceIdx(), 1);
    EXPECT_FLOAT_EQ(b->getPosX(), 200);
    // The shots go 10 and 40 above its position, body and head height. Both find the box, yet it
    // neither dies nor makes a sound.
    EXPECT_EQ(mgr()->checkObjAttacked(200, 290), b);
    EXPECT_EQ(mgr()->checkObjAttacked(200, 260), b);
    EXPECT_FALSE(b->isDead());
    EXPECT_FALSE(b->checkFlag(OBJ_DORMANT));
    EXPECT_TRUE(audio.calls().empty());
    b->doStand();
    b->setAppear(true);
    EXPECT_TRUE(b->getAppear());
    // The flag is stored but no fade is started; a hostage would have its timer at 20 here.
    EXPECT_EQ(b->getTimer(), 0);
}
