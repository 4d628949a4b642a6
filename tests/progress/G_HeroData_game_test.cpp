// The game's start loads the record and its shutdown deletes it through the shared pool.
#include <gtest/gtest.h>

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Data/G_HeroData.h"
#include "hosts/headless/lib/TestHost.h"
#include "tests/support/TempDir.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ProgressTables.h"
#include "tools/formats/SaveRecord.h"

using Tamsk::G_HeroData;
using namespace TamskFormats;

namespace {

TEST(HeroGame, StartLoadsTheRecordAndShutdownDeletesIt) {
    G_HeroData::destroyShared();
    tamsk_test::TempDir res;
    const WeaponTable weapons = sampleWeaponTable();
    const ArmourTable armours = sampleArmourTable();
    res.write("GameRes/weapon.bin", writeWeaponTable(weapons));
    res.write("GameRes/armour.bin", writeArmourTable(armours));
    res.write("GameRes/level.bin", writeLevelTable(sampleLevelTable()));
    std::vector<int32_t> weaponFull, armourFull;
    for (const auto& r : weapons.rows) weaponFull.push_back(r.durability);
    for (const auto& r : armours.rows) armourFull.push_back(r.durability);

    headless::TestHost::Options options;
    options.resourceDir = res.path();
    options.date = 20260302;
    headless::TestHost host(options);
    SaveRecord stored = newPlayerRecord(weaponFull, armourFull, 16, 20260301);
    stored.money = 4242;
    stored.loginDays = 2;
    stored.dailyStats[3] = 6;
    ASSERT_TRUE(writeFile(host.writableDir() + "record.sav", writeSaveRecord(stored)));

    ASSERT_EQ(host.start(), TAMSK_OK);
    G_HeroData* h = G_HeroData::getShared();
    EXPECT_EQ(h->money, 4242);
    EXPECT_EQ(h->loginDays, 3);        // the pinned date is the next day
    EXPECT_EQ(h->dailyStats[3], 1);    // a new day: the counters start again with this start
    bool registered = false;
    for (int i = 0; i < Tamsk::G_SharedPool::getShared()->count(); ++i)
        registered = registered || Tamsk::G_SharedPool::getShared()->at(i) == h;
    EXPECT_TRUE(registered);
    EXPECT_EQ(host.step(2), TAMSK_OK);

    host.shutdown();
    // The pool deleted the record: the next use builds a new one from the file as it is now.
    stored.money = 17;
    ASSERT_TRUE(writeFile(host.writableDir() + "record.sav", writeSaveRecord(stored)));
    EXPECT_EQ(G_HeroData::getShared()->money, 17);
    G_HeroData::destroyShared();
}

} // namespace
