// The save record: defaults, the exact file, what loading adjusts, and damaged or foreign files.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/progress/HeroFixture.h"

using Tamsk::G_HeroData;
using TamskFormats::SaveRecord;

namespace tamsk_test {
namespace {

// Follows the save record between memory and disk: defaults without a file, the byte layout, the
// date adjustments at load, and recovery from damage, kills and failed writes. Tests put a
// SaveRecord or raw bytes on disk, call restart() to load them into a new G_HeroData, and compare
// its whole image with bytes from the separate TamskFormats writer. The fixture's today sets the
// game's date and has to be set before the load it should affect. A save goes through
// record.sav.tmp and keeps the replaced record as record.sav.bak, which the loader falls back on.
class HeroRecord : public HeroFixture {};

TEST_F(HeroRecord, FirstStartHasTheNewPlayerDefaults) {
    G_HeroData* h = hero();
    EXPECT_EQ(h->money, 1000);
    EXPECT_EQ(h->bullets, 200);
    EXPECT_EQ(h->bloodPacks, 3);
    EXPECT_EQ(h->spareDateA + h->spareCountA + h->spareDateB + h->spareCountB, 0);
    ASSERT_EQ(h->levelStars.size(), 16u);
    EXPECT_EQ(h->levelStars[0], 0);
    // Level 0 alone starts open; -1 marks the other levels, and every challenge, as locked.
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
    // Counter 3 counts game starts, so it is already 1 on a new record while the other seven are
    // 0.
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
    // Integers are stored big-endian: 1000 is 0x03E8, 200 is 0xC8, then 3 blood packs. The four
    // spare integers fill bytes 12 to 27.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 12),
              (std::vector<unsigned char>{0, 0, 0x03, 0xE8, 0, 0, 0, 0xC8, 0, 0, 0, 0x03}));
    EXPECT_EQ(bytes[28], 0);                                 // reserved byte
    EXPECT_EQ(bytes[29] | bytes[30] | bytes[31] | bytes[32], 0); // level 0 open
    // The AND of the four bytes is 0xFF only if each of them is, which is the integer -1; the OR
    // above proves a 0 in the same way.
    EXPECT_EQ(bytes[33] & bytes[34] & bytes[35] & bytes[36], 0xFF); // level 1 locked
    // Weapon 0 at 29 + 8 * 16: owned, then its full durability of 600.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 157, bytes.begin() + 162),
              (std::vector<unsigned char>{1, 0, 0, 0x02, 0x58}));
    // A weapon takes 5 bytes, a flag and a 4-byte durability, so weapon 1 starts at 157 + 5.
    EXPECT_EQ(bytes[162], 0); // weapon 1 not owned
    // The tail: daily counter 3 = 1 at 322 - 12 - 32 + 12, then the lottery date.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 290, bytes.begin() + 294),
              (std::vector<unsigned char>{0, 0, 0, 1}));
    // The last 12 bytes are three integers of the lottery section, with the date first and the
    // spins at offset 8.
    const int lotteryAt = 322 - 12;
    EXPECT_EQ((bytes[lotteryAt] << 24) | (bytes[lotteryAt + 1] << 16) | (bytes[lotteryAt + 2] << 8) |
                  bytes[lotteryAt + 3],
              today);
    // Compares every byte with the separate writer, which covers the fields not picked out above.
    EXPECT_EQ(bytes, TamskFormats::writeSaveRecord(newRecord()));
    EXPECT_FALSE(std::filesystem::exists(save.file("record.sav.tmp"))); // nothing left beside it
}

TEST_F(HeroRecord, EverySavedMemberComesBack) {
    G_HeroData* h = hero();
    h->money = 123456;
    h->bullets = 7;
    h->bloodPacks = 0;
    // Dates of today or later keep their counts at load; a past date here would bring the count
    // back as 0.
    h->spareDateA = 20991231;
    h->spareCountA = 4;
    h->spareDateB = today;
    h->spareCountB = 9;
    h->levelStars[3] = 2;
    h->challengeBest[2] = 41;
    h->weaponOwned[7] = true;
    // Stays below the full durability of the weapon table, because loading lowers anything above
    // it.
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
    // Taken from the members after the save, so the expectation follows the values set above; only
    // counter 3 differs after the restart, 5 instead of 4.
    SaveRecord expected = snapshot(*h);
    expected.dailyStats[3] += 1; // a new start counts itself

    EXPECT_EQ(image(*restart()), TamskFormats::writeSaveRecord(expected));
}

