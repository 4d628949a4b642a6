// Money, bullets, packs, health under fire through each armour, wear, repair and acquiring gear.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "tests/progress/HeroFixture.h"

using Tamsk::G_HeroData;

namespace tamsk_test {
namespace {

// Each test puts one G_HeroData record into a chosen state by writing its public fields, calls one
// method, and checks the return value together with the fields that must or must not move. SetUp
// lets the base fixture write the sample tables, then gives weapon 1 and armour 2 round prices and
// durabilities and writes the tables again. That has to happen before a test first calls hero(),
// because the record takes its numbers from the files when it is built.
class HeroVitals : public HeroFixture {
protected:
    void SetUp() override {
        HeroFixture::SetUp();
        weapons.rows[1].price = 3000;
        weapons.rows[1].durability = 1000;
        armours.rows[2].price = 1000;
        armours.rows[2].durability = 300;
        writeTables();
    }
};

TEST_F(HeroVitals, ResourcesNeverGoBelowZero) {
    // Pointers to members let one table drive all three counters, which share a rule: a change
    // that would go below zero is refused whole, so 1500 - 2000 returns false and leaves 1500. A
    // gain past INT_MAX stops there and still counts as applied.
    struct Case { bool (G_HeroData::*add)(int); int G_HeroData::*member; int start; int d; bool ok; int end; };
    const Case cases[] = {
        {&G_HeroData::addMoney, &G_HeroData::money, 1500, -2000, false, 1500},
        {&G_HeroData::addMoney, &G_HeroData::money, 1500, -1500, true, 0},
        {&G_HeroData::addMoney, &G_HeroData::money, 0, 250, true, 250},
        {&G_HeroData::addMoney, &G_HeroData::money, INT_MAX - 1, 10, true, INT_MAX},
        {&G_HeroData::addButtle, &G_HeroData::bullets, 1, -1, true, 0},
        {&G_HeroData::addButtle, &G_HeroData::bullets, 0, -1, false, 0},
        {&G_HeroData::addButtle, &G_HeroData::bullets, 200, 30, true, 230},
        {&G_HeroData::addBlood, &G_HeroData::bloodPacks, 0, -1, false, 0},
        {&G_HeroData::addBlood, &G_HeroData::bloodPacks, 3, -3, true, 0},
        {&G_HeroData::addBlood, &G_HeroData::bloodPacks, 3, 0, true, 3},
    };
    G_HeroData* h = hero();
    for (const Case& c : cases) {
        h->*c.member = c.start;
        EXPECT_EQ((h->*c.add)(c.d), c.ok) << c.start << " + " << c.d;
        EXPECT_EQ(h->*c.member, c.end) << c.start << " + " << c.d;
    }
}

// The result tells the cases apart: 0 means a pack was used, 1 that health was already full, 2
// that no pack was left. Only a use takes a pack and raises dailyStats[6]; both refusals leave
// everything as it was.
TEST_F(HeroVitals, BloodPackRestoresFullHealthOnlyWhenNeeded) {
    G_HeroData* h = hero();
    h->heroHp = 10000;
    EXPECT_EQ(h->useBlood(), 1);
    EXPECT_EQ(h->bloodPacks, 3);
    EXPECT_EQ(h->dailyStats[6], 0);

    h->heroHp = 9999;
    EXPECT_EQ(h->useBlood(), 0);
    EXPECT_EQ(h->heroHp, 10000);
    EXPECT_EQ(h->bloodPacks, 2);
    EXPECT_EQ(h->dailyStats[6], 1);

    h->heroHp = 1;
    EXPECT_EQ(h->useBlood(), 0);
    EXPECT_EQ(h->heroHp, 10000); // always full, not a fixed amount
    EXPECT_EQ(h->dailyStats[6], 2);

    h->bloodPacks = 0;
    h->heroHp = 2500;
    EXPECT_EQ(h->useBlood(), 2);
    EXPECT_EQ(h->heroHp, 2500);
    EXPECT_EQ(h->dailyStats[6], 2);
}

TEST_F(HeroVitals, HealthStaysWithinItsRange) {
    G_HeroData* h = hero();
    struct Case { int start; int d; int end; };
    // 5000 + INT_MAX does not fit in an int, so the sum has to be limited without wrapping round
    // to a negative number, which would end at 0 instead of 10000.
    const Case cases[] = {{100, -200, 0}, {9990, 50, 10000}, {5000, INT_MIN, 0}, {5000, INT_MAX, 10000}, {0, 1, 1}};
    for (const Case& c : cases) {
        h->heroHp = c.start;
        h->addHeroHp(c.d);
        EXPECT_EQ(h->heroHp, c.end);
    }
    h->heroHp = 2500;
    EXPECT_FLOAT_EQ(h->getHeroHP_Rate(), 0.25f);
}

TEST_F(HeroVitals, HitsGoThroughEachArmourUntilItIsWornOut) {
    struct Hit { int armour; int durability; int damage; int durabilityAfter; int hpTaken; };
    // From armour 0 to 3 the share of damage let through is 60, 50, 40 and 30 percent, and the
    // wear per hit is 10, 9, 8 and 7. Protection depends on the durability before the hit: armour
    // 1 goes 20, 11, 2, and at 2, less than its wear of 9, it drops to 0 and all 300 gets through.
    const Hit hits[] = {
        {0, 300, 1, 290, 0},       // 1 x 60 / 100 truncates to nothing, but still wears
        {0, 10, 1000, 0, 600},     // exactly the loss left: one more protected hit
        {0, 9, 1000, 0, 1000},     // below the loss: worn out, full damage
        {1, 20, 300, 11, 150},
        {1, 11, 300, 2, 150},
        {1, 2, 300, 0, 300},
        {2, 8, 1001, 0, 400},      // 400.4 truncated
        {2, 500, 7, 492, 2},       // 2.8 truncated
        {3, 7, 333, 0, 99},
        {3, 0, 333, 0, 333},
        {3, 600, 10000, 593, 3000},
    };
    for (const Hit& c : hits) {
        SCOPED_TRACE(testing::Message() << "armour " << c.armour << " durability " << c.durability);
        // A rebuilt record starts at 10000 health with no hurt flash, so each row's loss is
        // measured alone.
        G_HeroData* h = restart();
        h->curArmour = c.armour;
        h->armourDurability[c.armour] = c.durability;
        EXPECT_TRUE(h->hero_beAttack(c.damage));
        EXPECT_EQ(h->armourDurability[c.armour], c.durabilityAfter);
        EXPECT_EQ(h->heroHp, 10000 - c.hpTaken);
        EXPECT_EQ(h->hurtFlash, 20);
    }
}

TEST_F(HeroVitals, NoHitWithoutDamageAndNoHealthBelowZero) {
    G_HeroData* h = hero();
    for (int damage : {0, -5, INT_MIN}) {
        EXPECT_FALSE(h->hero_beAttack(damage));
        EXPECT_EQ(h->heroHp, 10000);
        EXPECT_EQ(h->armourDurability[0], 300);
        EXPECT_EQ(h->hurtFlash, 0);
    }
    // INT_MAX times 60 percent overflows 32 bits; wrapped, it would give -60, and -60 / 100 is 0,
    // leaving health untouched.
    EXPECT_TRUE(h->hero_beAttack(INT_MAX));
    EXPECT_EQ(h->heroHp, 0);
    // A hit at zero health still reports true.
    EXPECT_TRUE(h->hero_beAttack(5));
    EXPECT_EQ(h->heroHp, 0);
}

TEST_F(HeroVitals, RepairPriceIsTheMissingShareRoundedUp) {
    G_HeroData* h = hero();
    struct Case { int durability; int price; };
    // The price is table price times missing durability over full durability: at 333 of 1000, 3000
    // * 667 / 1000 = 2001. Durability above full, as 1200, counts as nothing missing, not as a
    // negative price.
    const Case weapon[] = {{1000, 0}, {999, 3}, {500, 1500}, {333, 2001}, {1, 2997}, {0, 3000}, {1200, 0}};
    for (const Case& c : weapon) {
        h->weaponDurability[1] = c.durability;
        EXPECT_EQ(h->getRepairWeaponPrice(1), c.price) << c.durability;
    }
    // This table shows the rounding: one point missing of 300 costs 1000 / 300 = 3.33, charged as
    // 4.
    const Case armour[] = {{300, 0}, {299, 4}, {150, 500}, {0, 1000}};
    for (const Case& c : armour) {
        h->armourDurability[2] = c.durability;
        EXPECT_EQ(h->getRepairArmourPrice(2), c.price) << c.durability;
    }
}

// Both repairs answer 0 when done, 1 when nothing is missing and 2 when the money falls short. A
// refusal changes neither durability nor money; there is no partial repair.
TEST_F(HeroVitals, RepairingTheGearInUse) {
    G_HeroData* h = hero();
    h->weaponOwned[1] = true;
    h->curWeapon = 1;
    h->money = 50;
    EXPECT_EQ(h->repairCurWeapon(), 1); // at full: nothing to do, nothing paid
    EXPECT_EQ(h->money, 50);

    h->weaponDurability[1] = 999;
    // One point missing costs 3, so 2 coins is one short, and exactly 3 is enough.
    h->money = 2;
    EXPECT_EQ(h->repairCurWeapon(), 2);
    EXPECT_EQ(h->weaponDurability[1], 999);
    EXPECT_EQ(h->money, 2);
    h->money = 3;
    EXPECT_EQ(h->repairCurWeapon(), 0);
    EXPECT_EQ(h->weaponDurability[1], 1000);
    EXPECT_EQ(h->money, 0);

    h->armourOwned[2] = true;
    h->curArmour = 2;
    h->armourDurability[2] = 0;
    h->money = 999;
    EXPECT_EQ(h->repairCurArmour(), 2);
    h->money = 1000;
    EXPECT_EQ(h->repairCurArmour(), 0);
    EXPECT_EQ(h->armourDurability[2], 300);
    EXPECT_EQ(h->money, 0);
    EXPECT_EQ(h->repairCurArmour(), 1);
    EXPECT_FALSE(std::filesystem::exists(save.file("record.sav"))); // repairs alone are not saved
}

TEST_F(HeroVitals, DurabilityRatesOfTheGearInUse) {
    G_HeroData* h = hero();
    h->curWeapon = 1;
    h->weaponDurability[1] = 250;
    h->curArmour = 2;
    h->armourDurability[2] = 150;
    EXPECT_FLOAT_EQ(h->getCurWeaponDurRate(), 0.25f);
    EXPECT_FLOAT_EQ(h->getCurArmourDurRate(), 0.5f);
    // Column 7 is the price set in SetUp.
    EXPECT_EQ(h->getCurWeaponData(7), 3000);
}

TEST_F(HeroVitals, AcquiringGearRestoresItAndSaves) {
    G_HeroData* h = hero();
    h->weaponDurability[0] = 3;
    // False means only that the weapon was not new: its durability is still refilled to the
    // table's 600 and the record is still saved.
    EXPECT_FALSE(h->getWeapon(0)); // already owned
    EXPECT_EQ(h->weaponDurability[0], 600);
    // Comparing the whole file with the image of the record in memory catches any saved field that
    // was left out or stale.
    ASSERT_EQ(recordBytes(), image(*h));

    h->weaponDurability[1] = 0;
    EXPECT_TRUE(h->getWeapon(1));
    EXPECT_TRUE(h->weaponOwned[1]);
    EXPECT_EQ(h->weaponDurability[1], 1000);
    EXPECT_TRUE(h->getArmour(3));
    EXPECT_FALSE(h->getArmour(3));
    EXPECT_EQ(recordBytes(), image(*h));
    // Ownership is read back by a new record, so it must have come from the file. The old pointer
    // h is not used after this.
    G_HeroData* again = restart();
    EXPECT_TRUE(again->weaponOwned[1]);
    EXPECT_TRUE(again->armourOwned[3]);

    // The capture starts here so that the count covers just the two bad indexes below.
    LogCapture log;
    const auto before = recordBytes();
    // Index 10 is the first one past the sample weapon table, the edge an off-by-one check would
    // let through.
    EXPECT_FALSE(again->getWeapon(10));
    EXPECT_FALSE(again->getArmour(-1));
    EXPECT_EQ(log.count("Assert failed: [index] error!"), 2);
    // A refused index must not lead to a save either.
    EXPECT_EQ(recordBytes(), before);
}

} // namespace
} // namespace tamsk_test
