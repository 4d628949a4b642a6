// Popup_Pause_test.cpp: the pause menu's 24-frame transition, its button tracking and results, and
// the drop-in of its buttons.
#include "Classes/Popup/Popup_Pause.h"

#include "tests/popup/PopupWorld.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {
// Button i's block centre in the test layout.
int bx(int i) { return 140 + 120 * i; }
// All five buttons share this height. bx gives centres 140, 260, 380, 500 and 620, so a touch at x
// = 200 falls between buttons 0 and 1.
constexpr int BY = 230;

// Builds the test layout before the popup that uses it. The popup is deleted before the base
// fixture is torn down, because its destructor still closes its form through UI_Mgr.
class PauseTest : public PopupWorld {
protected:
    void SetUp() override {
        PopupWorld::SetUp();
        buildPopupWorld();
        pause = std::make_unique<Popup_Pause>();
    }
    void TearDown() override {
        pause.reset();
        PopupWorld::TearDown();
    }
    // Reaches the shown state by running the opening frame by frame. Calling it again restarts the
    // opening whatever state the popup was in, so one popup can serve several cases.
    void show() {
        pause->setPopupState(1);
        while (!pause->checkPopupState(2)) pause->updtPopup();
    }
    std::unique_ptr<Popup_Pause> pause;
};
} // namespace

TEST_F(PauseTest, OpensAndClosesOverTwentyFourFramesAndAsksForThePauseSlot) {
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(Popup_Pause::FORM), 1);
    pause->setPopupState(1);
    EXPECT_EQ(adSlots, std::vector<int>{2});
    EXPECT_EQ(pause->getCountdown(), 24);
    // The countdown takes 24 updates to run out and the state stays 1 throughout. Only the 25th
    // update moves it to 2, which is why one more call follows the loop.
    for (int i = 0; i < 24; ++i) {
        EXPECT_TRUE(pause->updtPopup());
        EXPECT_TRUE(pause->checkPopupState(1)) << i;
    }
    EXPECT_TRUE(pause->updtPopup());
    EXPECT_TRUE(pause->checkPopupState(2));
    EXPECT_EQ(adSlots, std::vector<int>{2}) << "becoming shown is not a new opening";

    pause->setPopupState(3);
    EXPECT_EQ(pause->getCountdown(), 24);
    // 24 counted frames plus the one that switches to closed. That last update still answers true;
    // false starts with the next one.
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(pause->updtPopup());
    EXPECT_TRUE(pause->checkPopupState(0));
    EXPECT_FALSE(pause->updtPopup());
    pause.reset();
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(Popup_Pause::FORM), 0) << "deleting closes the form";
}

TEST_F(PauseTest, TouchAnswersFollowTheStateAndTheFinger) {
    enum Phase { BEGAN, MOVED, ENDED };
    // An answer of -2 means the touch was not taken, -1 taken without a button, and 0 to 4 is the
    // button under the finger. The clicks add up over a case, since the recorded audio is cleared
    // only at its start.
    struct Step { Phase phase; int x, y; int answer; int clicks; };
    struct Case { const char* name; short state; std::vector<Step> steps; };
    const Case cases[] = {
        {"closed: not its touch", 0, {{BEGAN, bx(1), BY, -2, 0}, {MOVED, bx(1), BY, -2, 0}, {ENDED, bx(1), BY, -2, 0}}},
        {"opening: taken, no button", 1, {{BEGAN, bx(1), BY, -1, 0}, {ENDED, bx(1), BY, -1, 0}}},
        {"closing: taken, no button", 3, {{BEGAN, bx(1), BY, -1, 0}, {ENDED, bx(1), BY, -1, 0}}},
        {"tap resume", 2, {{BEGAN, bx(1), BY, 1, 1}, {ENDED, bx(1), BY, 1, 1}}},
        {"slide restart to quit", 2, {{BEGAN, bx(0), BY, 0, 1}, {MOVED, bx(0) + 5, BY, 0, 1}, {MOVED, bx(2), BY, 2, 2}, {ENDED, bx(2), BY, 2, 2}}},
        {"slide off", 2, {{BEGAN, bx(4), BY, 4, 1}, {MOVED, 700, 450, -1, 1}, {ENDED, 700, 450, -1, 1}}},
        {"tap between buttons", 2, {{BEGAN, 200, BY, -1, 0}, {ENDED, 200, BY, -1, 0}}},
    };
    for (const Case& c : cases) {
        audio.clear();
        // State 2 is reached through a full opening, while the others are set directly, so the
        // countdown is still at its start when the touches arrive.
        if (c.state == 2) show(); else pause->setPopupState(c.state);
        for (const Step& s : c.steps) {
            plat::Touch* t = finger(s.x, s.y);
            const int got = s.phase == BEGAN ? pause->doTouchBegan(t)
                          : s.phase == MOVED ? pause->doTouchMoved(t) : pause->doTouchEnded(t);
            EXPECT_EQ(got, s.answer) << c.name;
            EXPECT_EQ(soundCount("ef_button1"), s.clicks) << c.name;
        }
        // Whatever the path of the finger, no press may be left over for the next touch.
        EXPECT_EQ(pause->getPressed(), -1) << c.name;
    }
    show();
    EXPECT_EQ(pause->doTouchBegan(nullptr), -1) << "no touch";
    EXPECT_EQ(pause->doTouchEnded(nullptr), -1);
}

