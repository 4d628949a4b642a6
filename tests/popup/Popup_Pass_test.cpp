// Popup_Pass_test.cpp: the level-passed and challenge-result windows: their openings, the buttons
// and the choice, the figures they show and the shared transition.
#include "Classes/Popup/Popup_Pass.h"
#include "Classes/Popup/Popup_Pass2.h"

#include "tests/popup/PopupWorld.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {
// Both layouts put replay at (300, 325) and level select at (500, 325); figures on rows 115, 165, 215.
constexpr int REPLAY_X = 300, SELECT_X = 500, BUTTON_Y = 325;

class PassTest : public PopupWorld {
protected:
    void SetUp() override {
        PopupWorld::SetUp();
        buildPopupWorld();
    }
    template <class P> void show(P& p) {
        // State 1 starts the opening and updtPopup moves it on to state 2, fully open, where
        // buttons react. The loop has no limit, so it relies on the popup reaching state 2 by
        // updates alone.
        p.setPopupState(1);
        while (!p.checkPopupState(2)) p.updtPopup();
    }
    // Began at one point, optionally moved, ended: the choice left behind.
    template <class P> int press(P& p, int x0, int x1) {
        // Each phase must answer 1, so this helper suits only a popup that is not closed. With x0
        // equal to x1 the move stays on the same spot and adds no click.
        EXPECT_EQ(p.doTouchBegan(finger(x0, BUTTON_Y)), 1);
        EXPECT_EQ(p.doTouchMoved(finger(x1, BUTTON_Y)), 1);
        EXPECT_EQ(p.doTouchEnded(finger(x1, BUTTON_Y)), 1);
        return p.getChoice();
    }
};

} // namespace

TEST_F(PassTest, PassOpeningAsksForTheLevelEndSlotAndChallengeOpeningDoesNot) {
    Popup_Pass pass;
    Popup_Pass2 challenge;
    // The constructors open the forms, before either window is shown.
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(9), 1);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(11), 1);
    pass.setPopupState(1);
    challenge.setPopupState(1);
    // Both windows have been opened by now, yet there is a single request, so it came from one of
    // them only.
    EXPECT_EQ(adSlots, std::vector<int>{3});
    // Nine updates carry the opening from state 1 to state 2, and reaching it asks for no second
    // slot.
    for (int i = 0; i < 9; ++i) pass.updtPopup();
    EXPECT_TRUE(pass.checkPopupState(2));
    EXPECT_EQ(adSlots, std::vector<int>{3});
}

TEST_F(PassTest, ChoiceIsTheButtonUnderTheFingerWhenItLifts) {
    Popup_Pass pass;
    Popup_Pass2 challenge;
    for (int which = 0; which < 2; ++which) {
        // A generic lambda, because the two windows are different types that merely offer the same
        // calls.
        auto run = [&](auto& p) {
            // Choice 0 is replay, 1 is level select and -1 is none. A click sounds when the finger
            // comes onto a button: sliding from 300 to 500 touches two buttons and gives 2, while
            // sliding from 500 to 400 gives 1 and ends on none.
            const struct { const char* name; int x0, x1, choice, clicks; } cases[] = {
                {"replay", REPLAY_X, REPLAY_X, 0, 1},
                {"level select", SELECT_X, SELECT_X, 1, 1},
                {"replay slid to level select", REPLAY_X, SELECT_X, 1, 2},
                {"slid off", SELECT_X, 400, -1, 1},
                {"outside the buttons", 100, 100, -1, 0},
            };
            for (const auto& c : cases) {
                // Reopening for each case wipes the previous choice, so a leftover cannot pass for
                // a new one.
                show(p);
                audio.clear();
                EXPECT_EQ(press(p, c.x0, c.x1), c.choice) << c.name;
                EXPECT_EQ(soundCount("ef_button1"), c.clicks) << c.name;
                EXPECT_EQ(p.getPressed(), -1) << c.name;
            }
            // A touch during the opening is taken and does nothing; reopening clears the choice.
            show(p);
            // Leaves choice 0 behind, so the -1 after reopening can only come from the reset.
            press(p, REPLAY_X, REPLAY_X);
            p.setPopupState(1);
            EXPECT_EQ(p.getChoice(), -1);
            // The window is still in state 1 here: press() checks that each phase is taken, and
            // the choice has to stay -1.
            EXPECT_EQ(press(p, SELECT_X, SELECT_X), -1);
            EXPECT_EQ(p.getPressed(), -1);
            p.setPopupState(0);
            // Once closed, the same point answers 0, which lets the host have the touch.
            EXPECT_EQ(p.doTouchBegan(finger(REPLAY_X, BUTTON_Y)), 0);
            EXPECT_EQ(p.doTouchEnded(finger(REPLAY_X, BUTTON_Y)), 0);
            show(p);
            EXPECT_EQ(p.doTouchEnded(nullptr), 1);
            EXPECT_EQ(p.getChoice(), -1);
        };
        if (which == 0) run(pass); else run(challenge);
    }
}

