// Popup_Pass2.cpp: the challenge-result window's transition, figures and buttons.
#include "Classes/Popup/Popup_Pass2.h"

#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

namespace {
// Shows the kills, the head shots and a score worked out from them, and notes which of two buttons
// was released. The constructor opens the form and the destructor closes it, so the state alone
// decides whether anything is drawn or touched. Touches keep pressed up to date while the window
// is shown, and the end of a touch hands it over to choice for the owner to read.
const int kButtonBlocks[2] = {5, 6};
} // namespace

Popup_Pass2::Popup_Pass2() {
    init();
    initPopup();
}

Popup_Pass2::~Popup_Pass2() { freePopup(); }

bool Popup_Pass2::init() { return G_PopupPanel::init(); }

void Popup_Pass2::initPopup() { UI_Mgr::getShared()->openForm(FORM); }

void Popup_Pass2::freePopup() { UI_Mgr::getShared()->closeForm(FORM); }

// popupState is tested after the base call that applies the new state. An old choice is forgotten
// on opening but outlasts closing, while a half-finished press is dropped at each call.
void Popup_Pass2::setPopupState(short state) {
    G_Popup::setPopupState(state);
    if (popupState == POPUP_OPENING) choice = -1;
    pressed = -1;
}

bool Popup_Pass2::updtPopup() { return G_Popup::updtPopup(); }

bool Popup_Pass2::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    drawTransition(*this, SHOWN_DIM);
    return true;
}

void Popup_Pass2::draw() {
    UI_Mgr* ui = UI_Mgr::getShared();
    G_HeroData* hero = G_HeroData::getShared();
    ui->drawBlock(FORM, 1, true);
    drawNumberInBlock(FORM, 2, hero->kills);
    drawNumberInBlock(FORM, 3, hero->headShots);
    // The score is computed afresh on each draw and stored nowhere: 12 kills with 5 head shots
    // give 360 + 100 = 460.
    drawNumberInBlock(FORM, 4, getScore(hero->kills, hero->headShots));
    ui->drawBlockHold(FORM, kButtonBlocks[0], pressed == 0 ? 1 : 0);
    ui->drawBlockHold(FORM, kButtonBlocks[1], pressed == 1 ? 1 : 0);
}

int Popup_Pass2::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return 0;
    int x, y;
    // Outside the shown state, or when the touch cannot be converted, pressed stays as it was and
    // x and y are not read; the touch is claimed all the same.
    if (popupState == POPUP_SHOWN && touchToDesign(touch, &x, &y))
        trackButton(FORM, kButtonBlocks, 2, x, y, false, &pressed);
    return 1;
}

int Popup_Pass2::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return 0;
    int x, y;
    if (popupState == POPUP_SHOWN && touchToDesign(touch, &x, &y))
        trackButton(FORM, kButtonBlocks, 2, x, y, true, &pressed);
    return 1;
}

int Popup_Pass2::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return 0;
    if (popupState == POPUP_SHOWN && touch) {
        // pressed is copied before it is cleared. It may be -1, which tells the owner that the
        // touch ended on no button.
        choice = pressed;
        pressed = -1;
    }
    return 1;
}

} // namespace Tamsk
