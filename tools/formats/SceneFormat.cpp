// SceneFormat.cpp: the scene file, block file, scene-string and key-map layouts.
#include "tools/formats/SceneFormat.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

// Lays out scene files and the shared block files in memory. A scene is a header, an actor offset
// table, the actor words and the trailers. Block files are built in two stages: a block writer
// encodes each block on its own, then writeBlockFile puts the count and offsets before them, which
// needs the finished sizes.
std::vector<uint8_t> writeScene(const SceneDesc& scene) {
    ByteWriter w;
    w.i16(scene.sceneStringIndex);
    w.i16(scene.keyMapIndex);
    w.i32(scene.spareInt);
    w.i16(scene.spareShort);
    w.i16(static_cast<int>(scene.actors.size()));
    // Offsets are in bytes from the first record, with the end as last entry: records of 3 and 5
    // words give 0, 6, 16.
    if (scene.recordOffsets.empty()) {
        int64_t offset = 0;
        w.i32(offset);
        for (const auto& record : scene.actors) {
            offset += static_cast<int64_t>(record.size()) * 2;
            w.i32(offset);
        }
    } else {
        // A given table that is too short is filled with 0, so the header keeps its actors + 1
        // entries.
        for (size_t i = 0; i <= scene.actors.size(); ++i)
            w.i32(i < scene.recordOffsets.size() ? scene.recordOffsets[i] : 0);
    }
    for (const auto& record : scene.actors)
        for (int16_t word : record) w.i16(word);

    w.byte(static_cast<unsigned>(scene.trailers.size()));
    for (const SceneTrailerDesc& trailer : scene.trailers) {
        w.i16(trailer.id);
        w.byte(static_cast<unsigned>(trailer.cameras.size()));
        for (const SceneCameraDesc& camera : trailer.cameras) {
            // Rounds up to whole records: 10 data bytes make 2 records, written as 18 bytes with 8
            // zeros at the end.
            const size_t records = (camera.data.size() + 8) / 9;
            w.i16(camera.cameraId);
            w.byte(static_cast<unsigned>(records));
            for (size_t i = 0; i < records * 9; ++i) w.byte(i < camera.data.size() ? camera.data[i] : 0);
        }
    }
    return w.take();
}

// Blocks of 5 and 8 bytes give offsets 0, 5, 13. The table ends at byte 2 + 12 = 14, so the second
// block starts at byte 19. With no blocks the count and a single 0 are written.
std::vector<uint8_t> writeBlockFile(const std::vector<std::vector<uint8_t>>& blocks) {
    ByteWriter w;
    w.i16(static_cast<int>(blocks.size()));
    int64_t offset = 0;
    w.i32(offset);
    for (const auto& block : blocks) {
        offset += static_cast<int64_t>(block.size());
        w.i32(offset);
    }
    for (const auto& block : blocks) w.data(block);
    return w.take();
}

std::vector<uint8_t> writeSceneStringBlock(const std::vector<std::string>& strings) {
    ByteWriter w;
    w.i16(static_cast<int>(strings.size()));
    for (const std::string& s : strings) w.utf(s);
    return w.take();
}

std::vector<uint8_t> writeSceneStrings(const std::vector<std::vector<std::string>>& blocks) {
    std::vector<std::vector<uint8_t>> encoded;
    for (const auto& block : blocks) encoded.push_back(writeSceneStringBlock(block));
    return writeBlockFile(encoded);
}

std::vector<uint8_t> writeKeyMapBlock(const std::vector<KeyMapArray>& arrays) {
    ByteWriter w;
    w.i16(static_cast<int>(arrays.size()));
    for (const KeyMapArray& array : arrays) {
        w.i16(static_cast<int>(array.size()));
        for (const auto& entry : array)
            for (int32_t v : entry) w.i32(v);
    }
    return w.take();
}

std::vector<uint8_t> writeKeyMaps(const std::vector<std::vector<KeyMapArray>>& blocks) {
    std::vector<std::vector<uint8_t>> encoded;
    for (const auto& block : blocks) encoded.push_back(writeKeyMapBlock(block));
    return writeBlockFile(encoded);
}

} // namespace TamskFormats