TEST_F(PauseTest, AnyStateChangeForgetsThePressedButton) {
    show();
    pause->doTouchBegan(finger(bx(3), BY));
    EXPECT_EQ(pause->getPressed(), 3);
    // Setting the state it already has still counts as a change: the press on button 3 is dropped,
    // and lifting there answers -1 instead of 3.
    pause->setPopupState(2);
    EXPECT_EQ(pause->getPressed(), -1);
    EXPECT_EQ(pause->doTouchEnded(finger(bx(3), BY)), -1);
}

TEST_F(PauseTest, ButtonsDropInOneAfterAnotherAndFallOut) {
    // Button 0 has finished 5 frames after opening began, button 4 twelve frames after that.
    EXPECT_EQ(Popup_Pause::buttonOffset(1, 24, 0), -450);
    // Offsets are added to the button's y, negative being above its place. Each button starts
    // three frames after the one before it and needs five to settle: button 4 waits 4 * 3 = 12
    // frames, so it lands at countdown 24 - 12 - 5 = 7.
    EXPECT_EQ(Popup_Pause::buttonOffset(1, 20, 0), -10);
    EXPECT_EQ(Popup_Pause::buttonOffset(1, 19, 0), 0);
    EXPECT_EQ(Popup_Pause::buttonOffset(1, 19, 4), -450);
    EXPECT_EQ(Popup_Pause::buttonOffset(1, 8, 4), -10);
    EXPECT_EQ(Popup_Pause::buttonOffset(1, 7, 4), 0);
    EXPECT_EQ(Popup_Pause::buttonOffset(2, 0, 2), 0);
    EXPECT_EQ(Popup_Pause::buttonOffset(3, 24, 1), 0);
    // The same stagger holds on closing: button 1 rests for three frames, moves from countdown 20
    // on and is 480 down at 16. The offset stops there, as button 4 shows at countdown 0.
    EXPECT_EQ(Popup_Pause::buttonOffset(3, 21, 1), 0);
    EXPECT_EQ(Popup_Pause::buttonOffset(3, 20, 1), 20);
    EXPECT_EQ(Popup_Pause::buttonOffset(3, 19, 1), 100);
    EXPECT_EQ(Popup_Pause::buttonOffset(3, 16, 1), 480);
    EXPECT_EQ(Popup_Pause::buttonOffset(3, 0, 4), 480);

    // Drawn: after 2 updates button 0 is at j = 2 (-90), button 1 not yet moving (-450).
    pause->setPopupState(1);
    pause->updtPopup();
    pause->updtPopup();
    ASSERT_TRUE(pause->drawPopup());
    EXPECT_EQ(moduleAt(bx(0), BY - 90), 0);
    EXPECT_EQ(moduleAt(bx(1), BY - 450), 0);
    // The dimming runs from 255 at countdown 24 to 150 when shown. With 22 left, 105 * 22 = 2310,
    // and 2310 / 24 truncates to 96, giving 246.
    EXPECT_EQ(PopupRecorder::transparency(rec.fills.at(0)), 105 * 22 / 24 + 150);
}

TEST_F(PauseTest, ShownMenuDimsTheScreenAndShowsPressAndSoundLooks) {
    show();
    pause->doTouchBegan(finger(bx(2), BY));
    G_Music::getShared()->setOpenMusic_BG(false);
    ASSERT_TRUE(pause->drawPopup());
    ASSERT_FALSE(rec.fills.empty());
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 150);
    EXPECT_EQ(rec.fills[0].box.r - rec.fills[0].box.l, 800.0f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(moduleAt(bx(i), BY), i == 4 ? 1 : 0) << i;
    // The pressed button is found by its centre, which the shrinking to 0.9 leaves in place; the
    // other four keep the full width of 8.
    for (const auto& d : drawsOf(UI_SHEET_W, UI_SHEET_H)) {
        const bool isPressed = std::abs(centre(d).x - bx(2)) < 2;
        EXPECT_NEAR(width(d), isPressed ? 8 * 0.9f : 8.0f, 0.01f);
    }

    // Without clearing, the button drawn with the music off would still be among the recorded
    // draws.
    rec.clear();
    G_Music::getShared()->setOpenMusic_BG(true);
    pause->drawPopup();
    EXPECT_EQ(moduleAt(bx(4), BY), 0) << "music on: the sound button's first look";

    rec.clear();
    pause->setPopupState(0);
    EXPECT_FALSE(pause->drawPopup());
    EXPECT_TRUE(rec.fills.empty() && rec.draws.empty());
}
