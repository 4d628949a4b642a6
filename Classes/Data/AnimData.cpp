// AnimData.cpp: reading animation records and sprite positions; checked lookups into them.
#include "Classes/Data/AnimData.h"

#include "Classes/Data/RecordReader.h"

#include "Classes/Tools/G_File.h"
#include "Classes/Tools/G_Log.h"
#include "plat/FileUtils.h"

namespace Tamsk {
namespace {

// Unpacks a binary animation record into flat tables and answers index lookups on them. Loading
// reads the tables strictly in stream order, each count before its values, so the order of the
// reads is itself the file format. Lookups then form a chain: an action leads to sequence entries,
// a frame to a run of placements, and a placement through a module reference to a sheet id and
// module index. Bad indexes are refused, and firstFault keeps the log to one line for each kind of
// fault.
int signed9(int v) { return (v & 0x100) ? v - 512 : v; }

} // namespace

AnimData* AnimData::loadData(const char* path) {
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) {
        G_LOG("[AnimData] file %s open failed!", path ? path : "(null)");
        return nullptr;
    }
    // The stream ends with this function, but the record does not need it any more: its values
    // have been copied into the tables.
    return loadData(&file);
}

// Only a null stream gives null. A record that is cut short still comes back as an object, so
// callers that care must ask wasTruncated(). The object is made with new and passes to the caller.
AnimData* AnimData::loadData(G_File* file) {
    if (!file) return nullptr;
    AnimData* d = new AnimData();
    RecordReader in(file);
    const uint32_t start = file->getPosition();

    d->sheetCount = in.listCount16();
    d->sheetIds.resize(d->sheetCount);
    for (short& id : d->sheetIds) id = in.s16();
    d->sheetWordLists.resize(d->sheetCount);
    for (auto& list : d->sheetWordLists) {
        // Each row carries its own length, so even these unread lists must be walked to reach the
        // module references behind them.
        list.resize(in.listCount16());
        for (short& v : list) v = in.s16();
    }
    d->sheetByteLists.resize(d->sheetCount);
    for (auto& list : d->sheetByteLists) {
        list.resize(in.listCount8());
        // Only the count is a single byte in these lists; the values are still 16 bits wide.
        for (short& v : list) v = in.s16();
    }

    d->moduleRefCount = in.listCount16();
    d->moduleRefs.resize(d->moduleRefCount);
    for (uint32_t& r : d->moduleRefs) r = static_cast<uint32_t>(in.i32());

    d->frameCount = in.listCount16();
    in.bytes(d->frameBoxes, 2 * static_cast<size_t>(d->frameCount));
    in.bytes(d->framePlacementCounts, static_cast<size_t>(d->frameCount));
    // The file holds one start more than there are frames. The lookups take a frame's length from
    // framePlacementCounts, but the extra value must still be read or every later table would be
    // misaligned.
    d->frameFirstPlacements.resize(static_cast<size_t>(d->frameCount) + 1);
    for (short& v : d->frameFirstPlacements) v = in.s16();

    d->placementCount = in.listCount16();
    d->placeTransforms.resize(d->placementCount);
    d->placeModuleRefs.resize(d->placementCount);
    d->placeDx.resize(d->placementCount);
    d->placeDy.resize(d->placementCount);
    for (int p = 0; p < d->placementCount; ++p) {
        // One word packs a placement: bits 28-30 transform, 18-27 module reference, 9-17 dx, 0-8
        // dy. For example 0x101407FE gives transform 1, reference 5, dx 3, and a raw dy of 510,
        // which signed9 turns into 510 - 512 = -2.
        uint32_t w = static_cast<uint32_t>(in.i32());
        d->placeTransforms[p] = static_cast<uint16_t>((w >> 28) & 7);
        d->placeModuleRefs[p] = static_cast<uint16_t>((w >> 18) & 0x3FF);
        // Nine signed bits cover -256 to 255; positions outside that range can only come from
        // replaceSpritesPosition.
        d->placeDx[p] = signed9(static_cast<int>((w >> 9) & 0x1FF));
        d->placeDy[p] = signed9(static_cast<int>(w & 0x1FF));
    }

    d->actionCount = in.listCount16();
    in.bytes(d->actionMechs, static_cast<size_t>(d->actionCount));
    in.bytes(d->actionSequenceLengths, static_cast<size_t>(d->actionCount));
    d->actionStarts.resize(static_cast<size_t>(d->actionCount) + 1);
    for (short& v : d->actionStarts) v = in.s16();

    d->sequenceCount = in.listCount16();
    d->sequenceWords.resize(2 * static_cast<size_t>(d->sequenceCount));
    for (uint16_t& v : d->sequenceWords) v = static_cast<uint16_t>(in.s16());

    // Both counts stand before either table, so the attack count has to be read before the
    // collision boxes.
    d->colBoxCount = in.listCount16();
    d->attBoxCount = in.listCount16();
    d->colBoxes.resize(4 * static_cast<size_t>(d->colBoxCount));
    for (short& v : d->colBoxes) v = in.s16();
    d->attBoxes.resize(4 * static_cast<size_t>(d->attBoxCount));
    for (short& v : d->attBoxes) v = in.s16();

    d->mechCount = in.listCount16();
    in.bytes(d->mechs, 5 * static_cast<size_t>(d->mechCount));

    if (in.truncated()) {
        d->truncated = true;
        G_LOG("[AnimData] record at byte %u is cut short (stream of %u bytes); missing values read as -1",
              start, file->getSize());
    }
    return d;
}

