// Popup_Info_test.cpp: the help pages, the about page and the story dialog.
#include <cmath>

#include "Classes/Popup/Popup_About.h"
#include "Classes/Popup/Popup_Dlg.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Tools/G_Button.h"
#include "tests/popup/PopupWorld.h"

using namespace Tamsk;
using namespace tamsk_test;

namespace {
// Builds the full popup world before each test, so pictures and layouts are present throughout.
class InfoTest : public PopupWorld {
protected:
    void SetUp() override {
        PopupWorld::SetUp();
        buildPopupWorld();
    }
    // Centres (design x) of the help pages drawn in the last frame.
    std::vector<int> pageCentres() const {
        // Pages are found by picture size and listed in draw order. Rounding turns float centres
        // into integers that can be compared exactly.
        std::vector<int> xs;
        for (const auto& d : drawsOf(PAGE_W, PAGE_H)) xs.push_back(static_cast<int>(std::lround(centre(d).x)));
        return xs;
    }
    void slide(Popup_Help* h) {
        // The limit of 100 updates makes a scroll that never reaches its target fail a later check
        // instead of hanging the test. One page turn needs 16.
        for (int i = 0; i < 100 && h->getScroll() != h->getScrollTarget(); ++i) h->updatePopup();
    }
};
} // namespace

