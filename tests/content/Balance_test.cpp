// The campaign's curve on the built tables and scenes: the model player's purchases (each weapon
// and armour at the stated level), each weapon worth its price there, the rifle and vest outgrown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Data/G_SceneData.h"
#include "plat/Clock.h"
#include "plat/FileUtils.h"
#include "tests/content/BalanceModel.h"
#include "tests/content/ContentTool.h"

namespace tamsk_test {
namespace {

// The intended curve: the level (counted from 1) before which the model player buys each weapon
// and armour (by index; first affordable there, not a level earlier).
constexpr int WEAPON_LEVEL[10] = {1, 3, 4, 6, 7, 9, 10, 12, 13, 15};
constexpr int ARMOUR_LEVEL[4] = {1, 8, 11, 14};
constexpr int RELOAD_FRAMES_SLOW = 60, RELOAD_FRAMES_FAST = 30; // weapons 0-4, 5-9 (the game's rule)

// The toughest enemy of a built level: its health and the hit it lands (the game's rule).
struct Foe {
    int health = 0, hit = 0;
};
Foe toughestFoe(int level) {
    Tamsk::G_SceneData scene(level);
    Foe f;
    for (int a = 0; a < scene.getActorCount(); ++a) {
        const short* w = scene.getActorRecord(a);
        if (!w || w[0] != 0) continue; // class 0: the enemies
        const int v = w[16] + 200;
        f.health = std::max(f.health, int(w[15]));
        f.hit = std::max(f.hit, v + v / 5);
    }
    return f;
}
// Frames a weapon needs to kill that enemy with body shots alone (no critical hits).
int bodyShotFrames(const Tamsk::G_HeroData* h, int weapon, int health) {
    const int shots = (health + h->getWeaponData(weapon, 1) - 1) / h->getWeaponData(weapon, 1);
    const int reload = weapon < 5 ? RELOAD_FRAMES_SLOW : RELOAD_FRAMES_FAST;
    return shots * h->getWeaponData(weapon, 3) + shots * reload / h->getWeaponData(weapon, 4);
}

class Balance : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = plat::FileUtils::instance().resourceRoot();
        oldWritable_ = plat::FileUtils::instance().writablePath();
        plat::FileUtils::instance().setResourceRoot(builtResDir() + "/");
        plat::FileUtils::instance().setWritablePath(save_.path());
        plat::setDateProvider([](void*) { return 20261223; }, nullptr);
        Tamsk::G_HeroData::destroyShared();
    }
    void TearDown() override {
        Tamsk::G_HeroData::destroyShared();
        plat::setDateProvider(nullptr, nullptr);
        plat::FileUtils::instance().setResourceRoot(oldRoot_);
        plat::FileUtils::instance().setWritablePath(oldWritable_);
    }

private:
    TempDir save_;
    std::string oldRoot_, oldWritable_;
};

TEST_F(Balance, TheModelPlayerBuysEveryWeaponAndArmourInTurnOnTheStatedCurve) {
    const Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    ASSERT_EQ(h->getLevelNum(), 16);
    ASSERT_EQ(h->getWeaponNum(), 10);
    ASSERT_EQ(h->getArmourNum(), 4);
    const CampaignPlan p = planCampaign(h);
    // Counted from 1 as a player counts them: weapon 1 and armour 1 are the starting rifle and vest.
    std::printf("balance curve (weapons, armours and levels counted from 1):\n");
    for (int w = 1; w < h->getWeaponNum(); ++w)
        std::printf("  weapon %2d (%6d coins): first affordable at level %d\n", w + 1, h->getWeaponData(w, 7),
                    p.weaponBoughtAt[size_t(w)] + 1);
    for (int a = 1; a < h->getArmourNum(); ++a)
        std::printf("  armour %2d (%6d coins): first affordable at level %d\n", a + 1, h->getArmourData(a, 2),
                    p.armourBoughtAt[size_t(a)] + 1);
    for (int l = 0; l < h->getLevelNum(); ++l)
        std::printf("  level %2d: weapon %2d, armour %d, %6d coins after it\n", l + 1, p.gear[size_t(l)].weapon + 1,
                    p.gear[size_t(l)].armour + 1, p.moneyAfter[size_t(l)]);
    std::printf("  levels %d to %d: lost by the scenario bot with the starting rifle and vest\n",
                FIRST_LEVEL_BEYOND_THE_RIFLE, h->getLevelNum());
    EXPECT_FALSE(p.broke) << "the model player cannot pay its cartridges or repairs";
    for (int w = 0; w < h->getWeaponNum(); ++w)
        EXPECT_EQ(p.weaponBoughtAt[size_t(w)] + 1, WEAPON_LEVEL[w]) << "weapon " << w;
    for (int a = 0; a < h->getArmourNum(); ++a)
        EXPECT_EQ(p.armourBoughtAt[size_t(a)] + 1, ARMOUR_LEVEL[a]) << "armour " << a;
    // Savings are spent, not hoarded: never more than three levels' rewards in the bank.
    for (int l = 0; l < h->getLevelNum(); ++l)
        EXPECT_LE(p.moneyAfter[size_t(l)], 3 * h->getLevelData(l, 4)) << "after level " << l + 1;
}

