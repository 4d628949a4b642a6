// Aiming and shooting: scope toggling and zones, the stick and the crosshair drift, fire interval,
// magazine, reload, bullets and wear spent through the record, hits and combos, HUD buttons.
#include <gtest/gtest.h>

#include "tests/play/PlayFixture.h"

using namespace tamsk_test;
using Tamsk::G_MapAndObj;
using Tamsk::G_PlayLinks;
using Tamsk::G_ShootEffectMgr;

namespace {

class Shooting : public PlayTest {
protected:
    G_MapAndObj* layer() { return st->getMapLayer(); }
    void scopeIn() { layer()->setMagnifier(true, 400, 240); }
    std::vector<int> firedFrames(int frameCount) {
        std::vector<int> out;
        for (int i = 0; i < frameCount; ++i) {
            const size_t before = links->shots.size();
            frame();
            if (links->shots.size() > before) out.push_back(i);
        }
        return out;
    }
};

TEST_F(Shooting, TapsScopeInAndOutByZone) {
    enter(0);
    tap(0, 10, 10);
    EXPECT_TRUE(layer()->isMagnifier());
    EXPECT_FLOAT_EQ(layer()->getTargetX(), 50);
    EXPECT_FLOAT_EQ(layer()->getTargetY(), 50);
    EXPECT_EQ(sounds("ef_open"), 1);

    struct Case { float x, y; bool scopeAfter; int stick; int fire; };
    const Case cases[] = {
        {400, 240, false, -1, -1}, // centre circle
        {100, 400, true, 1, -1},   // stick zone (below the circle's reach)
        {700, 400, true, -1, 1},   // fire zone
        {700, 100, false, -1, -1}, // upper right quarter
        {400, 300, false, -1, -1}, // x = 400 is in neither zone (and in the circle)
        {400, 450, false, -1, -1}, // x = 400 outside the circle: still neither
        {500, 300, false, -1, -1}, // fire zone but inside the circle
    };
    for (const Case& c : cases) {
        layer()->setMagnifier(true, 300, 300);
        st->moveTouchId = st->fireTouchId = -1;
        press(1, c.x, c.y);
        EXPECT_EQ(layer()->isMagnifier(), c.scopeAfter) << c.x << "," << c.y;
        EXPECT_EQ(st->moveTouchId, c.stick) << c.x << "," << c.y;
        EXPECT_EQ(st->fireTouchId, c.fire) << c.x << "," << c.y;
        if (!c.scopeAfter) {
            EXPECT_FLOAT_EQ(layer()->getTargetX(), 400);
            EXPECT_FLOAT_EQ(layer()->getTargetY(), 240);
        }
        lift(1, c.x, c.y);
    }
}

TEST_F(Shooting, SecondFingersInTakenZonesDoNothingAndFingersAreIndependent) {
    enter(0);
    scopeIn();
    touch(0, {{1, 100, 400}, {2, 700, 400}, {3, 745, 15}});
    EXPECT_EQ(st->moveTouchId, 1);
    EXPECT_EQ(st->fireTouchId, 2);
    EXPECT_EQ(st->buttonTouchId, 3);
    EXPECT_EQ(st->buttonIndex, 0);
    press(4, 50, 300);
    press(5, 650, 300);
    EXPECT_EQ(st->moveTouchId, 1);
    EXPECT_EQ(st->fireTouchId, 2);
    EXPECT_TRUE(layer()->isMagnifier());
    // A second finger on a button while one is held is a play touch: here, the stick zone.
    lift(1, 100, 400);
    press(6, 20, 440);
    EXPECT_EQ(st->moveTouchId, 6);
    EXPECT_EQ(st->buttonTouchId, 3);
}

TEST_F(Shooting, StickKnobStaysOnTheRimAndDriftsTheTarget) {
    enter(0);
    scopeIn();
    press(1, 100, 400);
    // Base centre (150, 350), rim radius 60 + 20.
    EXPECT_EQ(st->knobX, 100);
    EXPECT_EQ(st->knobY, 400);
    slide(1, 150, 50);
    EXPECT_EQ(st->knobX, 150);
    EXPECT_EQ(st->knobY, 270);
    slide(1, 390, 350);
    EXPECT_EQ(st->knobX, 230);
    EXPECT_EQ(st->knobY, 350);
    // Drift: every even frame a twelfth of the deflection (80 / 12 to the right).
    frame(); // frame 1: odd, no move
    EXPECT_FLOAT_EQ(layer()->getTargetX(), 400);
    frame(); // frame 2
    EXPECT_NEAR(layer()->getTargetX(), 400 + 80.0f / 12, 1e-4);
    EXPECT_FLOAT_EQ(layer()->getTargetY(), 240);
    frames(200);
    EXPECT_FLOAT_EQ(layer()->getTargetX(), 750);
    // While the weapon recovers the crosshair stands still.
    slide(1, 70, 350);
    st->fireCooldown = 5;
    const float x = layer()->getTargetX();
    frame();
    frame();
    EXPECT_FLOAT_EQ(layer()->getTargetX(), x);
    lift(1, 70, 350);
    frame();
    EXPECT_EQ(st->knobX, 150);
    EXPECT_EQ(st->knobY, 350);
}

TEST_F(Shooting, AutomaticWeaponFiresEveryIntervalOneShotOncePerTouch) {
    enter(0);
    scopeIn();
    press(2, 700, 400);
    std::vector<int> fired = firedFrames(25);
    EXPECT_EQ(fired, (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(hero()->bullets, 97);
    EXPECT_EQ(st->magazine, 2);
    EXPECT_EQ(hero()->weaponDurability[0], 94);
    EXPECT_TRUE(hero()->firstShot);
    EXPECT_EQ(sounds("ef_warning"), 1);
    EXPECT_EQ(sounds("ef_hfire0"), 3);
    EXPECT_EQ(sounds("ef_shel0") + sounds("ef_shel1") + sounds("ef_shel2"), 3);
    st->exitState();

    enter(1, false, 1);
    layer()->setMagnifier(true, 400, 240);
    press(2, 700, 400);
    fired = firedFrames(25);
    EXPECT_EQ(fired, (std::vector<int>{0}));
    lift(2, 700, 400);
    press(2, 700, 400);
    fired = firedFrames(3);
    EXPECT_EQ(fired, (std::vector<int>{0}));
    EXPECT_EQ(sounds("ef_hfire0"), 2); // weapon 1 shares sound 0
}

TEST_F(Shooting, ScopingOutReleasesTheTrigger) {
    enter(0);
    scopeIn();
    press(2, 700, 400);
    frame();
    layer()->setMagnifier(false, 0, 0);
    frame();
    EXPECT_EQ(st->fireTouchId, -1);
    scopeIn();
    frames(20);
    EXPECT_EQ(links->shots.size(), 1u);
}

TEST_F(Shooting, ReloadLengthDependsOnTheWeaponIndexAndFillsFromTheStock) {
    struct Case { int weapon; int length; int sounds; };
    const Case cases[] = {{4, 60, 2}, {5, 30, 1}};
    for (const Case& c : cases) {
        enter(0, false, c.weapon);
        hero()->bullets = 3;
        st->magazine = 0;
        audio.clear();
        frame();
        EXPECT_EQ(st->reloadTimer, c.length - 1);
        frames(c.length - 2);
        EXPECT_EQ(st->magazine, 0);
        EXPECT_EQ(st->reloadTimer, 1);
        frame();
        EXPECT_EQ(st->reloadTimer, 0);
        EXPECT_EQ(st->magazine, 3); // min(stock 3, magazine 5)
        EXPECT_EQ(sounds("ef_bullet_swap"), c.sounds) << "weapon " << c.weapon;
        st->exitState();
    }
}

TEST_F(Shooting, EmptyMagazineWaitsForTheReloadOrBuysBullets) {
    enter(0);
    scopeIn();
    st->magazine = 0;
    press(2, 700, 400);
    frame(); // reload starts; the trigger finds the magazine empty
    EXPECT_EQ(sounds("ef_bullet_no"), 1);
    EXPECT_TRUE(links->shots.empty());
    st->exitState();

    enter(0);
    scopeIn();
    st->magazine = 0;
    hero()->bullets = 0;
    hero()->money = 2500;
    press(2, 700, 400);
    frame();
    EXPECT_EQ(hero()->money, 500);
    EXPECT_EQ(hero()->bullets, 20);
    EXPECT_EQ(st->fireTouchId, 2);
    // The next frames reload from the 20 bought; then it fires.
    frames(61);
    EXPECT_EQ(links->shots.size(), 1u);
    EXPECT_EQ(st->magazine, 4);
    EXPECT_EQ(hero()->bullets, 19);
    st->exitState();

    enter(0);
    scopeIn();
    st->magazine = 0;
    hero()->bullets = 0;
    hero()->money = 1999;
    press(2, 700, 400);
    frame();
    EXPECT_EQ(hero()->money, 1999);
    EXPECT_EQ(st->fireTouchId, -1);
}

TEST_F(Shooting, ALastCartridgeWithFewBulletsLeftReloadsWhatIsLeft) {
    enter(0);
    scopeIn();
    st->magazine = 1;
    hero()->bullets = 4;
    press(2, 700, 400);
    frame();
    lift(2, 700, 400);
    frames(60);
    EXPECT_EQ(hero()->bullets, 3);
    EXPECT_EQ(st->magazine, 3);
}

TEST_F(Shooting, CartridgesFromAFullMagazineWithNoStockCostNothing) {
    enter(0);
    scopeIn();
    hero()->bullets = 0;
    press(2, 700, 400);
    frame();
    EXPECT_EQ(links->shots.size(), 1u);
    EXPECT_EQ(hero()->bullets, 0);
    EXPECT_EQ(st->magazine, 4);
}

TEST_F(Shooting, WornOutWeaponOpensTheRepairOfferAndFiresNothing) {
    enter(0);
    scopeIn();
    hero()->weaponDurability[0] = 1;
    press(2, 700, 400);
    frame();
    EXPECT_EQ(hero()->weaponDurability[0], 0); // never below zero
    frames(10);
    EXPECT_EQ(links->shots.size(), 1u);
    EXPECT_EQ(links->repairKind, 0);
    EXPECT_EQ(st->fireTouchId, -1);
    EXPECT_EQ(hero()->bullets, 99);
}

TEST_F(Shooting, HitsAddTheirEffectAtTheCrosshair) {
    struct Case { int type; float scale; bool head; bool dead; int effect; int y; float effectScale; };
    const Case cases[] = {
        {-1, 1.0f, false, false, 2, 240, 1.0f},  // nothing
        {12, 0.8f, false, false, 2, 240, 1.0f},  // a box is a miss
        {10, 0.8f, true, true, 0, 224, 2.0f},    // head shot: drawn at 2 whatever the scale
        {10, 0.7f, false, false, 1, 226, 0.7f},  // body: 240 - floor(0.7 * 20)
        {11, 1.5f, false, false, 1, 210, 1.5f},  // hostage
    };
    for (const Case& c : cases) {
        enter(1);
        G_ShootEffectMgr::getshared()->clear();
        layer()->setMagnifier(true, 200, 100);
        links->nextShot = G_PlayLinks::Shot{c.type, c.scale, c.head, c.dead};
        press(2, 700, 400);
        frame();
        ASSERT_EQ(links->shots.size(), 1u);
        EXPECT_EQ(links->shots[0], (std::pair<int, int>{250, 125}));
        G_ShootEffectMgr* fx = G_ShootEffectMgr::getshared();
        ASSERT_EQ(fx->getCount(), 1) << "actor " << c.type;
        EXPECT_EQ(fx->getEffect(0)->getType(), c.effect) << "actor " << c.type;
        EXPECT_EQ(fx->getEffect(0)->getX(), 400);
        EXPECT_EQ(fx->getEffect(0)->getY(), c.y) << "actor " << c.type;
        EXPECT_FLOAT_EQ(fx->getEffect(0)->getScale(), c.effectScale);
        EXPECT_EQ(sounds("ef_miss"), c.effect == 2 ? 1 : 0);
        EXPECT_EQ(st->levelEnded, c.type == 11);
        st->exitState();
    }
}

TEST_F(Shooting, KillsChainIntoCombosAndAnythingElseBreaksTheChain) {
    enter(1);
    scopeIn();
    links->nextShot = G_PlayLinks::Shot{10, 1.0f, false, true};
    press(2, 700, 400);
    std::vector<std::string> combos;
    for (int shot = 0; shot < 8; ++shot) {
        if (shot == 4) { // reload between the fifth and sixth shot
            while (st->magazine == 0 || st->fireCooldown > 1) frame();
        }
        const size_t before = links->shots.size();
        while (links->shots.size() == before) frame();
    }
    for (const std::string& e : effectsPlayed())
        if (e.rfind("ef_combo", 0) == 0) combos.push_back(e);
    ASSERT_EQ(combos.size(), 8u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(combos[i], "ef_combo" + std::to_string(i));
    for (int i = 6; i < 8; ++i) EXPECT_TRUE(combos[i] >= "ef_combo4" && combos[i] <= "ef_combo6") << combos[i];
    EXPECT_EQ(st->combo, 8);

    const G_PlayLinks::Shot breakers[] = {{10, 1.0f, false, false}, {-1, 1, false, false}};
    for (const G_PlayLinks::Shot& b : breakers) {
        st->combo = 3;
        links->nextShot = b;
        const size_t before = links->shots.size();
        while (links->shots.size() == before) frame();
        EXPECT_EQ(st->combo, 0);
    }
}

TEST_F(Shooting, HudButtonsActWhenReleasedOverThemselves) {
    enter(0);
    // Pause: pressed, slid off, lifted: nothing; pressed and lifted: opens.
    press(1, 760, 30);
    EXPECT_EQ(st->buttonIndex, 0);
    EXPECT_EQ(sounds("ef_button1"), 1);
    slide(1, 500, 30);
    EXPECT_EQ(st->buttonIndex, -1);
    lift(1, 500, 30);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], 0);
    EXPECT_FALSE(layer()->isMagnifier()); // a button touch never scopes
    tap(1, 760, 30);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], 1);
    links->state[G_PlayLinks::POPUP_PAUSE] = 0;

