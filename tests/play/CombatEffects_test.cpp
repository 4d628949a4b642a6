// Impact animations, shake and flash, floating tips: frame choice, lifetimes, order and removal.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Tools/G_FloatTipMgr.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ShootEffectMgr.h"
#include "Classes/Tools/G_SysEffMgr.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pictures.h"
#include "tests/support/QuadRecorder.h"

using Tamsk::G_ShootEffect;
using Tamsk::G_ShootEffectMgr;
using Tamsk::G_SysEffMgr;
using tamsk_test::Picture;
using tamsk_test::QuadRecorder;

namespace {

// Strips 60 pixels per frame, 40 high: frame f covers u from f*60/W to (f+1)*60/W.
class EffectsTest : public ::testing::Test {
protected:
    // The shared managers outlive a single test, so they are destroyed here and in TearDown; each
    // test then starts with no effects left from another. The strips are written before a test
    // first asks for a manager.
    void SetUp() override {
        G_ShootEffectMgr::destroyShared();
        G_SysEffMgr::destroyShared();
        for (int t = 0; t < 4; ++t) {
            // Strip widths follow the game's own frame counts, so a type with 6 frames gets a
            // strip 360 pixels wide.
            const int frames = G_ShootEffectMgr::getTypeFrames(t);
            res_.putPng("uiRes/shoot_effect" + std::to_string(t) + ".gifppic", Picture(60 * frames, 40));
        }
        plat::Renderer::setCurrent(&rec_);
        rec_.beginFrame(800, 480);
    }
    void TearDown() override {
        G_ShootEffectMgr::destroyShared();
        G_SysEffMgr::destroyShared();
        // The renderer is held as a plain pointer to rec_, which dies with the fixture, so it has
        // to be cleared here.
        plat::Renderer::setCurrent(nullptr);
    }
    // The strip frame a recorded quad shows.
    static int frameOf(const QuadRecorder::Draw& d, int frames) {
        // Taking the smaller u finds the frame's left edge even if the quad is mirrored. With 4
        // frames a left edge at 0.5 gives 2, and the rounding absorbs small float errors.
        return static_cast<int>(std::lround(std::min(d.quad.tl.u, d.quad.tr.u) * frames));
    }
    static float widthOf(const QuadRecorder::Draw& d) {
        QuadRecorder::Box b = QuadRecorder::box(d.quad);
        return b.r - b.l;
    }

