// Popup_Over.cpp: the failure window's entrance, its buttons and the two ways out of a failed level.
#include "Classes/Popup/Popup_Over.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Popup/G_Popup.h"
#include "Classes/Popup/G_PopupPanel.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
const int kButtonX[Popup_Over::BUTTON_COUNT] = {250, 550};
constexpr int kButtonY = 360;
} // namespace

Popup_Over::Popup_Over() = default;

Popup_Over::~Popup_Over() { freePopup(); }

// Asking for the state it already has does nothing, so the ad is opened once per opening and the
// entrance is not restarted midway.
void Popup_Over::setPopup(bool open) {
    if (isOpen && !open) {
        isOpen = false;
        freePopup();
    } else if (!isOpen && open) {
        isOpen = true;
        frame = 0;
        SDK_Bridge::sdk_openAD(AD_SLOT_LEVEL_END);
        initPopup();
    }
}

void Popup_Over::initPopup() {
    // Lets go of an earlier set before loading; the buttons are then rebuilt with none held.
    freePopup();
    background = std::make_unique<G_Image>("over_bg.gifppic");
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        char* name = G_Tools::makeStr("%s%d%s", "over_b", i + 1, ".gifppic");
        buttons[i] = std::make_unique<G_Button>(name, true);
        delete[] name;
        buttons[i]->setPosition(kButtonX[i], kButtonY, kCentred);
    }
    pressed = -1;
}

void Popup_Over::freePopup() {
    background.reset();
    for (auto& b : buttons) b.reset();
}

// Fades from 237 at frame 1 (9 * 180 / 10 + 75) to 75 at frame 10 and stays there.
int Popup_Over::dimFor(int c) {
    if (c > 10) return 75;
    // Exact in integers: a float 0.9 x 180 would truncate to 161.
    return (10 - c) * 180 / 10 + 75;
}

// A cubic that shrinks the picture past its size and lets it swell back: 3.2 at frame 1, 0.75 at
// frame 8, 0.95 at frame 10, then a fixed 1.
float Popup_Over::backgroundScale(int c) {
    if (c > 10) return 1.0f;
    const float f = static_cast<float>(c);
    return 0.05f * f * f - 0.8f * f + 3.95f;
}

// Frames 11 to 16 grow the buttons along a square: about 0.13 at frame 11, up to 1.1 at frame 16,
// then back to 1 from frame 17.
float Popup_Over::buttonScale(int c) {
    if (c <= 10) return 0.0f;
    if (c > 16) return 1.0f;
    const float f = 1.0f - (16 - c) / 6.0f;
    return f * f + 0.1f;
}

bool Popup_Over::drawPopup() {
    if (!isOpen) return false;
    // The entrance is counted in draws, not updates, and frame stops at 17. The touch methods wait
    // for that value, so no button reacts while it is still growing.
    if (frame <= 16) ++frame;
    const int c = frame;
    G_PopupPanel::fillScreenDim(dimFor(c));
    if (background) {
        const float z = backgroundScale(c);
        background->setScale(z, z);
        background->setTransColor(0xFF2222);
        background->draw(G_Config::getScreen_HW() + 50, G_Config::getScreen_HH() - 30, kCentred, 0);
    }
    if (c > 10) {
        const float e = buttonScale(c);
        for (int i = 0; i < BUTTON_COUNT; ++i)
            if (buttons[i]) buttons[i]->draw2(pressed == i, e, e, 0xFFFFFF);
    }
    return true;
}

int Popup_Over::buttonAt(const plat::Touch* touch) const {
    // Set only when touchToDesign succeeds, so a failure returns -1 before they are read.
    int x, y;
    if (!G_Popup::touchToDesign(touch, &x, &y)) return -1;
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (buttons[i] && buttons[i]->isTouched(x, y)) return i;
    return -1;
}

int Popup_Over::doTouchBegan(const plat::Touch* touch) {
    if (!isOpen) return 0;
    // During the entrance the touch is taken (1) but nothing is pressed; 0 is returned only when
    // the window is closed.
    if (frame <= 16 || !touch) return 1;
    pressed = buttonAt(touch);
    if (pressed >= 0) G_Popup::playClick();
    return 1;
}

int Popup_Over::doTouchMoved(const plat::Touch* touch) {
    if (!isOpen) return 0;
    if (frame <= 16 || !touch) return 1;
    // Compared below so that the click sounds once on reaching a button, not on each move over it.
    const int before = pressed;
    pressed = buttonAt(touch);
    if (pressed >= 0 && pressed != before) G_Popup::playClick();
    return 1;
}

int Popup_Over::doTouchEnded(const plat::Touch* touch) {
    if (!isOpen) return 0;
    if (frame <= 16 || !touch) return 1;
    // Copied and cleared first: the action uses the button last held, and a release with none held
    // leaves the window open.
    const int choice = pressed;
    pressed = -1;
    if (choice == BTN_SELECTLV) {
        // Only the next state is requested here; the window is then closed, which also frees its
        // pictures and buttons.
        if (C_GameStateMgr* states = C_GameStateMgr::getShared()) states->setNextStateId(GAME_STATE_SELECTLV);
        setPopup(false);
    } else if (choice == BTN_REPLAY) {
        // Replaying asks for no state change from here: the level is restarted through G_GameData
        // and the window closes over it.
        G_GameData::getShared()->replayLevel();
        setPopup(false);
    }
    return 1;
}

} // namespace Tamsk
