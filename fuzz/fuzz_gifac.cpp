// Fuzz target: animation records from arbitrary bytes, then played and drawn in every action,
// mirrored and not, with boxes, key frames, mech records and frame rectangles taken.
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Ctrl/Animation.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Tools/G_File.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzPlay.h"
#include "plat/Texture2D.h"
#include "tools/formats/SheetWriter.h"

namespace {

// Sheets 0..3, each with modules of a few sizes, so that placements naming them reach drawing.
struct Sheets {
    plat::Texture2D texture;
    Tamsk::G_AnimMLG sheets[4];
    Tamsk::G_AnimMLG* table[4];
    Sheets() {
        texture.initWithPixels(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255));
        texture.retain(); // lives in static storage: never freed through the count
        TamskFormats::SheetDesc d;
        d.modules = {{0, 0, 4, 4}, {2, 2, 8, 3}, {0, 0, 1, 16}};
        tamsk_fuzz::putFile("sheet.omd", TamskFormats::writeModuleSheet(d));
        for (int i = 0; i < 4; ++i) {
            sheets[i].initWithFile("GameRes/sheet.omd", &texture);
            table[i] = &sheets[i];
        }
        tamsk_fuzz::removeFile("sheet.omd");
    }
};

} // namespace

// Input: the animation file and its sprite positions (see tamsk_fuzz::split).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tamsk_fuzz::setUp();
    static Sheets sheets;
    Tamsk::Animation::setAniMLGs(sheets.table, 4);

    const std::vector<tamsk_fuzz::Part> parts = tamsk_fuzz::split(data, size, 2);
    tamsk_fuzz::putFile("0.gifac", parts[0].data, parts[0].size);
    tamsk_fuzz::putFile("0.xy", parts[1].data, parts[1].size);

    // One record from the file, with its sprite positions.
    Tamsk::Animation anim("GameRes/0.gifac");
    if (anim.getAnimationData())
        anim.getAnimationData()->replaceSpritesPosition("GameRes/0.xy");
    tamsk_fuzz::play(&anim);

    // Records back to back, as the UI bundle keeps them.
    Tamsk::G_File file("GameRes/0.gifac", Tamsk::G_File::FILE_OPEN_READ);
    for (int i = 0; i < 3 && file.getPosition() < file.getSize(); ++i) {
        Tamsk::Animation next(Tamsk::AnimData::loadData(&file));
        tamsk_fuzz::play(&next);
    }
    for (Tamsk::G_AnimMLG* s : sheets.table)
        s->removeAtlas();
    return 0;
}
