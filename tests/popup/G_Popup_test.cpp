// G_Popup_test.cpp: the popup states, the countdown and the shared transition of the panel node.
#include "Classes/Popup/G_Popup.h"

#include <gtest/gtest.h>

#include <vector>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Popup/G_PopupPanel.h"
#include "Classes/Tools/G_Rect.h"
#include "tests/popup/PopupRecorder.h"

using namespace Tamsk;
using tamsk_test::PopupRecorder;

namespace {

// Records every state change that reaches the virtual setPopupState.
class SeenPopup : public G_Popup {
public:
    // The value is logged before the base class acts on it, so a state set from inside updtPopup
    // leaves an entry just like one set by a test.
    void setPopupState(short s) override {
        seen.push_back(s);
        G_Popup::setPopupState(s);
    }
    std::vector<short> seen;
};

// A panel popup whose panel is one 100 x 40 rectangle at design (350, 220): the middle of the screen.
class BoxPopup : public G_Popup, public G_PopupPanel {
public:
    BoxPopup() { init(); }
    // 75 is the transparency of the dim once the panel is shown. The result follows isPopup, so a
    // closed popup reports that it has nothing on screen.
    bool drawPopup() override {
        drawTransition(*this, 75);
        return isPopup();
    }
    // The rectangle's centre is (400, 240), so scaling about the middle of the screen changes its
    // size but leaves its centre in place.
    void draw() override { G_Rect(350, 220, 100, 40).fillRect(0); }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // At 800 x 480 design units and drawing units are equal, which lets the tests compare
        // recorded boxes with design numbers directly.
        G_Config::initScreenInfo(800, 480);
        plat::Renderer::setCurrent(&rec_);
    }
    // The renderer is held by pointer, so it is unset before rec_ goes away with the fixture.
    void TearDown() override { plat::Renderer::setCurrent(nullptr); }
    PopupRecorder rec_;
};

} // namespace

TEST(G_Popup, StateValuesSetTheCountdownAndOutOfRangeValuesClose) {
    // A transition (1 or 3) starts the countdown at 8; a resting state has 0. Inputs outside 0..3
    // end as state 0.
    const struct { short in, state; int countdown; } cases[] = {
        {1, 1, 8}, {3, 3, 8}, {2, 2, 0}, {0, 0, 0}, {5, 0, 0}, {-1, 0, 0}, {4, 0, 0},
    };
    for (const auto& c : cases) {
        G_Popup p;
        // Starting from shown makes the closing cases a real change; a new popup is closed already
        // and would pass them without doing anything.
        p.setPopupState(2);
        p.setPopupState(c.in);
        EXPECT_EQ(p.getPopupState(), c.state) << c.in;
        EXPECT_EQ(p.getCountdown(), c.countdown) << c.in;
        EXPECT_TRUE(p.checkPopupState(c.state)) << c.in;
        EXPECT_EQ(p.isPopup(), c.state != 0) << c.in;
        EXPECT_EQ(p.isActionOver(), c.state == 0 || c.state == 2) << c.in;
    }
}

TEST(G_Popup, OpeningTakesNineUpdatesAndEachTransitionEndGoesThroughTheVirtualSetter) {
    SeenPopup p;
    EXPECT_FALSE(p.updtPopup());
    EXPECT_FALSE(p.drawPopup());
    p.setPopupState(1);
    // Eight updates take the countdown from 8 to 0 with the state still opening; the ninth then
    // moves it to shown.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(p.updtPopup());
        EXPECT_EQ(p.getPopupState(), POPUP_OPENING) << i;
        EXPECT_FALSE(p.isActionOver());
    }
    EXPECT_TRUE(p.updtPopup());
    EXPECT_EQ(p.getPopupState(), POPUP_SHOWN);
    EXPECT_TRUE(p.updtPopup()); // shown stays shown, still freezing the host
    EXPECT_EQ(p.getPopupState(), POPUP_SHOWN);
    EXPECT_TRUE(p.drawPopup());

    p.setPopupState(3);
    // The ninth update, which closes the popup, still returns true; false comes only from the
    // update after it.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(p.updtPopup());
    EXPECT_EQ(p.getPopupState(), POPUP_CLOSED);
    EXPECT_FALSE(p.updtPopup());
    // The test itself set only 1 and 3. The 2 and the 0 were set by updtPopup, and are seen here
    // because it calls the virtual setter.
    EXPECT_EQ(p.seen, (std::vector<short>{1, 2, 3, 0}));
}

TEST(G_Popup, OpeningAgainRestartsTheTransition) {
    G_Popup p;
    p.setPopupState(1);
    for (int i = 0; i < 5; ++i) p.updtPopup();
    EXPECT_EQ(p.getCountdown(), 3);
    p.setPopupState(1);
    EXPECT_EQ(p.getCountdown(), 8);
}