// Overwrites the packed offsets with full ints, dx then dy for each placement. The number of pairs
// comes from placementCount and not from the file, so the record must be loaded first.
void AnimData::replaceSpritesPosition(const char* path) {
    // The file is optional: probe first so that its absence is not reported by the stream.
    if (!path || !plat::FileUtils::instance().fileExists(path)) return;
    G_File file(path, G_File::FILE_OPEN_READ);
    if (!file.getOpenSucc()) return;
    for (int p = 0; p < placementCount; ++p) {
        placeDx[p] = file.readInt();
        placeDy[p] = file.readInt();
    }
}

void AnimData::releaseData() {
    // The lookups test these counts before they index, so zeroing them together with the tables
    // makes a lookup after release fail cleanly instead of reading an empty vector.
    sheetCount = moduleRefCount = frameCount = placementCount = actionCount = sequenceCount = 0;
    colBoxCount = attBoxCount = mechCount = 0;
    sheetIds.clear();
    sheetWordLists.clear();
    sheetByteLists.clear();
    moduleRefs.clear();
    frameBoxes.clear();
    framePlacementCounts.clear();
    frameFirstPlacements.clear();
    placeTransforms.clear();
    placeModuleRefs.clear();
    placeDx.clear();
    placeDy.clear();
    actionMechs.clear();
    actionSequenceLengths.clear();
    actionStarts.clear();
    sequenceWords.clear();
    colBoxes.clear();
    attBoxes.clear();
    mechs.clear();
}

// Tests and sets the bit in one step, so asking uses up the one report of that kind. After
// FAULT_FRAME (4) the mask holds 4: a second frame fault is silent, while FAULT_BOX (64) still
// gets through. The mask is mutable because const lookups set it.
bool AnimData::firstFault(ANIM_FAULT fault) const {
    if (faultsLogged & fault) return false;
    faultsLogged |= fault;
    return true;
}

int AnimData::getSequenceLength(int action) const {
    if (action < 0 || action >= actionCount) {
        if (firstFault(FAULT_ACTION))
            G_LOG("[AnimData] action %d is beyond the %d actions; it shows nothing", action, actionCount);
        return 0;
    }
    return actionSequenceLengths[action];
}

