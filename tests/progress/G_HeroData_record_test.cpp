// The save record: defaults, the exact file, what loading adjusts, and damaged or foreign files.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>
#include <sys/stat.h>

#include "tests/progress/HeroFixture.h"

using Tamsk::G_HeroData;
using TamskFormats::SaveRecord;

namespace tamsk_test {
namespace {

class HeroRecord : public HeroFixture {};

TEST_F(HeroRecord, FirstStartHasTheNewPlayerDefaults) {
    G_HeroData* h = hero();
    EXPECT_EQ(h->money, 1000);
    EXPECT_EQ(h->bullets, 200);
    EXPECT_EQ(h->bloodPacks, 3);
    EXPECT_EQ(h->spareDateA + h->spareCountA + h->spareDateB + h->spareCountB, 0);
    ASSERT_EQ(h->levelStars.size(), 16u);
    EXPECT_EQ(h->levelStars[0], 0);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(h->levelStars[i], -1);
    for (int v : h->challengeBest) EXPECT_EQ(v, -1);
    ASSERT_EQ(h->weaponOwned.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(h->weaponOwned[i], i == 0);
        EXPECT_EQ(h->weaponDurability[i], weapons.rows[i].durability);
    }
    ASSERT_EQ(h->armourOwned.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(h->armourOwned[j], j == 0);
        EXPECT_EQ(h->armourDurability[j], armours.rows[j].durability);
    }
    EXPECT_EQ(h->curWeapon, 0);
    EXPECT_EQ(h->curArmour, 0);
    EXPECT_EQ(h->loginDate, today);
    EXPECT_EQ(h->loginDays, 1);
    for (bool b : h->loginTaken) EXPECT_FALSE(b);
    for (bool b : h->achieveDone) EXPECT_FALSE(b);
    for (int v : h->achieveStats) EXPECT_EQ(v, 0);
    EXPECT_EQ(h->dailyDate, today);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(h->dailyStats[i], i == 3 ? 1 : 0);
    EXPECT_EQ(h->lotteryDate, today);
    EXPECT_EQ(h->lotterySpins, 0);
    EXPECT_FALSE(h->challengeMode);
    EXPECT_EQ(h->curLevel, -1);
    EXPECT_EQ(h->heroHp, 10000);
    EXPECT_EQ(h->lastDeadEnemy, -1);
    EXPECT_EQ(h->kills + h->headShots + h->hurtFlash + h->bloodUsed + h->headShotBanner, 0);
    EXPECT_FALSE(h->firstShot);
}

TEST_F(HeroRecord, FirstSaveWritesTheExactBytes) {
    ASSERT_TRUE(hero()->saveRecord());
    const std::vector<unsigned char> bytes = recordBytes();
    ASSERT_EQ(bytes.size(), 322u);
    EXPECT_EQ(hero()->recordSize(), 322u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12),
              (std::vector<unsigned char>{0, 0, 0x03, 0xE8, 0, 0, 0, 0xC8, 0, 0, 0, 0x03}));
    EXPECT_EQ(bytes[28], 0);                                 // reserved byte
    EXPECT_EQ(bytes[29] | bytes[30] | bytes[31] | bytes[32], 0); // level 0 open
    EXPECT_EQ(bytes[33] & bytes[34] & bytes[35] & bytes[36], 0xFF); // level 1 locked
    // Weapon 0 at 29 + 8 * 16: owned, then its full durability of 600.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 157, bytes.begin() + 162),
              (std::vector<unsigned char>{1, 0, 0, 0x02, 0x58}));
    EXPECT_EQ(bytes[162], 0); // weapon 1 not owned
    // The tail: daily counter 3 = 1 at 322 - 12 - 32 + 12, then the lottery date.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 290, bytes.begin() + 294),
              (std::vector<unsigned char>{0, 0, 0, 1}));
    const int lotteryAt = 322 - 12;
    EXPECT_EQ((bytes[lotteryAt] << 24) | (bytes[lotteryAt + 1] << 16) | (bytes[lotteryAt + 2] << 8) |
                  bytes[lotteryAt + 3],
              today);
    EXPECT_EQ(bytes, TamskFormats::writeSaveRecord(newRecord()));
    EXPECT_FALSE(std::filesystem::exists(save.file("record.sav.tmp"))); // nothing left beside it
}

