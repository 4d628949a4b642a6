// Popup_Over_test.cpp: the failure window: opening and closing with its pictures, the entrance it
// draws, the touches it ignores until then, and its two ways out of the level.
#include "Classes/Popup/Popup_Over.h"

#include "Classes/Ctrl/G_GameData.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Button.h"
#include "tests/popup/PopupWorld.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {
constexpr int OVER_BG_W = 96; // 12 cells

class OverTest : public PopupWorld {
protected:
    void SetUp() override {
        PopupWorld::SetUp();
        buildPopupWorld();
        states = C_GameStateMgr::getShared();
        // The test takes its own reference before the pool is drained, so states stays valid until
        // the release in TearDown.
        states->retain();
        plat::AutoreleasePool::instance().drain();
        // A known starting value that neither button sets, so any exit from the level shows up as
        // a change.
        states->setNextStateId(GAME_STATE_MAINMENU);
    }
    void TearDown() override {
        // Removes the shared game data, so the level number and load mode set by one test do not
        // reach the next.
        G_SharedPool::getShared()->del(G_GameData::getShared());
        states->release();
        PopupWorld::TearDown();
    }
    // The entrance advances by draws, not by updates: each drawPopup adds one frame until the
    // count stops at 17.
    void drawTimes(Popup_Over& p, int n) {
        for (int i = 0; i < n; ++i) p.drawPopup();
    }
    C_GameStateMgr* states = nullptr;
};
} // namespace

TEST_F(OverTest, OpeningLoadsThePicturesOnceAndClosingFreesThem) {
    Popup_Over over;
    EXPECT_FALSE(over.updtPopup());
    EXPECT_FALSE(over.drawPopup());
    over.setPopup(true);
    EXPECT_TRUE(over.updtPopup());
    // One opening asks for slot 3 once; the list grows again only when the window is reopened
    // after closing.
    EXPECT_EQ(adSlots, std::vector<int>{3});
    ASSERT_NE(over.getBackground(), nullptr);
    EXPECT_TRUE(over.getBackground()->hasPicture());
    // Buttons centred at (250, 360) and (550, 360).
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(over.getButton(i), nullptr);
        EXPECT_EQ(over.getButton(i)->getTouchArea().getRectCX(), 250 + 300 * i);
        EXPECT_EQ(over.getButton(i)->getTouchArea().getRectCY(), 360);
    }
    drawTimes(over, 5);
    over.setPopup(true); // already open: nothing restarts
    EXPECT_EQ(over.getFrame(), 5);
    EXPECT_EQ(adSlots, std::vector<int>{3});

    over.setPopup(false);
    EXPECT_FALSE(over.updtPopup());
    EXPECT_EQ(over.getBackground(), nullptr);
    EXPECT_EQ(over.getButton(0), nullptr);
    over.setPopup(true);
    // Reopening starts the entrance from frame 0, so touches are held back anew.
    EXPECT_EQ(over.getFrame(), 0);
    EXPECT_EQ(adSlots, (std::vector<int>{3, 3}));
}

TEST_F(OverTest, EntranceSlamsThePictureInAndGrowsTheButtons) {
    // The dim falls by 18 a frame from 255: 255 - 18 = 237, 255 - 54 = 201, 255 - 180 = 75. After
    // frame 10 it holds at 75.
    EXPECT_EQ(Popup_Over::dimFor(1), 237);
    EXPECT_EQ(Popup_Over::dimFor(3), 201);
    EXPECT_EQ(Popup_Over::dimFor(10), 75);
    EXPECT_EQ(Popup_Over::dimFor(17), 75);
    // The picture starts at 3.2 times its size, shrinks past full size to 0.75 at frame 8, then
    // recovers through 0.95 to exactly 1 at frame 11.
    EXPECT_NEAR(Popup_Over::backgroundScale(1), 3.2f, 1e-5f);
    EXPECT_NEAR(Popup_Over::backgroundScale(8), 0.75f, 1e-5f);
    EXPECT_NEAR(Popup_Over::backgroundScale(10), 0.95f, 1e-5f);
    EXPECT_EQ(Popup_Over::backgroundScale(11), 1.0f);
    // From frame 11 to 16 the scale is ((frame - 10) / 6) squared plus 0.1: 0.128 at frame 11, 1.1
    // at frame 16. That slight overshoot drops to exactly 1 at frame 17.
    EXPECT_EQ(Popup_Over::buttonScale(10), 0.0f);
    EXPECT_NEAR(Popup_Over::buttonScale(11), 1.0f / 36 + 0.1f, 1e-5f);
    EXPECT_NEAR(Popup_Over::buttonScale(16), 1.1f, 1e-5f);
    EXPECT_EQ(Popup_Over::buttonScale(17), 1.0f);

    Popup_Over over;
    over.setPopup(true);
    over.drawPopup(); // frame 1
    EXPECT_EQ(over.getFrame(), 1);
    EXPECT_EQ(PopupRecorder::transparency(rec.fills.at(0)), 237);
    // drawsOf matches the size of the source picture, not the drawn size, so it still finds the
    // background when that is drawn 96 * 3.2 = 307.2 wide.
    auto bg = drawsOf(OVER_BG_W, 48);
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_NEAR(width(bg[0]), OVER_BG_W * 3.2f, 0.1f);
    EXPECT_NEAR(centre(bg[0]).x, 450, 1.5f);
    EXPECT_NEAR(centre(bg[0]).y, 210, 1.5f);
    EXPECT_EQ(bg[0].quad.tl.color.g, bg[0].quad.tl.color.b) << "tinted red";
    EXPECT_LT(bg[0].quad.tl.color.g, bg[0].quad.tl.color.r);
    EXPECT_TRUE(drawsOf(80, 40).empty()) << "no buttons yet";

    drawTimes(over, 10); // frame 11: buttons appear, tiny
    rec.clear();
    over.drawPopup(); // frame 12
    auto left = drawsOf(80, 40);
    ASSERT_FALSE(left.empty());
    // At frame 12 this is 1/3, the same as (12 - 10) / 6, giving a scale of 1/9 + 0.1 = 0.211 and
    // a width of about 16.9 out of 80.
    const float f = 1.0f - 4 / 6.0f;
    EXPECT_NEAR(width(left.back()), 80 * (f * f + 0.1f), 0.1f);

    // Twelve draws so far plus ten would make 22, but the count must stay at 17.
    drawTimes(over, 10);
    EXPECT_EQ(over.getFrame(), 17) << "the count stops";
    rec.clear();
    over.drawPopup();
    EXPECT_EQ(PopupRecorder::transparency(rec.fills.at(0)), 75);
    EXPECT_NEAR(width(drawsOf(OVER_BG_W, 48).at(0)), OVER_BG_W, 0.1f);
}

