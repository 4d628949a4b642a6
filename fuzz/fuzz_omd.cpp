// Fuzz target: module sheets from arbitrary bytes, then every module (and a few beyond) drawn in
// every transform code and measured.
#include <cstdint>
#include <vector>

#include "Classes/Data/G_AnimMLG.h"
#include "fuzz/FuzzFiles.h"
#include "plat/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static plat::Texture2D* texture = [] {
        auto* t = new plat::Texture2D();
        t->initWithPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
        return t;
    }();
    tamsk_fuzz::putFile("0.omd", data, size);

    Tamsk::G_AnimMLG sheet;
    if (sheet.initWithFile("GameRes/0.omd", texture)) {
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
    // The picture-loading path with the name the bytes give (missing: the folder holds no pictures).
    Tamsk::G_AnimMLG named;
    named.initWithFile("GameRes/0.omd");
    named.drawModule(0, 0, 0, 0, 0, 0, 1, 1, nullptr, nullptr);
    return 0;
}
