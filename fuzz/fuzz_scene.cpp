// fuzz_scene.cpp: a scene file, its two block files, the script files and the map from one input,
// read through the scene manager as a level load does, then every actor record touched.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Classes/Ctrl/C_SceneMgr.h"
#include "fuzz/FuzzFiles.h"

// Input: ".gamepoints", "4.gameres", "3.gameres", ".gametxt2", ".gametxt1", "7.gameres" and
// ".gamemux" (see tamsk_fuzz::split).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"0.gamepoints", "4.gameres", "3.gameres", "0.gametxt2",
                                        "0.gametxt1",   "7.gameres", "0.gamemux"};
    const std::vector<tamsk_fuzz::Part> parts = tamsk_fuzz::split(data, size, 7);
    for (size_t i = 0; i < parts.size(); ++i)
        tamsk_fuzz::putFile(names[i], parts[i].data, parts[i].size);

    Tamsk::C_SceneMgr mgr;
    for (int part = 0; part < 3; ++part)
        mgr.loadRes(0, part);
    if (Tamsk::G_SceneData* sd = mgr.getSceneData()) {
        for (int i = 0; i < sd->getActorCount(); ++i) {
            const short* record = sd->getActorRecord(i);
            int sum = 0;
            for (int w = 0; w < Tamsk::G_SceneData::ACTOR_RECORD_READ_WORDS; ++w)
                sum += record[w];
            mgr.setActorInfo(i, static_cast<short>(sum & 31), sum);
        }
        (void)mgr.getTrailerIDByCameraID(size ? data[size - 1] : 0);
    }
    mgr.freeRes();
    return 0;
}