TEST_F(HeroRecord, LoadAdjustsDatesAndCounters) {
    struct Case {
        const char* what;
        int today;
        // Plain function pointers, so the lambdas in the table cannot capture anything and need
        // their dates written out.
        void (*stored)(SaveRecord&);
        void (*expect)(SaveRecord&); // applied to the stored record to give the loaded one
    };
    // After a next-day start the cleared flag has index min(loginDays, 7) - 1: day 4 clears index
    // 3, day 8 and day 31 both clear index 6. Next day means the calendar: 20261231 to 20270101
    // extends the streak although the numbers differ by 8870. The other flags stay taken, and only
    // a gap or a future date clears all seven.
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
        // Set before the restart, because loading compares the stored dates with this day.
        today = c.today;
        // All dates start as the case's own day, so only the dates that a case changes can trigger
        // an adjustment.
        SaveRecord stored = newRecord(c.today);
        // A count of 2 tells an added start, 3, from a counter that was reset and then counted, 1.
        stored.dailyStats[3] = 2;
        c.stored(stored);
        writeRecord(stored);
        SaveRecord expected = stored;
        // Every start on the record's own day counts itself in counter 3.
        if (expected.dailyDate == c.today && expected.dailyStats[3] >= 0) ++expected.dailyStats[3];
        // Runs after the general increment so that a case can overrule it: a stored 4 has become 5
        // here, and a roll-over case sets 1 itself.
        c.expect(expected);
        // Comparing the whole image also shows that a case changed nothing beyond its own fields.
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
    // Loading again replaces the members with the file's 4 and adds one start; adding to the value
    // in memory would give 6.
    EXPECT_EQ(hero()->dailyStats[3], 5);
    ASSERT_TRUE(hero()->saveRecord());
    // The save put 5 on disk, so this start makes it 6.
    EXPECT_EQ(restart()->dailyStats[3], 6);
}

