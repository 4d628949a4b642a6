// ProgressTables.cpp: the little-endian table writers and sample tables.
#include "tools/formats/ProgressTables.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {
namespace {
// Turns rows of plain numbers into a table image: an int32 row count, then each row's columns as
// int32 values, with no names or padding. The column functions fix the order on disk and are
// handed to writeRows, so the public writers differ just in row type and column function. The
// sample functions fill tables by formula, and their results can go straight to the writers.
template <typename Row, typename Columns>
std::vector<uint8_t> writeRows(const std::vector<Row>& rows, Columns columns) {
    ByteWriter w(false);
    w.i32(static_cast<int64_t>(rows.size()));
    for (const Row& row : rows)
        for (int32_t v : columns(row)) w.i32(v);
    return w.take();
}
} // namespace

// The order here is the file layout; moving an entry changes what a reader finds in that column.
std::vector<int32_t> weaponColumns(const WeaponRow& r) {
    return {r.id, r.damage, r.critChance, r.fireInterval, r.magazine, r.durability,
            r.autoFire, r.price, r.ratings[0], r.ratings[1], r.ratings[2], r.ratings[3]};
}
std::vector<int32_t> armourColumns(const ArmourRow& r) { return {r.id, r.durability, r.price}; }
std::vector<int32_t> levelColumns(const LevelRow& r) {
    return {r.id, r.killTarget, r.timeLimitSeconds, r.difficulty, r.reward};
}

std::vector<uint8_t> writeWeaponTable(const WeaponTable& t) { return writeRows(t.rows, weaponColumns); }
std::vector<uint8_t> writeArmourTable(const ArmourTable& t) { return writeRows(t.rows, armourColumns); }
std::vector<uint8_t> writeLevelTable(const LevelTable& t) { return writeRows(t.rows, levelColumns); }

WeaponTable sampleWeaponTable() {
    WeaponTable t;
    for (int i = 0; i < 10; ++i) {
        WeaponRow r;
        r.id = i;
        r.damage = 400 + 150 * i;
        r.critChance = 10 + 3 * i;
        // Even rows get 20, 18, 16, 14 and 12 frames, odd rows 6, matching the odd rows that
        // autoFire marks.
        r.fireInterval = i % 2 == 0 ? 20 - i : 6;
        r.magazine = 5 + i / 2;
        r.durability = 600 + 100 * i;
        r.autoFire = i % 2;
        r.price = i == 0 ? 0 : 2000 * i;
        r.ratings[0] = 1 + i / 2;
        r.ratings[1] = 1 + (i + 1) / 2;
        r.ratings[2] = 5 - i / 2;
        r.ratings[3] = 1 + i % 5;
        t.rows.push_back(r);
    }
    return t;
}

ArmourTable sampleArmourTable() {
    ArmourTable t;
    const int durability[4] = {300, 400, 500, 600};
    const int price[4] = {0, 6000, 12000, 24000};
    for (int j = 0; j < 4; ++j) t.rows.push_back(ArmourRow{j, durability[j], price[j]});
    return t;
}

LevelTable sampleLevelTable() {
    LevelTable t;
    for (int i = 0; i < 16; ++i) {
        LevelRow r;
        r.id = i;
        r.killTarget = 8 + 2 * i;
        // Levels 3, 7, 11 and 15 get -1, which covers the case without a time-out; level 4 gets
        // 130 seconds.
        r.timeLimitSeconds = i % 4 == 3 ? -1 : 90 + 10 * i;
        // Integer division gives 1 for levels 0 to 5, 2 for 6 to 11 and 3 for 12 to 15.
        r.difficulty = 1 + i / 6;
        r.reward = 300 + 100 * i;
        t.rows.push_back(r);
    }
    return t;
}

} // namespace TamskFormats