bool AnimData::getSequenceEntry(int action, int k, uint16_t* frameWord, uint16_t* infoWord) const {
    int n = getSequenceLength(action);
    // A bad action has length 0, so this test also keeps actionStarts from being indexed out of
    // range. Running past the last entry is refused without a log line.
    if (k < 0 || k >= n) return false;
    // Starts count words and an entry takes two: start 10 and k 3 give word 16, with the info word
    // at 17.
    long word = static_cast<long>(actionStarts[action]) + 2L * k;
    if (word < 0 || word + 1 >= static_cast<long>(sequenceWords.size())) {
        if (firstFault(FAULT_ENTRY))
            G_LOG("[AnimData] entry %d of action %d lies outside the %d sequence entries", k, action,
                  sequenceCount);
        return false;
    }
    // Either output may be null when the caller wants only one of the words.
    if (frameWord) *frameWord = sequenceWords[word];
    if (infoWord) *infoWord = sequenceWords[word + 1];
    return true;
}

bool AnimData::getFramePlacements(int frame, int* first, int* count) const {
    if (frame < 0 || frame >= frameCount) {
        if (firstFault(FAULT_FRAME))
            G_LOG("[AnimData] frame %d is beyond the %d frames; it shows nothing", frame, frameCount);
        return false;
    }
    *first = frameFirstPlacements[frame];
    *count = framePlacementCounts[frame];
    return true;
}

// Goes in two steps, from placement to reference and from reference to a packed word: 0x00070003
// is sheet 7, module 3. Whether the sheet has that module is checked later, by
// G_AnimMLG::hasModule.
bool AnimData::getPlacementModule(int p, int* sheetId, int* module) const {
    if (p < 0 || p >= placementCount) {
        if (firstFault(FAULT_PLACEMENT))
            G_LOG("[AnimData] placement %d is beyond the %d placements; it is not drawn", p, placementCount);
        return false;
    }
    int ref = placeModuleRefs[p];
    if (ref >= moduleRefCount) {
        if (firstFault(FAULT_MODULE_REF))
            G_LOG("[AnimData] module reference %d is beyond the %d references; it is not drawn", ref,
                  moduleRefCount);
        return false;
    }
    *sheetId = static_cast<int>(moduleRefs[ref] >> 16);
    *module = static_cast<int>(moduleRefs[ref] & 0xFFFF);
    return true;
}

bool AnimData::hasSheetId(int sheetId) const {
    for (short id : sheetIds)
        if (id == sheetId) return true;
    return false;
}

bool AnimData::getFrameBox(int frame, bool attack, int16_t out[4]) const {
    if (frame < 0 || frame >= frameCount) {
        if (firstFault(FAULT_FRAME))
            G_LOG("[AnimData] frame %d is beyond the %d frames; it shows nothing", frame, frameCount);
        return false;
    }
    // Frame 3 finds its collision index in byte 6 and its attack index in byte 7.
    int box = frameBoxes[2 * frame + (attack ? 1 : 0)];
    const std::vector<short>& table = attack ? attBoxes : colBoxes;
    // Tests the last of the box's four values. With 2 boxes the table holds 8 values: box 1 ends
    // at index 7 and passes, box 2 would end at 11 and is refused.
    if (4 * static_cast<size_t>(box) + 3 >= table.size()) {
        if (firstFault(FAULT_BOX))
            G_LOG("[AnimData] %s box %d is beyond the %d boxes; the frame has an empty box",
                  attack ? "attack" : "collision", box, static_cast<int>(table.size() / 4));
        return false;
    }
    for (int i = 0; i < 4; ++i) out[i] = table[4 * box + i];
    return true;
}

// The result points into mechs, at five bytes that stay valid until releaseData or destruction.
// Actions reach their record through actionMechs, so several can share one.
const uint8_t* AnimData::getMechRecord(int action) const {
    if (action < 0 || action >= actionCount) {
        if (firstFault(FAULT_ACTION))
            G_LOG("[AnimData] action %d is beyond the %d actions; it shows nothing", action, actionCount);
        return nullptr;
    }
    int m = actionMechs[action];
    if (m >= mechCount) {
        if (firstFault(FAULT_MECH))
            G_LOG("[AnimData] mech record %d is beyond the %d records", m, mechCount);
        return nullptr;
    }
    return &mechs[5 * static_cast<size_t>(m)];
}

} // namespace Tamsk
