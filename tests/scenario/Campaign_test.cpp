// Campaign_test.cpp: a new player plays the whole campaign on the shipped content: through the menus
// by taps, every level in order won by aiming the scope at the enemies and pulling the trigger,
// sparing the hostages, then back to the level map; the armory between levels repairs and buys
// what the next level needs. Where the actors stand is read from the game; the input is a player's.
#include <gtest/gtest.h>

#include "plat/Texture2D.h"
#include "tests/scenario/CampaignPlayer.h"

namespace {

using namespace Tamsk;
using tamsk_test::GameRun;
using tamsk_test::campaign::SavedRecord;
using tamsk_test::campaign::state;

class Campaign : public ::testing::Test, protected tamsk_test::campaign::CampaignPlayer {
protected:
    void SetUp() override {
        plat::Texture2D::resetPeakPixelBytes();
        start(false);
    }
    void TearDown() override { stop(); }
};

TEST_F(Campaign, ANewPlayerWinsEveryLevelInOrder) {
    reachMenu();
    if (HasFatalFailure()) return;
    G_HeroData* h = hero();
    const int levels = h->getLevelNum();
    ASSERT_EQ(levels, ST_SelectLv::MAX_LEVELS);
    EXPECT_EQ(h->levelStars[0], 0) << "the first level is not open to a new player";
    for (int l = 1; l < levels; ++l) EXPECT_EQ(h->levelStars[size_t(l)], -1) << "level " << l + 1 << " open at once";
    run->tapButton(state<ST_MainMenu>(GAME_STATE_MAINMENU)->getButton(ST_MainMenu::BUTTON_START), "campaign");
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        enterLevel(level);
        if (HasFatalFailure()) return;
        winLevel(level);
        if (HasFatalFailure()) return;
        // The pass window: stars stored, the next level and this level's challenge open, paid, saved.
        const size_t i = size_t(level);
        // Played quickly and without the pack button, every pass earns all three stars.
        EXPECT_EQ(h->levelStars[i], 3);
        EXPECT_EQ(h->money, moneyBeforePass + h->getLevelData(level, 4)) << "the reward was not paid";
        EXPECT_EQ(h->challengeBest[i], 0) << "the level's challenge did not open";
        if (level + 1 < levels) {
            EXPECT_EQ(h->levelStars[i + 1], 0) << "the next level did not open";
        }
        const SavedRecord s = saved();
        ASSERT_TRUE(s.read) << "no save file after the pass";
        EXPECT_EQ(s.money, h->money);
        EXPECT_EQ(s.bullets, h->bullets);
        EXPECT_EQ(s.stars, h->levelStars);
        EXPECT_EQ(s.challengeBest, h->challengeBest);
        EXPECT_EQ(s.curWeapon, h->curWeapon);
        run->step(20);
        ASSERT_TRUE(run->tapBlock(Popup_Pass::FORM, 9)); // on to the level map
    }
    ASSERT_TRUE(run->stepUntilState(GAME_STATE_SELECTLV, 200));
    run->step(20);
    for (int l = 0; l < levels; ++l) EXPECT_GE(h->levelStars[size_t(l)], 1) << "level " << l + 1;
    ASSERT_TRUE(run->tapBlock(UI_Common::FORM, UI_Common::BLOCK_BACK));
    EXPECT_TRUE(run->stepUntilState(GAME_STATE_MAINMENU, 120)) << "the level map's back button did not lead home";
    EXPECT_GE(purchases, 3) << "the savings never bought a better weapon";
    std::printf("campaign: %d frames, %d shots, %d times scoped in, %d frames on the stick, %d weapons bought, "
                "weapon %d, %d coins left; decoded pictures at most %.1f MiB; hash %s\n",
                run->frame(), shots, scopeIns, stickFrames, purchases, h->curWeapon, h->money,
                double(plat::Texture2D::peakPixelBytes()) / (1024.0 * 1024.0), headless::hashText(run->hash()).c_str());
}

} // namespace
