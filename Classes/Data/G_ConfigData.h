// G_ConfigData.h: the config data "0.gameres": table sizes of the animation manager, the
// animation list of every scene, and the actor class table.
#pragma once
#include <cstdint>
#include <vector>

namespace Tamsk {

class G_ConfigData {
public:
    static constexpr short NO_ACTOR = 101;

    // Reads "GameRes/0.gameres".
    G_ConfigData();
    // Reads the given file instead (tools and tests).
    explicit G_ConfigData(const char* path);
    ~G_ConfigData() = default;
    G_ConfigData(const G_ConfigData&) = delete;
    G_ConfigData& operator=(const G_ConfigData&) = delete;

    // False when the file did not open: then every count is 0 and no scene lists anything.
    bool isLoaded() const { return loaded; }

    int getSceneCount() const { return sceneCount; }
    int getAnimCount() const { return animCount; }
    int getSheetCount() const { return sheetCount; }
    // 0 for a scene index the data has no list for.
    int getSceneAnimCount(int scene) const;
    int getSceneAnimId(int scene, int i) const;
    const std::vector<short>* getSceneAnims(int scene) const;

    int getClassCount() const { return classCount; }
    // NO_ACTOR for a class id outside the table: such a record builds nothing.
    short getClassActorType(short classId) const;
    bool checkClassFlag(short classId, unsigned char bits) const;

    uint8_t sceneCount = 0;
    std::vector<int32_t> offsets; // sceneCount + 1, carried
    short values[6] = {0, 0, 0, 0, 0, 0}; // values[4] is the animation count
    short animCount = 0;
    short sheetCount = 0;
    std::vector<std::vector<short>> sceneAnims;
    short classCount = 0;
    std::vector<short> classFirst; // carried
    std::vector<short> classActorType;
    std::vector<uint8_t> classThird; // carried
    std::vector<uint8_t> classFlags;
    std::vector<uint8_t> classFifth; // carried

private:
    void load(const char* path);
    bool loaded = false;
};

} // namespace Tamsk
