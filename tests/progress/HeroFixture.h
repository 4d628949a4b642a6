// HeroFixture.h: a record on sample tables in scratch folders, with today's date pinned.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Data/G_HeroData.h"
#include "plat/Clock.h"
#include "plat/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ProgressTables.h"
#include "tools/formats/SaveRecord.h"

namespace tamsk_test {

class HeroFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Tamsk::G_HeroData::destroyShared();
        oldRoot_ = plat::FileUtils::instance().resourceRoot();
        oldWritable_ = plat::FileUtils::instance().writablePath();
        plat::FileUtils::instance().setResourceRoot(res.path());
        plat::FileUtils::instance().setWritablePath(save.path());
        plat::setDateProvider(&HeroFixture::pinnedDate, this);
        weapons = TamskFormats::sampleWeaponTable();
        armours = TamskFormats::sampleArmourTable();
        levels = TamskFormats::sampleLevelTable();
        writeTables();
    }
    void TearDown() override {
        Tamsk::G_HeroData::destroyShared();
        plat::setDateProvider(nullptr, nullptr);
        plat::FileUtils::instance().setResourceRoot(oldRoot_);
        plat::FileUtils::instance().setWritablePath(oldWritable_);
    }

    void writeTables() {
        res.write("GameRes/weapon.bin", TamskFormats::writeWeaponTable(weapons));
        res.write("GameRes/armour.bin", TamskFormats::writeArmourTable(armours));
        res.write("GameRes/level.bin", TamskFormats::writeLevelTable(levels));
    }

    Tamsk::G_HeroData* hero() { return Tamsk::G_HeroData::getShared(); }
    // A new start of the game: the record is built again from the tables and the file.
    Tamsk::G_HeroData* restart() {
        Tamsk::G_HeroData::destroyShared();
        return Tamsk::G_HeroData::getShared();
    }

    std::vector<int32_t> weaponFull() const {
        std::vector<int32_t> v;
        for (const auto& r : weapons.rows) v.push_back(r.durability);
        return v;
    }
    std::vector<int32_t> armourFull() const {
        std::vector<int32_t> v;
        for (const auto& r : armours.rows) v.push_back(r.durability);
        return v;
    }
    // A new player's record as the file holds it, dated `date` (today by default).
    TamskFormats::SaveRecord newRecord(int date = 0) const {
        return TamskFormats::newPlayerRecord(weaponFull(), armourFull(), static_cast<int>(levels.rows.size()),
                                             date ? date : today);
    }
    void writeRecord(const TamskFormats::SaveRecord& r) { writeRecordBytes(TamskFormats::writeSaveRecord(r)); }
    void writeRecordBytes(const std::vector<uint8_t>& bytes) { save.write("record.sav", bytes); }
    std::vector<unsigned char> recordBytes() const { return save.read("record.sav"); }

    TempDir res;
    TempDir save;
    int today = 20261223;
    TamskFormats::WeaponTable weapons;
    TamskFormats::ArmourTable armours;
    TamskFormats::LevelTable levels;

private:
    static int pinnedDate(void* user) { return static_cast<HeroFixture*>(user)->today; }
    std::string oldRoot_;
    std::string oldWritable_;
};

} // namespace tamsk_test
