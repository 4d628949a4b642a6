// G_Popup.cpp: the popup states and the countdown, and the touch helpers popups share.
#include "Classes/Popup/G_Popup.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/Touch.h"

namespace Tamsk {

// Runs the popup life cycle as a small state machine: popupState holds the phase and countdown the
// frames left of a transition. applyPopupState sets both together; updtPopup counts down once per
// call, then moves opening to shown or closing to closed. The static helpers turn a touch into
// design coordinates and match it to UI blocks.
void G_Popup::applyPopupState(short state, int frames) {
    if (state < POPUP_CLOSED || state > POPUP_CLOSING) state = POPUP_CLOSED;
    popupState = state;
    countdown = (state == POPUP_OPENING || state == POPUP_CLOSING) ? frames : 0;
}

void G_Popup::setPopupState(short state) { applyPopupState(state, TRANSITION_FRAMES); }

bool G_Popup::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    // With 8 frames, eight calls count down to 0 and the ninth changes the state, so a frame with
    // countdown 0 still belongs to the transition.
    if (countdown > 0) {
        --countdown;
        return true;
    }
    // Through the virtual call so that a subclass sees the end of its transition.
    if (popupState == POPUP_OPENING)
        setPopupState(POPUP_SHOWN);
    else if (popupState == POPUP_CLOSING)
        setPopupState(POPUP_CLOSED);
    return true;
}

bool G_Popup::touchToDesign(const plat::Touch* touch, int* x, int* y) {
    if (!touch) return false;
    const plat::Vec2 v = touch->getLocationInView();
    // A scale of 0 leaves that coordinate undivided; with scale 1.5, view x 960 becomes 640.
    const float sx = G_Config::getScaleX(), sy = G_Config::getScaleY();
    *x = static_cast<int>(sx != 0.0f ? v.x / sx : v.x);
    *y = static_cast<int>(sy != 0.0f ? v.y / sy : v.y);
    return true;
}

int G_Popup::findBlockAt(int form, const int* blocks, int count, int x, int y) {
    UI_Mgr* ui = UI_Mgr::getShared();
    for (int i = 0; i < count; ++i)
        if (ui->isPointInBlock(form, blocks[i], x, y)) return i;
    return -1;
}

void G_Popup::trackButton(int form, const int* blocks, int count, int x, int y, bool moved, int* pressed) {
    const int before = *pressed;
    *pressed = findBlockAt(form, blocks, count, x, y);
    // A fresh touch on a button clicks even if *pressed already held it; a move within the same
    // button stays silent.
    if (*pressed >= 0 && (!moved || *pressed != before)) playClick();
}

void G_Popup::playClick() { G_Music::getShared()->playMusic_EF(MUSIC_EF_BUTTON1, false); }

} // namespace Tamsk
