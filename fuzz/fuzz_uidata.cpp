// Fuzz target: the UI data loader on arbitrary "5.gameres", "show.gameshowi" and "show.xy" files,
// followed by every lookup a screen makes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Data.h"
#include "plat/FileUtils.h"
#include "plat/Log.h"

namespace {
void quiet(void*, const char*) {}

void put(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
} // namespace

// Input: two length bytes for the layout, two for the animation bundle, then the three files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = "/tmp/tamsk-fuzz-uidata-" + std::to_string(getpid()) + "/";
    static bool ready = [] {
        std::filesystem::create_directories(root + "GameRes");
        plat::FileUtils::instance().setResourceRoot(root);
        plat::setLogSink(quiet, nullptr);
        return true;
    }();
    (void)ready;
    if (size < 4) return 0;
    size_t layoutLen = (size_t(data[0]) << 8) | data[1];
    size_t animLen = (size_t(data[2]) << 8) | data[3];
    data += 4;
    size -= 4;
    if (layoutLen > size) layoutLen = size;
    if (animLen > size - layoutLen) animLen = size - layoutLen;
    put(root + "GameRes/5.gameres", data, layoutLen);
    put(root + "GameRes/show.gameshowi", data + layoutLen, animLen);
    put(root + "GameRes/show.xy", data + layoutLen + animLen, size - layoutLen - animLen);

    Tamsk::UI_Data::purgeShared();
    Tamsk::UI_Data* ui = Tamsk::UI_Data::getShared();
    Tamsk::G_Rect r;
    for (int f = -1; f <= ui->getFCnt() && f < 64; ++f) {
        for (int b = -1; b <= ui->getBCnt(f) && b < 64; ++b) {
            ui->checkFB(f, b);
            ui->getBlockData(f, b);
            ui->getBlockRect(f, b, &r, (b & 1) != 0);
        }
    }
    for (int i = -1; i <= ui->getAnimCnt(); ++i) ui->getAnim(i);
    ui->getMlgs();
    Tamsk::UI_Data::purgeShared();
    return 0;
}
