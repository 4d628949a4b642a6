// Fuzz target: arbitrary bytes as "record.sav", loaded over sample tables and then played on.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Classes/Data/G_HeroData.h"
#include "plat/FileUtils.h"
#include "plat/Log.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ProgressTables.h"

namespace {
void quiet(void*, const char*) {}

std::string setUp() {
    const std::string dir = "/tmp/tamsk-fuzz-record-" + std::to_string(getpid()) + "/";
    TamskFormats::writeFile(dir + "GameRes/weapon.bin", TamskFormats::writeWeaponTable(TamskFormats::sampleWeaponTable()));
    TamskFormats::writeFile(dir + "GameRes/armour.bin", TamskFormats::writeArmourTable(TamskFormats::sampleArmourTable()));
    TamskFormats::writeFile(dir + "GameRes/level.bin", TamskFormats::writeLevelTable(TamskFormats::sampleLevelTable()));
    plat::FileUtils::instance().setResourceRoot(dir);
    plat::FileUtils::instance().setWritablePath(dir);
    plat::setLogSink(&quiet, nullptr);
    return dir + "record.sav";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string record = setUp();
    std::vector<uint8_t> bytes(data, data + size);
    // Most random inputs have the wrong length and stop at the length check; an odd first
    // byte fits them to the record's length so the sections themselves get fuzzed.
    if (size && (data[0] & 1)) bytes.resize(322, size > 1 ? data[1] : 0);
    TamskFormats::writeFile(record, bytes);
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
