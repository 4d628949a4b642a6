// Campaign_test.cpp: a new player plays the whole campaign on the shipped content: through the menus
// by taps, every level in order won by aiming the scope at the enemies and pulling the trigger,
// sparing the hostages, then back to the level map; the armory between levels repairs and buys
// what the next level needs. Where the actors stand is read from the game; the input is a player's.
#include <gtest/gtest.h>

#include "Classes/Data/G_AnimMLG.h"
#include "Classes/UI/UI_Data.h"
#include "plat/Texture2D.h"
#include "plat/TextureCache.h"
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

    // The pictures decoded when asked for rather than ahead: only the digit fonts at launch and
    // the logo of the first frame may be.
    static std::vector<std::string> decodedOnDemandLater() {
        std::vector<std::string> out;
        for (const std::string& n : plat::TextureCache::instance().counts().onDemand)
            if (n.rfind("uiRes/num", 0) != 0 && n != "uiRes/logo.gifppic") out.push_back(n);
        return out;
    }
};

TEST_F(Campaign, TheFirstFrameDecodesOnlyTheLogoAndTheUiSheetsComeAhead) {
    run->step(2); // the first frame enters the logo, the second paints it
    ASSERT_EQ(GameRun::current(), GAME_STATE_LOGO);
    EXPECT_EQ(decodedOnDemandLater(), std::vector<std::string>{});
    plat::TextureCache& cache = plat::TextureCache::instance();
    const std::vector<std::string> sheets = UI_Data::getShared()->getDuePictures();
    ASSERT_FALSE(sheets.empty()) << "the UI sheets' pictures were taken before anything drew from them";
    for (const std::string& p : sheets) {
        EXPECT_FALSE(cache.isCached(p)) << p;
        EXPECT_TRUE(cache.isPrefetched(p)) << p;
    }
    // The first screen drawing from the sheets takes them, with their batches made.
    ASSERT_TRUE(run->stepUntil([] { return UI_Data::getShared()->getDuePictures().empty(); }, 900));
    EXPECT_EQ(GameRun::current(), GAME_STATE_MAINMENU);
    for (const std::string& p : sheets) EXPECT_TRUE(cache.isCached(p)) << p;
    G_AnimMLG** table = UI_Data::getShared()->getMlgs();
    for (int s = 0; s < UI_Data::getShared()->getMlgCnt(); ++s) {
        if (table[s]) {
            EXPECT_NE(table[s]->getAtlas(), nullptr) << s;
        }
    }
    EXPECT_EQ(decodedOnDemandLater(), std::vector<std::string>{});
}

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
    // Every screen's pictures, the levels' sheets included, were decoded ahead of the frame
    // that needed them (whether the decoder was done in time or not).
    EXPECT_EQ(decodedOnDemandLater(), std::vector<std::string>{});
    std::printf("campaign: %d frames, %d shots, %d times scoped in, %d frames on the stick, %d weapons bought, "
                "weapon %d, %d coins left; decoded pictures at most %.1f MiB; hash %s\n",
                run->frame(), shots, scopeIns, stickFrames, purchases, h->curWeapon, h->money,
                double(plat::Texture2D::peakPixelBytes()) / (1024.0 * 1024.0), headless::hashText(run->hash()).c_str());
}

} // namespace
