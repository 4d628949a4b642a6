// SavedFile.h: what "record.sav" on disk holds, read straight from its bytes, so a test sees what
// the next start of the game would find (and not what the record in memory says).
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/Data/G_HeroData.h"

namespace tamsk_test {

struct SavedFile {
    bool read = false; // the file exists and is as long as the tables need
    int money = 0, bullets = 0, bloodPacks = 0;
    std::vector<int> levelStars, challengeBest;
    std::vector<bool> weaponOwned;
    std::vector<int> weaponDurability;
    int curWeapon = 0;
    std::vector<bool> armourOwned;
    std::vector<int> armourDurability;
    int curArmour = 0;
    std::vector<int> achieveStats, dailyStats;
};

inline SavedFile readSavedFile(const std::string& path, int levels, int weapons, int armours) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SavedFile r;
    const size_t need = 124 + 8 * size_t(levels) + 5 * size_t(weapons) + 5 * size_t(armours);
    if (b.size() != need) return r;
    size_t at = 0;
    auto i32 = [&] {
        const int32_t v =
            int32_t(uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]);
        at += 4;
        return int(v);
    };
    r.money = i32();
    r.bullets = i32();
    r.bloodPacks = i32();
    at = 29;
    for (int i = 0; i < levels; ++i) r.levelStars.push_back(i32());
    for (int i = 0; i < levels; ++i) r.challengeBest.push_back(i32());
    for (int w = 0; w < weapons; ++w) {
        r.weaponOwned.push_back(b[at++] == 1);
        r.weaponDurability.push_back(i32());
    }
    r.curWeapon = i32();
    for (int a = 0; a < armours; ++a) {
        r.armourOwned.push_back(b[at++] == 1);
        r.armourDurability.push_back(i32());
    }
    r.curArmour = i32();
    at += 8 + 7 + 8; // login date and days, login days taken, achievements done
    for (int i = 0; i < 4; ++i) r.achieveStats.push_back(i32());
    at += 4; // daily date
    for (int i = 0; i < 8; ++i) r.dailyStats.push_back(i32());
    r.read = true;
    return r;
}

// The file of the record in use, read with its tables' sizes.
inline SavedFile savedNow() {
    const Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    return readSavedFile(Tamsk::G_HeroData::recordPath(), h->getLevelNum(), h->getWeaponNum(), h->getArmourNum());
}

} // namespace tamsk_test
