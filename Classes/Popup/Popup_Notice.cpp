// Popup_Notice.cpp: the damaged-progress message: its picture, the shared transition and the tap
// that closes it.
#include "Classes/Popup/Popup_Notice.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/G_PopupPanel.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kShownDim = 96;
} // namespace

Popup_Notice::Popup_Notice() = default;

Popup_Notice::~Popup_Notice() { freePopup(); }

void Popup_Notice::setPopupState(short state) {
    // Only the step from closed to opening takes a notice, because taking uses it up. It must be
    // stored before initPopup, which picks the picture by it.
    if (state == POPUP_OPENING && popupState == POPUP_CLOSED) {
        G_HeroData* hero = G_HeroData::getShared();
        notice = hero ? hero->takeRecordNotice() : G_HeroData::RECORD_NOTICE_NONE;
        // Leaves before the base class is told, so the state stays closed and no picture is
        // loaded.
        if (notice == G_HeroData::RECORD_NOTICE_NONE) return;
        initPopup();
    }
    G_Popup::setPopupState(state);
    // Tests the state after the base call, and lets go of notice and picture together once the
    // window is closed.
    if (popupState == POPUP_CLOSED) {
        notice = G_HeroData::RECORD_NOTICE_NONE;
        freePopup();
    }
}

void Popup_Notice::initPopup() {
    // Any notice other than RESTORED gets the new-start picture.
    picture = std::make_unique<G_Image>(notice == G_HeroData::RECORD_NOTICE_RESTORED ? "notice_restored.gifppic"
                                                                                     : "notice_new.gifppic");
    pressed = false;
}

void Popup_Notice::freePopup() {
    picture.reset();
    pressed = false;
}

bool Popup_Notice::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    const int frames = TRANSITION_FRAMES;
    // The dimming goes first so that the picture is drawn over it; scale and drop come from the
    // same state and countdown, which keeps all three in step.
    G_PopupPanel::fillScreenDim(G_PopupPanel::dimFor(popupState, countdown, kShownDim, frames));
    if (picture) {
        const float z = G_PopupPanel::scaleFor(popupState, countdown, frames);
        picture->setScale(z, z);
        picture->draw(G_Config::getScreen_HW(),
                      G_Config::getScreen_HH() + static_cast<int>(G_PopupPanel::dropFor(popupState, countdown, frames)),
                      kCentred, 0);
    }
    return true;
}

bool Popup_Notice::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    // The position does not matter. The press must begin while the window is in place: a finger
    // put down during the entrance and lifted later does not close it.
    if (popupState == POPUP_SHOWN && touch) {
        pressed = true;
        playClick();
    }
    return true;
}

bool Popup_Notice::doTouchMoved(const plat::Touch* touch) {
    (void)touch;
    // Takes the touch but leaves pressed alone, so sliding does not cancel the tap.
    return popupState != POPUP_CLOSED;
}

bool Popup_Notice::doTouchEnded(const plat::Touch* touch) {
    (void)touch;
    if (popupState == POPUP_CLOSED) return false;
    if (pressed && popupState == POPUP_SHOWN) setPopupState(POPUP_CLOSING);
    pressed = false;
    return true;
}

} // namespace Tamsk
