// MapFormat.h: writes a level map file (".gamemux") from its size and physics codes.
#pragma once
#include <cstdint>
#include <vector>

namespace TamskFormats {

struct MapDesc {
    int columns = 0;
    int rows = 0;
    int tileWidth = 32;  // 1..255
    int tileHeight = 32; // 1..255
    int spare6 = 0;      // the two header bytes the game skips
    int spare7 = 0;
    // Row by row, columns x rows raw codes each; shorter layers are padded with 0, longer cut.
    std::vector<uint8_t> tileLayer1;
    std::vector<uint8_t> tileLayer2;
    std::vector<uint8_t> physics;
};

std::vector<uint8_t> writeMap(const MapDesc& map);

} // namespace TamskFormats