// A damaged record is never taken at face value nor silently replaced by a new game: it is moved
// aside, the backup the last save kept is loaded (and becomes the record again), and the player
// is told once; without a good backup the game starts anew, and says so.
TEST_F(HeroRecord, DamagedRecordIsMovedAsideAndTheBackupLoaded) {
    // Differs from both the backup and a new game, so a damaged record that was loaded after all
    // would show in the image comparison.
    SaveRecord good = newRecord();
    good.money = 4321;
    good.bullets = 55;
    good.weaponOwned[3] = true;
    good.levelStars[1] = 2;
    const std::vector<uint8_t> full = TamskFormats::writeSaveRecord(good);
    // The field at a byte offset of the record, overwritten big-endian.
    auto with = [&](size_t at, int32_t v, int bytes = 4) {
        // Works on a copy, so each case carries just the one changed field. The loop writes the
        // highest byte first; with bytes = 1 only the low byte is stored, as in the flag value
        // 255.
        std::vector<uint8_t> b = full;
        for (int i = 0; i < bytes; ++i)
            b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * (bytes - 1 - i)));
        return b;
    };
    // Gives 157 for the weapons, 207 for the weapon in use, 211 for the armours and 231 for the
    // armour in use: ten weapons and four armours at 5 bytes each, with a 4-byte index after each
    // table.
    const size_t weapons = 29 + 8 * 16, curWeapon = weapons + 50, armours = curWeapon + 4,
                 curArmour = armours + 20;
    // Gives 235, 250, 274 and 310. Login is two integers and 7 flags, achievements are 8 flags and
    // 4 integers, daily is a date and 8 counters; the 12 lottery bytes then end at 322.
    const size_t login = curArmour + 4, achieve = login + 15, daily = achieve + 24, lottery = daily + 36;
    // A fixed seed keeps the scrambled record the same on each run.
    std::mt19937 rng(7);
    std::vector<uint8_t> scrambled(full.size());
    for (auto& b : scrambled)
        b = static_cast<uint8_t>(rng());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // The beginning of the reason expected in the log; an empty text accepts any reason, as
        // for the random bytes.
        const char* why;
    };
    // The length is judged before the fields, so the first four cases report byte counts. The
    // field cases keep 322 bytes and sit just outside a limit or far from it: 10 for a weapon
    // index of 0 to 9, INT_MIN for the same index, month 13 or day 0 in a date.
    const Case cases[] = {
        {"cut in the level section", std::vector<uint8_t>(full.begin(), full.begin() + 100),
         "100 bytes where these tables need 322"},
        {"cut by one byte", std::vector<uint8_t>(full.begin(), full.end() - 1), "321 bytes where"},
        {"one byte too many",
         [&] {
             auto b = full;
             b.push_back(0);
             return b;
         }(),
         "323 bytes where"},
        {"empty", {}, "0 bytes where"},
        {"right-sized random bytes", scrambled, ""},
        {"negative money", with(0, -470764041), "money -470764041 is below 0"},
        {"a billion blood packs, negative bullets", with(4, -1), "bullets -1 is below 0"},
        {"spare date that is no date", with(12, 20261399), "spare date A 20261399 is not a date"},
        {"reserved byte 2", with(28, 2, 1), "reserved flag 2 is not 0 or 1"},
        {"four stars", with(29 + 4 * 3, 4), "stars of level 3 4 is not in -1 to 3"},
        {"first level locked", with(29, -1), "stars of level 0 -1 is not in 0 to 3"},
        {"challenge best below locked", with(29 + 64 + 4 * 5, -2), "challenge best of level 5 -2"},
        {"owned flag 2", with(weapons + 5 * 2, 2, 1), "weapon 2 owned flag 2 is not 0 or 1"},
        {"negative durability", with(weapons + 5 * 4 + 1, -9), "durability of weapon 4 -9"},
        {"weapon in use beyond the table", with(curWeapon, 10), "weapon in use 10 is not in 0 to 9"},
        {"weapon in use negative", with(curWeapon, INT_MIN), "weapon in use -2147483648"},
        {"armour in use beyond the table", with(curArmour, 4), "armour in use 4 is not in 0 to 3"},
        {"armour flag", with(armours + 5, 7, 1), "armour 1 owned flag 7"},
        {"login date", with(login, -5), "login date -5 is not a date"},
        {"no login days", with(login + 4, 0), "login days 0 is below 1"},
        {"login days far below", with(login + 4, INT_MIN), "login days -2147483648 is below 1"},
        {"login day taken flag", with(login + 8 + 6, 255, 1), "login day 7 taken flag 255"},
        {"achievement flag", with(achieve + 3, 9, 1), "achievement 3 done flag 9"},
        {"achievement statistic", with(achieve + 8 + 4, -1), "achievement statistic 1 -1"},
        {"daily date", with(daily, 20261200), "daily date 20261200 is not a date"},
        {"daily counter below collected", with(daily + 4 + 4 * 7, -2), "daily counter 7 -2"},
        {"lottery spins", with(lottery + 8, -3), "lottery spins -3 is below 0"},
    };
    SaveRecord backup = newRecord();
    backup.money = 900;
    backup.weaponOwned[5] = true;
    const std::vector<uint8_t> backupBytes = TamskFormats::writeSaveRecord(backup);
    // What the members hold after the fallback, as opposed to the file, which keeps the backup's
    // own bytes until the next save.
    SaveRecord loadedBackup = backup;
    ++loadedBackup.dailyStats[3]; // the start counts itself
    for (bool withBackup : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withBackup ? ", with a backup" : ", without a backup"));
            // Clears what the previous case left, since an old backup or moved file would change
            // the outcome of this one.
            std::filesystem::remove(save.file("record.sav.bak"));
            std::filesystem::remove(save.file("record.sav.damaged"));
            if (withBackup)
                save.write("record.sav.bak", backupBytes);
            writeRecordBytes(c.bytes);
            LogCapture log;
            G_HeroData* h = restart();
            // Exactly one report per start, even when a backup is loaded afterwards.
            EXPECT_EQ(log.count("record.sav is damaged (" + std::string(c.why)), 1);
            EXPECT_TRUE(log.contains("moved aside as record.sav.damaged"));
            // The damaged bytes are kept unchanged under the new name, down to an empty file.
            EXPECT_EQ(save.read("record.sav.damaged"),
                      std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()));
            if (withBackup) {
                EXPECT_EQ(image(*h), TamskFormats::writeSaveRecord(loadedBackup));
                EXPECT_EQ(recordBytes(), backupBytes); // the backup is the record again
                EXPECT_EQ(h->getRecordNotice(), G_HeroData::RECORD_NOTICE_RESTORED);
            } else {
                EXPECT_EQ(image(*h), TamskFormats::writeSaveRecord(newRecord()));
                // Starting anew writes nothing by itself; a record file appears with the first
                // save.
                EXPECT_FALSE(std::filesystem::exists(save.file("record.sav")));
                EXPECT_EQ(h->getRecordNotice(), G_HeroData::RECORD_NOTICE_RESET);
            }
            // The game start loads once more: the same record, and still one notice to give.
            h->loadRecord();
            const int notice =
                withBackup ? G_HeroData::RECORD_NOTICE_RESTORED : G_HeroData::RECORD_NOTICE_RESET;
            // Taking the notice hands it over and clears it, so the second call gives none.
            // getRecordNotice above only looked at it, and the second load did not drop it.
            EXPECT_EQ(h->takeRecordNotice(), notice);
            EXPECT_EQ(h->takeRecordNotice(), G_HeroData::RECORD_NOTICE_NONE);
        }
    }
}

