// BalanceModel.h: the model player of the campaign's economy, on the tables of a loaded record:
// which weapon and armour it holds in each level. The balance test states this curve and the
// campaign bot buys the same gear at the same levels.
#pragma once
#include <algorithm>
#include <vector>

#include "Classes/Data/G_HeroData.h"

namespace tamsk_test {

// Prices the armory and the play screen have built in.
constexpr int BULLET_PACK_PRICE = 2000;
constexpr int BULLET_PACK_SIZE = 20;
// A decent player: 8 shots for 5 kills and one hit taken for every 2 kills.
constexpr int SHOTS_PER_5_KILLS = 8;
constexpr int KILLS_PER_HIT = 2;
// What a new record holds (weapon 0 and armour 0 are worn from the start).
constexpr int START_MONEY = 1000;
constexpr int START_BULLETS = 200;
// Durability each hit takes off armour 0 .. 3 (the game's rule).
constexpr int ARMOUR_LOSS[4] = {10, 9, 8, 7};
// From this level on (counted from 1) the scenario bot loses with the starting rifle and vest.
constexpr int FIRST_LEVEL_BEYOND_THE_RIFLE = 12;

struct Gear {
    int weapon = 0, armour = 0;
};

struct CampaignPlan {
    std::vector<Gear> gear;         // held in each level
    std::vector<int> moneyAfter;    // after each level's reward and repairs
    std::vector<int> weaponBoughtAt; // level (from 0) before which weapon w was bought; -1 never
    std::vector<int> armourBoughtAt; // the same for armour
    bool broke = false;             // could not pay for cartridges or repairs somewhere
};

inline int shotsFor(const Tamsk::G_HeroData* h, int level) {
    return h->getLevelData(level, 1) * SHOTS_PER_5_KILLS / 5;
}

// Plays the campaign once on rewards alone: before each level it buys the next weapon in the
// shop's order when the savings pay for it and the level's cartridges, then the next armour the
// same way; after each level it repairs both.
inline CampaignPlan planCampaign(const Tamsk::G_HeroData* h) {
    CampaignPlan p;
    const int levels = h->getLevelNum(), weapons = h->getWeaponNum(), armours = h->getArmourNum();
    p.weaponBoughtAt.assign(size_t(weapons), -1);
    p.armourBoughtAt.assign(size_t(armours), -1);
    p.weaponBoughtAt[0] = p.armourBoughtAt[0] = 0;
    int money = START_MONEY, bullets = START_BULLETS;
    Gear g;
    int wDur = h->getWeaponData(0, 5), aDur = h->getArmourData(0, 1);
    for (int level = 0; level < levels; ++level) {
        const int shots = shotsFor(h, level);
        const int reserve =
            (std::max(0, shots - bullets) + BULLET_PACK_SIZE - 1) / BULLET_PACK_SIZE * BULLET_PACK_PRICE;
        if (g.weapon + 1 < weapons && money - reserve >= h->getWeaponData(g.weapon + 1, 7)) {
            money -= h->getWeaponData(++g.weapon, 7);
            wDur = h->getWeaponData(g.weapon, 5);
            p.weaponBoughtAt[size_t(g.weapon)] = level;
        }
        if (g.armour + 1 < armours && money - reserve >= h->getArmourData(g.armour + 1, 2)) {
            money -= h->getArmourData(++g.armour, 2);
            aDur = h->getArmourData(g.armour, 1);
            p.armourBoughtAt[size_t(g.armour)] = level;
        }
        p.gear.push_back(g);
        for (int s = 0; s < shots; ++s) {
            if (bullets <= 0) {
                if (money < BULLET_PACK_PRICE) p.broke = true;
                money -= BULLET_PACK_PRICE;
                bullets += BULLET_PACK_SIZE;
            }
            --bullets;
            wDur -= 2;
        }
        if (wDur <= 0) p.broke = true;
        for (int hit = 0; hit < h->getLevelData(level, 1) / KILLS_PER_HIT; ++hit)
            aDur = std::max(0, aDur - ARMOUR_LOSS[std::min(g.armour, 3)]);
        money += h->getLevelData(level, 4);
        // The game's repair price: the price of the missing share, the share kept truncated.
        const int wPrice = h->getWeaponData(g.weapon, 7), wFull = h->getWeaponData(g.weapon, 5);
        const int aPrice = h->getArmourData(g.armour, 2), aFull = h->getArmourData(g.armour, 1);
        const int repairs = (wPrice - wDur * wPrice / wFull) + (aPrice - aDur * aPrice / aFull);
        if (money < repairs) p.broke = true;
        money -= repairs;
        wDur = wFull;
        aDur = aFull;
        p.moneyAfter.push_back(money);
    }
    return p;
}

} // namespace tamsk_test
