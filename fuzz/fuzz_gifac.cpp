// Fuzz target: animation records from arbitrary bytes, then played and drawn in every action,
// mirrored and not, with boxes, key frames, mech records and frame rectangles taken.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Ctrl/Animation.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Tools/G_File.h"
#include "plat/Log.h"
#include "plat/Texture2D.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/SheetWriter.h"

namespace {

std::string tempPath(const char* what) {
    return "/tmp/tamsk-fuzz-" + std::string(what) + "-" + std::to_string(getpid()) + ".bin";
}

bool writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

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
        std::string path = tempPath("sheet");
        std::vector<uint8_t> bytes = TamskFormats::writeModuleSheet(d);
        writeBytes(path, bytes.data(), bytes.size());
        for (int i = 0; i < 4; ++i) {
            sheets[i].initWithFile(path.c_str(), &texture);
            table[i] = &sheets[i];
        }
        std::remove(path.c_str());
    }
};

void play(Tamsk::Animation* anim) {
    Tamsk::AnimData* data = anim->getAnimationData();
    const int actions = data ? data->actionCount : 0;
    for (int action = -1; action <= actions && action < 40; ++action) {
        Tamsk::AnimPlayer p(anim, action, (action & 1) != 0);
        p.setAnimPlayerFlag(action & (Tamsk::APF_REVERSE | Tamsk::APF_STOP_AT_END));
        p.resetAction(action);
        for (int tick = 0; tick < 12; ++tick) {
            p.drawAction(100, 100, (tick & 1) != 0, nullptr);
            Tamsk::G_Rect box;
            p.saveColBox(&box);
            p.saveAttBox(&box);
            (void)p.isKeyFrame();
            (void)p.getKeyFrameMoveDis();
        }
        signed char mech[4];
        p.getMechInfo(mech, -1);
        p.setHoldAction(300, action);
        p.updateActionSquenceController();
        p.drawFrame(0, 0, true, nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (plat::setLogSink([](void*, const char*) {}, nullptr), true);
    (void)quiet;
    static Sheets sheets;
    Tamsk::Animation::setAniMLGs(sheets.table, 4);

    static const std::string path = tempPath("gifac");
    if (!writeBytes(path, data, size)) return 0;

    // One record from the file, with the same bytes as its sprite positions.
    Tamsk::Animation anim(path.c_str());
    if (anim.getAnimationData()) anim.getAnimationData()->replaceSpritesPosition(path.c_str());
    play(&anim);

    // Records back to back, as the UI bundle keeps them.
    Tamsk::G_File file(path.c_str(), Tamsk::G_File::FILE_OPEN_READ);
    for (int i = 0; i < 3 && file.getPosition() < file.getSize(); ++i) {
        Tamsk::Animation next(Tamsk::AnimData::loadData(&file));
        play(&next);
    }
    for (Tamsk::G_AnimMLG* s : sheets.table) s->removeAtlas();
    return 0;
}