TEST_F(HeroRecord, GoodRecordsGiveNoNotice) {
    SaveRecord stored = newRecord();
    // Too much durability is lowered to the table's value at load and not treated as damage,
    // unlike a negative one.
    stored.weaponDurability[2] = weapons.rows[2].durability + 50; // a table rebalanced since: kept at full
    // The stored login date is today, so the streak is not extended and INT_MAX is not
    // incremented.
    stored.loginDays = INT_MAX;                                   // a long streak is no damage
    // -1 marks a collected daily task and is the lowest value accepted; -2 counts as damage.
    stored.dailyStats[1] = -1;
    // An open challenge on a level whose stars are still -1 is accepted as well.
    stored.challengeBest[4] = 0;
    writeRecord(stored);
    LogCapture log;
    G_HeroData* h = restart();
    EXPECT_EQ(h->getRecordNotice(), G_HeroData::RECORD_NOTICE_NONE);
    EXPECT_FALSE(log.contains("damaged"));
    EXPECT_EQ(h->weaponDurability[2], weapons.rows[2].durability);
    EXPECT_EQ(h->loginDays, INT_MAX);
    EXPECT_FALSE(std::filesystem::exists(save.file("record.sav.damaged")));
}

TEST_F(HeroRecord, DamagedBackupToo) {
    SaveRecord bad = newRecord();
    // One negative field in a record of the right length, while the backup fails by its length, so
    // the two files fail different checks.
    bad.money = -1;
    writeRecord(bad);
    save.write("record.sav.bak", std::vector<uint8_t>(40, 1));
    LogCapture log;
    G_HeroData* h = restart();
    EXPECT_TRUE(log.contains("record.sav.bak is damaged too (40 bytes where these tables need 322)"));
    EXPECT_EQ(h->money, 1000);
    EXPECT_EQ(h->getRecordNotice(), G_HeroData::RECORD_NOTICE_RESET);
    // The next save makes a good record; the bad backup is not kept as its backup's backup.
    ASSERT_TRUE(h->saveRecord());
    // The damaged record was moved aside at load, so this save had no record to replace.
    EXPECT_EQ(recordBytes(), image(*h));
    EXPECT_EQ(restart()->getRecordNotice(), G_HeroData::RECORD_NOTICE_NONE);
}

TEST_F(HeroRecord, EverySaveKeepsTheRecordItReplaces) {
    G_HeroData* h = hero();
    h->money = 10;
    ASSERT_TRUE(h->saveRecord());
    EXPECT_FALSE(std::filesystem::exists(save.file("record.sav.bak"))); // nothing to keep yet
    const auto first = recordBytes();
    h->money = 20;
    // From the second save on, the backup is one save behind: it holds money 10 while the record
    // holds 20.
    ASSERT_TRUE(h->saveRecord());
    EXPECT_EQ(save.read("record.sav.bak"), first);
    const auto second = recordBytes();
    h->money = 30;
    ASSERT_TRUE(h->saveRecord());
    EXPECT_EQ(save.read("record.sav.bak"), second);
    // A record damaged on disk since the last save is not kept as the backup.
    writeRecordBytes(std::vector<uint8_t>(322, 0xEE));
    h->money = 40;
    LogCapture log;
    ASSERT_TRUE(h->saveRecord());
    EXPECT_TRUE(log.contains("record.sav being replaced is damaged"));
    // The good backup with money 20 survives; copying the damaged file over it would leave nothing
    // to fall back on.
    EXPECT_EQ(save.read("record.sav.bak"), second);
    EXPECT_EQ(restart()->money, 40);
    // Neither the record's nor the backup's temporary may remain after completed saves.
    EXPECT_FALSE(std::filesystem::exists(save.file("record.sav.tmp")));
    EXPECT_FALSE(std::filesystem::exists(save.file("record.sav.bak.tmp")));
}