    // Slid from pause onto block 15: index 1, which does nothing.
    press(1, 760, 30);
    slide(1, 700, 30);
    EXPECT_EQ(st->buttonIndex, 1);
    lift(1, 700, 30);

    // Blood pack: counted only when one was used.
    hero()->heroHp = 4000;
    tap(1, 30, 440);
    EXPECT_EQ(hero()->heroHp, 10000);
    EXPECT_EQ(hero()->bloodPacks, 2);
    EXPECT_EQ(hero()->bloodUsed, 1);
    tap(1, 30, 440); // full health
    EXPECT_EQ(hero()->bloodUsed, 1);

    // Buy bullets only while scoped.
    tap(1, 750, 280);
    EXPECT_EQ(hero()->bullets, 100);
    EXPECT_TRUE(layer()->isMagnifier()); // not a button then: the tap scoped in
    tap(1, 750, 280);
    EXPECT_EQ(hero()->bullets, 120);
    EXPECT_EQ(hero()->money, 8000);
    hero()->money = 100;
    tap(1, 750, 280);
    EXPECT_EQ(hero()->bullets, 120);
    EXPECT_EQ(hero()->money, 100);

    // Cover: scope off, shield up; behind it only buttons answer; again: down.
    tap(1, 90, 440);
    EXPECT_FALSE(layer()->isMagnifier());
    EXPECT_EQ(links->shield, 1);
    EXPECT_EQ(st->coverTimer, 0);
    tap(2, 300, 200);
    EXPECT_FALSE(layer()->isMagnifier());
    tap(1, 90, 440);
    EXPECT_EQ(links->shield, 3);
}

