// AnimWriter.h: writers of the animation file (".gifac") and its sprite-position file (".xy").
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

// One module drawn in a frame. dx, dy are the full offsets; the packed word keeps only nine bits
// of each, so offsets outside -256..255 also need a ".xy" file (see needsSpritePositions).
struct AnimPlacement {
    int transform = 0; // 0..7
    int moduleRef = 0; // index into AnimDesc::moduleRefs, 0..1023
    int dx = 0;
    int dy = 0;
};

struct AnimFrame {
    int colBox = 0; // index into colBoxes, one byte
    int attBox = 0; // index into attBoxes, one byte
    std::vector<AnimPlacement> placements;
    // Stored instead of the computed first-placement index; only for files that must be wrong.
    std::optional<int> firstPlacementOverride;
};

struct AnimSeqEntry {
    int frame = 0;    // 0..1023
    int duration = 1; // ticks, 0..31 (0 shows the frame for one tick, like 1)
    uint16_t info = 0; // 0: ordinary frame; else key frame: hurt id, skip, move, reserve nibbles
};

struct AnimAction {
    int mech = 0; // index into mechs, one byte
    std::vector<AnimSeqEntry> entries;
    // Stored instead of the computed start (in words); only for files that must be wrong.
    std::optional<int> startOverride;
};

struct AnimBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct AnimModuleRef {
    int sheetId = 0;
    int module = 0;
};

struct AnimDesc {
    std::vector<int> sheetIds;
    // Carried by the file and never read by the game; missing lists are written empty.
    std::vector<std::vector<int16_t>> sheetWordLists;
    std::vector<std::vector<int16_t>> sheetByteLists; // at most 255 values each
    std::vector<AnimModuleRef> moduleRefs;
    std::vector<AnimFrame> frames;
    std::vector<AnimAction> actions;
    std::vector<AnimBox> colBoxes;
    std::vector<AnimBox> attBoxes;
    std::vector<std::array<uint8_t, 5>> mechs;
};

// The placement word: bits 30..28 transform, 27..18 module reference, 17..9 dx, 8..0 dy.
uint32_t packPlacement(int transform, int moduleRef, int dx, int dy);
uint16_t packFrameWord(int frame, int duration);
uint16_t packKeyInfo(int hurtId, int skipNum, int moveDis, int reserve);

// Appends one animation record; records may follow each other in one stream.
void appendAnimation(ByteWriter& out, const AnimDesc& anim);
std::vector<uint8_t> writeAnimation(const AnimDesc& anim);

// True when some offset does not fit the packed word's nine bits.
bool needsSpritePositions(const AnimDesc& anim);
// The ".xy" file of an animation: every placement's full (dx, dy), in placement order.
std::vector<uint8_t> writeSpritePositions(const AnimDesc& anim);
std::vector<uint8_t> writeSpritePositions(const std::vector<std::pair<int, int>>& offsets);

} // namespace TamskFormats
