// Popup_Achi.cpp: the achievement panel's pictures, marks and close button.
#include "Classes/Popup/Popup_Achi.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Image.h"

namespace Tamsk {

namespace {
// Runs the achievement panel on the shared popup states: opening loads the pictures and the
// button, and reaching closed frees them. drawPopup hands the frame to drawTransition, which dims
// the screen and gets back to draw() through the node. While the panel is shown, the touch
// handlers track the close button in pressed, and lifting the finger with that flag set starts the
// closing transition.
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kMarkX[4] = {200, 370, 540, 710};
} // namespace

Popup_Achi::Popup_Achi() { init(); }

Popup_Achi::~Popup_Achi() { freePopup(); }

bool Popup_Achi::init() { return G_PopupPanel::init(); }

void Popup_Achi::initPopup() {
    pictures[PIC_BG] = std::make_unique<G_Image>("achi_bg.gifppic");
    pictures[PIC_RECEIVED] = std::make_unique<G_Image>("login_received.gifppic");
    button = std::make_unique<G_Button>("achi_close.gifppic", true);
    button->setPosition(CLOSE_X, CLOSE_Y, kCentred);
    pressed = false;
}

void Popup_Achi::freePopup() {
    for (auto& p : pictures) p.reset();
    button.reset();
    pressed = false;
}

void Popup_Achi::setPopupState(short state) {
    G_Popup::setPopupState(state);
    // The second test reads popupState rather than state, since the base turns an out-of-range
    // value into closed and the pictures must be freed then too.
    if (state == POPUP_OPENING) initPopup();
    else if (popupState == POPUP_CLOSED) freePopup();
}

bool Popup_Achi::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    // When closing ends, the base calls the virtual setPopupState, so the pictures are freed
    // within this call.
    G_Popup::updtPopup();
    return true;
}

bool Popup_Achi::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    drawTransition(*this, SHOWN_DIM);
    return true;
}

// Marks stand four to a row: achievement 5 takes column 5 % 4 = 1, x 370, in the second row, y
// 360.
void Popup_Achi::markPlace(int i, int* x, int* y) {
    *x = kMarkX[i % 4];
    *y = i < 4 ? 225 : 360;
}

void Popup_Achi::draw() {
    if (pictures[PIC_BG])
        pictures[PIC_BG]->draw(G_Config::getScreen_W() / 2, G_Config::getScreen_H() / 2, kCentred, 0);
    if (button) {
        const float s = pressed ? 0.95f : 1.0f;
        button->draw(pressed, s, s, 0xFFFFFF);
    }
    // Null before initPopup has run and after freePopup, in which case no marks are drawn.
    G_Image* mark = pictures[PIC_RECEIVED].get();
    if (!mark) return;
    const G_HeroData* hero = G_HeroData::getShared();
    for (int i = 0; i < G_HeroData::ACHIEVE_COUNT; ++i) {
        if (!hero->achieveDone[static_cast<size_t>(i)]) continue;
        int x, y;
        markPlace(i, &x, &y);
        mark->setScale(0.75f, 0.75f);
        mark->draw(x, y, kCentred, 0);
    }
}

bool Popup_Achi::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    // During a transition the touch is taken without effect: the panel may be drawn scaled or
    // dropped, while the hit test uses the point without that transform.
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    pressed = button && button->isTouched(x, y);
    if (pressed) playClick();
    return true;
}

bool Popup_Achi::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    if (button && button->isTouched(x, y)) {
        // Clicks as the finger slides onto the button, even if the touch began elsewhere; staying
        // on it is silent.
        if (!pressed) playClick();
        pressed = true;
    } else {
        pressed = false;
    }
    return true;
}

bool Popup_Achi::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    if (popupState != POPUP_SHOWN || !touch) return true;
    if (pressed) {
        pressed = false;
        // Closing keeps the pictures loaded, as they are still drawn until the countdown has run
        // out.
        setPopupState(POPUP_CLOSING);
    }
    return true;
}

} // namespace Tamsk
