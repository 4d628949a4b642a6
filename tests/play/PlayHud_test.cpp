// The play HUD and the play layer's picture: bars, counters, scope-only parts, the hurt flash, and
// where the map lands with and without the scope and during recoil; damaged data does not crash.
#include <gtest/gtest.h>

#include "tests/play/PlayFixture.h"

using namespace tamsk_test;
using Tamsk::G_MapAndObj;

namespace {

class PlayHud : public PlayTest {
protected:
    // Paints without running the logic, so timers and counters change only where painting itself
    // changes them.
    void paint() {
        rec->beginFrame(800, 480);
        st->paintState();
    }
    // A wrong count is reported without ending the test, because a fatal assertion cannot be used
    // in a function that returns a value. Callers check for null; with several matches the first
    // is returned.
    const PlayRecorder::Draw* only(const std::string& picture) {
        std::vector<const PlayRecorder::Draw*> d = rec->of(picture);
        EXPECT_EQ(d.size(), 1u) << picture;
        return d.empty() ? nullptr : d[0];
    }
    // Looks around the centre of HUD block 9, and killText around that of block 8, both in font 6,
    // which has the minus sign.
    std::string timeText() const { return textOf(6, 430, 25); }
    std::string killText() const { return textOf(6, 330, 25); }
};

TEST_F(PlayHud, BarsFollowHealthAndArmour) {
    enter(0);
    struct Case { int hp; float armourRate; float hpW; float armourW; };
    // Full health is 10000 and fills 200 pixels, so 5000 gives 100. Health of 1 would be 0.02
    // pixel, and then no bar may be drawn at all.
    const Case cases[] = {{10000, 1.0f, 200, 100}, {5000, 0.5f, 100, 50}, {1, 0.0f, 0, 0}};
    for (const Case& c : cases) {
        hero()->heroHp = c.hp;
        // The armour's full durability comes from its table, so the rate holds whatever the sample
        // row contains.
        const int full = hero()->getArmourData(hero()->curArmour, 1);
        hero()->armourDurability[static_cast<size_t>(hero()->curArmour)] = static_cast<int>(full * c.armourRate);
        paint();
        auto hp = rec->of("bar_hp");
        auto armour = rec->of("bar_mp");
        if (c.hpW > 0) {
            ASSERT_EQ(hp.size(), 1u);
            EXPECT_NEAR(hp[0]->w(), c.hpW, 0.5f);
            EXPECT_NEAR(hp[0]->l, 20, 0.5f);
            EXPECT_NEAR(hp[0]->t, 10, 0.5f);
            EXPECT_NEAR(hp[0]->h(), 12, 0.5f);
        } else {
            EXPECT_TRUE(hp.empty());
        }
        if (c.armourW > 0) {
            ASSERT_EQ(armour.size(), 1u);
            EXPECT_NEAR(armour[0]->w(), c.armourW, 0.5f);
        } else {
            EXPECT_TRUE(armour.empty());
        }
    }
}

TEST_F(PlayHud, NormalCountersShowKillsNeededAndSecondsLeft) {
    enter(0);
    paint();
    EXPECT_EQ(timeText(), "31");
    EXPECT_EQ(killText(), "3");
    // The clock runs at 30 frames a second. Frames 1 to 30 show 30, frame 31 starts the next
    // second with 29, and frame 899 is still in the last one. Before any frame has run it shows
    // 31.
    const std::pair<int, std::string> at[] = {{1, "30"}, {30, "30"}, {31, "29"}, {899, "1"}};
    for (auto& a : at) {
        while (st->getFrameCounter() < a.first) frame();
        EXPECT_EQ(timeText(), a.second) << "frame " << a.first;
    }
    // The level asks for 3 kills, so 2 made leave 1 to show.
    hero()->kills = 2;
    frame(); // frame 900: time is up
    EXPECT_EQ(timeText(), "0");
    EXPECT_EQ(killText(), "1");
    // Blood packs under their button.
    EXPECT_EQ(textOf(4, 35, 470), "*3");
}

TEST_F(PlayHud, NoLimitAndChallengeCounters) {
    enter(2); // negative limit
    paint();
    EXPECT_EQ(timeText(), "---");
    // enter() does not leave the previous state, so it is done by hand before each further level.
    st->exitState();
    enter(1); // limit 0
    paint();
    EXPECT_EQ(timeText(), "0");
    st->exitState();
    // In challenge mode both counters run upwards: 95 frames are a little over 3 seconds, and the
    // kills made are shown, not the kills left.
    enter(3, true);
    hero()->kills = 7;
    frames(95);
    EXPECT_EQ(timeText(), "3");
    EXPECT_EQ(killText(), "7");
}

TEST_F(PlayHud, ScopedPartsMagazineStockFingerAndSpinner) {
    enter(1, false, 2); // magazine of 12
    EXPECT_EQ(st->magazine, 12);
    paint();
    EXPECT_EQ(st->magazine, 12); // unscoped: untouched
    EXPECT_TRUE(rec->of("swap").empty());
    st->getMapLayer()->setMagnifier(true, 400, 240);
    paint();
    // The first scoped paint cuts the magazine from 12 to 10, so painting changes play state here;
    // the unscoped paint above left it alone.
    EXPECT_EQ(st->magazine, 10);
    EXPECT_EQ(textOf(2, 750, 300), "100");
    EXPECT_TRUE(rec->of("finger").empty());

    // With the stock empty the finger appears over the ammunition button and pulses between 0.9
    // and 1.1 of its 32 pixels, about 28.8 to 35.2. The 24 paints are enough to reach both ends.
    hero()->bullets = 0;
    std::vector<float> widths;
    for (int i = 0; i < 24; ++i) {
        paint();
        const PlayRecorder::Draw* d = only("finger");
        if (d) widths.push_back(d->w());
    }
    ASSERT_EQ(widths.size(), 24u);
    EXPECT_NEAR(*std::max_element(widths.begin(), widths.end()), 32 * 1.1f, 0.6f);
    EXPECT_NEAR(*std::min_element(widths.begin(), widths.end()), 32 * 0.9f, 0.6f);
    // The angle moves one step for each paint, so 24 paints give 24.
    EXPECT_EQ(st->fingerAngle, 24);
    const PlayRecorder::Draw* f = only("finger");
    EXPECT_NEAR(f->cx(), 750, 1.0f);
    EXPECT_NEAR(f->cy(), 290, 1.0f);

    // A running reload timer brings up the spinner at the centre of block 19: 600 + 20 and 200 +
    // 20.
    st->reloadTimer = 10;
    paint();
    const PlayRecorder::Draw* s = only("swap");
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->cx(), 620, 1.0f);
    EXPECT_NEAR(s->cy(), 220, 1.0f);
}

