// Tables.cpp: the weapon, armour and level tables ("weapon.bin", "armour.bin", "level.bin").
#include <string>
#include <vector>

#include "tools/content/Build.h"

#include "tools/formats/ProgressTables.h"

namespace TamskContent {

namespace {

// The game is built for exactly these sizes: the shop's list order and the lottery's prizes name
// weapons up to 9 and armours up to 3, armour protection is fixed for 4 armours, and the level
// maps, their icons and the save record hold 16 levels. The scope shows 10 cartridges.
constexpr int WEAPONS = 10;
// Raising this count also means extending the protection that is built in per armour, since an
// armour is found by its position in the list.
constexpr int ARMOURS = 4;
constexpr int LEVELS = 16;
// Ceiling for every price and level reward read below. At 100000000 it fits an int about 21 times
// over, so adding a few such amounts does not overflow.
constexpr int MAX_COINS = 100000000;

// The table's rows, refused unless there are exactly `count` of them.
size_t exactRows(const Node& list, size_t count, const std::string& noun, const std::string& why) {
    // A node that is not an array goes to Node's own array check with both limits set to `count`.
    // The raw size below may be read only once the node is known to be an array.
    if (!list.isArray()) return list.array(count, count, noun);
    const size_t n = list.raw()->size();
    // A wrong count is reported, yet the real count is still returned, so the caller goes on to
    // check the rows that are there. The message drops the last letter of `noun` ("weapons"
    // becomes "weapon"), so `noun` has to be a plural formed with a plain s.
    if (n != count)
        list.error(countText(n, noun.substr(0, noun.size() - 1)) + ", but the game is built for exactly " +
                   std::to_string(count) + " (" + why + ")");
    return n;
}

// One weapon as read from the JSON, held in memory until buildTables knows whether the tables may
// be written. It carries no id: its place in the list is its id.
struct Weapon {
    std::string name;
    int damage, critical, fireInterval, magazine, durability;
    bool automatic;
    int price;
    std::vector<int> ratings;
};

struct Armour {
    std::string name;
    int durability, price;
};

// `timeLimit` is in seconds, with -1 for a level without a limit; `difficulty` runs from 1 to 3.
struct Level {
    int killTarget, timeLimit, difficulty, reward;
};

std::vector<Weapon> loadWeapons(Build& build) {
    std::vector<Weapon> out;
    const SourceFile* file = build.source("tables/weapons.json");
    // With no source the list stays empty, and buildTables then records a weapon count of 0.
    if (!file) return out;
    Node root = Node::root(*file, build.diag());
    root.allowOnly({"weapons"});
    Node list = root.field("weapons");
    size_t n = exactRows(list, WEAPONS, "weapons", "the shop's list and the lottery's prizes name weapons 0 to 9");
    for (size_t i = 0; i < n; ++i) {
        Node w = list.at(i);
        // A field added to the weapon must be named here as well as read below.
        w.allowOnly({"name", "damage", "critical", "fireInterval", "magazine", "durability", "automatic", "price",
                     "ratings"});
        Weapon x;
        x.name = w.field("name").text();
        x.damage = w.field("damage").integer(1, 100000);
        x.critical = w.field("critical").integer(0, 100);
        x.fireInterval = w.field("fireInterval").integer(1, 300);
        x.magazine = w.field("magazine").integer(1, 10);
        // Each shot wears 2, so a weapon needs at least one shot's worth.
        x.durability = w.field("durability").integer(2, 1000000);
        x.automatic = w.field("automatic").boolean();
        x.price = w.field("price").integer(0, MAX_COINS);
        // Exactly four ratings, each 0 to 10. buildTables copies ratings[0] to ratings[3] without
        // a size test, so the count here and the loop there must stay equal.
        x.ratings = w.field("ratings").integers(4, 4, 0, 10);
        out.push_back(x);
    }
    return out;
}

std::vector<Armour> loadArmours(Build& build) {
    std::vector<Armour> out;
    const SourceFile* file = build.source("tables/armour.json");
    if (!file) return out;
    Node root = Node::root(*file, build.diag());
    root.allowOnly({"armours"});
    Node list = root.field("armours");
    // Protection goes by position, so swapping two armours in the JSON would also swap the
    // protection they give.
    size_t n = exactRows(list, ARMOURS, "armours", "the protection of armours 0 to 3 is built in; the lottery gives 2 and 3");
    for (size_t i = 0; i < n; ++i) {
        Node a = list.at(i);
        a.allowOnly({"name", "durability", "price"});
        Armour x;
        x.name = a.field("name").text();
        x.durability = a.field("durability").integer(1, 1000000);
        x.price = a.field("price").integer(0, MAX_COINS);
        out.push_back(x);
    }
    return out;
}

std::vector<Level> loadLevels(Build& build) {
    std::vector<Level> out;
    const SourceFile* file = build.source("tables/levels.json");
    if (!file) return out;
    Node root = Node::root(*file, build.diag());
    root.allowOnly({"levels"});
    Node list = root.field("levels");
    size_t n = exactRows(list, LEVELS, "levels", "the level maps, their icons and the save record hold 16");
    for (size_t i = 0; i < n; ++i) {
        Node l = list.at(i);
        l.allowOnly({"killTarget", "timeLimit", "difficulty", "reward"});
        Level x;
        x.killTarget = l.field("killTarget").integer(1, 10000);
        Node t = l.field("timeLimit");
        // The range -1 to 3600 lets 0 through, although 0 is neither "no limit" nor a usable one,
        // so it needs the separate test that follows.
        x.timeLimit = t.integer(-1, 3600);
        // A limit of 0 would show "0" from the start and never give the time star.
        if (t.present() && t.raw()->is_number_integer() && x.timeLimit == 0)
            t.error("0 is not a time limit; write -1 for a level without one");
        x.difficulty = l.field("difficulty").integer(1, 3);
        x.reward = l.field("reward").integer(0, MAX_COINS);
        out.push_back(x);
    }
    return out;
}

} // namespace

// Loads all three tables before it looks at the diagnostics, so one run reports the mistakes of
// all of them. The facts are filled in either case; the .bin files are made only when the build
// has no errors.
void buildTables(Build& build) {
    std::vector<Weapon> weapons = loadWeapons(build);
    std::vector<Armour> armours = loadArmours(build);
    // Counting the errors just before the levels load keeps weapon and armour mistakes out of
    // `levelsKnown`. With 3 errors before and still 3 after, the levels count as known; a fourth
    // from loadLevels makes it false.
    const size_t before = build.diag().errors().size();
    std::vector<Level> levels = loadLevels(build);
    build.facts().levelsKnown = build.diag().errors().size() == before;
    build.facts().weaponCount = static_cast<int>(weapons.size());
    build.facts().armourCount = static_cast<int>(armours.size());
    build.facts().levelCount = static_cast<int>(levels.size());
    // This asks about the whole build and not only these tables, so an error already recorded
    // elsewhere also stops the output.
    if (!build.diag().ok()) return;

    TamskFormats::WeaponTable wt;
    for (size_t i = 0; i < weapons.size(); ++i) {
        const Weapon& w = weapons[i];
        TamskFormats::WeaponRow r;
        // The id is the position in the JSON, from 0. Inserting a weapon in the middle would
        // renumber those after it, and with them what the shop's list and the lottery's prizes
        // point to.
        r.id = static_cast<int32_t>(i);
        r.damage = w.damage;
        r.critChance = w.critical;
        r.fireInterval = w.fireInterval;
        r.magazine = w.magazine;
        r.durability = w.durability;
        r.autoFire = w.automatic ? 1 : 0;
        r.price = w.price;
        for (int k = 0; k < 4; ++k) r.ratings[k] = w.ratings[k];
        wt.rows.push_back(r);
    }
    TamskFormats::ArmourTable at;
    for (size_t i = 0; i < armours.size(); ++i) {
        TamskFormats::ArmourRow r;
        r.id = static_cast<int32_t>(i);
        r.durability = armours[i].durability;
        r.price = armours[i].price;
        at.rows.push_back(r);
    }
    TamskFormats::LevelTable lt;
    for (size_t i = 0; i < levels.size(); ++i) {
        TamskFormats::LevelRow r;
        r.id = static_cast<int32_t>(i);
        r.killTarget = levels[i].killTarget;
        r.timeLimitSeconds = levels[i].timeLimit;
        r.difficulty = levels[i].difficulty;
        r.reward = levels[i].reward;
        lt.rows.push_back(r);
    }
    std::vector<uint8_t> wb = TamskFormats::writeWeaponTable(wt);
    std::vector<uint8_t> ab = TamskFormats::writeArmourTable(at);
    std::vector<uint8_t> lb = TamskFormats::writeLevelTable(lt);
    // The sizes have to be added up here, because the vectors are moved away in the emit calls and
    // their sizes mean nothing afterwards.
    size_t total = wb.size() + ab.size() + lb.size();
    build.emit("GameRes/weapon.bin", std::move(wb), "tables/weapons.json");
    build.emit("GameRes/armour.bin", std::move(ab), "tables/armour.json");
    build.emit("GameRes/level.bin", std::move(lb), "tables/levels.json");
    build.summary("tables: weapon.bin " + countText(weapons.size(), "weapon") + ", armour.bin " +
                  countText(armours.size(), "armour") + ", level.bin " + countText(levels.size(), "level") + " (" +
                  bytesText(total) + ")");
}

} // namespace TamskContent
