// G_ConfigData.cpp: reading "0.gameres".
#include "Classes/Data/G_ConfigData.h"

#include <cstdio>

#include "Classes/Data/RecordReader.h"
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

G_ConfigData::G_ConfigData() {
    char path[64];
    std::snprintf(path, sizeof path, "%s%s", "GameRes/", "0.gameres");
    load(path);
}

G_ConfigData::G_ConfigData(const char* path) { load(path); }

// The reads below are the file's field order. Nothing is found by name, so one read too many or
// too few shifts every value after it.
void G_ConfigData::load(const char* path) {
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) {
        // Without it no level can size its tables; the game runs on with empty levels.
        G_LOG("[G_ConfigData] file %s open failed! No scene loads any animation", path ? path : "(null)");
        return;
    }
    // Set once the file opens, before any parsing, so isLoaded is also true for a file that turns
    // out to be cut short.
    loaded = true;
    RecordReader in(&file);
    sceneCount = static_cast<uint8_t>(in.count8());
    // One more offset than scenes. Nothing in this class uses them, but they must be read to reach
    // the values behind them.
    offsets.resize(static_cast<size_t>(sceneCount) + 1);
    for (int32_t& o : offsets) o = in.i32();
    for (short& v : values) v = in.s16();
    animCount = values[4] > 0 ? values[4] : 0;
    sheetCount = in.count16();
    sceneAnims.resize(sceneCount);
    for (auto& list : sceneAnims) {
        list.resize(in.count16());
        for (short& id : list) id = in.s16();
    }
    classCount = static_cast<short>(in.count8());
    classFirst.resize(classCount);
    classActorType.resize(classCount);
    classThird.resize(classCount);
    classFlags.resize(classCount);
    classFifth.resize(classCount);
    // Stored row by row, 7 bytes a class (2 + 2 + 1 + 1 + 1), but kept as one vector per column,
    // indexed by class id.
    for (int k = 0; k < classCount; ++k) {
        classFirst[k] = in.s16();
        classActorType[k] = in.s16();
        classThird[k] = static_cast<uint8_t>(in.u8());
        classFlags[k] = static_cast<uint8_t>(in.u8());
        classFifth[k] = static_cast<uint8_t>(in.u8());
    }
    if (in.truncated()) G_LOG("[G_ConfigData] file %s is cut short; missing values read as -1", path);
}

int G_ConfigData::getSceneAnimCount(int scene) const {
    const std::vector<short>* list = getSceneAnims(scene);
    return list ? static_cast<int>(list->size()) : 0;
}

int G_ConfigData::getSceneAnimId(int scene, int i) const {
    const std::vector<short>* list = getSceneAnims(scene);
    if (!list || i < 0 || i >= static_cast<int>(list->size())) return -1;
    return (*list)[i];
}

const std::vector<short>* G_ConfigData::getSceneAnims(int scene) const {
    if (scene < 0 || scene >= static_cast<int>(sceneAnims.size())) return nullptr;
    // The pointer leads into sceneAnims, so it must not outlive this object.
    return &sceneAnims[scene];
}

short G_ConfigData::getClassActorType(short classId) const {
    if (classId < 0 || classId >= classCount) return NO_ACTOR;
    return classActorType[classId];
}

bool G_ConfigData::checkClassFlag(short classId, unsigned char bits) const {
    if (classId < 0 || classId >= classCount) return false;
    // All requested bits must be set: with flags 5, asking for 4 gives true, but asking for 6
    // gives false, because 5 & 6 is 4.
    return (classFlags[classId] & bits) == bits;
}

} // namespace Tamsk