TEST_F(PlayHud, HeadShotBannerRunsTwentyScopedFramesAndScopingOutCancelsIt) {
    enter(1);
    st->getMapLayer()->setMagnifier(true, 400, 240);
    hero()->headShotBanner = 20;
    // Each scoped paint uses up one step of the banner, so 20 becomes 15 after five.
    for (int i = 0; i < 5; ++i) paint();
    EXPECT_EQ(hero()->headShotBanner, 15);
    st->getMapLayer()->setMagnifier(false, 0, 0);
    // An unscoped paint drops the rest at once; merely counting on would leave 14.
    paint();
    EXPECT_EQ(hero()->headShotBanner, 0);
}

TEST_F(PlayHud, HurtFlashFadesOverTwentyFrames) {
    enter(1);
    hero()->hurtFlash = 20;
    paint();
    const PlayRecorder::Draw* d = only("effect_hurt");
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->w(), 800, 1.0f);
    EXPECT_NEAR(d->h(), 480, 1.0f);
    // The alpha comes from the value before this paint lowers it: 20 of 20 gives 255 although 19
    // is left afterwards. Likewise 10 gives half, about 127.
    EXPECT_EQ(d->alpha, 255);
    EXPECT_EQ(hero()->hurtFlash, 19);
    hero()->hurtFlash = 10;
    paint();
    d = only("effect_hurt");
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->alpha, 127, 1);
    hero()->hurtFlash = 0;
    paint();
    EXPECT_TRUE(rec->of("effect_hurt").empty());
}

