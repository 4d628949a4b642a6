// G_SceneData.h: a level's scene file (actor records, camera trailers) and its strings and key maps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Tamsk {

class G_File;

class G_SceneData {
public:
    // Words an actor of any type may read from its record (15 common words and at most 9
    // behaviour words); shorter records are padded with zeros so no actor reads past one.
    static constexpr int ACTOR_RECORD_READ_WORDS = 24;
    static constexpr int ACTOR_RECORD_COMMON_WORDS = 15;

    struct CameraEntry {
        short cameraId = 0;
        std::vector<uint8_t> data; // records of 9 bytes
        unsigned short dataLength = 0;
    };
    struct Trailer {
        short id = 0;
        uint8_t cameraCount = 0;
        std::vector<CameraEntry> cameras;
    };

    explicit G_SceneData(int level);
    ~G_SceneData() = default;
    G_SceneData(const G_SceneData&) = delete;
    G_SceneData& operator=(const G_SceneData&) = delete;

    int getLevel() const { return level_; }
    short getSceneStringIndex() const { return sceneStringIndex_; }
    short getKeyMapIndex() const { return keyMapIndex_; }
    int getSpareInt() const { return spareInt_; }
    short getSpareShort() const { return spareShort_; }

    short getActorCount() const { return static_cast<short>(records_.size()); }
    // The record's words (at least ACTOR_RECORD_READ_WORDS of them); null for an unknown actor.
    short* getActorRecord(int actor);
    const short* getActorRecord(int actor) const;
    // Words the file gave the record.
    short getActorWordCount(int actor) const;
    // Stores a word; false (and a log line) for an unknown actor or word.
    bool setActorWord(int actor, int word, int value);

    int getTrailerCount() const { return static_cast<int>(trailers_.size()); }
    const Trailer* getTrailer(int index) const;

    int getSceneStringCount() const { return static_cast<int>(sceneStrings_.size()); }
    const char* getSceneString(int index) const;

    bool hasKeyMap() const { return keyMapLoaded_; }
    int getKeyMapArrayCount() const { return static_cast<int>(keyMaps_.size()); }
    // 4k values of array i; null for an unknown array.
    const std::vector<int>* getKeyMapArray(int index) const;

    void _LoadCommData(G_File* file);
    void _LoadTrailerData(G_File* file);
    std::vector<std::string> _LoadSceneString(const char* path, const int& index);
    void _LoadKeyMapArray(const char* path, const int& index);

private:
    // Reads the offset table of an opened block file and moves to block `index` (negative: the first block, no skip).
    // False, with a log line, when the file or the block is not there.
    static bool openBlock(G_File& file, const char* path, int index, bool negativeMeansFirst);

    int level_;
    short sceneStringIndex_ = -1;
    short keyMapIndex_ = -1;
    int spareInt_ = 0;
    short spareShort_ = 0;
    std::vector<std::vector<short>> records_;
    std::vector<short> wordCounts_;
    std::vector<Trailer> trailers_;
    std::vector<std::string> sceneStrings_;
    bool keyMapLoaded_ = false;
    std::vector<std::vector<int>> keyMaps_;
};

} // namespace Tamsk
