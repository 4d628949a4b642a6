// G_SceneData.cpp: reading the scene file, the scene-string block and the key-map block of a level.
#include "Classes/Data/G_SceneData.h"

#include <cstdio>

#include "Classes/Data/G_DataGuard.h"
#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"

namespace Tamsk {

// Loads a level's actor records, trailers, strings and key maps into memory, then serves them by
// index. The scene file comes first because its header names the blocks to take from two shared
// files; its trailers are read straight after the actor records, from the same file position. A
// negative string index selects the first block, while a negative key-map index skips that load.
// Counts from the files go through fitCount before they size a container, and the getters answer
// an index out of range with null or 0.
G_SceneData::G_SceneData(int level) : level_(level) {
    char path[64];
    std::snprintf(path, sizeof path, "%s%d%s", "GameRes/", level, ".gamepoints");
    {
        G_File file(path, G_File::FILE_OPEN_READ);
        if (file.getOpenSucc()) {
            _LoadCommData(&file);
            _LoadTrailerData(&file);
        } else {
            G_LOG("G_SceneData: scene %s is missing, the level has no actors", path);
        }
    }
    std::snprintf(path, sizeof path, "%s%s", "GameRes/", "4.gameres");
    const int stringIndex = sceneStringIndex_;
    sceneStrings_ = _LoadSceneString(path, stringIndex);
    if (keyMapIndex_ >= 0) {
        std::snprintf(path, sizeof path, "%s%s", "GameRes/", "3.gameres");
        const int keyIndex = keyMapIndex_;
        _LoadKeyMapArray(path, keyIndex);
    }
}

void G_SceneData::_LoadCommData(G_File* file) {
    if (!file) return;
    sceneStringIndex_ = file->readShort();
    keyMapIndex_ = file->readShort();
    spareInt_ = file->readInt();
    spareShort_ = file->readShort();
    // N records come with N + 1 offsets.
    const short declared = file->readShort();
    // The sum is done in int, so a declared 32767 does not overflow. Three records need four
    // offsets; if not even one offset fits, the result of -1 is raised to 0 below.
    int count = declared < 0 ? fitCount(*file, declared, 4, "scene actor")
                             : fitCount(*file, declared + 1, 4, "scene actor offset") - 1;
    if (count < 0) count = 0;

    std::vector<long long> offsets(static_cast<size_t>(count) + 1);
    for (long long& offset : offsets) offset = file->readInt();

    records_.assign(static_cast<size_t>(count), {});
    wordCounts_.assign(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        // Offsets are in bytes and only their differences matter: 0, 40, 100 describe records of
        // 20 and 30 words. They are held as long long so that subtracting two extreme ints cannot
        // overflow.
        long long words = (offsets[i + 1] - offsets[i]) / 2;
        if (words < 0) {
            G_LOG("G_SceneData: scene %d actor record %d has a negative length", level_, i);
            words = 0;
        }
        // Measured again for each record, since every record read leaves less of the file for the
        // next one.
        const long long fits = fileBytesLeft(*file) / 2;
        if (words > fits || words > 32767) {
            G_LOG("G_SceneData: scene %d actor record %d wants %lld words, the file holds %lld", level_, i, words,
                  fits);
            // The upper limit of 32767 is what the short in wordCounts_ can hold.
            words = fits < 32767 ? fits : 32767;
        }
        if (words < ACTOR_RECORD_COMMON_WORDS)
            G_LOG("G_SceneData: scene %d actor record %d has only %lld words, the rest read as 0", level_, i, words);
        std::vector<short>& record = records_[static_cast<size_t>(i)];
        // Short records are padded with zeros to ACTOR_RECORD_READ_WORDS, so code reading the
        // fixed words stays inside the buffer. wordCounts_ keeps the number really read, which can
        // therefore be smaller than the vector.
        record.assign(static_cast<size_t>(words < ACTOR_RECORD_READ_WORDS ? ACTOR_RECORD_READ_WORDS : words), 0);
        for (long long w = 0; w < words; ++w) record[static_cast<size_t>(w)] = file->readShort();
        wordCounts_[static_cast<size_t>(i)] = static_cast<short>(words);
    }
}

// Must follow _LoadCommData on the same open file, because nothing here seeks to the start of the
// trailers.
void G_SceneData::_LoadTrailerData(G_File* file) {
    if (!file) return;
    // Every trailer and camera entry takes at least 3 bytes (a short and a count byte).
    const int trailerCount = fitCount(*file, file->readByte(), 3, "scene trailer");
    trailers_.assign(static_cast<size_t>(trailerCount), {});
    for (Trailer& trailer : trailers_) {
        trailer.id = file->readShort();
        const int cameraCount = fitCount(*file, file->readByte(), 3, "scene trailer camera");
        trailer.cameraCount = static_cast<uint8_t>(cameraCount);
        trailer.cameras.assign(static_cast<size_t>(cameraCount), {});
        for (CameraEntry& camera : trailer.cameras) {
            camera.cameraId = file->readShort();
            const int records = fitCount(*file, file->readByte(), 9, "scene camera record");
            // Camera records are kept as raw bytes, 9 to a record. The count comes from one byte,
            // so the length is at most 255 * 9 = 2295 and fits the unsigned short.
            camera.dataLength = static_cast<unsigned short>(records * 9);
            camera.data.assign(camera.dataLength, 0);
            if (records > 0) file->readData(reinterpret_cast<char*>(camera.data.data()), camera.dataLength);
        }
    }
}

// On success the file stands at the first byte of the chosen block, ready for the caller to read
// its count. On failure the caller must read nothing more.
bool G_SceneData::openBlock(G_File& file, const char* path, int index, bool negativeMeansFirst) {
    if (!file.getOpenSucc()) {
        G_LOG("G_SceneData: block file %s is missing", path);
        return false;
    }
    const int blocks = fitCount(file, file.readShort(), 4, "block");
    // The table holds one offset more than there are blocks, and all of them must be read to reach
    // the end of the table.
    std::vector<int> offsets(static_cast<size_t>(blocks) + 1);
    for (int& offset : offsets) offset = file.readInt();
    if (index < 0 && negativeMeansFirst && blocks > 0) return true; // the first block follows the table
    if (index < 0 || index >= blocks) {
        G_LOG("G_SceneData: block %d asked of %s, which has %d blocks", index, path, blocks);
        return false;
    }
    // Offsets count from the end of the table, where the file stands now, not from the start of
    // the file.
    file.skip(offsets[static_cast<size_t>(index)]);
    return true;
}

std::vector<std::string> G_SceneData::_LoadSceneString(const char* path, const int& index) {
    std::vector<std::string> strings;
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!openBlock(file, path, index, true)) return strings;
    // A string is at least its 2-byte length.
    const int count = fitCount(file, file.readShort(), 2, "scene string");
    strings.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        char* text = file.readUTF();
        // A null text still adds an empty entry, so later strings keep their index. The buffer
        // belongs to this loop and is freed once copied.
        strings.emplace_back(text ? text : "");
        delete[] text;
    }
    return strings;
}

