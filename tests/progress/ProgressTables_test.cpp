// Weapon, armour and level tables: the writers' bytes, the record's readers, missing and short files.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/progress/HeroFixture.h"

using Tamsk::G_HeroData;
using namespace TamskFormats;

namespace tamsk_test {
namespace {

class ProgressTables : public HeroFixture {};

TEST_F(ProgressTables, LevelTableIsLittleEndianAndTimeLimitsBecomeFrames) {
    levels.rows = {LevelRow{0, 10, 120, 1, 500}, LevelRow{0, 15, -1, 2, 800}};
    const std::vector<uint8_t> bytes = writeLevelTable(levels);
    const std::vector<uint8_t> head = {2, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 120, 0, 0, 0};
    ASSERT_EQ(bytes.size(), 4u + 20u * 2u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), head);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.begin() + 36), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    writeTables();

    G_HeroData* h = hero();
    ASSERT_EQ(h->getLevelNum(), 2);
    EXPECT_EQ(h->getLevelData(0, 1), 10);
    EXPECT_EQ(h->getLevelData(0, 2), 3600);
    EXPECT_EQ(h->getLevelData(1, 2), -30); // still negative: no time-out
    EXPECT_EQ(h->getLevelData(1, 3), 2);
    EXPECT_EQ(h->getLevelData(1, 4), 800);
}

TEST_F(ProgressTables, WeaponAndArmourRowsReadBackColumnByColumn) {
    weapons.rows.resize(2);
    weapons.rows[1] = WeaponRow{7, 900, 25, 12, 6, 1000, 1, 3000, {1, 2, 3, 4}};
    armours.rows = {ArmourRow{0, 300, 0}, ArmourRow{5, 450, -7}};
    const std::vector<uint8_t> armourBytes = writeArmourTable(armours);
    ASSERT_EQ(armourBytes.size(), 4u + 12u * 2u);
    EXPECT_EQ(std::vector<uint8_t>(armourBytes.begin() + 20, armourBytes.begin() + 24),
              (std::vector<uint8_t>{0xC2, 0x01, 0, 0})); // 450, least significant first
    EXPECT_EQ(writeWeaponTable(weapons).size(), 4u + 48u * 2u);
    writeTables();

    LogCapture log;
    G_HeroData* h = hero();
    ASSERT_EQ(h->getWeaponNum(), 2);
    ASSERT_EQ(h->getArmourNum(), 2);
    const std::vector<int32_t> cols = weaponColumns(weapons.rows[1]);
    for (int c = 0; c < G_HeroData::WEAPON_COLUMNS; ++c) EXPECT_EQ(h->getWeaponData(1, c), cols[c]) << c;
    EXPECT_EQ(h->getArmourData(1, 0), 5);
    EXPECT_EQ(h->getArmourData(1, 1), 450);
    EXPECT_EQ(h->getArmourData(1, 2), 0); // a negative price is clamped, and said once
    EXPECT_EQ(log.count("armour.bin: 1 value out of range, clamped (first: row 1 column 2: -7 became 0)"), 1);
    // The record is sized by the tables it was built on.
    EXPECT_EQ(h->weaponOwned.size(), 2u);
    EXPECT_EQ(h->weaponDurability[1], 1000);
    EXPECT_EQ(h->armourDurability[1], 450);
    EXPECT_EQ(h->recordSize(), 124u + 8u * 16u + 5u * 2u + 5u * 2u);
}

TEST_F(ProgressTables, OutsideTheTableReadsZeroWithAnAssertion) {
    G_HeroData* h = hero();
    LogCapture log;
    EXPECT_EQ(h->getWeaponData(10, 1), 0);
    EXPECT_EQ(h->getWeaponData(0, 12), 0);
    EXPECT_EQ(h->getArmourData(-1, 1), 0);
    EXPECT_EQ(h->getLevelData(16, 1), 0);
    EXPECT_EQ(log.count("Assert failed"), 4);
}

