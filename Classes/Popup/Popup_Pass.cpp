// Popup_Pass.cpp: the level-passed window's transition, figures, stars and buttons.
#include "Classes/Popup/Popup_Pass.h"

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

namespace {
// Draws a results form with kills, head shots, a figure for the current level and a row of stars,
// and notes which of two buttons was released. The form is opened once by the constructor and
// closed by the destructor, so opening and closing the window only changes its state. While the
// window is shown, touches set pressed, draw turns it into the held picture of a button, and the
// end of a touch moves it into choice, where the owner picks it up.
const int kButtonBlocks[2] = {8, 9};
} // namespace

Popup_Pass::Popup_Pass() {
    init();
    initPopup();
}

Popup_Pass::~Popup_Pass() { freePopup(); }

bool Popup_Pass::init() { return G_PopupPanel::init(); }

void Popup_Pass::initPopup() { UI_Mgr::getShared()->openForm(FORM); }

void Popup_Pass::freePopup() { UI_Mgr::getShared()->closeForm(FORM); }

// The base runs first because the test below reads popupState, not the argument. choice is cleared
// only on opening, so it can still be read while the window closes; pressed is dropped at each
// call.
void Popup_Pass::setPopupState(short state) {
    G_Popup::setPopupState(state);
    if (popupState == POPUP_OPENING) {
        choice = -1;
        SDK_Bridge::sdk_openAD(AD_SLOT_LEVEL_END);
    }
    pressed = -1;
}

bool Popup_Pass::updtPopup() { return G_Popup::updtPopup(); }

bool Popup_Pass::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    drawTransition(*this, SHOWN_DIM);
    return true;
}

void Popup_Pass::draw() {
    UI_Mgr* ui = UI_Mgr::getShared();
    G_HeroData* hero = G_HeroData::getShared();
    ui->drawBlock(FORM, 1, true);
    drawNumberInBlock(FORM, 2, hero->kills);
    drawNumberInBlock(FORM, 3, hero->headShots);
    // An unknown level has no reward to show (and must not trip the table's check every frame).
    const int level = hero->curLevel;
    drawNumberInBlock(FORM, 4, level >= 0 && level < hero->getLevelNum() ? hero->getLevelData(level, 4) : 0);
    for (int i = 0; i < STAR_COUNT; ++i) {
        const int b = FIRST_STAR_BLOCK + i;
        // With stars at 2, blocks 5 and 6 are lit and block 7 is drawn dark.
        if (i < stars) {
            ui->drawBlockHold(FORM, b, -1); // lets go of a hold left by an earlier, poorer pass
            continue;
        }
        UI_Block* block = ui->getBlock(FORM, b);
        AnimPlayer* player = block ? block->getPlayer() : nullptr;
        if (!player) continue;
        // The tint belongs to the block's player, so it is set just before the draw and taken off
        // right after; left on, it would darken later draws of this star.
        player->setTransparent(true, UNLIT_STAR_COLOUR);
        ui->drawBlockHold(FORM, b, 0);
        player->setTransparent(false, 0);
    }
    ui->drawBlockHold(FORM, kButtonBlocks[0], pressed == 0 ? 1 : 0);
    ui->drawBlockHold(FORM, kButtonBlocks[1], pressed == 1 ? 1 : 0);
}

int Popup_Pass::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return 0;
    int x, y;
    // x and y hold values only after touchToDesign succeeds, so the order of this test matters.
    // During a transition the touch does nothing here but is still claimed by the 1 below.
    if (popupState == POPUP_SHOWN && touchToDesign(touch, &x, &y))
        trackButton(FORM, kButtonBlocks, 2, x, y, false, &pressed);
    return 1;
}

int Popup_Pass::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return 0;
    int x, y;
    if (popupState == POPUP_SHOWN && touchToDesign(touch, &x, &y))
        trackButton(FORM, kButtonBlocks, 2, x, y, true, &pressed);
    return 1;
}

int Popup_Pass::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return 0;
    if (popupState == POPUP_SHOWN && touch) {
        // A release with no button pressed stores -1, so it also wipes a choice left by an earlier
        // touch.
        choice = pressed;
        pressed = -1;
    }
    return 1;
}

} // namespace Tamsk