TEST_F(Shooting, FingersLiftedOverAPopupHoldNothingAfterIt) {
    // The stick: lifted while the pause menu opens, the crosshair must not drift on afterwards.
    enter(0);
    scopeIn();
    press(0, 100, 400);
    st->doKeyBackClicked();
    frame(); // frozen: the menu opens
    lift(0, 100, 400);
    links->state[G_PlayLinks::POPUP_PAUSE] = 0;
    frames(10);
    EXPECT_EQ(st->moveTouchId, -1);
    EXPECT_FLOAT_EQ(layer()->getTargetX(), 400);
    EXPECT_FLOAT_EQ(layer()->getTargetY(), 240);
    st->exitState();

    // The same finger id next lands on the trigger: it holds only the trigger, and lifting it
    // stops an automatic weapon.
    enter(0);
    scopeIn();
    press(0, 100, 400);
    links->state[G_PlayLinks::POPUP_REPAIR] = 2;
    frame();
    lift(0, 100, 400);
    links->state[G_PlayLinks::POPUP_REPAIR] = 0;
    press(0, 700, 400);
    EXPECT_EQ(st->fireTouchId, 0);
    EXPECT_EQ(st->moveTouchId, -1);
    frames(3);
    lift(0, 700, 400);
    const size_t shots = links->shots.size();
    EXPECT_EQ(shots, 1u);
    frames(40);
    EXPECT_EQ(links->shots.size(), shots) << "the weapon kept firing with no finger down";
    st->exitState();

    // A HUD button held when a popup opens does not act on the next tap elsewhere.
    enter(0);
    hero()->heroHp = 4000;
    press(0, 30, 440);
    EXPECT_EQ(st->buttonIndex, 2);
    st->doKeyBackClicked();
    frame();
    lift(0, 30, 440);
    links->state[G_PlayLinks::POPUP_PAUSE] = 0;
    tap(0, 300, 200);
    EXPECT_EQ(hero()->bloodPacks, 3) << "a tap on the map used a blood pack";
    EXPECT_EQ(hero()->bloodUsed, 0);
    EXPECT_TRUE(layer()->isMagnifier());
}