TEST_F(InfoTest, HelpLeafsThroughThreePagesAndTheThirdTapCloses) {
    Popup_Help* help = Popup_Help::getShared();
    // While closed, help refuses touches and reports nothing open, so a host carries on as usual.
    EXPECT_FALSE(help->doTouchEnded(finger(10, 10)));
    EXPECT_FALSE(help->updatePopup());
    help->setPopup(true);
    ASSERT_NE(help->getPage(2), nullptr);
    EXPECT_TRUE(help->getPage(2)->hasPicture());

    EXPECT_TRUE(help->doTouchBegan(finger(10, 10)));
    EXPECT_TRUE(help->doTouchMoved(finger(20, 10)));
    EXPECT_TRUE(help->doTouchEnded(finger(20, 10)));
    // Lifting the finger only sets the target, one screen width of 800 further; the scroll itself
    // moves in updatePopup.
    EXPECT_EQ(help->getScrollTarget(), 800);
    int frames = 0;
    // The loop ends only when the scroll lands exactly on 800. Sixteen updates for 800 points come
    // to 50 points an update.
    while (help->getScroll() != 800) {
        EXPECT_TRUE(help->updatePopup());
        ++frames;
        // A tap while the pages slide is ignored.
        if (frames == 3) {
            // The tap is taken, yet the target must still be 800 after the loop; a counted tap
            // would have moved it to 1600.
            EXPECT_TRUE(help->doTouchEnded(finger(20, 10)));
        }
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(help->getScrollTarget(), 800);
    EXPECT_TRUE(help->doTouchEnded(nullptr)) << "taken without a touch, but no page turn";
    EXPECT_EQ(help->getScrollTarget(), 800);

    // The second tap leads to 1600, the last page. The slide has to finish before the third tap,
    // since a tap during it would be ignored and help would stay open.
    help->doTouchEnded(finger(20, 10));
    slide(help);
    EXPECT_EQ(help->getScroll(), 1600);
    help->doTouchEnded(finger(20, 10));
    EXPECT_FALSE(help->getPopup());
    EXPECT_EQ(help->getPage(0), nullptr) << "pages freed on closing";
    EXPECT_FALSE(help->drawPopup());

    help->setPopup(true);
    EXPECT_EQ(help->getScroll(), 0);
    EXPECT_EQ(help->getScrollTarget(), 0) << "opens on page 1 again";
}

TEST_F(InfoTest, HelpDrawsThePagesSideBySideOverADim) {
    Popup_Help* help = Popup_Help::getShared();
    help->setPopup(true);
    ASSERT_TRUE(help->drawPopup());
    ASSERT_EQ(rec.fills.size(), 1u);
    EXPECT_EQ(PopupRecorder::transparency(rec.fills[0]), 0x60);
    // Page i is centred at 400 + 800 * i - scroll. At scroll 0 the other two would be at 1200 and
    // 2000, beyond the screen, and are not drawn.
    EXPECT_EQ(pageCentres(), std::vector<int>{400});

    help->doTouchEnded(finger(0, 0));
    // Eight of the sixteen updates bring the scroll to 400, so pages 1 and 2 are centred at 0 and
    // 800.
    for (int i = 0; i < 8; ++i) help->updatePopup(); // halfway to page 2
    rec.clear();
    help->drawPopup();
    EXPECT_EQ(pageCentres(), (std::vector<int>{0, 800}));
    slide(help);
    rec.clear();
    help->drawPopup();
    // At scroll 800 the page just left is still drawn at -400, while the third, due at 1200, is
    // not.
    EXPECT_EQ(pageCentres(), (std::vector<int>{-400, 400}));
}

TEST_F(InfoTest, AboutClosesOnlyWhenTheFingerLiftsOnTheCloseButton) {
    Popup_About* about = Popup_About::getShared();
    // A closed about page neither draws nor takes a touch, even at the place of its close button.
    EXPECT_FALSE(about->drawPopup());
    EXPECT_FALSE(about->doTouchBegan(finger(776, 24)));
    about->setPopup(true);
    ASSERT_NE(about->getCloseButton(), nullptr);
    // b_cancel is 40 x 40: centred at (800 - 24, 24).
    EXPECT_EQ(about->getCloseButton()->getTouchArea().getRectCX(), 776);
    EXPECT_EQ(about->getCloseButton()->getTouchArea().getRectCY(), 24);

    enum Phase { BEGAN, MOVED, ENDED };
    struct Step { Phase phase; int x, y; };
    // For each case, open is whether the page is still open after the last step, and clicks is how
    // often the button sound played. The sound belongs to the finger coming onto the button:
    // moving from 770 to 772 stays on it and adds none, while leaving and returning makes it 2.
    // Only the place where the finger lifts decides about closing.
    const struct { const char* name; std::vector<Step> steps; bool open; int clicks; } cases[] = {
        {"tap on the button", {{BEGAN, 776, 24}, {ENDED, 776, 24}}, false, 1},
        {"pressed, slid off", {{BEGAN, 776, 24}, {MOVED, 400, 240}, {ENDED, 400, 240}}, true, 1},
        {"slid on from outside", {{BEGAN, 400, 240}, {MOVED, 770, 30}, {MOVED, 772, 30}, {ENDED, 772, 30}}, false, 1},
        {"off, on, off, on", {{BEGAN, 776, 24}, {MOVED, 10, 10}, {MOVED, 776, 24}, {ENDED, 776, 24}}, false, 2},
        {"tap elsewhere", {{BEGAN, 100, 100}, {ENDED, 100, 100}}, true, 0},
    };
    for (const auto& c : cases) {
        // Reopens the page after a case that closed it; clearing the audio record keeps each click
        // count to its own case.
        about->setPopup(true);
        audio.clear();
        for (const Step& s : c.steps) {
            plat::Touch* t = finger(s.x, s.y);
            // Each step must be taken, also off the button: an open page lets no touch through to
            // its host.
            EXPECT_TRUE(s.phase == BEGAN ? about->doTouchBegan(t) : s.phase == MOVED ? about->doTouchMoved(t)
                                                                                       : about->doTouchEnded(t))
                << c.name;
        }
        EXPECT_EQ(about->getPopup(), c.open) << c.name;
        EXPECT_EQ(soundCount("ef_button1"), c.clicks) << c.name;
        EXPECT_FALSE(about->isPressed()) << c.name;
    }
}

TEST_F(InfoTest, AboutDrawsItsPagesAndTheButtonOnlyWhileOpen) {
    Popup_About* about = Popup_About::getShared();
    about->setPopup(true);
    ASSERT_TRUE(about->drawPopup());
    auto bg = drawsOf(PAGE_W, PAGE_H);
    auto text = drawsOf(160, 32);
    ASSERT_EQ(bg.size(), 1u);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NEAR(centre(bg[0]).x, 400, 1);
    EXPECT_NEAR(centre(text[0]).y, 240, 1);
    EXPECT_EQ(drawsOf(40, 40).size(), 2u) << "raised look: shadow and picture";
    about->doTouchBegan(finger(776, 24));
    // Cleared so that the next count holds only the draw made with the button pressed.
    rec.clear();
    about->drawPopup();
    EXPECT_EQ(drawsOf(40, 40).size(), 1u) << "pressed look";
    // Closing frees the button, so a pointer from getCloseButton must not be kept across it.
    about->setPopup(false);
    EXPECT_EQ(about->getCloseButton(), nullptr);
    EXPECT_FALSE(about->updatePopup());
}

TEST_F(InfoTest, StoryDialogTakesANumberAndHoldsNothingUp) {
    Popup_Dlg* dlg = Popup_Dlg::getShared();
    EXPECT_EQ(Popup_Dlg::getShared(), dlg);
    for (int i = 0; i < Popup_Dlg::PICTURE_COUNT; ++i) {
        ASSERT_NE(dlg->getPicture(i), nullptr);
        EXPECT_TRUE(dlg->getPicture(i)->hasPicture()) << i;
    }
    // The numbers are out of order and include 0, to show that each is simply stored. Whatever the
    // number, the state stays 0, nothing is drawn and no touch is taken.
    for (int id : {7, 8, 0, 12}) {
        dlg->setDlgId(id);
        EXPECT_EQ(dlg->getLastDlgId(), id);
        EXPECT_TRUE(dlg->checkPopupState(0));
        EXPECT_FALSE(dlg->updtPopup());
        EXPECT_FALSE(dlg->drawPopup());
        EXPECT_FALSE(dlg->doTouchBegan(finger(400, 240)));
        EXPECT_FALSE(dlg->doTouchMoved(finger(400, 240)));
        EXPECT_FALSE(dlg->doTouchEnded(finger(400, 240)));
    }
    // The recorder is not cleared inside the loop, so this covers all four numbers.
    EXPECT_TRUE(rec.draws.empty() && rec.fills.empty());
    // The shared pool owns it: emptying the pool deletes it and a new one is made on demand.
    Popup_Dlg::destroyShared();
    // The old dialog last held 12, so -1 shows that this is a fresh object. The pointer dlg is
    // dangling from here on.
    EXPECT_EQ(Popup_Dlg::getShared()->getLastDlgId(), -1);
}
