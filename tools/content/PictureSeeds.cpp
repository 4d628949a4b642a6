// PictureSeeds.cpp: paints a few small pictures and writes each as PNG and as JPEG.
#include "tools/content/PictureSeeds.h"

#include <filesystem>

#include "tools/content/art/Canvas.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ProgressTables.h"
#include "tools/formats/SaveRecord.h"

namespace TamskContent {

// Writes two sets of sample files, pictures and save records, from values fixed in the code, so
// dir is the only input. Both functions make the directory first and ignore its error code,
// because a directory that could not be made shows up as a failed write. They stop at the first
// failed write, fill *error if the caller passed one, and leave the files already written in
// place. The pictures come in five sizes, each as one PNG and three JPEGs, 20 files in all.
bool writePictureSeeds(const std::string& dir, std::string* error) {
    using namespace TamskArt;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Odd sizes reach the decoders' partial blocks and rows; the qualities give different tables.
    const struct { int w, h; } sizes[] = {{1, 1}, {8, 8}, {17, 5}, {33, 24}, {64, 40}};
    const int qualities[] = {10, 60, 95};
    int n = 0;
    for (const auto& s : sizes) {
        Canvas c(s.w, s.h, rgb(0x203040));
        c.rect(0, 0, s.w, s.h, Paint::linear(0, 0, s.w, s.h, rgb(0xFF8000), argb(0x80, 0x0080FF)));
        c.circle(s.w / 2.0, s.h / 2.0, s.h / 3.0, Paint::solid(rgb(0xFFFFFF)));
        // The fifth argument grows with the area and is never 0: 1 x 1 gives 0 + 1 = 1, and 64 x
        // 40 gives 320 + 1 = 321.
        c.speckle(0, 0, s.w, s.h, s.w * s.h / 8 + 1, 1.0, rgb(0x00FF40),
                  static_cast<uint32_t>(s.w * 31 + s.h));
        const std::string base = dir + "/seed_" + std::to_string(s.w) + "x" + std::to_string(s.h);
        bool ok = TamskFormats::writeFile(base + ".gifppic", c.encodePng());
        // After a failed write, ok stops the remaining qualities from being encoded at all.
        for (int q : qualities)
            ok = ok && TamskFormats::writeFile(base + "_q" + std::to_string(q) + ".gifjpic", c.encodeJpeg(q));
        if (!ok) {
            if (error)
                *error = "cannot write " + base + " pictures";
            return false;
        }
        ++n;
    }
    return n > 0;
}

bool writeRecordSeeds(const std::string& dir, std::string* error) {
    using namespace TamskFormats;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Filled in row order, so an index here is the same weapon or armour as in the record's own
    // lists.
    std::vector<int32_t> weaponFull, armourFull;
    for (const WeaponRow& r : sampleWeaponTable().rows) weaponFull.push_back(r.durability);
    for (const ArmourRow& r : sampleArmourTable().rows) armourFull.push_back(r.durability);
    const int levels = static_cast<int>(sampleLevelTable().rows.size());
    const SaveRecord fresh = newPlayerRecord(weaponFull, armourFull, levels, 20240101);
    // Well into the game: stars and challenge bests, more gear owned and worn, statistics counted.
    SaveRecord played = fresh;
    played.money = 123456;
    played.bullets = 17;
    played.bloodPacks = 0;
    // Only the first half of the levels is changed, so the record holds played and untouched
    // levels. The stars run 1, 2, 3, 1 and so on.
    for (int i = 0; i < levels / 2; ++i) {
        played.levelStars[i] = 1 + i % 3;
        played.challengeBest[i] = 1000 * (i + 1);
    }
    // Takes every second weapon from 0, which includes number 2, made current below. Durability
    // drops to a third, rounded down: 100 becomes 33.
    for (size_t i = 0; i < played.weaponOwned.size(); i += 2) {
        played.weaponOwned[i] = true;
        played.weaponDurability[i] = weaponFull[i] / 3;
    }
    played.curWeapon = 2;
    // Needs at least two rows in the armour table. The armour worn has durability 0, which covers
    // the lower end of the range.
    played.armourOwned[1] = true;
    played.armourDurability[1] = 0;
    played.curArmour = 1;
    played.loginDays = 5;
    played.loginTaken = {true, true, true, true, false, false, false};
    played.achieveDone[3] = true;
    played.achieveStats = {40, 3, 0, 12};
    played.dailyStats = {1, 2, 3, 4, 5, 6, 7, 8};
    played.lotterySpins = 2;
    // The played record is written only if the new one was; either failure gives the same message.
    if (!writeFile(dir + "/record_new.sav", writeSaveRecord(fresh)) ||
        !writeFile(dir + "/record_played.sav", writeSaveRecord(played))) {
        if (error) *error = "cannot write the record seeds in " + dir;
        return false;
    }
    return true;
}

} // namespace TamskContent