TEST(G_PopupPanel, TransitionFiguresFollowTheCountdown) {
    // Level-result constants: shown transparency 75.
    EXPECT_EQ(G_PopupPanel::dimFor(POPUP_OPENING, 8, 75, 8), 255);
    // Integer arithmetic: 180 is 255 - 75, and 180 * 3 / 8 is cut from 67.5 to 67, giving 142.
    EXPECT_EQ(G_PopupPanel::dimFor(POPUP_OPENING, 3, 75, 8), 180 * 3 / 8 + 75);
    EXPECT_EQ(G_PopupPanel::dimFor(POPUP_OPENING, 0, 75, 8), 75);
    EXPECT_EQ(G_PopupPanel::dimFor(POPUP_SHOWN, 0, 75, 8), 75);
    EXPECT_EQ(G_PopupPanel::dimFor(POPUP_CLOSING, 8, 75, 8), 75);
    // Closing counts the steps already done: at countdown 5 that is 3 of 8, so 135 * 3 / 8 = 50
    // and the result is 170.
    EXPECT_EQ(G_PopupPanel::dimFor(POPUP_CLOSING, 5, 120, 8), 135 * 3 / 8 + 120);
    EXPECT_EQ(G_PopupPanel::dimFor(POPUP_CLOSING, 0, 120, 8), 255);
    EXPECT_FLOAT_EQ(G_PopupPanel::scaleFor(POPUP_OPENING, 8, 8), 0.15f);
    // Opening ends 15 percent over full size; the change to shown then brings the scale back to 1.
    EXPECT_FLOAT_EQ(G_PopupPanel::scaleFor(POPUP_OPENING, 0, 8), 1.15f);
    EXPECT_FLOAT_EQ(G_PopupPanel::scaleFor(POPUP_SHOWN, 0, 8), 1.0f);
    EXPECT_FLOAT_EQ(G_PopupPanel::scaleFor(POPUP_CLOSING, 4, 8), 1.0f);
    // The drop is 8 times the square of the steps done: 8 * 1, 8 * 4, 8 * 9, up to 8 * 64 = 512,
    // which is more than the screen height of 480.
    const float drops[] = {0, 8, 32, 72, 128, 200, 288, 392, 512};
    for (int k = 8; k >= 0; --k) EXPECT_FLOAT_EQ(G_PopupPanel::dropFor(POPUP_CLOSING, k, 8), drops[8 - k]) << k;
    EXPECT_FLOAT_EQ(G_PopupPanel::dropFor(POPUP_OPENING, 0, 8), 0.0f);
}

TEST_F(PanelTest, PanelIsDrawnScaledAboutTheScreenCentreAndDroppedWhileClosing) {
    BoxPopup p;
    EXPECT_FALSE(p.drawPopup());
    EXPECT_TRUE(rec_.fills.empty()) << "closed popups draw nothing";

    p.setPopupState(1); // k = 8: scale 0.15, dim 255
    ASSERT_TRUE(p.drawPopup());
    // The dim is recorded first and the panel second, so the panel lies on top. The count is
    // asserted because both entries are indexed below.
    ASSERT_EQ(rec_.fills.size(), 2u);
    EXPECT_EQ(PopupRecorder::transparency(rec_.fills[0]), 255);
    auto box = rec_.fills[1].box;
    EXPECT_NEAR(box.r - box.l, 15.0f, 0.01f);
    EXPECT_NEAR((box.l + box.r) / 2, 400.0f, 0.01f);
    EXPECT_NEAR((box.b + box.t) / 2, 240.0f, 0.01f);

    for (int i = 0; i < 9; ++i) p.updtPopup();
    // Fills pile up across draws, so the list is emptied to make index 0 and 1 mean the dim and
    // panel of the new frame.
    rec_.clear();
    p.drawPopup();
    EXPECT_EQ(PopupRecorder::transparency(rec_.fills[0]), 75);
    box = rec_.fills[1].box;
    EXPECT_NEAR(box.r - box.l, 100.0f, 0.01f);
    EXPECT_NEAR(box.l, 350.0f, 0.01f);
    EXPECT_NEAR(box.b, 220.0f, 0.01f); // design y 220..260 is drawing y 220..260 on a 480 screen

    p.setPopupState(3);
    for (int i = 0; i < 3; ++i) p.updtPopup(); // k = 5: drop 8 * 9
    rec_.clear();
    p.drawPopup();
    // Drawing y points up, so falling lowers it: 220 - 72 = 148. The width below stays 100 because
    // closing does not scale the panel.
    EXPECT_NEAR(rec_.fills[1].box.b, 220.0f - 72.0f, 0.01f);
    EXPECT_NEAR(rec_.fills[1].box.r - rec_.fills[1].box.l, 100.0f, 0.01f);
    EXPECT_EQ(p.getPosition().y, 240.0f) << "the node returns to the centre after drawing";
}
