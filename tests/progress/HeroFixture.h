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

// Runs each test against a G_HeroData singleton of its own, fed from one scratch folder and saving
// into another. SetUp drops any shared record, redirects the process-wide folders and date, and
// writes the sample tables; the record itself is built only when a test asks for it. A test that
// needs other input therefore edits weapons, armours or levels, or writes a record file, before
// calling hero(), or calls restart() afterwards. To check a save, image() turns the record in
// memory into file bytes to compare with recordBytes().
class HeroFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Tamsk::G_HeroData::destroyShared();
        // These folders belong to the whole process, so the old ones are kept for TearDown to put
        // back.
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
        // The provider holds a pointer to this fixture and must be unregistered before the fixture
        // is gone.
        plat::setDateProvider(nullptr, nullptr);
        plat::FileUtils::instance().setResourceRoot(oldRoot_);
        plat::FileUtils::instance().setWritablePath(oldWritable_);
    }

    // Rewrites all three files from the members, so it also undoes damage a test did directly to
    // one of them.
    void writeTables() {
        res.write("GameRes/weapon.bin", TamskFormats::writeWeaponTable(weapons));
        res.write("GameRes/armour.bin", TamskFormats::writeArmourTable(armours));
        res.write("GameRes/level.bin", TamskFormats::writeLevelTable(levels));
    }

    Tamsk::G_HeroData* hero() { return Tamsk::G_HeroData::getShared(); }
    // A new start of the game: the record is built again from the tables and the file.
    Tamsk::G_HeroData* restart() {
        // Pointers from an earlier hero() are stale after this, and changes that were never saved
        // are lost.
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
        // Sizes come from the tables in memory, so after changing their rows call writeTables()
        // too, or the record will not fit the files. A date of 0 stands for today and cannot be
        // asked for itself.
        return TamskFormats::newPlayerRecord(weaponFull(), armourFull(), static_cast<int>(levels.rows.size()),
                                             date ? date : today);
    }
    void writeRecord(const TamskFormats::SaveRecord& r) { writeRecordBytes(TamskFormats::writeSaveRecord(r)); }
    // Takes raw bytes, so a test can also store a record that is cut short or damaged.
    void writeRecordBytes(const std::vector<uint8_t>& bytes) { save.write("record.sav", bytes); }
    std::vector<unsigned char> recordBytes() const { return save.read("record.sav"); }

    // The record's saved members, in the file's description.
    static TamskFormats::SaveRecord snapshot(const Tamsk::G_HeroData& h) {
        // Every saved field has to be copied here: one left out would keep its default and make
        // image() differ from a correct file. Health is absent because it is not part of the saved
        // record.
        TamskFormats::SaveRecord r;
        r.money = h.money;
        r.bullets = h.bullets;
        r.bloodPacks = h.bloodPacks;
        r.spareDateA = h.spareDateA;
        r.spareCountA = h.spareCountA;
        r.spareDateB = h.spareDateB;
        r.spareCountB = h.spareCountB;
        // These lists follow the table sizes, and so does the file: 16 levels at 8 bytes, 2
        // weapons and 2 armours at 5 bytes each, plus 124 fixed bytes, make 272.
        r.levelStars.assign(h.levelStars.begin(), h.levelStars.end());
        r.challengeBest.assign(h.challengeBest.begin(), h.challengeBest.end());
        r.weaponOwned = h.weaponOwned;
        r.weaponDurability.assign(h.weaponDurability.begin(), h.weaponDurability.end());
        r.curWeapon = h.curWeapon;
        r.armourOwned = h.armourOwned;
        r.armourDurability.assign(h.armourDurability.begin(), h.armourDurability.end());
        r.curArmour = h.curArmour;
        r.loginDate = h.loginDate;
        r.loginDays = h.loginDays;
        for (int i = 0; i < 7; ++i) r.loginTaken[i] = h.loginTaken[i];
        for (int i = 0; i < 8; ++i) r.achieveDone[i] = h.achieveDone[i];
        for (int i = 0; i < 4; ++i) r.achieveStats[i] = h.achieveStats[i];
        r.dailyDate = h.dailyDate;
        for (int i = 0; i < 8; ++i) r.dailyStats[i] = h.dailyStats[i];
        r.lotteryDate = h.lotteryDate;
        r.lotterySpins = h.lotterySpins;
        return r;
    }
    static std::vector<uint8_t> image(const Tamsk::G_HeroData& h) {
        return TamskFormats::writeSaveRecord(snapshot(h));
    }

    TempDir res;
    TempDir save;
    // Looked up at each request for the date, so a test can move to another day by changing it.
    int today = 20261223;
    TamskFormats::WeaponTable weapons;
    TamskFormats::ArmourTable armours;
    TamskFormats::LevelTable levels;

private:
    // Static because the provider is a plain function pointer; the fixture comes back through
    // user.
    static int pinnedDate(void* user) { return static_cast<HeroFixture*>(user)->today; }
    std::string oldRoot_;
    std::string oldWritable_;
};

} // namespace tamsk_test