TEST_F(PassTest, PassShowsKillsHeadShotsAndTheLevelReward) {
    G_HeroData* hero = G_HeroData::getShared();
    hero->curLevel = 1;
    hero->kills = 12;
    hero->headShots = 3;
    Popup_Pass pass;
    show(pass);
    // Pressed and not lifted, so the draw below shows replay in its pressed look, module 1, next
    // to level select in its normal look, module 0.
    pass.doTouchBegan(finger(REPLAY_X, BUTTON_Y));
    ASSERT_TRUE(pass.drawPopup());
    EXPECT_EQ(PopupRecorder::transparency(rec.fills.at(0)), 75);
    EXPECT_EQ(digits(FONT1_H, 115), "12");
    EXPECT_EQ(digits(FONT1_H, 165), "3");
    // The third row is the reward for level 1, not a value taken from the kills or head shots set
    // above.
    EXPECT_EQ(digits(FONT1_H, 215), "250");
    EXPECT_EQ(moduleAt(REPLAY_X, BUTTON_Y), 1) << "pressed look";
    EXPECT_EQ(moduleAt(SELECT_X, BUTTON_Y), 0);
    EXPECT_NE(moduleAt(400, 200), -1) << "the panel";
    for (int i = 0; i < 3; ++i) EXPECT_NE(moduleAt(230 + 40 * i, 70), -1) << "decoration " << i;

    // No level chosen: the reward shows 0 and nothing complains frame after frame.
    LogCapture log;
    hero->curLevel = -1;
    rec.clear();
    pass.drawPopup();
    EXPECT_EQ(digits(FONT1_H, 215), "0");
    // The capture starts after the first draw, so this holds only for the draw made with level -1.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PassTest, TheStarsShownAreTheOnesThisPassEarned) {
    // The red channel of the UI quad drawn at a star's place: 255 lit, darker when not earned.
    auto starShade = [&](int i) {
        // Looks for a quad within two points of the star's place, at x 230, 270 or 310 on row 70,
        // and returns its red value.
        for (const auto& d : drawsOf(UI_SHEET_W, UI_SHEET_H)) {
            const plat::Vec2 c = centre(d);
            if (std::abs(c.x - (230 + 40 * i)) <= 2 && std::abs(c.y - 70) <= 2) return int(d.quad.tl.color.r);
        }
        return -1;
    };
    Popup_Pass pass;
    show(pass);
    // The counts go up, down to 0 and up again, so a shade left over from the previous draw would
    // show. With 2 stars, stars 0 and 1 must be at 255 and star 2 below 128.
    for (int stars : {1, 2, 3, 0, 2}) {
        pass.setStars(stars);
        rec.clear();
        ASSERT_TRUE(pass.drawPopup());
        for (int i = 0; i < 3; ++i) {
            if (i < stars) EXPECT_EQ(starShade(i), 255) << stars << " stars, star " << i;
            else EXPECT_LT(starShade(i), 128) << stars << " stars, star " << i << " is lit";
        }
    }
    // The rest of the panel is never tinted by a dim star.
    EXPECT_EQ(moduleAt(SELECT_X, BUTTON_Y), 0);
    // The recorder still holds the last draw, made with 2 stars and so with one dimmed. Everything
    // off the star row must have its full red, which shows that the tint is undone after the star.
    for (const auto& d : drawsOf(UI_SHEET_W, UI_SHEET_H))
        if (std::abs(centre(d).y - 70) > 2) {
            EXPECT_EQ(int(d.quad.tl.color.r), 255);
        }
}

