// Fuzz target: the UI data loader on arbitrary "5.gameres", "show.gameshowi" and "show.xy" files,
// followed by every lookup a screen makes.
#include <cstdint>
#include <vector>

#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Data.h"
#include "fuzz/FuzzFiles.h"

// Input: the three files (see tamsk_fuzz::split).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<tamsk_fuzz::Part> parts = tamsk_fuzz::split(data, size, 3);
    tamsk_fuzz::putFile("5.gameres", parts[0].data, parts[0].size);
    tamsk_fuzz::putFile("show.gameshowi", parts[1].data, parts[1].size);
    tamsk_fuzz::putFile("show.xy", parts[2].data, parts[2].size);

    Tamsk::UI_Data::purgeShared();
    Tamsk::UI_Data* ui = Tamsk::UI_Data::getShared();
    Tamsk::G_Rect r;
    for (int f = -1; f <= ui->getFCnt() && f < 64; ++f) {
        for (int b = -1; b <= ui->getBCnt(f) && b < 64; ++b) {
            ui->checkFB(f, b);
            ui->getBlockData(f, b);
            ui->getBlockRect(f, b, &r, (b & 1) != 0);
        }
        (void)ui->getFormOrigin(f);
    }
    for (int i = -1; i <= ui->getAnimCnt(); ++i)
        ui->getAnim(i);
    ui->getMlgs();
    Tamsk::UI_Data::purgeShared();
    return 0;
}
