// Fuzz target: module sheets from arbitrary bytes, then every module (and a few beyond) drawn in
// every transform code and measured; the config data reader on the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_ConfigData.h"
#include "plat/Log.h"
#include "plat/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (plat::setLogSink([](void*, const char*) {}, nullptr), true);
    (void)quiet;
    static plat::Texture2D* texture = [] {
        auto* t = new plat::Texture2D();
        t->initWithPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
        return t;
    }();

    static const std::string path = "/tmp/tamsk-fuzz-omd-" + std::to_string(getpid()) + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    Tamsk::G_AnimMLG sheet;
    if (sheet.initWithFile(path.c_str(), texture)) {
        const int last = sheet.moduleCount < 300 ? sheet.moduleCount + 2 : 302;
        const int colour = 0x40FF8000;
        for (int m = -1; m < last; ++m) {
            (void)sheet.getModuleWidth(m);
            (void)sheet.getModuleHeight(m);
            for (int t = 0; t < 8; ++t)
                sheet.drawModule(m, 10, 20, -m, m, t, 1.5f, 0.5f, nullptr, (t & 1) ? &colour : nullptr);
        }
        sheet.drawAtlas();
        sheet.removeAtlas();
    }
    // The picture-loading path with the name the bytes give (usually missing).
    Tamsk::G_AnimMLG named;
    named.initWithFile(path.c_str());
    named.drawModule(0, 0, 0, 0, 0, 0, 1, 1, nullptr, nullptr);

    Tamsk::G_ConfigData config(path.c_str());
    for (int s = -1; s <= config.getSceneCount(); ++s)
        for (int i = 0; i < config.getSceneAnimCount(s); ++i) (void)config.getSceneAnimId(s, i);
    for (int k = -1; k <= config.getClassCount(); ++k) {
        (void)config.getClassActorType(static_cast<short>(k));
        (void)config.checkClassFlag(static_cast<short>(k), 3);
    }
    return 0;
}