void G_SceneData::_LoadKeyMapArray(const char* path, const int& index) {
    keyMaps_.clear();
    keyMapLoaded_ = false;
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!openBlock(file, path, index, false)) return;
    // Set as soon as the block is found, so a block with no arrays still counts as loaded, unlike
    // a missing file or block.
    keyMapLoaded_ = true;
    const int arrays = fitCount(file, file.readShort(), 2, "key-map array");
    keyMaps_.assign(static_cast<size_t>(arrays), {});
    for (std::vector<int>& values : keyMaps_) {
        const int entries = fitCount(file, file.readShort(), 16, "key-map entry");
        // Each entry is four ints stored flat, 16 bytes in the file: three entries give 12 values,
        // and entry 2 starts at value 8.
        values.resize(static_cast<size_t>(entries) * 4);
        for (int& v : values) v = file.readInt();
    }
}

// The pointer refers to the stored record, so writes through it change the scene data, and it must
// not be freed by the caller.
short* G_SceneData::getActorRecord(int actor) {
    if (actor < 0 || static_cast<size_t>(actor) >= records_.size()) return nullptr;
    return records_[static_cast<size_t>(actor)].data();
}

const short* G_SceneData::getActorRecord(int actor) const {
    if (actor < 0 || static_cast<size_t>(actor) >= records_.size()) return nullptr;
    return records_[static_cast<size_t>(actor)].data();
}

short G_SceneData::getActorWordCount(int actor) const {
    if (actor < 0 || static_cast<size_t>(actor) >= wordCounts_.size()) return 0;
    return wordCounts_[static_cast<size_t>(actor)];
}

// The limit is the padded length, not getActorWordCount, so a word the file left out can still be
// set. The value is narrowed to a short.
bool G_SceneData::setActorWord(int actor, int word, int value) {
    if (actor < 0 || static_cast<size_t>(actor) >= records_.size() || word < 0 ||
        static_cast<size_t>(word) >= records_[static_cast<size_t>(actor)].size()) {
        G_LOG("G_SceneData: no word %d in actor record %d", word, actor);
        return false;
    }
    records_[static_cast<size_t>(actor)][static_cast<size_t>(word)] = static_cast<short>(value);
    return true;
}

const G_SceneData::Trailer* G_SceneData::getTrailer(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= trailers_.size()) return nullptr;
    return &trailers_[static_cast<size_t>(index)];
}

// Null means there is no such string, while an empty one returns "". The text stays owned by this
// object.
const char* G_SceneData::getSceneString(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= sceneStrings_.size()) return nullptr;
    return sceneStrings_[static_cast<size_t>(index)].c_str();
}

const std::vector<int>* G_SceneData::getKeyMapArray(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= keyMaps_.size()) return nullptr;
    return &keyMaps_[static_cast<size_t>(index)];
}

} // namespace Tamsk