// The process killed at any moment of a save leaves a good record: the old one or the new one,
// never a cut one, and a good backup beside it.
TEST_F(HeroRecord, KilledDuringASaveLeavesAGoodRecord) {
    G_HeroData* h = hero();
    h->money = 1;
    ASSERT_TRUE(h->saveRecord());
    h->money = 2;
    // The second save creates the backup, so even the first kill finds both files in place.
    ASSERT_TRUE(h->saveRecord());
    std::mt19937 rng(11);
    int lastSeen = 2;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Text still buffered would be copied into the child by the fork and could be printed
        // twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves as fast as it can, each with a larger sum, until it is killed; says when the
            // first one is done so that the kill lands among the saves that follow.
            G_HeroData* c = G_HeroData::getShared();
            // Sums rise from the last one seen, so a larger sum after the restart proves that a
            // save of this round reached the disk.
            for (int m = lastSeen + 1;; ++m) {
                c->money = m;
                c->saveRecord();
                // One byte reports the first finished save. If the pipe fails, _exit ends the
                // child without running the test program's exit handlers.
                if (m == lastSeen + 1 && write(ready[1], "s", 1) != 1) _exit(1);
            }
        }
        // The parent has to drop its own write end; otherwise read would wait forever if the child
        // died before reporting.
        close(ready[1]);
        char seen = 0;
        EXPECT_EQ(read(ready[0], &seen, 1), 1);
        close(ready[0]);
        // Waits up to 3999 microseconds, so the kill falls at a different point of the save from
        // round to round.
        usleep(rng() % 4000);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child ensures that it is gone and writes no more before the files are
        // read.
        waitpid(child, &status, 0);
        G_HeroData* after = restart();
        EXPECT_EQ(after->getRecordNotice(), G_HeroData::RECORD_NOTICE_NONE);
        EXPECT_FALSE(std::filesystem::exists(save.file("record.sav.damaged")));
        EXPECT_GT(after->money, lastSeen); // at least the first save of the round is there
        const auto bak = save.read("record.sav.bak");
        // An empty text means that no fault was found. The backup is checked directly, because a
        // good record.sav keeps the loader from reading it.
        EXPECT_EQ(after->findRecordFault(bak.data(), bak.size()), "");
        lastSeen = after->money;
    }
}

TEST_F(HeroRecord, RandomBytesNeverBreakTheRecord) {
    std::mt19937 rng(20261223);
    LogCapture quiet;
    for (int round = 0; round < 1500; ++round) {
        // Every third round has the right length and gets past the size check to the field checks;
        // the others have 0 to 419 bytes.
        const size_t size = round % 3 == 0 ? 322 : rng() % 420;
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 3 : rng()); // many 0/1/2
        writeRecordBytes(bytes);
        G_HeroData* h = restart();
        // Both indexes are used on the weapon and armour tables by the calls below, so they must
        // be in range whatever the file held.
        ASSERT_GE(h->curWeapon, 0);
        ASSERT_LT(h->curWeapon, 10);
        ASSERT_GE(h->curArmour, 0);
        ASSERT_LT(h->curArmour, 4);
        ASSERT_GE(h->loginDays, 1);
        ASSERT_GE(h->money, 0);
        ASSERT_GE(h->bloodPacks, 0);
        ASSERT_GE(h->levelStars[0], 0);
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
        // The cast lets large negative amounts through as well as positive ones.
        h->addMoney(static_cast<int>(rng()));
        h->setLvInfoNor(static_cast<int>(rng() % 16), 3);
        // Saves in 30 of the 1500 rounds, to show that a record played on after such a start can
        // still be written.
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
    // A folder of this name makes opening the temporary for writing fail, before record.sav itself
    // is touched.
    ASSERT_EQ(mkdir(save.file("record.sav.tmp").c_str(), 0700), 0); // the temporary cannot be created
    LogCapture log;
    EXPECT_FALSE(h->saveRecord());
    EXPECT_TRUE(log.contains("Assert failed: 打开文件或创建失败！"));
    EXPECT_EQ(recordBytes(), before);
    // A failed save does not roll the members back, so a later save can still write the 999.
    EXPECT_EQ(h->money, 999);
}

TEST_F(HeroRecord, UnwritableFolderIsReportedNotFatal) {
    // Set before hero() creates the record, so loading finds no file here either and starts from
    // the defaults.
    plat::FileUtils::instance().setWritablePath(save.file("missing/folder"));
    G_HeroData* h = hero();
    LogCapture log;
    EXPECT_FALSE(h->saveRecord());
    EXPECT_TRUE(log.contains("打开文件或创建失败！"));
    EXPECT_TRUE(h->getWeapon(2)); // saves on the way, and carries on
    // The weapon stays owned in memory although the save on the way failed.
    EXPECT_TRUE(h->weaponOwned[2]);
}

} // namespace
} // namespace tamsk_test
