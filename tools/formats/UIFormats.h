// UIFormats.h: writers of the UI layout "5.gameres" (forms of blocks by plain numbers), the UI
// animation bundle "show.gameshowi" and its sprite positions "show.xy".
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/AnimWriter.h"

namespace TamskFormats {

// The canvas the layout editor works on; the game centres it on its 800 x 480 screen.
constexpr int UI_CANVAS_W = 240;
constexpr int UI_CANVAS_H = 320;
constexpr int UI_RECORD_WORDS = 18;

// Where a canvas point lands on a screen of the given size (the game's centring shift).
inline int uiCanvasShiftX(int screenW = 800) { return (screenW - UI_CANVAS_W) >> 1; }
inline int uiCanvasShiftY(int screenH = 480) { return (screenH - UI_CANVAS_H) >> 1; }

// One block of a form. Left/top are in canvas coordinates, as the editor stores them.
struct UIBlockDesc {
    int left = 0, top = 0, width = 0, height = 0;
    int anim = -1, action = -1;       // the normal pair (negative: none)
    int altAnim = -1, altAction = -1; // the alternate pair
    bool startAlternate = false;
    // The editor's own words (record words 0, 1, 4, 5, 6, 8, 13, 14, 17); the game ignores them.
    std::array<int, 9> editorWords{};

    std::array<int16_t, UI_RECORD_WORDS> record() const;
};

// One form: blocks[0] is the frame, whose left/top is the form's origin.
struct UIFormDesc {
    std::vector<UIBlockDesc> blocks;

    // A form whose frame is the whole canvas at (0, 0): then a block at canvas (x, y) lands on
    // the 800 x 480 screen at (x + 280, y + 80).
    static UIFormDesc onCanvas();
    // Adds a block given where its rectangle must land on the screen, relative to this frame.
    UIBlockDesc& addAtScreen(int x, int y, int w, int h, int anim, int action, int screenW = 800,
                             int screenH = 480);
    UIBlockDesc& add(const UIBlockDesc& block) { blocks.push_back(block); return blocks.back(); }
};

// An entry of the string section the game skips: words then one length-prefixed text.
struct UIStringDesc {
    std::vector<int> words;
    std::string text;
};

struct UILayoutDesc {
    std::vector<UIStringDesc> strings;
    std::vector<UIFormDesc> forms;
};

// "5.gameres": the string section, then the form section.
std::vector<uint8_t> writeUILayout(const UILayoutDesc& layout);

// "show.gameshowi": counts, the offset table and the animation records back to back. Each record
// is an animation file's bytes as the animation writer produces them.
std::vector<uint8_t> writeUIAnimBundle(const std::vector<std::vector<uint8_t>>& animRecords, int sheetCount);

std::vector<uint8_t> writeUIAnimBundle(const std::vector<AnimDesc>& anims, int sheetCount);

// "show.xy": the layout of any sprite-position file. Every UI animation reads it from its start, so
// pair k moves placement k of each UI animation alike.
inline std::vector<uint8_t> writeUISpritePositions(const std::vector<std::pair<int, int>>& offsets) {
    return writeSpritePositions(offsets);
}

// Path of UI sheet i inside a resource folder ("GameRes/<i>.umd").
std::string uiSheetName(int i);

} // namespace TamskFormats
