// SaveRecord.h: builds a "record.sav" image (big-endian, no header) from a description.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TamskFormats {

struct SaveRecord {
    int32_t money = 1000;
    int32_t bullets = 200;
    int32_t bloodPacks = 3;
    int32_t spareDateA = 0, spareCountA = 0, spareDateB = 0, spareCountB = 0;
    uint8_t reservedByte = 0;
    std::vector<int32_t> levelStars;     // L values
    std::vector<int32_t> challengeBest;  // L values
    std::vector<bool> weaponOwned;       // W values
    std::vector<int32_t> weaponDurability;
    int32_t curWeapon = 0;
    std::vector<bool> armourOwned;       // A values
    std::vector<int32_t> armourDurability;
    int32_t curArmour = 0;
    int32_t loginDate = 0;
    int32_t loginDays = 1;
    std::array<bool, 7> loginTaken{};
    std::array<bool, 8> achieveDone{};
    std::array<int32_t, 4> achieveStats{};
    int32_t dailyDate = 0;
    std::array<int32_t, 8> dailyStats{};
    int32_t lotteryDate = 0;
    int32_t reservedWord = 0;
    int32_t lotterySpins = 0;
};

// A new player's record for tables of the given sizes and full durabilities, dated `today`.
SaveRecord newPlayerRecord(const std::vector<int32_t>& weaponFull, const std::vector<int32_t>& armourFull,
                           int levelCount, int today);

// The file image; the arrays are written with their own lengths (weaponOwned and
// weaponDurability must have the same length, as must the armour pair).
std::vector<uint8_t> writeSaveRecord(const SaveRecord& record);

// 124 + 8 L + 5 W + 5 A.
constexpr size_t saveRecordSize(int levels, int weapons, int armours) {
    return 124 + 8 * static_cast<size_t>(levels) + 5 * static_cast<size_t>(weapons) +
           5 * static_cast<size_t>(armours);
}

} // namespace TamskFormats