    tamsk_test::ResourceDir res_;
    QuadRecorder rec_;
};

TEST_F(EffectsTest, EachTypePlaysItsFramesForItsLifetimeThenGoes) {
    // The hold is the number of paints each frame stays up, so an effect is visible for frames *
    // hold paints: 12 for types 0 and 1, but 18 for type 3.
    struct Case { int type; int frames; int hold; };
    const Case cases[] = {{0, 4, 3}, {1, 6, 2}, {2, 4, 3}, {3, 6, 3}};
    for (const Case& c : cases) {
        G_ShootEffectMgr* mgr = G_ShootEffectMgr::getshared();
        // All four cases share one manager, so whatever the previous case left must go before the
        // counts are checked.
        mgr->clear();
        mgr->add(c.type, 400, 240, 1.0f);
        std::vector<int> shown;
        for (int paint = 0; paint < c.frames * c.hold; ++paint) {
            rec_.draws.clear();
            // Passing true advances the effect as it is drawn; update only removes effects that
            // have ended, which is why the count stays 1 throughout this loop.
            mgr->drawAll(true);
            ASSERT_EQ(rec_.draws.size(), 1u) << "type " << c.type << " paint " << paint;
            shown.push_back(frameOf(rec_.draws[0], c.frames));
            mgr->update();
            ASSERT_EQ(mgr->getCount(), 1) << "type " << c.type;
        }
        // With a hold of 3, paints 0 to 2 show frame 0 and paint 7 shows frame 2.
        for (int paint = 0; paint < static_cast<int>(shown.size()); ++paint)
            EXPECT_EQ(shown[paint], paint / c.hold) << "type " << c.type << " paint " << paint;
        // The draw after the last frame ends it unseen; the next update removes it.
        rec_.draws.clear();
        mgr->drawAll(true);
        EXPECT_TRUE(rec_.draws.empty());
        EXPECT_TRUE(mgr->getEffect(0)->isActionOver());
        mgr->update();
        EXPECT_EQ(mgr->getCount(), 0) << "type " << c.type;
    }
}

TEST_F(EffectsTest, HeadShotsAreDrawnDoubleSizeOthersAtTheirOwnScale) {
    G_ShootEffectMgr* mgr = G_ShootEffectMgr::getshared();
    mgr->add(0, 400, 240, 0.7f);
    mgr->add(1, 400, 240, 0.7f);
    mgr->drawAll(true);
    ASSERT_EQ(rec_.draws.size(), 2u);
    // Type 0 ignores the scale of 0.7 it was given: its 60-pixel frame is drawn 120 wide. Type 1
    // uses it, and 60 * 0.7 gives 42.
    EXPECT_NEAR(widthOf(rec_.draws[0]), 120.0f, 1.0f);
    EXPECT_NEAR(widthOf(rec_.draws[1]), 42.0f, 1.0f);
    // Centred on the given point (drawing space is y up).
    QuadRecorder::Box b = QuadRecorder::box(rec_.draws[1].quad);
    EXPECT_NEAR((b.l + b.r) / 2, 400.0f, 1.0f);
    // The y passed in, 240, is half of the 480-high frame, so it is the same number counted from
    // the top or from the bottom.
    EXPECT_NEAR((b.b + b.t) / 2, 240.0f, 1.0f);
}

TEST_F(EffectsTest, ListOrderFiltersAndDrawingWithoutAdvancing) {
    G_ShootEffectMgr* mgr = G_ShootEffectMgr::getshared();
    mgr->add(2, 100, 100, 1.0f);
    mgr->add(1, 200, 100, 1.0f);
    mgr->add(2, 300, 100, 1.0f);
    // A null effect is ignored, so the count below is 4: three drawable effects and the one of
    // unknown type. That one is handed over to the manager; the test never deletes it.
    mgr->add(nullptr);
    mgr->add(new G_ShootEffect(7, 0, 0, 1.0f)); // unknown type: kept, never drawn
    EXPECT_EQ(mgr->getCount(), 4);

    mgr->drawAll(false);
    ASSERT_EQ(rec_.draws.size(), 3u);
    const float xs[] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        QuadRecorder::Box b = QuadRecorder::box(rec_.draws[i].quad);
        EXPECT_NEAR((b.l + b.r) / 2, xs[i], 1.0f) << "oldest first";
    }
    // Drawing with false leaves every frame counter at 0, so a frame can be painted again without
    // shortening the effects' lives.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mgr->getEffect(i)->getFrameCount(), 0);

    rec_.draws.clear();
    // The two filtered draws split the list between them: this one paints and advances both type 2
    // effects, and drawWithout then takes the rest, where the unknown type again paints nothing.
    // Effects 0 and 1 each end up with a count of 1, so neither call advanced the other's effects.
    mgr->drawByType(2, true);
    EXPECT_EQ(rec_.draws.size(), 2u);
    rec_.draws.clear();
    mgr->drawWithout(2, true);
    EXPECT_EQ(rec_.draws.size(), 1u);
    EXPECT_EQ(mgr->getEffect(0)->getFrameCount(), 1);
    EXPECT_EQ(mgr->getEffect(1)->getFrameCount(), 1);

    // Removal takes effect at once, without an update, and keeps the order of what remains: type 1
    // moves to index 0, followed by the unknown type.
    mgr->delByType(2);
    ASSERT_EQ(mgr->getCount(), 2);
    EXPECT_EQ(mgr->getEffect(0)->getType(), 1);
    mgr->clear();
    EXPECT_EQ(mgr->getCount(), 0);
}

