// Fuzz target: the weapon, armour and level tables from one input, loaded as start-up loads them
// (over a fresh record), then every cell read and every purchase, repair, hit and level result
// that prices or limits come from.
#include <cstdint>
#include <vector>

#include "Classes/Data/G_HeroData.h"
#include "fuzz/FuzzFiles.h"

// Input: "weapon.bin", "armour.bin" and "level.bin" (see tamsk_fuzz::split).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<tamsk_fuzz::Part> parts = tamsk_fuzz::split(data, size, 3);
    tamsk_fuzz::putFile("weapon.bin", parts[0].data, parts[0].size);
    tamsk_fuzz::putFile("armour.bin", parts[1].data, parts[1].size);
    tamsk_fuzz::putFile("level.bin", parts[2].data, parts[2].size);

    using Tamsk::G_HeroData;
    // The shared record outlives a single input, so it is dropped once the new files are in place;
    // getShared then builds one from these tables and not from the previous input's.
    G_HeroData::destroyShared();
    G_HeroData* h = G_HeroData::getShared();
    // The cap bounds the time an input may take. The read loops below run from -1 to the count
    // inclusive, so a table of 3 rows is also asked for rows -1 and 3.
    const int weapons = h->getWeaponNum() < 64 ? h->getWeaponNum() : 64;
    const int armours = h->getArmourNum() < 64 ? h->getArmourNum() : 64;
    const int levels = h->getLevelNum() < 64 ? h->getLevelNum() : 64;
    long long sum = 0;
    for (int w = -1; w <= weapons; ++w)
        for (int c = 0; c < G_HeroData::WEAPON_COLUMNS; ++c)
            sum += h->getWeaponData(w, c);
    for (int a = -1; a <= armours; ++a)
        for (int c = 0; c < G_HeroData::ARMOUR_COLUMNS; ++c)
            sum += h->getArmourData(a, c);
    for (int l = -1; l <= levels; ++l)
        for (int c = 0; c < G_HeroData::LEVEL_COLUMNS; ++c)
            sum += h->getLevelData(l, c);

    h->addMoney(1 << 30);
    for (int w = 0; w < weapons; ++w) {
        h->getWeapon(w);
        // Selected directly, whatever getWeapon did, so the calls on the current weapon below work
        // on row w.
        h->curWeapon = w;
        for (int c = 0; c < G_HeroData::WEAPON_COLUMNS; ++c)
            sum += h->getCurWeaponData(c);
        sum += h->getRepairWeaponPrice(w);
        // Worn out completely first, so the repair has something to restore.
        h->weaponDurability[w] = 0;
        sum += h->repairCurWeapon();
        // Scaled before the cast, which would otherwise cut fractions to 0: a rate of 0.5 adds 50.
        sum += static_cast<long long>(h->getCurWeaponDurRate() * 100);
    }
    for (int a = 0; a < armours; ++a) {
        h->getArmour(a);
        h->curArmour = a;
        // Health is refilled for each armour, so hits taken in the previous round do not carry
        // over.
        h->heroHp = G_HeroData::HP_MAX;
        h->hero_beAttack(5000);
        h->hero_beAttack(1 << 20);
        sum += h->getRepairArmourPrice(a);
        sum += h->repairCurArmour();
        sum += static_cast<long long>(h->getCurArmourDurRate() * 100);
    }
    for (int l = 0; l < levels; ++l) {
        for (int frames : {0, 30, 900, 1 << 30})
            sum += h->getPassStars(l, frames);
        h->applyLevelPass(l, 3);
        h->setLvInfoCha(l, 1000);
        // The last argument is halved in whole numbers: 7 kills pass 3.
        for (int kills : {0, 7, 1 << 20})
            sum += G_HeroData::getChallengeReward(l, kills, kills / 2);
    }
    h->addMoney(-1);
    h->addMoney(1 << 30);
    G_HeroData::destroyShared();
    // Returning a value that depends on sum keeps the compiler from dropping the reads as unused.
    return sum == 0x7FFFFFFFFFFFFFFFll ? -1 : 0;
}