TEST_F(PlayHud, MapFillsTheScreenUnscopedAndTheTargetSitsAtTheCentreScoped) {
    enter(0);
    paint();
    const PlayRecorder::Draw* m = only("map_0");
    ASSERT_NE(m, nullptr);
    // Unscoped, the 1000 by 600 map is shrunk by 0.8 to cover exactly 800 by 480.
    EXPECT_NEAR(m->l, 0, 0.5f);
    EXPECT_NEAR(m->t, 0, 0.5f);
    EXPECT_NEAR(m->r, 800, 0.5f);
    EXPECT_NEAR(m->b, 480, 0.5f);
    EXPECT_TRUE(rec->of("snipe_bg").empty());
    EXPECT_EQ(links->count("paint actors"), 1);

    // Target (200, 100) is map point (250, 125): at the centre, magnified 2.5 times.
    G_MapAndObj* layer = st->getMapLayer();
    layer->setMagnifier(true, 200, 100);
    paint();
    m = only("map_0");
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->w(), 2500, 0.5f);
    // The left edge is 400 - 625 = -225 and the top 240 - 312.5 = -72.5, which puts map point
    // (250, 125) at the screen's centre.
    EXPECT_NEAR(m->l, 400 - 250 * 2.5f, 0.5f);
    EXPECT_NEAR(m->t, 240 - 125 * 2.5f, 0.5f);
    EXPECT_EQ(rec->of("snipe_bg").size(), 1u);
    EXPECT_EQ(rec->of("snipe_0").size(), 1u);

    // Halfway through a fire interval of 10: zoom 2.75, the aimed point raised by 7.5.
    st->fireCooldown = 5;
    paint();
    m = only("map_0");
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->w(), 2750, 0.5f);
    // The kick is taken off in screen units before scaling to the map: (100 - 7.5) * 1.25 =
    // 115.625, which at zoom 2.75 puts the top edge at about -78.
    const float mapX = 200 * 1.25f, mapY = (100 - 7.5f) * 1.25f;
    EXPECT_NEAR(m->l, 400 - mapX * 2.75f, 0.5f);
    EXPECT_NEAR(m->t, 240 - mapY * 2.75f, 0.5f);
    // At the end of the interval the view is steady again.
    st->fireCooldown = 0;
    paint();
    EXPECT_NEAR(only("map_0")->w(), 2500, 0.5f);
}

TEST_F(PlayHud, NearTheMapsEdgesTheScopeShowsOnlyTheMapAndSlidesOntoTheAim) {
    enter(0);
    G_MapAndObj* layer = st->getMapLayer();
    struct Case { float x, y; int cooldown; bool slides; };
    // Aim (50, 50) is map point 62.5, or 156.25 pixels in at zoom 2.5. Centring it would leave a
    // gap of 243.75 on the left, so the crosshair slides instead. For (200, 77) the aim lies 240.6
    // pixels down when steady, just enough, but about 238.9 with the kick.
    const Case cases[] = {
        {200, 100, 0, false}, {400, 240, 5, false}, // far from the edges: centred, as ever
        {50, 50, 0, true},    {750, 430, 0, true},   {50, 240, 0, true}, {400, 430, 0, true},
        {750, 60, 0, true},   {200, 77, 5, true}, // only the kick takes it past the top edge
    };
    for (const Case& c : cases) {
        layer->setMagnifier(true, c.x, c.y);
        st->fireCooldown = c.cooldown;
        paint();
        const PlayRecorder::Draw* m = only("map_0");
        const PlayRecorder::Draw* cross = only("snipe_0");
        const PlayRecorder::Draw* mask = only("snipe_bg");
        ASSERT_TRUE(m && cross && mask) << c.x << "," << c.y;
        // Together the four edges show that the map covers the whole screen, with half a pixel
        // allowed for rounding.
        EXPECT_LE(m->l, 0.5f) << c.x << "," << c.y;
        EXPECT_LE(m->t, 0.5f) << c.x << "," << c.y;
        EXPECT_GE(m->r, 799.5f) << c.x << "," << c.y;
        EXPECT_GE(m->b, 479.5f) << c.x << "," << c.y;
        // The crosshair is over the aimed map point (raised by the kick), the window around it.
        const float zoom = m->w() / 1000;
        const float kick = c.cooldown ? 7.5f : 0;
        // Dividing by the zoom turns the distance from the map's edge back into map pixels, for
        // example 156.25 / 2.5 = 62.5, which is 50 * 1.25.
        EXPECT_NEAR((cross->cx() - m->l) / zoom, c.x * 1.25f, 0.5f) << c.x << "," << c.y;
        EXPECT_NEAR((cross->cy() - m->t) / zoom, (c.y - kick) * 1.25f, 0.5f) << c.x << "," << c.y;
        EXPECT_NEAR(mask->cx(), cross->cx(), 0.5f);
        EXPECT_NEAR(mask->cy(), cross->cy(), 0.5f);
        const bool centred = std::abs(cross->cx() - 400) < 0.5f && std::abs(cross->cy() - 240) < 0.5f;
        EXPECT_EQ(!centred, c.slides) << c.x << "," << c.y;
        // The offsets must be exactly 0 when centred, not merely small.
        EXPECT_EQ(layer->getScopeOffsetX() != 0 || layer->getScopeOffsetY() != 0, c.slides);
    }
    // The shot still lands where the aim is.
    layer->setMagnifier(true, 50, 50);
    int mx, my;
    layer->getTargetPos_abs(mx, my);
    // 50 * 1.25 is 62.5, cut to 62; the slide of the scope on screen does not enter into it.
    EXPECT_EQ(mx, 62);
    EXPECT_EQ(my, 62);
}

