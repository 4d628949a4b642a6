// G_HeroData.cpp: the player record: tables, defaults, "record.sav" reading and replacing, and
// the rules of money, vitals, equipment, levels, achievements, daily counters and logins.
#include "Classes/Data/G_HeroData.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <string>
#include <unistd.h>

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Tools.h"
#include "plat/FileUtils.h"

namespace Tamsk {

namespace {
const char* const WEAPON_FILE = "GameRes/weapon.bin";
const char* const ARMOUR_FILE = "GameRes/armour.bin";
const char* const LEVEL_FILE = "GameRes/level.bin";
// Only a file name: recordPath puts the writable folder in front of it, while the three tables
// above are opened by their paths as they stand.
const char* const RECORD_NAME = "record.sav";

// Callers compute in 64 bits and convert here last, so a result outside the int range stops at the
// nearest end instead of wrapping.
int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Counters read from a file may hold anything; adding must not overflow.
int addCounter(int value, int n) { return clampToInt(static_cast<int64_t>(value) + n); }

// A table's row count comes from the file; never allocate more rows than the file holds.
int rowsPresent(G_File* file, int announced, uint32_t rowBytes, const char* name) {
    // Measured after the row count was read, so only bytes that can hold rows are counted. The
    // comparison keeps the unsigned subtraction from wrapping.
    const uint32_t left = file->getSize() > file->getPosition() ? file->getSize() - file->getPosition() : 0;
    // Whole rows only: with 100 bytes left and rows of 20 bytes, 5 fit, so an announced 8 becomes
    // 5 while an announced 3 stays 3.
    const uint32_t fit = left / rowBytes;
    if (announced < 0 || static_cast<uint32_t>(announced) > fit) {
        G_LOG("%s: %d rows announced, %u complete rows present; reading %u", name, announced, fit,
              announced < 0 ? 0u : fit);
        return announced < 0 ? 0 : static_cast<int>(fit);
    }
    return announced;
}

// The rename is only durable once the folder entry itself reaches the disk.
void syncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The trailing slash stays in the folder name, so a file directly under the root gives "/" and
    // not an empty name.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Failure is passed over here: the rename has already happened, and only its surviving a
    // sudden power loss is at stake.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the bytes to a file and onto the disk; false when any of it failed.
bool writeDurably(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Each call stands to the left of &&, so it runs even after an earlier failure and the file is
    // closed in the end. fflush has to come before fsync, which only pushes out what the C library
    // has already handed to the system.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

// Big-endian reading of a record image whose length was checked beforehand.
struct RecordScan {
    // Borrowed, not copied: the bytes must outlive the scan.
    const unsigned char* data;
    size_t size;
    size_t at = 0;
    int i32() {
        // A read past the end gives -1 and leaves the position where it was.
        if (at + 4 > size) return -1;
        // Widening each byte before the shift keeps a top byte of 128 or more from overflowing an
        // int. The bytes 00 00 03 E8 give 1000, and FF FF FF FF gives -1.
        const uint32_t v = static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
                           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
        at += 4;
        return static_cast<int>(v);
    }
    // 255 at the end of the data cannot pass for a flag, because findRecordFault accepts only 0
    // and 1.
    int u8() { return at < size ? data[at++] : 255; }
};

// YYYYMMDD, or 0 (what a record holds for a day never set, and what a host without a clock gives).
bool plausibleDate(int v) {
    if (v == 0) return true;
    // Splits the decimal digits: 20001301 gives year 2000, month 13 and day 1, and is refused for
    // its month. The day is held to 1 to 31 whatever the month.
    const int y = v / 10000, m = v / 100 % 100, d = v % 100;
    return v > 0 && y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

// The record about to be replaced becomes the backup, unless it is itself damaged: the
// backup is always the last good record before the one on disk.
void keepBackup(const G_HeroData& hero, const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!plat::FileUtils::instance().readFile(path, bytes)) return; // the first save
    // Judged by the same check that loadRecord applies, so bytes that loading would refuse do not
    // replace a usable backup.
    const std::string fault = hero.findRecordFault(bytes.data(), bytes.size());
    if (!fault.empty()) {
        G_LOG("record.sav being replaced is damaged (%s); record.sav.bak kept as it was", fault.c_str());
        return;
    }
    const std::string backup = G_HeroData::backupPath();
    const std::string temp = backup + ".tmp";
    // Written beside the backup and renamed over it, so an interruption while writing leaves the
    // old backup whole. The folder sync at the end of saveRecord covers this rename too, as both
    // names lie in the same folder.
    if (!writeDurably(temp, bytes) || std::rename(temp.c_str(), backup.c_str()) != 0) {
        std::remove(temp.c_str());
        G_LOG("record.sav.bak could not be written; the previous backup stays");
    }
}

// The values the game plays with soundly, per column: nothing negative where a count, a price or
// a percentage is meant, and tops that keep sums of coins, frames and durability far from the int
// range. Column 0 is not read. The content tool keeps its tables well inside these.
struct ColumnRange {
    // Both ends are allowed values.
    int low, high;
};
constexpr int ANY_LOW = std::numeric_limits<int>::min();
constexpr int ANY_HIGH = std::numeric_limits<int>::max();
constexpr int MAX_COINS = 100000000;
constexpr int MAX_DURABILITY = 10000000;
// Damage, critical chance, fire interval, magazine, durability, automatic (0/1), price, ratings.
const ColumnRange WEAPON_RANGES[G_HeroData::WEAPON_COLUMNS] = {
    {ANY_LOW, ANY_HIGH}, {0, 1000000}, {0, 100}, {0, 3000}, {0, 1000}, {0, MAX_DURABILITY}, {0, 1},
    {0, MAX_COINS},      {0, 10},      {0, 10},  {0, 10},   {0, 10}};
// Durability, price.
const ColumnRange ARMOUR_RANGES[G_HeroData::ARMOUR_COLUMNS] = {
    {ANY_LOW, ANY_HIGH}, {0, MAX_DURABILITY}, {0, MAX_COINS}};
// Kill target, time limit in seconds (negative: none), difficulty mark, reward.
const ColumnRange LEVEL_RANGES[G_HeroData::LEVEL_COLUMNS] = {
    {ANY_LOW, ANY_HIGH}, {0, 10000}, {-1, 86400}, {0, 3}, {0, MAX_COINS}};

// The three tables share one little-endian layout: a row count, then rows of ints. A value
// outside its column's range is clamped into it, so a damaged table never pays the player for a
// repair or divides by a durability of 0; one line tells how many values were clamped.
template <size_t N>
int loadTable(const char* path, const char* name, const char* missing, const ColumnRange (&ranges)[N],
              std::vector<std::array<int, N>>& rows, bool& cutShort) {
    rows.clear();
    G_File* f = new G_File(path, G_File::FILE_OPEN_READ);
    if (!f->getOpenSucc()) {
        delete f;
        G_ASSERT(false, missing);
        return 0;
    }
    // The tables are little-endian while RecordScan reads the record big-endian. The byte order
    // has to be set before the first readInt, or the row count itself comes out wrong.
    f->setEndian(G_File::FILE_ENDIAN_LITTLE);
    const int announced = f->readInt();
    const int count = rowsPresent(f, announced, 4 * N, name);
    // Also true for a negative count: rowsPresent then returns 0, which differs from what the file
    // announced.
    cutShort = count != announced;
    rows.resize(static_cast<size_t>(count));
    int clamped = 0;
    std::string first;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < N; ++c) {
            const int v = f->readInt();
            const int kept = std::min(std::max(v, ranges[c].low), ranges[c].high);
            // The increment sits behind the inequality test, so only changed values are counted,
            // and the text is built for the first of them alone. A price of -50, for example, is
            // kept as 0 and counted once.
            if (kept != v && clamped++ == 0)
                first = "row " + std::to_string(r) + " column " + std::to_string(c) + ": " +
                        std::to_string(v) + " became " + std::to_string(kept);
            rows[r][c] = kept;
        }
    if (clamped > 0)
        G_LOG("%s: %d value%s out of range, clamped (first: %s)", name, clamped, clamped == 1 ? "" : "s",
              first.c_str());
    delete f;
    return count;
}
} // namespace

const int G_HeroData::LOGIN_REWARD_VALUES[LOGIN_DAYS] = {3000, 5000, 10000, 20000, 30000, 40000, 50000};
// Percent of the damage that still reaches the hero, by armour index, so a lower number protects
// better.
const int G_HeroData::ARMOUR_DAMAGE_SHARE[ARMOUR_KINDS] = {60, 50, 40, 30};
// Durability one hit costs, however strong the hit is. Armour holding less than this no longer
// protects.
const int G_HeroData::ARMOUR_LOSS_PER_HIT[ARMOUR_KINDS] = {10, 9, 8, 7};

G_HeroData* G_HeroData::shared_ = nullptr;

G_HeroData* G_HeroData::getShared() {
    if (!shared_) {
        // shared_ is set only after the constructor has returned, so nothing the constructor runs
        // may call getShared: it would build another object, and that one another, without end.
        shared_ = new G_HeroData();
        shared_->add2SharedList();
    }
    return shared_;
}

void G_HeroData::destroyShared() {
    if (!shared_) return;
    // The destructor clears shared_; whatever the pool did not own goes here.
    G_SharedPool::getShared()->del(shared_);
    delete shared_;
}

// The order matters. The tables come first because the defaults and the record size depend on
// their row counts. The defaults come before loadRecord, which either overwrites them or leaves
// them standing for a new player. The last two sections are not part of the record and can be set
// after it.
G_HeroData::G_HeroData() {
    loadWeaponData();
    loadArmourData();
    loadLevelData();
    initHeroInfo();
    initLevelInfo();
    initEquipInfo();
    initLoginInfo();
    initAchieveInfo();
    initDailyInfo();
    initLotteryInfo();
    loadRecord();
    initGlobalInfo();
    initLvPartInfo();
}

G_HeroData::~G_HeroData() {
    freeHeroInfo();
    freeLevelInfo();
    freeEquipInfo();
    freeLoginInfo();
    freeAchieveInfo();
    freeDailyInfo();
    freeLotteryInfo();
    freeGlobalInfo();
    freeLvPartInfo();
    freeWeaponData();
    freeArmourData();
    freeLevelData();
    // After the pool has destroyed the object, destroyShared finds null here and its own delete
    // does nothing. A later getShared then builds a fresh object.
    if (shared_ == this) shared_ = nullptr;
}

std::string G_HeroData::recordPath() { return G_File::getWritablePath() + RECORD_NAME; }

uint32_t G_HeroData::recordSize() const {
    // The fixed part covers the player section (seven ints and a flag, 29 bytes), the two "in use"
    // indices and the login, achievement, daily and lottery sections. A level adds two ints, a
    // weapon or armour a flag and an int. With 10 levels, 8 weapons and 4 armours that is 124 + 80
    // + 40 + 20 = 264 bytes. Any field added to a save function must be added here as well.
    return 124u + 8u * static_cast<uint32_t>(levelNum) + 5u * static_cast<uint32_t>(weaponNum) +
           5u * static_cast<uint32_t>(armourNum);
}

// ---- the file ---------------------------------------------------------------------------

void G_HeroData::loadRecord() {
    // Without its tables the record cannot be judged; the file is left for a complete game.
    if (!tablesWhole()) {
        G_LOG("record.sav not read: the weapon, armour or level table is missing or cut short");
        return;
    }
    const std::string path = recordPath();
    G_File* file = new G_File(path.c_str(), G_File::FILE_OPEN_READ);
    // A record that does not open is not treated as damage: the constructor's defaults stay and no
    // notice is raised.
    if (!file->getOpenSucc()) {
        delete file;
        return;
    }
    // The whole image is judged before a single field is taken over, so a damaged record cannot
    // leave the object half filled.
    const std::string fault = findRecordFault(file->getData(), file->getSize());
    if (fault.empty()) {
        applyRecord(file);
        delete file;
        return;
    }
    delete file;
    // Kept for a look later, out of the way of the next save.
    const bool movedAside = std::rename(path.c_str(), damagedPath().c_str()) == 0;
    G_LOG("record.sav is damaged (%s); %s", fault.c_str(),
          movedAside ? "moved aside as record.sav.damaged" : "it could not be moved aside");
    // Runs after the damaged file was moved, because restoreBackup renames its copy onto the same
    // path and would otherwise replace that file.
    recordNotice = restoreBackup() ? RECORD_NOTICE_RESTORED : RECORD_NOTICE_RESET;
}

// Touches no field unless the backup passes the check, so on false the defaults are still in place
// for the new record.
bool G_HeroData::restoreBackup() {
    std::vector<unsigned char> bytes;
    if (!plat::FileUtils::instance().readFile(backupPath(), bytes)) {
        G_LOG("record.sav.bak is not there; starting a new record");
        return false;
    }
    const std::string fault = findRecordFault(bytes.data(), bytes.size());
    if (!fault.empty()) {
        G_LOG("record.sav.bak is damaged too (%s); starting a new record", fault.c_str());
        return false;
    }
    // Opened a second time because the load functions read from a G_File, while the check above
    // and the rewrite below work on the raw bytes.
    G_File* file = new G_File(backupPath().c_str(), G_File::FILE_OPEN_READ);
    if (!file->getOpenSucc()) {
        delete file;
        return false;
    }
    applyRecord(file);
    delete file;
    // The backup becomes the record again, so the next start finds it even without a save.
    const std::string temp = recordPath() + ".tmp";
    // Writes the bytes that were checked, not the fields, which loading may already have changed
    // for a new day. A failure is only logged: the progress is in memory and the backup is still
    // on disk.
    if (!writeDurably(temp, bytes) || std::rename(temp.c_str(), recordPath().c_str()) != 0) {
        std::remove(temp.c_str());
        G_LOG("record.sav.bak loaded, but it could not be put back as record.sav");
    } else {
        syncFolderOf(recordPath());
        G_LOG("record.sav.bak loaded in its place");
    }
    return true;
}

// Each function starts reading where the one before stopped, so this order must match saveRecord
// and findRecordFault. The number of levels, weapons and armours to read comes from the tables, as
// the record does not store it.
void G_HeroData::applyRecord(G_File* file) {
    loadHeroInfo(file);
    loadLevelInfo(file);
    loadEquipInfo(file);
    loadLoginInfo(file);
    loadAchieveInfo(file);
    loadDailyInfo(file);
    loadLotteryInfo(file);
}

int G_HeroData::takeRecordNotice() {
    // Hands the notice over once: a second call gets RECORD_NOTICE_NONE, so the player is not told
    // twice.
    const int notice = recordNotice;
    recordNotice = RECORD_NOTICE_NONE;
    return notice;
}

std::string G_HeroData::backupPath() {
    return recordPath() + ".bak";
}
std::string G_HeroData::damagedPath() {
    return recordPath() + ".damaged";
}

// Walks the image in the order the save functions write it and returns the first fault in words,
// or an empty string when there is none. It changes nothing, so it serves the record, the backup
// and the file about to be replaced alike.
std::string G_HeroData::findRecordFault(const unsigned char* data, size_t size) const {
    // Settles the length first: the reads below add up to recordSize, so after this test they
    // cannot run past the end.
    if (size != recordSize())
        return std::to_string(size) + " bytes where these tables need " + std::to_string(recordSize());
    RecordScan in{data, size};
    std::string why;
    // This check and the three after it read their value even when a fault is already known, which
    // keeps the scan aligned with the fields. Testing why first keeps the earliest fault.
    auto atLeast = [&](const char* name, int64_t low) {
        const int v = in.i32();
        if (why.empty() && v < low)
            why = std::string(name) + " " + std::to_string(v) + " is below " + std::to_string(low);
    };
    auto within = [&](const std::string& name, int low, int high) {
        const int v = in.i32();
        if (why.empty() && (v < low || v > high))
            why = name + " " + std::to_string(v) + " is not in " + std::to_string(low) + " to " +
                  std::to_string(high);
    };
    auto flag = [&](const std::string& name) {
        const int v = in.u8();
        if (why.empty() && v > 1)
            why = name + " flag " + std::to_string(v) + " is not 0 or 1";
    };
    auto date = [&](const char* name) {
        const int v = in.i32();
        if (why.empty() && !plausibleDate(v))
            why = std::string(name) + " " + std::to_string(v) + " is not a date";
    };
    atLeast("money", 0);
    atLeast("bullets", 0);
    atLeast("blood packs", 0);
    date("spare date A");
    atLeast("spare count A", 0);
    date("spare date B");
    atLeast("spare count B", 0);
    flag("reserved");
    // Level 0 is open from the start; nothing locks it again.
    for (int i = 0; i < levelNum; ++i) within("stars of level " + std::to_string(i), i == 0 ? 0 : -1, 3);
    for (int i = 0; i < levelNum; ++i)
        within("challenge best of level " + std::to_string(i), -1, INT32_MAX);
    for (int i = 0; i < weaponNum; ++i) {
        flag("weapon " + std::to_string(i) + " owned");
        within("durability of weapon " + std::to_string(i), 0, INT32_MAX);
    }
    // The index has to name a table row, because it is used on the weapon vectors later. With an
    // empty table the range is 0 to -1, which no value meets.
    within("weapon in use", 0, weaponNum - 1);
    for (int j = 0; j < armourNum; ++j) {
        flag("armour " + std::to_string(j) + " owned");
        within("durability of armour " + std::to_string(j), 0, INT32_MAX);
    }
    within("armour in use", 0, armourNum - 1);
    date("login date");
    atLeast("login days", 1);
    for (int d = 0; d < LOGIN_DAYS; ++d)
        flag("login day " + std::to_string(d + 1) + " taken");
    for (int a = 0; a < ACHIEVE_COUNT; ++a)
        flag("achievement " + std::to_string(a) + " done");
    for (int a = 0; a < ACHIEVE_STAT_COUNT; ++a)
        within("achievement statistic " + std::to_string(a), 0, INT32_MAX);
    date("daily date");
    // -1 marks a task whose reward was collected.
    for (int d = 0; d < DAILY_COUNT; ++d)
        within("daily counter " + std::to_string(d), -1, INT32_MAX);
    date("lottery date");
    in.i32(); // the reserved word is not read by the game
    atLeast("lottery spins", 0);
    return why;
}

// Writes the new record to a temporary file, copies the old one to the backup and only then
// renames the new one into place. A failure at any step before the rename leaves record.sav as it
// was.
bool G_HeroData::saveRecord() {
    // Without its tables the record has no level or equipment section; writing it would
    // replace the player's real progress with a stub.
    if (!tablesWhole()) {
        G_LOG("record.sav not saved: the weapon, armour or level table is missing or cut short");
        return false;
    }
    const std::string path = recordPath();
    const std::string temp = path + ".tmp";
    G_File* file = new G_File(temp.c_str(), G_File::FILE_OPEN_WRITE);
    if (!file->getOpenSucc()) {
        G_ASSERT(false, "打开文件或创建失败！");
        delete file;
        return false;
    }
    saveHeroInfo(file);
    saveLevelInfo(file);
    saveEquipInfo(file);
    saveLoginInfo(file);
    saveAchieveInfo(file);
    saveDailyInfo(file);
    saveLotteryInfo(file);
    // The rename depends on this answer: moving an incompletely written file into place would
    // replace a good record with a damaged one.
    const bool flushed = file->flushToDisk();
    delete file;
    if (!flushed) {
        G_LOG("record.sav not saved: writing %s failed", temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    // Has to run before the rename, which takes the old record away. If the backup cannot be
    // written, the save still goes on.
    keepBackup(*this, path);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        G_LOG("record.sav not saved: cannot replace %s", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

// ---- player section ---------------------------------------------------------------------

void G_HeroData::initHeroInfo() {
    // What a new player starts with; loadHeroInfo overwrites all of it when a record passes the
    // check.
    money = 1000;
    bullets = 200;
    bloodPacks = 3;
    spareDateA = spareCountA = spareDateB = spareCountB = 0;
}

void G_HeroData::freeHeroInfo() {}

// The order of these writes is the layout of the section. loadHeroInfo and findRecordFault have to
// change together with it, and so does the fixed part of recordSize.
void G_HeroData::saveHeroInfo(G_File* f) {
    f->writeInt(money);
    f->writeInt(bullets);
    f->writeInt(bloodPacks);
    f->writeInt(spareDateA);
    f->writeInt(spareCountA);
    f->writeInt(spareDateB);
    f->writeInt(spareCountB);
    f->writeBool(false);
}

void G_HeroData::loadHeroInfo(G_File* f) {
    money = f->readInt();
    bullets = f->readInt();
    bloodPacks = f->readInt();
    spareDateA = f->readInt();
    spareCountA = f->readInt();
    spareDateB = f->readInt();
    spareCountB = f->readInt();
    // Consumes the reserved flag that saveHeroInfo writes; without this read the level section
    // would start one byte too early.
    f->readBool();
    const int today = G_Tools::getCurrentDate();
    // Dates are YYYYMMDD numbers, so < compares them in calendar order. A date of 0, never set, is
    // earlier than any real day and clears the count.
    if (spareDateA < today) spareCountA = 0;
    if (spareDateB < today) spareCountB = 0;
}

// ---- level section ----------------------------------------------------------------------

void G_HeroData::initLevelInfo() {
    // -1 is a locked level, 0 an open one not yet passed, and 1 to 3 are the stars earned.
    levelStars.assign(static_cast<size_t>(levelNum), -1);
    if (levelNum > 0) levelStars[0] = 0;
    // -1 stands until the level is first passed; applyLevelPass then makes it 0, and setLvInfoCha
    // raises it to the best kill count.
    challengeBest.assign(static_cast<size_t>(levelNum), -1);
}

void G_HeroData::freeLevelInfo() {
    levelStars.clear();
    challengeBest.clear();
}

void G_HeroData::saveLevelInfo(G_File* f) {
    for (int v : levelStars) f->writeInt(v);
    for (int v : challengeBest) f->writeInt(v);
}

void G_HeroData::loadLevelInfo(G_File* f) {
    // Reads as many values as initLevelInfo made room for, so that must have run with the current
    // level table before.
    for (int& v : levelStars) v = f->readInt();
    for (int& v : challengeBest) v = f->readInt();
}

// ---- equipment section ------------------------------------------------------------------

void G_HeroData::initEquipInfo() {
    weaponOwned.assign(static_cast<size_t>(weaponNum), false);
    weaponDurability.assign(static_cast<size_t>(weaponNum), 0);
    // Weapons not yet owned start at full durability too; column 5 holds that value for weapons,
    // column 1 for armour.
    for (int i = 0; i < weaponNum; ++i) weaponDurability[i] = weaponData[i][5];
    if (weaponNum > 0) weaponOwned[0] = true;
    curWeapon = 0;
    armourOwned.assign(static_cast<size_t>(armourNum), false);
    armourDurability.assign(static_cast<size_t>(armourNum), 0);
    for (int j = 0; j < armourNum; ++j) armourDurability[j] = armourData[j][1];
    if (armourNum > 0) armourOwned[0] = true;
    curArmour = 0;
}

void G_HeroData::freeEquipInfo() {
    weaponOwned.clear();
    weaponDurability.clear();
    armourOwned.clear();
    armourDurability.clear();
}

void G_HeroData::saveEquipInfo(G_File* f) {
    for (int i = 0; i < weaponNum; ++i) {
        f->writeBool(weaponOwned[i]);
        f->writeInt(weaponDurability[i]);
    }
    f->writeInt(curWeapon);
    for (int j = 0; j < armourNum; ++j) {
        f->writeBool(armourOwned[j]);
        f->writeInt(armourDurability[j]);
    }
    f->writeInt(curArmour);
}

void G_HeroData::loadEquipInfo(G_File* f) {
    // Durability beyond full (the table was rebalanced since the save) is full.
    for (int i = 0; i < weaponNum; ++i) {
        weaponOwned[i] = f->readBool();
        // With a full durability of 600, a saved 900 becomes 600 and a saved 200 stays 200.
        weaponDurability[i] = std::min(f->readInt(), std::max(weaponData[i][5], 0));
    }
    // Held in a local until it can be checked below. The armour rows come next in the file, so
    // they are read first.
    const int weapon = f->readInt();
    for (int j = 0; j < armourNum; ++j) {
        armourOwned[j] = f->readBool();
        armourDurability[j] = std::min(f->readInt(), std::max(armourData[j][1], 0));
    }
    const int armour = f->readInt();
    // Both are used as table indices everywhere; a value outside the table keeps the default.
    if (validWeapon(weapon)) {
        curWeapon = weapon;
    } else {
        G_LOG("record.sav: weapon in use %d is not in the weapon table; using weapon 0", weapon);
        curWeapon = 0;
    }
    if (validArmour(armour)) {
        curArmour = armour;
    } else {
        G_LOG("record.sav: armour in use %d is not in the armour table; using armour 0", armour);
        curArmour = 0;
    }
}

// ---- login section ----------------------------------------------------------------------

void G_HeroData::initLoginInfo() {
    // The day of the first start is day 1 of the streak, with its reward not yet taken.
    loginDate = G_Tools::getCurrentDate();
    loginDays = 1;
    loginTaken.fill(false);
}

void G_HeroData::freeLoginInfo() {}

void G_HeroData::saveLoginInfo(G_File* f) {
    f->writeInt(loginDate);
    f->writeInt(loginDays);
    for (bool b : loginTaken) f->writeBool(b);
}

void G_HeroData::loadLoginInfo(G_File* f) {
    loginDate = f->readInt();
    loginDays = f->readInt();
    for (bool& b : loginTaken) b = f->readBool();
    const int today = G_Tools::getCurrentDate();
    // The streak picks the calendar entry to clear; a day count below 1 points at none.
    if (loginDays < 1) {
        G_LOG("record.sav: login streak of %d days; starting a new streak", loginDays);
        loginDate = today;
        loginDays = 1;
        loginTaken.fill(false);
        return;
    }
    // 0 is the same day and changes nothing, 1 extends the streak, and any other difference starts
    // it again at day 1 with all rewards open.
    const int d = G_Tools::getDurDate(today, loginDate);
    if (d == 1) {
        loginDate = today;
        loginDays = addCounter(loginDays, 1);
        // From the eighth day on, the day-7 reward comes back every day.
        const int entry = loginDays <= LOGIN_DAYS ? loginDays - 1 : LOGIN_DAYS - 1;
        // Opens the reward of the day just reached: a streak going from 3 to 4 clears entry 3, one
        // going from 7 to 8 clears entry 6, the last.
        loginTaken[entry] = false;
    } else if (d != 0) {
        loginDate = today;
        loginDays = 1;
        loginTaken.fill(false);
    }
}

// ---- achievement section ----------------------------------------------------------------

void G_HeroData::initAchieveInfo() {
    achieveDone.fill(false);
    achieveStats.fill(0);
}

void G_HeroData::freeAchieveInfo() {}

void G_HeroData::saveAchieveInfo(G_File* f) {
    for (bool b : achieveDone) f->writeBool(b);
    for (int v : achieveStats) f->writeInt(v);
}

void G_HeroData::loadAchieveInfo(G_File* f) {
    for (bool& b : achieveDone) b = f->readBool();
    for (int& v : achieveStats) v = f->readInt();
}

// ---- daily section ----------------------------------------------------------------------

void G_HeroData::initDailyInfo() {
    dailyDate = G_Tools::getCurrentDate();
    dailyStats.fill(0);
    // Counts the start now running when there is no record. With a record, loadDailyInfo
    // overwrites this 1 and does its own counting, so the start is not counted twice.
    dailyStats[3] = 1;
}

void G_HeroData::freeDailyInfo() {}

void G_HeroData::saveDailyInfo(G_File* f) {
    f->writeInt(dailyDate);
    for (int v : dailyStats) f->writeInt(v);
}

void G_HeroData::loadDailyInfo(G_File* f) {
    dailyDate = f->readInt();
    for (int& v : dailyStats) v = f->readInt();
    // Must come before the start is counted. A new day clears the counters, the -1 marks included,
    // so its first start gives 0 + 1 = 1; on the same day a saved 2 becomes 3.
    updateDailyStatistics();
    // Counter 3 counts the starts of the game today, unless its reward was collected.
    if (dailyStats[3] >= 0) dailyStats[3] = addCounter(dailyStats[3], 1);
}

// ---- lottery section --------------------------------------------------------------------

void G_HeroData::initLotteryInfo() {
    lotteryDate = G_Tools::getCurrentDate();
    lotterySpins = 0;
}

void G_HeroData::freeLotteryInfo() {}

void G_HeroData::saveLotteryInfo(G_File* f) {
    f->writeInt(lotteryDate);
    // Fills the reserved word that loadLotteryInfo reads and drops; both must stay, or the spins
    // move to another place.
    f->writeInt(0);
    f->writeInt(lotterySpins);
}

void G_HeroData::loadLotteryInfo(G_File* f) {
    lotteryDate = f->readInt();
    f->readInt();
    lotterySpins = f->readInt();
    const int today = G_Tools::getCurrentDate();
    // Only a positive day difference gives the spins back, unlike the daily counters, which any
    // change of date clears.
    if (G_Tools::getDurDate(today, lotteryDate) > 0) {
        lotteryDate = today;
        lotterySpins = 0;
    }
}

// ---- sections not saved -----------------------------------------------------------------

void G_HeroData::initGlobalInfo() {
    challengeMode = false;
    curLevel = -1;
}

void G_HeroData::freeGlobalInfo() {}

void G_HeroData::initLvPartInfo() {
    kills = 0;
    headShots = 0;
    hurtFlash = 0;
    heroHp = HP_MAX;
    // Has to be 0 when a level begins, because getPassStars grants a star for a value of 2 or
    // less.
    bloodUsed = 0;
    firstShot = false;
    lastDeadEnemy = -1;
    headShotBanner = 0;
}

void G_HeroData::freeLvPartInfo() {}

// ---- tables -----------------------------------------------------------------------------

void G_HeroData::loadWeaponData() {
    freeWeaponData();
    weaponNum =
        loadTable(WEAPON_FILE, "weapon.bin", "can not open file [weapon.bin]!", WEAPON_RANGES, weaponData, tableCut[0]);
}

void G_HeroData::freeWeaponData() {
    weaponData.clear();
    weaponNum = 0;
}

void G_HeroData::loadArmourData() {
    freeArmourData();
    armourNum =
        loadTable(ARMOUR_FILE, "armour.bin", "can not open file [armour.bin]!", ARMOUR_RANGES, armourData, tableCut[1]);
}

void G_HeroData::freeArmourData() {
    armourData.clear();
    armourNum = 0;
}

void G_HeroData::loadLevelData() {
    freeLevelData();
    levelNum = loadTable(LEVEL_FILE, "level.bin", "can not open file [level.bin]!", LEVEL_RANGES, levelData, tableCut[2]);
    // 60 seconds become 1800 frames. A limit of -1 becomes -30 and still means none, since readers
    // test only for a negative value. It must run once per load, as the rows are changed in place.
    for (auto& row : levelData) row[2] = clampToInt(static_cast<int64_t>(row[2]) * 30); // seconds to frames
}

void G_HeroData::freeLevelData() {
    levelData.clear();
    levelNum = 0;
}

int G_HeroData::getWeaponData(int weapon, int column) const {
    if (!validWeapon(weapon) || column < 0 || column >= WEAPON_COLUMNS) {
        G_ASSERT(false, "weapon table index error");
        return 0;
    }
    return weaponData[weapon][column];
}

int G_HeroData::getArmourData(int armour, int column) const {
    if (!validArmour(armour) || column < 0 || column >= ARMOUR_COLUMNS) {
        G_ASSERT(false, "armour table index error");
        return 0;
    }
    return armourData[armour][column];
}

int G_HeroData::getLevelData(int level, int column) const {
    if (!validLevel(level) || column < 0 || column >= LEVEL_COLUMNS) {
        G_ASSERT(false, "level table index error");
        return 0;
    }
    // Column 2 comes back in frames, not in the seconds of the file, because loadLevelData has
    // converted it.
    return levelData[level][column];
}

// ---- money, bullets, packs --------------------------------------------------------------

namespace {
// Refuses to go below zero; a gain beyond the int range stops at its top.
bool addResource(int& value, int d) {
    // Tested before anything is stored, so a refusal leaves the value alone: 100 with a change of
    // -150 returns false and stays 100, while -100 returns true and leaves 0.
    const int64_t next = static_cast<int64_t>(value) + d;
    if (next < 0) return false;
    value = clampToInt(next);
    return true;
}
} // namespace

bool G_HeroData::addMoney(int d) { return addResource(money, d); }
bool G_HeroData::addButtle(int d) { return addResource(bullets, d); }
bool G_HeroData::addBlood(int d) { return addResource(bloodPacks, d); }

// Returns 0 when a pack was used, 1 at full health and 2 with no pack left. Health is tested
// first, so a healthy hero does not lose a pack. A used pack also counts in daily counter 6.
int G_HeroData::useBlood() {
    if (heroHp > HP_MAX - 1) return 1;
    if (bloodPacks <= 0) return 2;
    --bloodPacks;
    heroHp = HP_MAX;
    addDailyStatistics(6, 1);
    return 0;
}

// ---- health -----------------------------------------------------------------------------

bool G_HeroData::hero_beAttack(int damage) {
    // Past this line damage is at least 1, so negating it below cannot overflow.
    if (damage <= 0) return false;
    const int j = curArmour;
    // The protection arrays have ARMOUR_KINDS entries, whatever number of rows the armour table
    // has, so both limits are needed before indexing them.
    if (!validArmour(j) || j >= ARMOUR_KINDS) {
        G_ASSERT(false, "armour in use has no protection");
        addHeroHp(-damage);
    } else if (armourDurability[j] < ARMOUR_LOSS_PER_HIT[j]) {
        armourDurability[j] = 0; // worn out: no protection left
        addHeroHp(-damage);
    } else {
        armourDurability[j] -= ARMOUR_LOSS_PER_HIT[j];
        // The division drops the fraction, in the hero's favour: 25 damage at 50 percent is -1250
        // / 100 = -12. The product is formed in 64 bits because a large damage times the share
        // would not fit an int.
        addHeroHp(static_cast<int>(-static_cast<int64_t>(damage) * ARMOUR_DAMAGE_SHARE[j] / 100));
    }
    hurtFlash = HURT_FLASH_FRAMES;
    return true;
}

// Takes healing and damage alike and holds health between 0 and HP_MAX. The 64-bit sum keeps a
// huge change from wrapping to the other sign.
void G_HeroData::addHeroHp(int d) {
    int64_t hp = static_cast<int64_t>(heroHp) + d;
    if (hp < 0) hp = 0;
    if (hp > HP_MAX) hp = HP_MAX;
    heroHp = static_cast<int>(hp);
}

float G_HeroData::getHeroHP_Rate() const { return static_cast<float>(heroHp) / HP_MAX; }

// ---- equipment --------------------------------------------------------------------------

int G_HeroData::getCurWeaponData(int column) const { return getWeaponData(curWeapon, column); }

float G_HeroData::getCurWeaponDurRate() const {
    if (!validWeapon(curWeapon)) return 0.0f;
    const int full = weaponData[curWeapon][5];
    // The column's range allows a full durability of 0; the rate is then 0 instead of a division
    // by zero.
    return full > 0 ? static_cast<float>(weaponDurability[curWeapon]) / full : 0.0f;
}

float G_HeroData::getCurArmourDurRate() const {
    if (!validArmour(curArmour)) return 0.0f;
    const int full = armourData[curArmour][1];
    return full > 0 ? static_cast<float>(armourDurability[curArmour]) / full : 0.0f;
}

namespace {
// The missing share of the price; the kept share is truncated so the price never falls
// below the exact share. Nothing to pay when the gear is full or has no durability at all.
int repairPrice(int price, int durability, int full) {
    if (full <= 0 || durability >= full || price <= 0) return 0;
    // For a price of 1000 and 100 of 300 durability left, the kept share is 100000 / 300 = 333, so
    // the repair costs 667 where the exact share is 666.67. Gear with any wear and a price
    // therefore costs at least 1.
    return clampToInt(static_cast<int64_t>(price) -
                      static_cast<int64_t>(std::max(durability, 0)) * price / full);
}
} // namespace

int G_HeroData::getRepairWeaponPrice(int i) const {
    if (!validWeapon(i)) {
        G_ASSERT(false, "[index] error!");
        return 0;
    }
    return repairPrice(weaponData[i][7], weaponDurability[i], weaponData[i][5]);
}

int G_HeroData::getRepairArmourPrice(int j) const {
    if (!validArmour(j)) {
        G_ASSERT(false, "[index] error!");
        return 0;
    }
    return repairPrice(armourData[j][2], armourDurability[j], armourData[j][1]);
}

// Returns 0 when repaired, 1 when there is nothing to repair and 2 when the money does not
// suffice. Nothing is saved here: the new durability and money reach the disk with the next
// saveRecord.
int G_HeroData::repairCurWeapon() {
    const int i = curWeapon;
    if (!validWeapon(i) || weaponDurability[i] >= weaponData[i][5]) return 1;
    // Worked out before the durability is restored, since full gear has a price of 0.
    const int price = getRepairWeaponPrice(i);
    if (money < price) return 2;
    // Cannot be refused: the test above made sure that the money covers the price.
    addMoney(-price);
    weaponDurability[i] = weaponData[i][5];
    return 0;
}

int G_HeroData::repairCurArmour() {
    const int j = curArmour;
    if (!validArmour(j) || armourDurability[j] >= armourData[j][1]) return 1;
    const int price = getRepairArmourPrice(j);
    if (money < price) return 2;
    addMoney(-price);
    armourDurability[j] = armourData[j][1];
    return 0;
}

// Gives the weapon at full durability, whether it was owned or not, and returns true only when it
// is new. No money is taken here, so a caller that charges for it should do so first, to have both
// changes in the same save.
bool G_HeroData::getWeapon(int i) {
    if (!validWeapon(i)) {
        G_ASSERT(false, "[index] error!");
        return false;
    }
    const bool wasNew = !weaponOwned[i];
    weaponOwned[i] = true;
    weaponDurability[i] = weaponData[i][5];
    saveRecord();
    return wasNew;
}

bool G_HeroData::getArmour(int j) {
    if (!validArmour(j)) {
        G_ASSERT(false, "[index] error!");
        return false;
    }
    const bool wasNew = !armourOwned[j];
    armourOwned[j] = true;
    armourDurability[j] = armourData[j][1];
    saveRecord();
    return wasNew;
}

// ---- levels -----------------------------------------------------------------------------

bool G_HeroData::setLvInfoNor(int level, int stars) {
    if (!validLevel(level)) {
        G_ASSERT(false, "关卡数值错误");
        return false;
    }
    if (stars < 0 || stars > 3) G_ASSERT(false, "评星数值错误");
    // Only a better result counts: an equal one returns false, and a level's stars never go down.
    if (levelStars[level] >= stars) return false;
    levelStars[level] = stars;
    return true;
}

bool G_HeroData::setLvInfoCha(int level, int killCount) {
    if (!validLevel(level)) {
        G_ASSERT(false, "关卡数值错误");
        return false;
    }
    // A first result of 0 kills still counts, because it beats the starting -1.
    if (killCount < 0 || challengeBest[level] >= killCount) return false;
    challengeBest[level] = killCount;
    return true;
}

// One star for passing, one for using at most 2 blood packs and one for time.
int G_HeroData::getPassStars(int level, int frames) const {
    int stars = 1;
    if (bloodUsed <= 2) ++stars;
    const int64_t limit = validLevel(level) ? levelData[level][2] : 0;
    // The time star needs less than nine tenths of the limit: at 1800 frames, 1619 earns it and
    // 1620 does not. A level without a limit grants it outright.
    if (limit < 0 || frames < limit * 9 / 10) ++stars;
    return stars;
}

bool G_HeroData::applyLevelPass(int level, int stars) {
    if (!validLevel(level)) {
        G_ASSERT(false, "关卡数值错误");
        return false;
    }
    // The result tells only whether the stars improved; opening the next level or the challenge
    // does not affect it.
    const bool improved = setLvInfoNor(level, stars);
    // Only a locked level is set to 0, so replaying this one does not wipe stars already earned in
    // the next. The last level has no next one to open.
    if (level + 1 < levelNum && levelStars[level + 1] == -1) levelStars[level + 1] = 0;
    if (challengeBest[level] == -1) challengeBest[level] = 0;
    return improved;
}

int G_HeroData::getChallengeReward(int level, int killCount, int headShotCount) {
    // On level 3, 10 kills and 4 head shots give (30 + 8) * 3 / 2 = 57. Multiplying before halving
    // loses at most half a coin, and 64 bits hold the products until the clamp.
    return clampToInt((3 * static_cast<int64_t>(killCount) + 2 * static_cast<int64_t>(headShotCount)) * level / 2);
}

// ---- achievements and daily counters ----------------------------------------------------

void G_HeroData::addAchieveStatistics(int index, int n) {
    if (n < 1) return;
    if (index < 0 || index >= ACHIEVE_STAT_COUNT) {
        G_ASSERT(false, "[index] error!");
        return;
    }
    // The achievements are judged right after each gain, so achieveDone is up to date when this
    // returns.
    achieveStats[index] = addCounter(achieveStats[index], n);
    checkAchieveCompleted();
}

void G_HeroData::checkAchieveCompleted() {
    // The position is the achievement's index in achieveDone and in the record, so entries must
    // not be reordered. The third one is reached once the last level is open, not when it is
    // passed.
    const bool reached[ACHIEVE_COUNT] = {
        achieveStats[0] >= 500,
        achieveStats[2] >= 50,
        !levelStars.empty() && levelStars.back() >= 0,
        achieveStats[2] >= 200,
        achieveStats[0] >= 2000,
        achieveStats[0] >= 5000,
        achieveStats[3] >= 100,
        achieveStats[1] >= 5000,
    };
    for (int i = 0; i < ACHIEVE_COUNT; ++i)
        if (!achieveDone[i]) achieveDone[i] = reached[i];
}

void G_HeroData::updateDailyStatistics() {
    const int today = G_Tools::getCurrentDate();
    // Any other date counts as a new day, an earlier one included. The -1 marks go as well, so
    // collected tasks can be done again.
    if (today != dailyDate) {
        dailyDate = today;
        dailyStats.fill(0);
    }
}

void G_HeroData::addDailyStatistics(int index, int n) {
    if (n < 1) return;
    if (index < 0 || index >= DAILY_COUNT) {
        G_ASSERT(false, "[index] error!");
        return;
    }
    // Runs before the gain is added, so play that goes on past midnight counts for the new day and
    // not on top of the old one.
    updateDailyStatistics();
    // A collected task keeps its -1 for the rest of the day; adding to it would turn the mark back
    // into an ordinary count.
    if (dailyStats[index] != -1) dailyStats[index] = addCounter(dailyStats[index], n);
}

} // namespace Tamsk