TEST_F(Balance, EachWeaponIsWorthBuyingWhereItBecomesAffordableAndTheRifleFallsBehind) {
    const Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    for (int w = 1; w < h->getWeaponNum(); ++w) {
        const int level = WEAPON_LEVEL[w] - 1;
        const Foe f = toughestFoe(level);
        ASSERT_GT(f.health, 0) << "no enemy in level " << level + 1;
        EXPECT_LT(bodyShotFrames(h, w, f.health), bodyShotFrames(h, w - 1, f.health))
            << "weapon " << w << " is no faster than weapon " << w - 1 << " at level " << level + 1;
        EXPECT_GT(h->getWeaponData(w, 1), h->getWeaponData(w - 1, 1) * 3 / 4) << "weapon " << w;
    }
    for (int level = FIRST_LEVEL_BEYOND_THE_RIFLE - 1; level < h->getLevelNum(); ++level) {
        const Foe f = toughestFoe(level);
        // Body shots with the rifle: ten or more a kill, and far too slow for the clock.
        EXPECT_GE((f.health + h->getWeaponData(0, 1) - 1) / h->getWeaponData(0, 1), 10) << "level " << level + 1;
        const int limit = h->getLevelData(level, 2);
        if (limit > 0) {
            EXPECT_GT(h->getLevelData(level, 1) * bodyShotFrames(h, 0, f.health), 2 * limit) << "level " << level + 1;
        }
    }
}

TEST_F(Balance, ArmourDecidesHowManyHitsTheLastLevelsAllow) {
    const Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    const CampaignPlan p = planCampaign(h);
    constexpr int SHARE[4] = {60, 50, 40, 30}; // of a hit taken (the game's rule)
    for (int level = FIRST_LEVEL_BEYOND_THE_RIFLE - 1; level < h->getLevelNum(); ++level) {
        const Foe f = toughestFoe(level);
        const int vestHits = 10000 / (f.hit * SHARE[0] / 100) + 1;
        const int planHits = 10000 / (f.hit * SHARE[p.gear[size_t(level)].armour] / 100) + 1;
        EXPECT_LE(vestHits, 6) << "level " << level + 1 << ": the vest still shrugs the hits off";
        EXPECT_GE(planHits * 10, vestHits * 14) << "level " << level + 1 << ": the armour bought hardly helps";
    }
}

TEST_F(Balance, LevelsGrowHarderWithAFewWithoutATimeLimit) {
    Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    int unlimited = 0, lastLimit = 0;
    for (int level = 0; level < h->getLevelNum(); ++level) {
        if (level > 0) {
            EXPECT_GT(h->getLevelData(level, 1), h->getLevelData(level - 1, 1)) << level;
            EXPECT_GE(h->getLevelData(level, 4), h->getLevelData(level - 1, 4)) << level;
        }
        const int limit = h->getLevelData(level, 2);
        if (limit < 0) {
            ++unlimited;
            continue;
        }
        EXPECT_GT(limit, lastLimit) << level;
        lastLimit = limit;
    }
    EXPECT_GE(unlimited, 2);
    EXPECT_LE(unlimited, 4);
    EXPECT_GT(h->getLevelData(0, 2), 0) << "the first level teaches the clock";
}

} // namespace
} // namespace tamsk_test
