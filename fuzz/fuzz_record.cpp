// Fuzz target: arbitrary bytes as "record.sav", loaded over sample tables and then played on.
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Data/G_HeroData.h"
#include "fuzz/FuzzFiles.h"
#include "tools/formats/ProgressTables.h"

namespace {
void setUpTables() {
    tamsk_fuzz::putFile("weapon.bin", TamskFormats::writeWeaponTable(TamskFormats::sampleWeaponTable()));
    tamsk_fuzz::putFile("armour.bin", TamskFormats::writeArmourTable(TamskFormats::sampleArmourTable()));
    tamsk_fuzz::putFile("level.bin", TamskFormats::writeLevelTable(TamskFormats::sampleLevelTable()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUpTables(), true);
    (void)ready;
    std::vector<uint8_t> bytes(data, data + size);
    // Most random inputs have the wrong length and stop at the length check; an odd first
    // byte fits them to the record's length so the sections themselves get fuzzed.
    if (size && (data[0] & 1))
        bytes.resize(322, size > 1 ? data[1] : 0);
    tamsk_fuzz::putFile(Tamsk::G_HeroData::recordPath(), bytes);
    Tamsk::G_HeroData::destroyShared();
    Tamsk::G_HeroData* h = Tamsk::G_HeroData::getShared();
    const int n = size ? data[0] : 1;
    h->hero_beAttack(n * 40 + 1);
    h->useBlood();
    h->repairCurWeapon();
    h->repairCurArmour();
    h->getCurWeaponDurRate();
    h->getCurArmourDurRate();
    h->getCurWeaponData(n % Tamsk::G_HeroData::WEAPON_COLUMNS);
    h->addAchieveStatistics(n % 4, n);
    h->addDailyStatistics(n % 8, n);
    h->addMoney(n * 1000);
    h->setLvInfoNor(n % 16, n % 4);
    h->setLvInfoCha(n % 16, n);
    h->applyLevelPass(n % 16, 3);
    return 0;
}