TEST_F(Shooting, AFingerEndedOrCancelledLetsGoOfEverythingItHeld) {
    enter(0);
    scopeIn();
    // One touch marked as stick and trigger at once is released from both.
    st->moveTouchId = st->fireTouchId = 3;
    lift(3, 200, 300);
    EXPECT_EQ(st->moveTouchId, -1);
    EXPECT_EQ(st->fireTouchId, -1);

    // Fingers the system takes away press nothing and hold nothing.
    press(1, 100, 400);
    press(2, 700, 400);
    press(4, 30, 440);
    EXPECT_EQ(st->buttonIndex, 2);
    hero()->heroHp = 4000;
    plat::Touch a(1, 100, 400), b(2, 700, 400), c(4, 30, 440);
    plat::TouchSet set;
    set.add(&a);
    set.add(&b);
    set.add(&c);
    plat::Event ev;
    st->doTouchesCancelled(&set, &ev);
    EXPECT_EQ(st->moveTouchId, -1);
    EXPECT_EQ(st->fireTouchId, -1);
    EXPECT_EQ(st->buttonTouchId, -1);
    EXPECT_EQ(st->buttonIndex, -1);
    EXPECT_EQ(hero()->bloodPacks, 3);
}

TEST_F(Shooting, ShieldWarningPlaysThreeTimesAndLowHealthEverySecond) {
    enter(1);
    links->shield = 2;
    frames(400);
    EXPECT_EQ(sounds("ef_hdown"), 3);
    links->shield = 0;
    hero()->heroHp = 2600; // above the automatic pack
    frames(61);
    EXPECT_EQ(sounds("ef_hhp_low"), 3);
    hero()->heroHp = 10000;
    frame();
    EXPECT_EQ(st->lowHpTimer, 0);
}

} // namespace
