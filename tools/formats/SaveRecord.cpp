// SaveRecord.cpp: the record image writer, field by field in file order.
#include "tools/formats/SaveRecord.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

// Makes a starting save record and turns a record into its big-endian image. newPlayerRecord sizes
// the lists from the table data and opens just the first level, weapon and armour; levelCount must
// not be negative, since it becomes an unsigned size. writeSaveRecord then emits the fields in a
// fixed order without storing list lengths, so a reader has to know the table sizes beforehand.
SaveRecord newPlayerRecord(const std::vector<int32_t>& weaponFull, const std::vector<int32_t>& armourFull,
                           int levelCount, int today) {
    SaveRecord r;
    r.levelStars.assign(static_cast<size_t>(levelCount), -1);
    if (levelCount > 0) r.levelStars[0] = 0;
    r.challengeBest.assign(static_cast<size_t>(levelCount), -1);
    r.weaponDurability = weaponFull;
    r.weaponOwned.assign(weaponFull.size(), false);
    if (!weaponFull.empty()) r.weaponOwned[0] = true;
    r.armourDurability = armourFull;
    r.armourOwned.assign(armourFull.size(), false);
    if (!armourFull.empty()) r.armourOwned[0] = true;
    r.loginDate = today;
    r.dailyDate = today;
    r.dailyStats[3] = 1;
    r.lotteryDate = today;
    return r;
}

std::vector<uint8_t> writeSaveRecord(const SaveRecord& r) {
    ByteWriter w(true);
    w.i32(r.money);
    w.i32(r.bullets);
    w.i32(r.bloodPacks);
    w.i32(r.spareDateA);
    w.i32(r.spareCountA);
    w.i32(r.spareDateB);
    w.i32(r.spareCountB);
    w.byte(r.reservedByte);
    for (int32_t v : r.levelStars) w.i32(v);
    for (int32_t v : r.challengeBest) w.i32(v);
    // The owned list sets the number of pairs: a missing durability becomes 0 and a surplus one is
    // left out. Each pair takes 5 bytes, so 10 weapons take 50.
    for (size_t i = 0; i < r.weaponOwned.size(); ++i) {
        w.boolean(r.weaponOwned[i]);
        w.i32(i < r.weaponDurability.size() ? r.weaponDurability[i] : 0);
    }
    w.i32(r.curWeapon);
    for (size_t j = 0; j < r.armourOwned.size(); ++j) {
        w.boolean(r.armourOwned[j]);
        w.i32(j < r.armourDurability.size() ? r.armourDurability[j] : 0);
    }
    w.i32(r.curArmour);
    w.i32(r.loginDate);
    w.i32(r.loginDays);
    for (bool b : r.loginTaken) w.boolean(b);
    for (bool b : r.achieveDone) w.boolean(b);
    for (int32_t v : r.achieveStats) w.i32(v);
    w.i32(r.dailyDate);
    for (int32_t v : r.dailyStats) w.i32(v);
    w.i32(r.lotteryDate);
    w.i32(r.reservedWord);
    w.i32(r.lotterySpins);
    return w.take();
}

} // namespace TamskFormats