TEST_F(ProgressTables, MissingTablesAreNamedAndLeaveEmptyTables) {
    std::remove(res.file("GameRes/weapon.bin").c_str());
    std::remove(res.file("GameRes/armour.bin").c_str());
    std::remove(res.file("GameRes/level.bin").c_str());
    writeRecord(newRecord()); // a real player's record must survive a broken install
    const auto before = recordBytes();
    LogCapture log;
    G_HeroData* h = hero();
    EXPECT_TRUE(log.contains("can not open file [weapon.bin]!"));
    EXPECT_TRUE(log.contains("can not open file [armour.bin]!"));
    EXPECT_TRUE(log.contains("can not open file [level.bin]!"));
    EXPECT_EQ(h->getWeaponNum(), 0);
    EXPECT_EQ(h->getArmourNum(), 0);
    EXPECT_EQ(h->getLevelNum(), 0);
    EXPECT_TRUE(h->levelStars.empty());
    EXPECT_TRUE(h->weaponOwned.empty());

    // Everything that looks into the tables answers safely.
    EXPECT_TRUE(h->hero_beAttack(300));
    EXPECT_EQ(h->heroHp, 9700);
    EXPECT_EQ(h->getCurWeaponData(1), 0);
    EXPECT_EQ(h->getCurWeaponDurRate(), 0.0f);
    EXPECT_EQ(h->getCurArmourDurRate(), 0.0f);
    EXPECT_EQ(h->repairCurWeapon(), 1);
    EXPECT_EQ(h->repairCurArmour(), 1);
    EXPECT_FALSE(h->getWeapon(0));
    EXPECT_FALSE(h->getArmour(0));
    EXPECT_FALSE(h->setLvInfoNor(0, 1));
    EXPECT_FALSE(h->applyLevelPass(0, 1));
    h->addAchieveStatistics(0, 1);
    EXPECT_FALSE(h->saveRecord());
    EXPECT_TRUE(log.contains("not saved"));
    EXPECT_EQ(recordBytes(), before);
}

TEST_F(ProgressTables, CountsBeyondTheFileReadOnlyTheRowsPresent) {
    struct Case { const char* name; int32_t count; int rowBytes; int rowsWritten; int expect; };
    const Case cases[] = {
        {"GameRes/weapon.bin", 1000000000, 48, 3, 3},
        {"GameRes/armour.bin", -5, 12, 2, 0},
        {"GameRes/level.bin", 7, 20, 6, 6},
    };
    for (const Case& c : cases) {
        ByteWriter w(false);
        w.i32(c.count);
        for (int i = 0; i < c.rowsWritten * c.rowBytes / 4; ++i) w.i32(i);
        w.byte(9); // a stray partial row
        res.write(c.name, w.bytes());
    }
    LogCapture log;
    G_HeroData* h = restart();
    EXPECT_EQ(h->getWeaponNum(), 3);
    EXPECT_EQ(h->getArmourNum(), 0);
    EXPECT_EQ(h->getLevelNum(), 6);
    EXPECT_EQ(h->levelStars.size(), 6u);
    EXPECT_TRUE(log.contains("weapon.bin: 1000000000 rows announced, 3 complete rows present"));
}

// A table cut short (a damaged install) sizes the record differently: the player's record is
// neither judged damaged nor overwritten, so mending the install finds the progress as it was.
TEST_F(ProgressTables, ATableCutShortLeavesTheRecordUntouched) {
    for (const char* name : {"GameRes/weapon.bin", "GameRes/armour.bin", "GameRes/level.bin"}) {
        writeTables();
        writeRecord(newRecord());
        const auto before = recordBytes();
        std::vector<unsigned char> table = res.read(name);
        table.resize(table.size() / 2);
        res.write(name, table);
        LogCapture log;
        G_HeroData* h = restart();
        EXPECT_TRUE(log.contains("record.sav not read")) << name;
        EXPECT_FALSE(h->saveRecord()) << name;
        EXPECT_EQ(recordBytes(), before) << name;
        EXPECT_FALSE(std::ifstream(save.file("record.sav.damaged")).good()) << name;
    }
}

