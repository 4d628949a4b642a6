// G_HeroData.h: the player record ("record.sav"), the weapon, armour and level tables, and every
// rule that spends, earns, wears, repairs, scores and rewards through them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Ctrl/G_SharedClass.h"

namespace Tamsk {

class G_File;

class G_HeroData : public G_SharedClass {
public:
    // Creates the record on first use (tables, defaults, then the file on disk) and hands it
    // to the shared pool, which deletes it at shutdown.
    static G_HeroData* getShared();
    // Deletes the record now (through the pool when it is registered there), so the next
    // getShared() builds a fresh one; tests use it to start the game again.
    static void destroyShared();
    ~G_HeroData() override;

    static constexpr int HP_MAX = 10000;
    static constexpr int LOGIN_DAYS = 7;
    static constexpr int ACHIEVE_COUNT = 8;
    static constexpr int ACHIEVE_STAT_COUNT = 4;
    static constexpr int DAILY_COUNT = 8;
    static constexpr int WEAPON_COLUMNS = 12;
    static constexpr int ARMOUR_COLUMNS = 3;
    static constexpr int LEVEL_COLUMNS = 5;
    static constexpr int ARMOUR_KINDS = 4; // protection is built in for armour 0 to 3
    static constexpr int HURT_FLASH_FRAMES = 20;
    static const int LOGIN_REWARD_VALUES[LOGIN_DAYS];
    static const int ARMOUR_DAMAGE_SHARE[ARMOUR_KINDS];
    static const int ARMOUR_LOSS_PER_HIT[ARMOUR_KINDS];

    // The file: the writable folder followed by "record.sav".
    static std::string recordPath();
    // 124 + 8 L + 5 W + 5 A bytes for the tables loaded now.
    uint32_t recordSize() const;

    // Reads the file over the members when it is a record these tables could have written.
    // A damaged one is moved aside as "record.sav.damaged" and the backup taken in its place
    // (or, without a good backup, the defaults kept); the player is told through the notice.
    void loadRecord();
    // Writes the whole record beside the file, keeps the good record it replaces as
    // "record.sav.bak" and then moves the new one over it, so the file on disk is always a
    // complete record. False when nothing was replaced.
    bool saveRecord();
    static std::string backupPath();
    static std::string damagedPath();

    // What the start found of a damaged record: the main menu tells the player once.
    enum RECORD_NOTICE { RECORD_NOTICE_NONE = 0, RECORD_NOTICE_RESTORED = 1, RECORD_NOTICE_RESET = 2 };
    int getRecordNotice() const { return recordNotice; }
    // The notice, then NONE: it is shown once.
    int takeRecordNotice();
    // Why a record image could not have been written by the game with these tables (its
    // length, or the first value outside its range), or "" when it could.
    std::string findRecordFault(const unsigned char* data, size_t size) const;

    // Sections: defaults, release, and their part of the file.
    void initHeroInfo();
    void freeHeroInfo();
    void saveHeroInfo(G_File* file);
    void loadHeroInfo(G_File* file);
    void initLevelInfo();
    void freeLevelInfo();
    void saveLevelInfo(G_File* file);
    void loadLevelInfo(G_File* file);
    void initEquipInfo();
    void freeEquipInfo();
    void saveEquipInfo(G_File* file);
    void loadEquipInfo(G_File* file);
    void initLoginInfo();
    void freeLoginInfo();
    void saveLoginInfo(G_File* file);
    void loadLoginInfo(G_File* file);
    void initAchieveInfo();
    void freeAchieveInfo();
    void saveAchieveInfo(G_File* file);
    void loadAchieveInfo(G_File* file);
    void initDailyInfo();
    void freeDailyInfo();
    void saveDailyInfo(G_File* file);
    void loadDailyInfo(G_File* file);
    void initLotteryInfo();
    void freeLotteryInfo();
    void saveLotteryInfo(G_File* file);
    void loadLotteryInfo(G_File* file);
    void initGlobalInfo();
    void freeGlobalInfo();
    void initLvPartInfo();
    void freeLvPartInfo();

    // Tables.
    void loadWeaponData();
    void freeWeaponData();
    void loadArmourData();
    void freeArmourData();
    void loadLevelData();
    void freeLevelData();
    int getWeaponNum() const { return weaponNum; }
    int getArmourNum() const { return armourNum; }
    int getLevelNum() const { return levelNum; }
    // A table value; 0 (and an assertion) for a row or column outside the table.
    int getWeaponData(int weapon, int column) const;
    int getArmourData(int armour, int column) const;
    // Level column 2 is the time limit in frames (the file holds seconds).
    int getLevelData(int level, int column) const;