TEST_F(HeroRecord, EverySavedMemberComesBack) {
    G_HeroData* h = hero();
    h->money = 123456;
    h->bullets = 7;
    h->bloodPacks = 0;
    h->spareDateA = 20991231;
    h->spareCountA = 4;
    h->spareDateB = today;
    h->spareCountB = 9;
    h->levelStars[3] = 2;
    h->challengeBest[2] = 41;
    h->weaponOwned[7] = true;
    h->weaponDurability[7] = 12;
    h->curWeapon = 7;
    h->armourOwned[2] = true;
    h->armourDurability[2] = 3;
    h->curArmour = 2;
    h->loginDays = 5;
    h->loginTaken = {true, true, false, true, false, false, true};
    h->achieveDone[5] = true;
    h->achieveStats = {1, 2, 3, 4};
    h->dailyStats = {-1, 2, 3, 4, -1, 6, 7, 8};
    h->lotterySpins = 2;
    ASSERT_TRUE(h->saveRecord());
    SaveRecord expected = snapshot(*h);
    expected.dailyStats[3] += 1; // a new start counts itself

    EXPECT_EQ(image(*restart()), TamskFormats::writeSaveRecord(expected));
}

TEST_F(HeroRecord, LoadAdjustsDatesAndCounters) {
    struct Case {
        const char* what;
        int today;
        void (*stored)(SaveRecord&);
        void (*expect)(SaveRecord&); // applied to the stored record to give the loaded one
    };
    const Case cases[] = {
        {"spare counters of past days drop, today's stay", 20261223,
         [](SaveRecord& r) { r.spareDateA = 20261222; r.spareCountA = 5; r.spareDateB = 20261223; r.spareCountB = 7; },
         [](SaveRecord& r) { r.spareCountA = 0; }},
        {"next day extends the streak and clears that day only", 20261223,
         [](SaveRecord& r) { r.loginDate = 20261222; r.loginDays = 3; r.loginTaken.fill(true); },
         [](SaveRecord& r) { r.loginDate = 20261223; r.loginDays = 4; r.loginTaken[3] = false; }},
        {"next day across a year", 20270101,
         [](SaveRecord& r) { r.loginDate = 20261231; r.loginDays = 1; r.loginTaken.fill(true); },
         [](SaveRecord& r) { r.loginDate = 20270101; r.loginDays = 2; r.loginTaken[1] = false; }},
        {"same day changes nothing", 20261223,
         [](SaveRecord& r) { r.loginDate = 20261223; r.loginDays = 3; r.loginTaken.fill(true); },
         [](SaveRecord&) {}},
        {"a gap restarts the streak", 20261223,
         [](SaveRecord& r) { r.loginDate = 20261221; r.loginDays = 6; r.loginTaken.fill(true); },
         [](SaveRecord& r) { r.loginDate = 20261223; r.loginDays = 1; r.loginTaken.fill(false); }},
        {"a future date restarts the streak", 20261223,
         [](SaveRecord& r) { r.loginDate = 20261224; r.loginDays = 2; r.loginTaken.fill(true); },
         [](SaveRecord& r) { r.loginDate = 20261223; r.loginDays = 1; r.loginTaken.fill(false); }},
        {"from day 8 on the day-7 reward returns", 20261223,
         [](SaveRecord& r) { r.loginDate = 20261222; r.loginDays = 7; r.loginTaken.fill(true); },
         [](SaveRecord& r) { r.loginDate = 20261223; r.loginDays = 8; r.loginTaken[6] = false; }},
        {"and on every later day", 20261223,
         [](SaveRecord& r) { r.loginDate = 20261222; r.loginDays = 30; r.loginTaken.fill(true); },
         [](SaveRecord& r) { r.loginDate = 20261223; r.loginDays = 31; r.loginTaken[6] = false; }},
        {"daily counters roll over to a new day, then count this start", 20261223,
         [](SaveRecord& r) { r.dailyDate = 20261222; r.dailyStats = {5, 5, 5, -1, -1, 5, 5, 5}; },
         [](SaveRecord& r) { r.dailyDate = 20261223; r.dailyStats = {0, 0, 0, 1, 0, 0, 0, 0}; }},
        {"same day: counter 3 counts the start", 20261223,
         [](SaveRecord& r) { r.dailyStats = {-1, 2, 3, 4, 5, 6, 7, 8}; },
         [](SaveRecord& r) { r.dailyStats[3] = 5; }},
        {"same day: a collected counter 3 stays collected", 20261223,
         [](SaveRecord& r) { r.dailyStats[3] = -1; },
         [](SaveRecord&) {}},
        {"lottery spins of a past day are cleared", 20261223,
         [](SaveRecord& r) { r.lotteryDate = 20261101; r.lotterySpins = 3; },
         [](SaveRecord& r) { r.lotteryDate = 20261223; r.lotterySpins = 0; }},
        {"lottery spins of today stay", 20261223,
         [](SaveRecord& r) { r.lotterySpins = 3; },
         [](SaveRecord&) {}},
        {"lottery spins of a future day stay", 20261223,
         [](SaveRecord& r) { r.lotteryDate = 20270105; r.lotterySpins = 2; },
         [](SaveRecord&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        today = c.today;
        SaveRecord stored = newRecord(c.today);
        stored.dailyStats[3] = 2;
        c.stored(stored);
        writeRecord(stored);
        SaveRecord expected = stored;
        // Every start on the record's own day counts itself in counter 3.
        if (expected.dailyDate == c.today && expected.dailyStats[3] >= 0) ++expected.dailyStats[3];
        c.expect(expected);
        EXPECT_EQ(image(*restart()), TamskFormats::writeSaveRecord(expected));
    }
}

TEST_F(HeroRecord, StartsCountOnlyWhenSaved) {
    SaveRecord stored = newRecord();
    stored.dailyStats[3] = 4;
    writeRecord(stored);
    EXPECT_EQ(restart()->dailyStats[3], 5);
    EXPECT_EQ(restart()->dailyStats[3], 5); // nothing saved in between
    // The game start loads the record once more; that gives the same result.
    hero()->loadRecord();
    EXPECT_EQ(hero()->dailyStats[3], 5);
    ASSERT_TRUE(hero()->saveRecord());
    EXPECT_EQ(restart()->dailyStats[3], 6);
}

TEST_F(HeroRecord, EquipmentInUseOutsideTheTablesFallsBackToTheFirst) {
    struct Case { int weapon; int armour; };
    const Case cases[] = {{10, 0}, {-1, 0}, {INT_MIN, 4}, {3, -7}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        SaveRecord stored = newRecord();
        stored.weaponOwned[3] = true;
        stored.curWeapon = c.weapon;
        stored.curArmour = c.armour;
        writeRecord(stored);
        LogCapture log;
        G_HeroData* h = restart();
        const bool weaponBad = c.weapon < 0 || c.weapon >= 10;
        const bool armourBad = c.armour < 0 || c.armour >= 4;
        EXPECT_EQ(h->curWeapon, weaponBad ? 0 : c.weapon);
        EXPECT_EQ(h->curArmour, armourBad ? 0 : c.armour);
        EXPECT_EQ(log.contains("weapon in use"), weaponBad);
        EXPECT_EQ(log.contains("armour in use"), armourBad);
        EXPECT_TRUE(h->weaponOwned[3]); // everything else of the record still loads
        EXPECT_TRUE(h->hero_beAttack(100));
        EXPECT_GT(h->getCurWeaponData(5), 0);
    }
}

TEST_F(HeroRecord, StreakWithoutAValidDayCountStartsAgain) {
    for (int days : {0, -3, INT_MIN}) {
        SaveRecord stored = newRecord(20261222);
        stored.loginDays = days;
        stored.loginTaken.fill(true);
        writeRecord(stored);
        LogCapture log;
        G_HeroData* h = restart();
        EXPECT_EQ(h->loginDays, 1);
        EXPECT_EQ(h->loginDate, today);
        for (bool b : h->loginTaken) EXPECT_FALSE(b);
        EXPECT_TRUE(log.contains("login streak"));
    }
    SaveRecord stored = newRecord(20261222);
    stored.loginDays = INT_MAX; // the next day must not overflow
    writeRecord(stored);
    EXPECT_EQ(restart()->loginDays, INT_MAX);
}

TEST_F(HeroRecord, RecordOfAnotherLengthKeepsOnlyThePlayerSection) {
    SaveRecord good = newRecord();
    good.money = 4321;
    good.bullets = 55;
    good.weaponOwned.assign(10, true);
    good.levelStars.assign(16, 3);
    const std::vector<uint8_t> full = TamskFormats::writeSaveRecord(good);

    SaveRecord fewerLevels = good; // as written by a build with 12 levels
    fewerLevels.levelStars.resize(12);
    fewerLevels.challengeBest.resize(12);
    struct Case { const char* what; std::vector<uint8_t> bytes; bool heroKept; };
    const Case cases[] = {
        {"truncated in the level section", std::vector<uint8_t>(full.begin(), full.begin() + 100), true},
        {"truncated by one byte", std::vector<uint8_t>(full.begin(), full.end() - 1), true},
        {"one byte too many", [&] { auto b = full; b.push_back(0); return b; }(), true},
        {"written for other table sizes", TamskFormats::writeSaveRecord(fewerLevels), true},
        {"shorter than the player section", std::vector<uint8_t>(full.begin(), full.begin() + 28), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRecordBytes(c.bytes);
        LogCapture log;
        G_HeroData* h = restart();
        EXPECT_TRUE(log.contains("record.sav has " + std::to_string(c.bytes.size()) + " bytes where these tables need 322"));
        SaveRecord expected = newRecord();
        if (c.heroKept) { expected.money = 4321; expected.bullets = 55; }
        EXPECT_EQ(image(*h), TamskFormats::writeSaveRecord(expected));
    }
}

TEST_F(HeroRecord, RandomBytesNeverBreakTheRecord) {
    std::mt19937 rng(20261223);
    LogCapture quiet;
    for (int round = 0; round < 1500; ++round) {
        const size_t size = round % 3 == 0 ? 322 : rng() % 420;
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 3 : rng()); // many 0/1/2
        writeRecordBytes(bytes);
        G_HeroData* h = restart();
        ASSERT_GE(h->curWeapon, 0);
        ASSERT_LT(h->curWeapon, 10);
        ASSERT_GE(h->curArmour, 0);
        ASSERT_LT(h->curArmour, 4);
        ASSERT_GE(h->loginDays, 1);
        ASSERT_EQ(h->levelStars.size(), 16u);
        ASSERT_EQ(h->weaponDurability.size(), 10u);
        // Play a little on whatever came out.
        h->hero_beAttack(static_cast<int>(rng() % 5000) + 1);
        h->useBlood();
        h->getRepairWeaponPrice(h->curWeapon);
        h->getRepairArmourPrice(h->curArmour);
        h->repairCurWeapon();
        h->repairCurArmour();
        h->getCurWeaponDurRate();
        h->addAchieveStatistics(static_cast<int>(rng() % 4), 1);
        h->addDailyStatistics(static_cast<int>(rng() % 8), 1);
        h->addMoney(static_cast<int>(rng()));
        h->setLvInfoNor(static_cast<int>(rng() % 16), 3);
        if (round % 50 == 0) {
            ASSERT_TRUE(h->saveRecord());
        }
    }
}

TEST_F(HeroRecord, FailedSaveLeavesTheOldFileAndTheRecord) {
    SaveRecord stored = newRecord();
    stored.money = 777;
    writeRecord(stored);
    const auto before = recordBytes();
    G_HeroData* h = hero();
    h->money = 999;
    ASSERT_EQ(mkdir(save.file("record.sav.tmp").c_str(), 0700), 0); // the temporary cannot be created
    LogCapture log;
    EXPECT_FALSE(h->saveRecord());
    EXPECT_TRUE(log.contains("Assert failed: 打开文件或创建失败！"));
    EXPECT_EQ(recordBytes(), before);
    EXPECT_EQ(h->money, 999);
}

TEST_F(HeroRecord, UnwritableFolderIsReportedNotFatal) {
    plat::FileUtils::instance().setWritablePath(save.file("missing/folder"));
    G_HeroData* h = hero();
    LogCapture log;
    EXPECT_FALSE(h->saveRecord());
    EXPECT_TRUE(log.contains("打开文件或创建失败！"));
    EXPECT_TRUE(h->getWeapon(2)); // saves on the way, and carries on
    EXPECT_TRUE(h->weaponOwned[2]);
}

} // namespace
} // namespace tamsk_test
