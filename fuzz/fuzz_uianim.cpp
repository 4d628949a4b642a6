// Fuzz target: the UI animations "show.gameshowi" and their sprite positions "show.xy" from one
// input, read as the UI data reads them over three small UI sheets, then every UI animation played.
#include <cstdint>
#include <vector>

#include "Classes/Ctrl/Animation.h"
#include "Classes/UI/UI_Data.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzPlay.h"
#include "plat/PngFile.h"
#include "tools/formats/SheetWriter.h"

namespace {
// Sheets 0..2 name one small picture, so placements that name their modules reach drawing.
void putSheets() {
    std::vector<uint8_t> pixels(16 * 16 * 4, 200);
    std::vector<uint8_t> png;
    plat::encodePng(16, 16, pixels.data(), 16 * 4, png);
    tamsk_fuzz::putFile("ui.gifppic", png);
    TamskFormats::SheetDesc d;
    d.modules = {{0, 0, 4, 4}, {2, 2, 8, 3}, {0, 0, 1, 16}, {15, 15, 1, 1}};
    d.picture = "ui";
    const std::vector<uint8_t> sheet = TamskFormats::writeModuleSheet(d);
    for (const char* name : {"0.umd", "1.umd", "2.umd"})
        tamsk_fuzz::putFile(name, sheet);
}
} // namespace

// Input: "show.xy" and "show.gameshowi" (see tamsk_fuzz::split); the positions go first so that an
// input cut to the fuzzer's length limit keeps them and the first animations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (putSheets(), true);
    (void)ready;
    const std::vector<tamsk_fuzz::Part> parts = tamsk_fuzz::split(data, size, 2);
    tamsk_fuzz::putFile("show.xy", parts[0].data, parts[0].size);
    tamsk_fuzz::putFile("show.gameshowi", parts[1].data, parts[1].size);

    Tamsk::UI_Data::purgeShared();
    Tamsk::UI_Data* ui = Tamsk::UI_Data::getShared();
    Tamsk::Animation::setAniMLGs(ui->getMlgs(), ui->getMlgCnt());
    // Fewer ticks than the animation target plays: a bundle holds many animations.
    for (int i = 0; i < ui->getAnimCnt() && i < 32; ++i) tamsk_fuzz::play(ui->getAnim(i), 4);
    Tamsk::Animation::setAniMLGs(nullptr, 0);
    Tamsk::UI_Data::purgeShared();
    return 0;
}
