// Fuzz target: any bytes as the config data "0.gameres", then every lookup the animation manager
// and the actor builder make.
#include <cstdint>

#include "Classes/Data/G_ConfigData.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tamsk_fuzz::putFile("0.gameres", data, size);
    Tamsk::G_ConfigData config;
    for (int s = -1; s <= config.getSceneCount(); ++s) {
        const int n = config.getSceneAnimCount(s);
        for (int i = -1; i <= n; ++i)
            (void)config.getSceneAnimId(s, i);
        (void)config.getSceneAnims(s);
    }
    for (int k = -2; k <= config.getClassCount() + 1; ++k) {
        (void)config.getClassActorType(static_cast<short>(k));
        for (int bit = 0; bit < 8; ++bit)
            (void)config.checkClassFlag(static_cast<short>(k), static_cast<unsigned char>(1u << bit));
    }
    (void)(config.getAnimCount() + config.getSheetCount());
    return 0;
}
