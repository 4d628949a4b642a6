// SceneFormat.h: writes a level's scene file (".gamepoints") and the two shared block files,
// scene strings ("4.gameres") and key maps ("3.gameres").
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace TamskFormats {

struct SceneCameraDesc {
    int cameraId = 0;
    // Records of 9 bytes; a last partial record is padded with zeros (at most 255 records).
    std::vector<uint8_t> data;
};

struct SceneTrailerDesc {
    int id = 0;
    std::vector<SceneCameraDesc> cameras; // at most 255
};

struct SceneDesc {
    int sceneStringIndex = -1; // block of "4.gameres"; negative: the first block
    int keyMapIndex = -1;      // block of "3.gameres"; negative: none
    int32_t spareInt = 0;
    int spareShort = 0;
    // One array of 16-bit words per actor record.
    std::vector<std::vector<int16_t>> actors;
    // Empty: offsets follow the records (0, 2 x words, ...). Otherwise written as given
    // (actors.size() + 1 values), for records whose byte lengths are odd; the records' words are
    // still written as given, so they must match what the offsets make the game read.
    std::vector<int32_t> recordOffsets;
    std::vector<SceneTrailerDesc> trailers; // at most 255
};

std::vector<uint8_t> writeScene(const SceneDesc& scene);

// Block file: count, (count + 1) offsets counted from the end of the table, then the blocks.
std::vector<uint8_t> writeBlockFile(const std::vector<std::vector<uint8_t>>& blocks);

// "4.gameres": one block of strings per level.
std::vector<uint8_t> writeSceneStringBlock(const std::vector<std::string>& strings);
std::vector<uint8_t> writeSceneStrings(const std::vector<std::vector<std::string>>& blocks);

// "3.gameres": one block of key-map arrays; an array is k entries of four 32-bit values.
using KeyMapArray = std::vector<std::array<int32_t, 4>>;
std::vector<uint8_t> writeKeyMapBlock(const std::vector<KeyMapArray>& arrays);
std::vector<uint8_t> writeKeyMaps(const std::vector<std::vector<KeyMapArray>>& blocks);

} // namespace TamskFormats
