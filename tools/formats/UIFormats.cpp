// UIFormats.cpp: byte layouts of the UI layout, the UI animation bundle and its sprite positions.
#include "tools/formats/UIFormats.h"

#include "tools/formats/ByteWriter.h"

namespace TamskFormats {

// Builds the UI layout file and the UI animation bundle. Forms are made of blocks placed in canvas
// coordinates, and each block is flattened by record() into 18 words when writeUILayout runs. The
// bundle writers put an offset table before the animation records, encoding the animations first
// when given descriptions.
std::array<int16_t, UI_RECORD_WORDS> UIBlockDesc::record() const {
    std::array<int16_t, UI_RECORD_WORDS> w{};
    // These nine slots and the nine set by hand below fill the 18 words without overlap.
    static const int editorSlots[9] = {0, 1, 4, 5, 6, 8, 13, 14, 17};
    for (int i = 0; i < 9; ++i) w[editorSlots[i]] = static_cast<int16_t>(editorWords[i]);
    w[2] = static_cast<int16_t>(anim);
    w[3] = static_cast<int16_t>(action);
    w[7] = startAlternate ? 1 : 0;
    w[9] = static_cast<int16_t>(left);
    w[10] = static_cast<int16_t>(top);
    w[11] = static_cast<int16_t>(width);
    w[12] = static_cast<int16_t>(height);
    w[15] = static_cast<int16_t>(altAnim);
    w[16] = static_cast<int16_t>(altAction);
    return w;
}

UIFormDesc UIFormDesc::onCanvas() {
    UIFormDesc form;
    UIBlockDesc frame;
    frame.width = UI_CANVAS_W;
    frame.height = UI_CANVAS_H;
    form.blocks.push_back(frame);
    return form;
}

UIBlockDesc& UIFormDesc::addAtScreen(int x, int y, int w, int h, int anim, int action, int screenW, int screenH) {
    // The frame's corner is read below, so an empty form first gets the canvas frame.
    if (blocks.empty()) blocks = onCanvas().blocks;
    UIBlockDesc b;
    // Undoes the centring shift: with the frame at (0, 0), screen point (300, 100) on 800 x 480 is
    // stored as (20, 20).
    b.left = x - uiCanvasShiftX(screenW) + blocks[0].left;
    b.top = y - uiCanvasShiftY(screenH) + blocks[0].top;
    b.width = w;
    b.height = h;
    b.anim = anim;
    b.action = action;
    blocks.push_back(b);
    // The reference holds until a later block makes the vector reallocate.
    return blocks.back();
}

std::vector<uint8_t> writeUILayout(const UILayoutDesc& layout) {
    ByteWriter out;
    out.i16(static_cast<int>(layout.strings.size()));
    for (const UIStringDesc& s : layout.strings) {
        out.i16(static_cast<int>(s.words.size()));
        for (int w : s.words) out.i16(w);
        out.utf(s.text);
    }
    out.i16(static_cast<int>(layout.forms.size()));
    for (const UIFormDesc& form : layout.forms) {
        out.i16(static_cast<int>(form.blocks.size()));
        for (const UIBlockDesc& b : form.blocks)
            for (int16_t w : b.record()) out.i16(w);
    }
    return out.take();
}

std::vector<uint8_t> writeUIAnimBundle(const std::vector<std::vector<uint8_t>>& animRecords, int sheetCount) {
    ByteWriter out;
    out.i16(static_cast<int>(animRecords.size()));
    out.i16(sheetCount);
    // Offsets of each record from the first one, plus the end; the game reads past them.
    int64_t offset = 0;
    // Each offset is written before its record's size is added, so records of 40 and 60 bytes give
    // 0 and 40, and the end, 100, follows the loop.
    for (const auto& rec : animRecords) {
        out.i32(offset);
        offset += static_cast<int64_t>(rec.size());
    }
    out.i32(offset);
    for (const auto& rec : animRecords) out.data(rec);
    return out.take();
}

std::vector<uint8_t> writeUIAnimBundle(const std::vector<AnimDesc>& anims, int sheetCount) {
    std::vector<std::vector<uint8_t>> records;
    for (const AnimDesc& a : anims) records.push_back(writeAnimation(a));
    return writeUIAnimBundle(records, sheetCount);
}

std::string uiSheetName(int i) { return "GameRes/" + std::to_string(i) + ".umd"; }

} // namespace TamskFormats
