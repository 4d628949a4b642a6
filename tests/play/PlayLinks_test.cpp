// The running state's links to the real popups and shield: answers before the popups exist, the
// pause popup's own touch answer, the shield's states, and a shot with no actors.
#include <gtest/gtest.h>

#include "Classes/Popup/Popup_Pause.h"
#include "tests/play/PlayFixture.h"

using namespace tamsk_test;
using Tamsk::G_PlayLinks;

namespace {

// Uses the real links instead of FakeLinks. The fixture still supplies tables and pictures, but no
// level is entered, so TearDown has no state to leave.
class PlayLinks : public PlayTest {};

TEST_F(PlayLinks, WithoutPopupsEverythingAnswersClosed) {
    G_PlayLinks links;
    for (int p = 0; p < G_PlayLinks::POPUP_COUNT; ++p) {
        EXPECT_FALSE(links.updatePopup(p)) << p;
        EXPECT_EQ(links.getPopupState(p), 0) << p;
        // A null touch is passed because no popup exists to look at it. The pause popup says -2
        // for a touch that is not its own, where the others say 0.
        EXPECT_EQ(links.touchPopup(p, G_PlayLinks::TOUCH_ENDED, nullptr), p == G_PlayLinks::POPUP_PAUSE ? -2 : 0);
        EXPECT_EQ(links.getPopupChoice(p), -1);
        // Opening and then drawing a popup that was not created must pass without effect.
        links.setPopupState(p, 1);
        links.drawPopup(p);
    }
    links.setRepair(0);
    links.openOverPopup();
    EXPECT_EQ(links.shootAt(100, 100).actorType, -1);
    links.updateActors();
    links.paintActors();
}

TEST_F(PlayLinks, RealPopupsOpenTakeTouchesAndClose) {
    G_PlayLinks links;
    links.createPopups();
    plat::Touch finger(0, 10, 10);
    EXPECT_EQ(links.touchPopup(G_PlayLinks::POPUP_PAUSE, G_PlayLinks::TOUCH_BEGAN, &finger), -2);
    links.setPopupState(G_PlayLinks::POPUP_PAUSE, 1);
    EXPECT_EQ(links.getPopupState(G_PlayLinks::POPUP_PAUSE), 1);
    EXPECT_TRUE(links.updatePopup(G_PlayLinks::POPUP_PAUSE));
    // Once open, the same finger gets -1 instead of -2.
    EXPECT_EQ(links.touchPopup(G_PlayLinks::POPUP_PAUSE, G_PlayLinks::TOUCH_BEGAN, &finger), -1);

    links.openOverPopup();
    // The game-over popup opens in state 2, unlike the pause popup set to 1 above.
    EXPECT_EQ(links.getPopupState(G_PlayLinks::POPUP_OVER), 2);
    EXPECT_TRUE(links.updatePopup(G_PlayLinks::POPUP_OVER));
    EXPECT_EQ(links.touchPopup(G_PlayLinks::POPUP_OVER, G_PlayLinks::TOUCH_BEGAN, &finger), 1);

    links.setRepair(0);
    EXPECT_EQ(links.getPopupState(G_PlayLinks::POPUP_REPAIR), 1);
    links.setDlgId(7);
    EXPECT_EQ(Tamsk::Popup_Dlg::getShared()->getLastDlgId(), 7);
    links.setHelp(true);
    EXPECT_TRUE(links.updatePopup(G_PlayLinks::POPUP_HELP));

    links.setShieldState(1);
    // Nine updates are enough to carry the shield from state 1 to state 2.
    for (int i = 0; i < 9; ++i) links.updateShield();
    EXPECT_EQ(links.getShieldState(), 2);
    links.destroyPopups();
    // The pause popup was left open, so a closed answer here comes from destroying the popups.
    EXPECT_FALSE(links.updatePopup(G_PlayLinks::POPUP_PAUSE));
}

} // namespace
