// AnimData.h: one animation as read from its file: sheets, module references, frames of
// placements, timed action sequences, collision and attack boxes, mech records.
#pragma once
#include <cstdint>
#include <vector>

namespace Tamsk {

class G_File;

class AnimData {
public:
    // Kinds of damaged data, each logged once per animation.
    enum ANIM_FAULT {
        FAULT_ACTION = 1 << 0,    // action id at or beyond the action count
        FAULT_ENTRY = 1 << 1,     // sequence entry outside the sequence words
        FAULT_FRAME = 1 << 2,     // frame index beyond the frame count
        FAULT_PLACEMENT = 1 << 3, // placement outside the placement table
        FAULT_MODULE_REF = 1 << 4, // module reference beyond the reference table
        FAULT_SHEET = 1 << 5,     // sheet id not one of the animation's own
        FAULT_BOX = 1 << 6,       // box index beyond its table
        FAULT_MECH = 1 << 7,      // mech index beyond the mech records
        FAULT_SHEET_TABLE = 1 << 8, // sheet id beyond the sheet table in use
    };

    AnimData() = default;
    ~AnimData() { releaseData(); }
    AnimData(const AnimData&) = delete;
    AnimData& operator=(const AnimData&) = delete;

    // Null (and logged) when the file does not open.
    static AnimData* loadData(const char* path);
    // Reads one record from the stream's position and leaves the stream behind it.
    static AnimData* loadData(G_File* file);
    void replaceSpritesPosition(const char* path);
    void releaseData();

    // Checked lookups: false (or 0) when the data does not hold what is asked for.
    int getSequenceLength(int action) const;
    // The frame word and the info word of entry k of an action.
    bool getSequenceEntry(int action, int k, uint16_t* frameWord, uint16_t* infoWord) const;
    // Placements of a frame, clipped to the placement table.
    bool getFramePlacements(int frame, int* first, int* count) const;
    // The module reference of placement p: sheet id and module index.
    bool getPlacementModule(int p, int* sheetId, int* module) const;
    bool hasSheetId(int sheetId) const;
    // Left, top, right, bottom of the frame's collision (or attack) box.
    bool getFrameBox(int frame, bool attack, int16_t out[4]) const;
    const uint8_t* getMechRecord(int action) const;

    // True the first time a fault kind is met; the caller logs then.
    bool firstFault(ANIM_FAULT fault) const;
    bool wasTruncated() const { return truncated; }

    short sheetCount = 0;
    std::vector<short> sheetIds;
    std::vector<std::vector<short>> sheetWordLists; // carried, never read
    std::vector<std::vector<short>> sheetByteLists; // carried, never read

    short moduleRefCount = 0;
    std::vector<uint32_t> moduleRefs; // high 16 bits sheet id, low 16 bits module index

    short frameCount = 0;
    std::vector<uint8_t> frameBoxes;           // 2 per frame: collision, attack
    std::vector<uint8_t> framePlacementCounts;
    std::vector<short> frameFirstPlacements;   // frameCount + 1

    short placementCount = 0;
    std::vector<uint16_t> placeTransforms;
    std::vector<uint16_t> placeModuleRefs;
    std::vector<int32_t> placeDx;
    std::vector<int32_t> placeDy;

    short actionCount = 0;
    std::vector<uint8_t> actionMechs;
    std::vector<uint8_t> actionSequenceLengths;
    std::vector<short> actionStarts; // actionCount + 1, in words

    short sequenceCount = 0;
    std::vector<uint16_t> sequenceWords; // 2 per entry: frame word, info word

    short colBoxCount = 0;
    short attBoxCount = 0;
    std::vector<short> colBoxes; // 4 per box: left, top, right, bottom
    std::vector<short> attBoxes;

    short mechCount = 0;
    std::vector<uint8_t> mechs; // 5 per record

private:
    bool truncated = false;
    mutable unsigned faultsLogged = 0;
};

} // namespace Tamsk
