// fuzz_scene.cpp: any bytes split into a scene file and its two block files, then a script
// file set, read through the scene manager as a level load does.
#include <cstddef>
#include <cstdint>

#include "Classes/Ctrl/C_SceneMgr.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks where the cuts fall, so every file can be empty, short or long.
    const size_t a = size ? (data[0] & 0x0F) * size / 16 : 0;
    const size_t b = size ? a + ((data[0] >> 4) * (size - a)) / 16 : 0;
    const uint8_t* scene = size ? data + 1 : data;
    const size_t sceneSize = a > 0 ? a - 1 : 0;
    tamsk_fuzz::putFile("0.gamepoints", scene, sceneSize);
    tamsk_fuzz::putFile("4.gameres", data + a, b - a);
    tamsk_fuzz::putFile("3.gameres", data + b, size - b);
    tamsk_fuzz::putFile("0.gametxt2", data + a, b - a);
    tamsk_fuzz::putFile("0.gametxt1", data + b, size - b);
    tamsk_fuzz::putFile("7.gameres", scene, sceneSize);
    tamsk_fuzz::putFile("0.gamemux", data + b, size - b);

    Tamsk::C_SceneMgr mgr;
    for (int part = 0; part < 3; ++part) mgr.loadRes(0, part);
    if (Tamsk::G_SceneData* sd = mgr.getSceneData()) {
        for (int i = 0; i < sd->getActorCount(); ++i) {
            const short* record = sd->getActorRecord(i);
            int sum = 0;
            for (int w = 0; w < Tamsk::G_SceneData::ACTOR_RECORD_READ_WORDS; ++w) sum += record[w];
            mgr.setActorInfo(i, static_cast<short>(sum & 31), sum);
        }
        (void)mgr.getTrailerIDByCameraID(size ? data[0] : 0);
    }
    mgr.freeRes();
    return 0;
}