TEST_F(OverTest, TouchesAreIgnoredUntilTheEntranceHasBeenDrawnSeventeenTimes) {
    Popup_Over over;
    EXPECT_EQ(over.doTouchBegan(finger(250, 360)), 0) << "closed";
    over.setPopup(true);
    // One draw short of the end. The touch is still answered with 1, so it does not fall through
    // to the host, but it causes no press, sound or state change.
    drawTimes(over, 16);
    EXPECT_EQ(over.doTouchBegan(finger(250, 360)), 1);
    EXPECT_EQ(over.doTouchEnded(finger(250, 360)), 1);
    EXPECT_TRUE(over.getPopup());
    EXPECT_EQ(soundCount("ef_button1"), 0);
    EXPECT_EQ(states->getNextStateId(), GAME_STATE_MAINMENU);

    over.drawPopup(); // the 17th
    EXPECT_EQ(over.doTouchBegan(finger(550, 360)), 1);
    EXPECT_EQ(over.getPressed(), 1);
    // Ten points across and five down from the button's centre is still on it, so the move must
    // not play the sound again.
    EXPECT_EQ(over.doTouchMoved(finger(560, 365)), 1);
    EXPECT_EQ(soundCount("ef_button1"), 1) << "still the same button";
    // x 400 lies midway between the two buttons. Lifting there chooses nothing and the window
    // stays open.
    EXPECT_EQ(over.doTouchMoved(finger(400, 360)), 1);
    EXPECT_EQ(over.doTouchEnded(finger(400, 360)), 1);
    EXPECT_TRUE(over.getPopup()) << "slid off: no choice";
    // A null touch is taken as well, without making a choice.
    EXPECT_EQ(over.doTouchEnded(nullptr), 1);
}

TEST_F(OverTest, LeftButtonLeavesForLevelSelectAndRightButtonReplays) {
    G_GameData* hub = G_GameData::getShared();
    hub->curLevelID = 2;
    {
        Popup_Over over;
        over.setPopup(true);
        drawTimes(over, 17);
        // Pressing alone does nothing to the game; the lift closes the window and sets the next
        // state.
        over.doTouchBegan(finger(250, 360));
        over.doTouchEnded(finger(250, 360));
        EXPECT_FALSE(over.getPopup());
        EXPECT_EQ(states->getNextStateId(), GAME_STATE_SELECTLV);
    }
    // Put back so that the second block proves its own change and not the one left by the first.
    states->setNextStateId(GAME_STATE_MAINMENU);
    {
        Popup_Over over;
        over.setPopup(true);
        drawTimes(over, 17);
        // Ten points off the centre in both directions, to show that the button's area counts and
        // not just its middle.
        over.doTouchBegan(finger(540, 350));
        over.doTouchEnded(finger(540, 350));
        EXPECT_FALSE(over.getPopup());
        EXPECT_EQ(states->getNextStateId(), GAME_STATE_LOADING);
        // Replay goes through the loading state; the load mode in the shared game data is what
        // marks it as a replay.
        EXPECT_EQ(hub->loadMode, G_GameData::LOAD_MODE_REPLAY);
    }
}