// A damaged table must not turn a repair into a payment or a purchase into an overflow: every
// value is clamped into what the game plays with as the table is read, and said in one line.
TEST_F(ProgressTables, DamagedValuesAreClampedOnceWhenRead) {
    weapons.rows[0].price = INT32_MIN;
    weapons.rows[0].durability = -50;
    weapons.rows[1].price = -3000;
    weapons.rows[2].critChance = 250;
    weapons.rows[3].ratings[1] = -4;
    armours.rows[0].price = -1;
    armours.rows[1].durability = INT32_MAX;
    levels.rows[0].reward = -700;
    levels.rows[1].timeLimitSeconds = INT32_MIN; // none, and it stays none once in frames
    levels.rows[2].killTarget = -3;
    writeTables();
    LogCapture log;
    G_HeroData* h = restart();
    EXPECT_EQ(h->getWeaponData(0, 7), 0);
    EXPECT_EQ(h->getWeaponData(0, 5), 0);
    EXPECT_EQ(h->getWeaponData(1, 7), 0);
    EXPECT_EQ(h->getWeaponData(2, 2), 100);
    EXPECT_EQ(h->getWeaponData(3, 9), 0);
    EXPECT_EQ(h->getArmourData(0, 2), 0);
    EXPECT_EQ(h->getArmourData(1, 1), 10000000);
    EXPECT_EQ(h->getLevelData(0, 4), 0);
    EXPECT_EQ(h->getLevelData(1, 2), -30);
    EXPECT_EQ(h->getLevelData(2, 1), 0);
    EXPECT_EQ(log.count("weapon.bin: 5 values out of range, clamped (first: row 0 column 5: -50 became 0)"),
              1);
    EXPECT_EQ(log.count("armour.bin: 2 values out of range"), 1);
    EXPECT_EQ(log.count("level.bin: 3 values out of range"), 1);

    // Worn gear of a damaged price costs nothing to repair, and pays nothing either.
    h->money = 500;
    h->curWeapon = 1;
    h->weaponDurability[1] = 0;
    EXPECT_EQ(h->getRepairWeaponPrice(1), 0);
    EXPECT_EQ(h->repairCurWeapon(), 0);
    h->armourDurability[0] = 1;
    EXPECT_EQ(h->repairCurArmour(), 0);
    EXPECT_EQ(h->money, 500);
}

TEST_F(ProgressTables, MoneyNeverOverflows) {
    G_HeroData* h = hero();
    const struct {
        int start, change;
        bool applied;
        int after;
    } cases[] = {
        {INT32_MAX - 5, 100, true, INT32_MAX},
        {INT32_MAX, INT32_MAX, true, INT32_MAX},
        {0, INT32_MIN, false, 0},
        {100, INT32_MIN, false, 100},
        {INT32_MAX, INT32_MIN, false, INT32_MAX},
        {5, -5, true, 0},
    };
    for (const auto& c : cases) {
        h->money = h->bullets = h->bloodPacks = c.start;
        EXPECT_EQ(h->addMoney(c.change), c.applied) << c.start << " " << c.change;
        EXPECT_EQ(h->addButtle(c.change), c.applied);
        EXPECT_EQ(h->addBlood(c.change), c.applied);
        EXPECT_EQ(h->money, c.after);
        EXPECT_EQ(h->bullets, c.after);
        EXPECT_EQ(h->bloodPacks, c.after);
    }
    // A repair of the most expensive weapon at 0 durability costs at most its price.
    h->money = INT32_MAX;
    h->weaponDurability[9] = 0;
    h->curWeapon = 9;
    EXPECT_EQ(h->getRepairWeaponPrice(9), weapons.rows[9].price);
    EXPECT_EQ(h->repairCurWeapon(), 0);
    EXPECT_EQ(h->money, INT32_MAX - weapons.rows[9].price);
}

} // namespace
} // namespace tamsk_test
