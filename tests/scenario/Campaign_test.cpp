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
    plan = tamsk_test::planCampaign(h);
    ASSERT_FALSE(plan.broke) << "the balance model cannot pay its way";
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

// The curve's other end: with the starting rifle and vest (and three packs) the bot loses every
// level from FIRST_LEVEL_BEYOND_THE_RIFLE on, where the gear the model buys wins.
TEST_F(Campaign, TheStartingRifleAndVestLoseTheLastLevels) {
    for (int level = tamsk_test::FIRST_LEVEL_BEYOND_THE_RIFLE - 1; level < hero()->getLevelNum(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        startAt(level, 0, 0);
        if (HasFatalFailure()) return;
        const Outcome o = playLevel(level);
        EXPECT_FALSE(o.passed) << "won in " << o.frames << " frames with " << o.healthLeft << " health left";
        std::printf("level %d with the rifle and vest: %s after %d frames, %d of %d kills, %d packs used (%s)\n",
                    level + 1, o.passed ? "won" : "lost", o.frames, hero()->kills, hero()->getLevelData(level, 1),
                    o.packsUsed, o.why.c_str());
        // Lost to the enemies' fire, not to a stray shot at a hostage.
        EXPECT_LE(hero()->heroHp, 0) << o.why;
    }
}

// Tuning aid: TAMSK_SWEEP="levels/weapons/armours" (comma lists; levels counted from 1, weapons and
// armours by position from 0), and TAMSK_SWEEP_SEEDS=n to play each n times with other dice.
TEST_F(Campaign, DISABLED_Sweep) {
    const char* env = std::getenv("TAMSK_SWEEP");
    if (!env) GTEST_SKIP();
    const char* seedsEnv = std::getenv("TAMSK_SWEEP_SEEDS");
    const int seeds = seedsEnv ? std::max(1, std::atoi(seedsEnv)) : 1;
    auto list = [](std::string t) {
        std::vector<int> v;
        size_t at = 0;
        while (at < t.size()) {
            size_t c = t.find(',', at);
            if (c == std::string::npos) c = t.size();
            v.push_back(std::atoi(t.substr(at, c - at).c_str()));
            at = c + 1;
        }
        return v;
    };
    std::string e(env);
    const size_t s1 = e.find('/'), s2 = s1 == std::string::npos ? s1 : e.find('/', s1 + 1);
    ASSERT_NE(s2, std::string::npos) << "TAMSK_SWEEP is levels/weapons/armours";
    for (int l : list(e.substr(0, s1)))
        for (int w : list(e.substr(s1 + 1, s2 - s1 - 1)))
            for (int a : list(e.substr(s2 + 1)))
                for (int seed = 0; seed < seeds; ++seed) {
                    if (l < 1 || l > G_HeroData::getShared()->getLevelNum() || w < 0 || w > 9 || a < 0 || a > 3)
                        continue;
                    startAt(l - 1, w, a);
                    if (HasFatalFailure()) return;
                    if (seed > 0) G_Tools::setRandomState(uint64_t(seed) * 7919);
                    const Outcome o = playLevel(l - 1);
                    std::printf("level %2d weapon %d armour %d: %s %5d frames (limit %5d) health %5d, %d packs "
                                "used, %d kills %s\n",
                                l, w, a, o.passed ? "won " : "lost", o.frames, hero()->getLevelData(l - 1, 2),
                                o.healthLeft, o.packsUsed, hero()->kills, o.passed ? "" : o.why.substr(0, 60).c_str());
                }
}

} // namespace
