// G_PopupPanel.cpp: placing, scaling and drawing a popup's panel node, and the shared transition.
#include "Classes/Popup/G_PopupPanel.h"

#include <cstdint>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Popup/G_Popup.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

// Draws a popup's panel through a node transform that changes with the transition frame. init
// centres the node; drawTransition takes state and countdown from the popup, dims the screen and
// calls drawPanel with the results of scaleFor and dropFor. The formula methods keep no state, so
// a frame's look follows from the popup's state and countdown.
bool G_PopupPanel::init() {
    const float w = static_cast<float>(G_Config::getScreen_W()), h = static_cast<float>(G_Config::getScreen_H());
    setContentSize(plat::Size{w, h});
    setAnchorPoint(plat::Vec2{0.5f, 0.5f});
    setPosition(w / 2, h / 2);
    return true;
}

void G_PopupPanel::drawPanel(float scale, float drop) {
    const float cx = static_cast<float>(G_Config::getScreen_W()) / 2;
    const float cy = static_cast<float>(G_Config::getScreen_H()) / 2;
    setScale(scale);
    setPosition(cx, cy - drop);
    // visit runs draw() under the transform just set, so the reset to centre and scale 1 has to
    // come after it.
    visit();
    setScale(1.0f);
    setPosition(cx, cy);
}

void G_PopupPanel::fillScreenDim(int transparency) {
    if (transparency < 0) transparency = 0;
    if (transparency > 255) transparency = 255;
    // Transparency goes in the top byte above black: 155 gives 0x9B000000. The cast comes before
    // the shift because 255 << 24 does not fit a signed int.
    const uint32_t word = static_cast<uint32_t>(transparency) << 24;
    G_Rect(0, 0, G_Config::getScreen_W(), G_Config::getScreen_H()).fillRect(static_cast<int>(word));
}

int G_PopupPanel::dimFor(int state, int countdown, int shown, int frames) {
    const int span = 255 - shown;
    if (frames <= 0) return shown;
    // With shown 155 and 8 frames the span is 100, so countdown 4 gives 50 + 155 = 205 in either
    // transition. Multiplying before dividing keeps the integer fraction from dropping to 0.
    switch (state) {
    case POPUP_OPENING: return span * countdown / frames + shown;
    case POPUP_CLOSING: return span * (frames - countdown) / frames + shown;
    default: return shown;
    }
}

float G_PopupPanel::scaleFor(int state, int countdown, int frames) {
    if (state != POPUP_OPENING || frames <= 0) return 1.0f;
    // Grows from 0.15 at countdown 8 of 8 to 1.15 at countdown 0, a slight overshoot before the
    // shown state returns 1.
    return static_cast<float>(frames - countdown) / static_cast<float>(frames) + 0.15f;
}

float G_PopupPanel::dropFor(int state, int countdown, int frames) {
    if (state != POPUP_CLOSING) return 0.0f;
    // d is the number of frames elapsed, so the fall speeds up: 128 at d = 4, 512 at d = 8.
    const int d = frames - countdown;
    return static_cast<float>(8 * d * d);
}

void G_PopupPanel::drawTransition(const G_Popup& popup, int shownTransparency) {
    const int state = popup.getPopupState(), k = popup.getCountdown();
    if (state == POPUP_CLOSED) return;
    const int frames = G_Popup::TRANSITION_FRAMES;
    fillScreenDim(dimFor(state, k, shownTransparency, frames));
    drawPanel(scaleFor(state, k, frames), dropFor(state, k, frames));
}

void G_PopupPanel::drawNumberInBlock(int form, int block, int value) {
    UI_Block* b = UI_Mgr::getShared()->getBlock(form, block);
    if (!b || !b->getBlockRect()) return;
    G_ImageNum::drawImageNum(1, value, b->getBlockRect()->getRectCX(), b->getBlockRect()->getRectCY(),
                             G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER, 1.0f);
}

} // namespace Tamsk