    // Money, bullets, blood packs: a change that would go below zero is refused.
    bool addMoney(int d);
    bool addButtle(int d);
    bool addBlood(int d);
    // 0 used, 1 health already full, 2 no pack left.
    int useBlood();

    // Health.
    bool hero_beAttack(int damage);
    void addHeroHp(int d);
    float getHeroHP_Rate() const;

    // Equipment.
    int getCurWeaponData(int column) const;
    float getCurWeaponDurRate() const;
    float getCurArmourDurRate() const;
    int getRepairWeaponPrice(int weapon) const;
    int getRepairArmourPrice(int armour) const;
    // 0 repaired, 1 nothing to repair, 2 not enough money.
    int repairCurWeapon();
    int repairCurArmour();
    // Owned with full durability, then saved; true when it was new.
    bool getWeapon(int weapon);
    bool getArmour(int armour);

    // Levels: results only ever improve.
    bool setLvInfoNor(int level, int stars);
    bool setLvInfoCha(int level, int kills);
    // Stars of a level passed after `frames` frames with the packs used so far (bloodUsed).
    int getPassStars(int level, int frames) const;
    // Stores the stars, opens the next level and this level's challenge; true when the
    // stars improved.
    bool applyLevelPass(int level, int stars);
    // Coins paid for a challenge run on `level`.
    static int getChallengeReward(int level, int kills, int headShots);

    // Achievements and daily counters.
    void addAchieveStatistics(int index, int n);
    void checkAchieveCompleted();
    void updateDailyStatistics();
    void addDailyStatistics(int index, int n);

    // Player section (saved).
    int money = 0;
    int bullets = 0;
    int bloodPacks = 0;
    int spareDateA = 0;
    int spareCountA = 0;
    int spareDateB = 0;
    int spareCountB = 0;

    // Level section (saved; L values each).
    std::vector<int> levelStars;    // -1 locked, 0 open, 1..3 stars
    std::vector<int> challengeBest; // -1 locked, else best kill count

    // Equipment section (saved; W and A values).
    std::vector<bool> weaponOwned;
    std::vector<int> weaponDurability;
    int curWeapon = 0;
    std::vector<bool> armourOwned;
    std::vector<int> armourDurability;
    int curArmour = 0;

    // Login section (saved).
    int loginDate = 0;
    int loginDays = 1;
    std::array<bool, LOGIN_DAYS> loginTaken{};

    // Achievement section (saved).
    std::array<bool, ACHIEVE_COUNT> achieveDone{};
    std::array<int, ACHIEVE_STAT_COUNT> achieveStats{};

    // Daily section (saved); -1 marks a task whose reward was collected today.
    int dailyDate = 0;
    std::array<int, DAILY_COUNT> dailyStats{};

    // Lottery section (saved).
    int lotteryDate = 0;
    int lotterySpins = 0;

    // Entry section (not saved).
    bool challengeMode = false;
    short curLevel = -1;

    // Level statistics (not saved; reset before each level).
    int kills = 0;
    int headShots = 0;
    int hurtFlash = 0;
    int heroHp = HP_MAX;
    int bloodUsed = 0;
    bool firstShot = false;
    int lastDeadEnemy = -1;
    int headShotBanner = 0;

    // Tables (not saved).
    int weaponNum = 0;
    bool tableCut[3] = {false, false, false}; // weapon, armour, level table announced more rows than it has
    std::vector<std::array<int, WEAPON_COLUMNS>> weaponData;
    int armourNum = 0;
    std::vector<std::array<int, ARMOUR_COLUMNS>> armourData;
    int levelNum = 0;
    std::vector<std::array<int, LEVEL_COLUMNS>> levelData;

private:
    G_HeroData();
    // Reads a checked record over the members, with the adjustments of a new start.
    void applyRecord(G_File* file);
    // Loads the backup after a damaged record; true when it was good and is now the record.
    bool restoreBackup();

    int recordNotice = RECORD_NOTICE_NONE;
    // A table cut short sizes the record differently: the player's record is then neither judged
    // nor overwritten, so a repaired resource folder finds it as it was.
    bool tablesWhole() const {
        return weaponNum > 0 && armourNum > 0 && levelNum > 0 && !tableCut[0] && !tableCut[1] && !tableCut[2];
    }
    bool validWeapon(int i) const { return i >= 0 && i < weaponNum; }
    bool validArmour(int j) const { return j >= 0 && j < armourNum; }
    bool validLevel(int i) const { return i >= 0 && i < levelNum; }

    static G_HeroData* shared_;
};

} // namespace Tamsk