TEST_F(PassTest, ChallengeShowsTheScoreNotTheMoney) {
    G_HeroData* hero = G_HeroData::getShared();
    hero->kills = 12;
    hero->headShots = 3;
    Popup_Pass2 challenge;
    show(challenge);
    // Level select is held this time, the reverse of the passed window's test, so the two module
    // checks below swap their values.
    challenge.doTouchBegan(finger(SELECT_X, BUTTON_Y));
    ASSERT_TRUE(challenge.drawPopup());
    EXPECT_EQ(digits(FONT1_H, 115), "12");
    EXPECT_EQ(digits(FONT1_H, 165), "3");
    EXPECT_EQ(digits(FONT1_H, 215), "420");
    EXPECT_EQ(moduleAt(REPLAY_X, BUTTON_Y), 0);
    EXPECT_EQ(moduleAt(SELECT_X, BUTTON_Y), 1);
}

TEST_F(PassTest, PanelPopsUpThenFallsAway) {
    Popup_Pass pass;
    // A closed window draws nothing at all, not even the dim.
    EXPECT_FALSE(pass.drawPopup());
    EXPECT_TRUE(rec.draws.empty() && rec.fills.empty());
    pass.setPopupState(1);
    pass.drawPopup(); // k = 8: the panel at 0.15 of its size about the screen centre
    EXPECT_EQ(PopupRecorder::transparency(rec.fills.at(0)), 255);
    auto ui = drawsOf(UI_SHEET_W, UI_SHEET_H);
    ASSERT_FALSE(ui.empty());
    // The first panel quad is 8 wide at full size, so it is drawn 8 * 0.15 = 1.2 wide.
    EXPECT_NEAR(width(ui[0]), 8 * 0.15f, 0.01f);

    show(pass);
    // State 3 plays the closing, started here from a fully open window.
    pass.setPopupState(3);
    for (int i = 0; i < 4; ++i) pass.updtPopup(); // k = 4: 8 * 16 = 128 down
    rec.clear();
    pass.drawPopup();
    // The dim is 180 * k / 8 + 75: 255 at k = 8, 165 here at k = 4, and 75 at k = 0. Closing
    // therefore darkens the screen again as the panel falls.
    EXPECT_EQ(PopupRecorder::transparency(rec.fills.at(0)), 180 * 4 / 8 + 75);
    // The whole panel has moved by 128, so the replay button is found at y 325 + 128 = 453.
    EXPECT_EQ(moduleAt(REPLAY_X, BUTTON_Y + 128), 0);
}

TEST_F(PassTest, TouchesAreReadInDesignPointsOnAScaledWindow) {
    // The design size is 800 x 480, so 1600 / 800 = 2 and 720 / 480 = 1.5.
    G_Config::initScreenInfo(1600, 720); // x twice, y one and a half
    Popup_Pass pass;
    show(pass);
    // Window point (600, 487.5) divided by 2 and 1.5 gives the replay button's centre, (300, 325).
    plat::Touch onReplay(0, REPLAY_X * 2.0f, BUTTON_Y * 1.5f);
    pass.doTouchBegan(&onReplay);
    pass.doTouchEnded(&onReplay);
    EXPECT_EQ(pass.getChoice(), Popup_Pass::BTN_REPLAY);
    // Read as a window point, (500, 325) becomes about (250, 217) in the design, although the raw
    // numbers would hit level select.
    plat::Touch unscaled(0, SELECT_X, BUTTON_Y); // design x 250: on no button
    pass.doTouchBegan(&unscaled);
    pass.doTouchEnded(&unscaled);
    // The window was not reopened, so this also shows that a new touch ending on no button
    // replaces the earlier replay choice.
    EXPECT_EQ(pass.getChoice(), -1);
}