TEST_F(PlayHud, CrosshairByWeaponAndChallengeUsesTheLevelMap) {
    enter(3, true, 9);
    st->getMapLayer()->setMagnifier(true, 400, 240);
    paint();
    EXPECT_EQ(rec->of("map_3").size(), 1u);
    // Weapon 9 gets crosshair 4, where the default weapon 0 in the tests above gets crosshair 0.
    EXPECT_EQ(rec->of("snipe_4").size(), 1u);
}

TEST_F(PlayHud, TargetStaysInsideItsBoundsAndMapsToTheMapSpace) {
    enter(0);
    G_MapAndObj* layer = st->getMapLayer();
    struct Case { float x, y, tx, ty; int mx, my; };
    // The target is held 50 pixels inside the screen, to 50..750 and 50..430. Map points are cut,
    // not rounded: 239 * 1.25 = 298.75 gives 298.
    const Case cases[] = {{10, 10, 50, 50, 62, 62}, {790, 470, 750, 430, 937, 537}, {401, 239, 401, 239, 501, 298}};
    for (const Case& c : cases) {
        layer->setTargetPos(c.x, c.y);
        EXPECT_FLOAT_EQ(layer->getTargetX(), c.tx);
        EXPECT_FLOAT_EQ(layer->getTargetY(), c.ty);
        int mx, my;
        layer->getTargetPos_abs(mx, my);
        EXPECT_EQ(mx, c.mx);
        EXPECT_EQ(my, c.my);
    }
    layer->swapMagnifier(100, 100);
    EXPECT_TRUE(layer->isMagnifier());
    layer->swapMagnifier(100, 100);
    EXPECT_FALSE(layer->isMagnifier());
    // Scoping out puts the aim back at the screen's middle, whatever point was passed.
    EXPECT_FLOAT_EQ(layer->getTargetX(), 400);
}

TEST_F(PlayHud, MissingDataDoesNotCrash) {
    // No HUD layout, no pictures, a level and weapon outside their tables.
    res_.put("GameRes/5.gameres", {0, 1, 2});
    for (const char* p : {"bar_hp", "bar_mp", "swap", "finger", "effect_hurt", "snipe_bg", "snipe_0"})
        res_.put(std::string("uiRes/") + p + ".gifppic", {9, 9, 9});
    // SetUp has already loaded the good files, so the textures, layout and UI manager must be
    // dropped before the damaged ones are read.
    plat::TextureCache::instance().removeAllTextures();
    Tamsk::UI_Data::purgeShared();
    Tamsk::G_SharedPool::getShared()->del(Tamsk::UI_Mgr::getShared());
    Tamsk::UI_Mgr::getShared()->init();
    LogCapture log;
    enter(0);
    // Set after entering, so the level starts normally and the bad numbers are met by the running
    // frames.
    hero()->curLevel = 40;
    hero()->curWeapon = 99;
    hero()->hurtFlash = 30;
    st->getMapLayer()->setMagnifier(true, 400, 240);
    press(2, 700, 400);
    tap(1, 100, 400);
    frames(120);
    // One message each over 120 frames: the bad index is reported once, not on every frame.
    EXPECT_EQ(log.count("weapon 99 is not in the weapon table"), 1);
    EXPECT_EQ(log.count("level 40 is not in the level table"), 1);
    EXPECT_FALSE(st->passPending); // no target to reach
    // A weapon without a row neither fires nor reloads, silently.
    EXPECT_TRUE(links->shots.empty());
    EXPECT_EQ(links->repairKind, -1);
    EXPECT_EQ(sounds("ef_bullet_swap") + sounds("ef_bullet_no"), 0);
    // Finger 2 is still down here, yet it was not taken as the firing touch.
    EXPECT_EQ(st->fireTouchId, -1);
}

} // namespace
