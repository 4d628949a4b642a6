// ProgressTables.h: writers of the weapon, armour and level tables ("weapon.bin", "armour.bin",
// "level.bin"), little-endian, from plain descriptions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace TamskFormats {

// One row of "weapon.bin": 12 int32 in this order.
struct WeaponRow {
    int32_t id = 0;           // column 0, not read by the game
    int32_t damage = 0;       // 1: damage of a body hit
    int32_t critChance = 0;   // 2: percent chance of a double-damage body hit
    int32_t fireInterval = 0; // 3: frames between shots
    int32_t magazine = 0;     // 4
    int32_t durability = 0;   // 5: full durability
    int32_t autoFire = 0;     // 6: >= 1 holds to keep firing
    int32_t price = 0;        // 7: also the cost of a full repair
    int32_t ratings[4] = {0, 0, 0, 0}; // 8..11: shop rating bars
};

// One row of "armour.bin": 3 int32.
struct ArmourRow {
    int32_t id = 0;         // column 0, not read by the game
    int32_t durability = 0; // 1: full durability
    int32_t price = 0;      // 2: also the cost of a full repair
};

// One row of "level.bin": 5 int32. The time limit is stored in seconds.
struct LevelRow {
    int32_t id = 0;               // column 0, not read by the game
    int32_t killTarget = 0;       // 1
    int32_t timeLimitSeconds = 0; // 2: <= 0 means no time-out
    int32_t difficulty = 0;       // 3: mark on the level-select panel
    int32_t reward = 0;           // 4: coins for passing
};

struct WeaponTable { std::vector<WeaponRow> rows; };
struct ArmourTable { std::vector<ArmourRow> rows; };
struct LevelTable { std::vector<LevelRow> rows; };

std::vector<uint8_t> writeWeaponTable(const WeaponTable& table);
std::vector<uint8_t> writeArmourTable(const ArmourTable& table);
std::vector<uint8_t> writeLevelTable(const LevelTable& table);

// Column order as the game indexes it, for writers and inspectors that think in columns.
std::vector<int32_t> weaponColumns(const WeaponRow& row);
std::vector<int32_t> armourColumns(const ArmourRow& row);
std::vector<int32_t> levelColumns(const LevelRow& row);

// The names the game reads the tables under, relative to the resource folder.
inline const char* const WEAPON_TABLE_NAME = "GameRes/weapon.bin";
inline const char* const ARMOUR_TABLE_NAME = "GameRes/armour.bin";
inline const char* const LEVEL_TABLE_NAME = "GameRes/level.bin";

// Sample tables with the sizes of a full game (10 weapons, 4 armours, 16 levels), so that
// fixtures build records of the shipped length. Their values are made up.
WeaponTable sampleWeaponTable();
ArmourTable sampleArmourTable();
LevelTable sampleLevelTable();

} // namespace TamskFormats
