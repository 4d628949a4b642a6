// The campaign's economy, played through by a model player on the shipped tables with the
// game's own prices and repair rule: it stays winnable and keeps paying for better weapons.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Data/G_HeroData.h"
#include "plat/Clock.h"
#include "plat/FileUtils.h"
#include "tests/content/ContentTool.h"

namespace tamsk_test {
namespace {

// Prices the armory and the play screen have built in.
constexpr int BULLET_PACK_PRICE = 2000;
constexpr int BULLET_PACK_SIZE = 20;
// A decent player: 8 shots for 5 kills, one hit taken for every 3 kills, and a purchase only
// when what is left pays for the next level's cartridges.
constexpr int SHOTS_PER_5_KILLS = 8;
constexpr int KILLS_PER_HIT = 3;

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

TEST_F(Balance, APlayerPassingLevelsBuysABetterWeaponEveryTwoOrThreeLevels) {
    Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    ASSERT_EQ(h->getLevelNum(), 16);
    ASSERT_EQ(h->getWeaponNum(), 10);
    std::vector<int> purchaseLevels;
    for (int level = 0; level < h->getLevelNum(); ++level) {
        const int kills = h->getLevelData(level, 1);
        const int shots = kills * SHOTS_PER_5_KILLS / 5;
        for (int s = 0; s < shots; ++s) {
            if (h->bullets <= 0) {
                ASSERT_TRUE(h->addMoney(-BULLET_PACK_PRICE)) << "cannot pay for cartridges in level " << level;
                h->addButtle(BULLET_PACK_SIZE);
            }
            h->addButtle(-1);
            h->weaponDurability[h->curWeapon] -= 2;
            ASSERT_GT(h->weaponDurability[h->curWeapon], 0) << "weapon worn out inside level " << level;
        }
        for (int hit = 0; hit < kills / KILLS_PER_HIT; ++hit) h->hero_beAttack(1000);
        h->addMoney(h->getLevelData(level, 4));
        ASSERT_EQ(h->repairCurWeapon(), 0) << "cannot repair after level " << level;
        ASSERT_EQ(h->repairCurArmour(), 0) << "cannot repair armour after level " << level;
        int reserve = 0;
        if (level + 1 < h->getLevelNum()) {
            const int nextShots = h->getLevelData(level + 1, 1) * SHOTS_PER_5_KILLS / 5;
            const int packs = (std::max(0, nextShots - h->bullets) + BULLET_PACK_SIZE - 1) / BULLET_PACK_SIZE;
            reserve = packs * BULLET_PACK_PRICE;
        }
        for (int w = h->getWeaponNum() - 1; w > h->curWeapon; --w) {
            if (h->money - reserve >= h->getWeaponData(w, 7)) {
                h->addMoney(-h->getWeaponData(w, 7));
                h->weaponOwned[w] = true;
                h->weaponDurability[w] = h->getWeaponData(w, 5);
                h->curWeapon = w;
                purchaseLevels.push_back(level);
                break;
            }
        }
    }
    std::string bought;
    for (int l : purchaseLevels) bought += " " + std::to_string(l);
    SCOPED_TRACE("purchases after levels" + bought + ", weapon " + std::to_string(h->curWeapon) + " at the end");
    ASSERT_GE(purchaseLevels.size(), 5u);
    EXPECT_LE(purchaseLevels.front(), 2);
    for (size_t i = 1; i < purchaseLevels.size(); ++i)
        EXPECT_LE(purchaseLevels[i] - purchaseLevels[i - 1], 3) << "purchase " << i;
    EXPECT_GE(purchaseLevels.back(), h->getLevelNum() - 3);
    EXPECT_GE(h->curWeapon, h->getWeaponNum() - 2) << "the last weapons stay out of reach";
    // Nothing is handed over for free: the top weapon still needs more than the campaign pays.
    EXPECT_LT(h->curWeapon, h->getWeaponNum() - 1);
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