TEST_F(EffectsTest, MissingOrEmptyStripEndsTheEffectUnseen) {
    G_ShootEffect e(1, 10, 10, 1.0f);
    // With no image, or with one that holds no picture, the very first draw ends the effect, so it
    // cannot stay in the list for ever waiting for frames.
    e.draw(nullptr, 6, 2, true);
    EXPECT_TRUE(e.isActionOver());
    G_ShootEffect f(1, 10, 10, 1.0f);
    Tamsk::G_Image none;
    f.draw(&none, 6, 2, true);
    EXPECT_TRUE(f.isActionOver());
    // A new manager is needed so that it meets the damaged strip written below rather than one
    // loaded earlier.
    G_ShootEffectMgr::destroyShared();
    res_.put("uiRes/shoot_effect2.gifppic", {1, 2, 3}); // damaged picture
    // Captures what is logged about the damaged picture; nothing here checks the text.
    tamsk_test::LogCapture log;
    G_ShootEffectMgr* mgr = G_ShootEffectMgr::getshared();
    mgr->add(2, 400, 240, 1.0f);
    mgr->drawAll(true);
    mgr->update();
    EXPECT_EQ(mgr->getCount(), 0);
    EXPECT_TRUE(rec_.draws.empty());
}

TEST_F(EffectsTest, ShakeAlternatesWithTheFramesLeftAndFlashSkipsTransparentColours) {
    G_SysEffMgr* fx = G_SysEffMgr::getShared();
    EXPECT_FALSE(fx->getShake());
    fx->setShake(3, 4);
    // Three updates shake by the full strength with alternating sign, and from the fourth on the
    // offset is 0 and stays there. Both axes get the same value.
    const int expected[] = {-4, 4, -4, 0, 0};
    for (int want : expected) {
        fx->update();
        EXPECT_EQ(fx->getShakeX(), want);
        EXPECT_EQ(fx->getShakeY(), want);
    }
    EXPECT_FALSE(fx->getShake());

    // Counts solid fills and nothing else, to tell whether the flash painted at all.
    struct Solid : plat::Renderer {
        int fills = 0;
        void drawSolidRect(plat::Vec2, plat::Vec2, plat::Color4F) override { ++fills; }
    } solid;
    plat::Renderer::setCurrent(&solid);
    // The top byte of these colours works as transparency, not opacity: 0x00 paints and 0xFF is
    // invisible.
    fx->setFlash(2, 0x00FF0000, static_cast<int>(0xFF000000u)); // red on odd, invisible on even
    fx->draw();                                                   // 2 left: even, invisible
    EXPECT_EQ(solid.fills, 0);
    // One frame is left now, an odd number, so the red colour is due and the next draw fills once.
    // The update after that ends the flash, and the fill count stays at 1.
    fx->update();
    EXPECT_TRUE(fx->getFlash());
    fx->draw();
    EXPECT_EQ(solid.fills, 1);
    fx->update();
    EXPECT_FALSE(fx->getFlash());
    fx->draw();
    EXPECT_EQ(solid.fills, 1);
    // The local renderer is about to go out of scope, so the pointer must not be left on it.
    plat::Renderer::setCurrent(&rec_);
}

TEST_F(EffectsTest, FloatingTipsRiseAndExpire) {
    // The fixture does not reset this manager, so the test destroys it itself, before and after.
    Tamsk::G_FloatTipMgr::destroyShared();
    res_.putPng("uiRes/tips_1.gifppic", Picture(20, 10));
    Tamsk::G_FloatTipMgr* tips = Tamsk::G_FloatTipMgr::getShared();
    tips->add(1, 100, 100);
    tips->add(5, 100, 100); // no such picture: ignored
    tips->add(0, 100, 100); // picture missing: kept, draws nothing
    EXPECT_EQ(tips->getCount(), 2);
    // Stops one update short of the lifetime: both tips are still listed, but only type 1 has a
    // picture to draw, hence a single quad. The next update removes both, so a tip without a
    // picture expires like any other.
    for (int i = 0; i < Tamsk::G_FloatTipMgr::TIP_FRAMES - 1; ++i) tips->update();
    rec_.draws.clear();
    tips->draw();
    ASSERT_EQ(rec_.draws.size(), 1u);
    tips->update();
    EXPECT_EQ(tips->getCount(), 0);
    Tamsk::G_FloatTipMgr::destroyShared();
}

} // namespace
