// ConfigWriter.h: writer of the config data file "0.gameres" (table sizes, scene animation lists,
// actor class table).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace TamskFormats {

struct ConfigClass {
    int16_t first = 0;      // carried, not read by the game
    int16_t actorType = 101; // 10 enemy, 11 hostage, 12 box, 101 no actor
    uint8_t third = 0;      // carried
    uint8_t flags = 0;
    uint8_t fifth = 0;      // carried
};

struct ConfigDesc {
    int animCount = 0;  // size of the level animation table
    int sheetCount = 0; // size of the level sheet table
    // The five other values of the size block, in file order (they surround the animation count).
    std::array<int16_t, 5> otherValues{};
    // One animation list per scene index (at most 255 scenes).
    std::vector<std::vector<int16_t>> sceneAnims;
    std::vector<ConfigClass> classes; // at most 255
    // Written as given when it has scene count + 1 values; otherwise the byte offset of every
    // scene list and of the class table is written.
    std::vector<int32_t> offsets;
};

std::vector<uint8_t> writeConfigData(const ConfigDesc& config);

} // namespace TamskFormats
