// Popup_Pause.cpp: the pause menu's transition, button drawing and touch tracking.
#include "Classes/Popup/Popup_Pause.h"

#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

namespace {
// Runs a menu whose buttons each move on their own delayed path while the screen behind is dimmed.
// The state and the countdown drive both the dimming and buttonOffset, which draw adds to each
// button's resting place. Touches are matched to buttons only in the shown state, and the result
// goes straight back to the caller, so no choice is stored here. The index into this table is the
// button number used for drawing, touch tracking and the returned value.
const int kButtonBlocks[Popup_Pause::BUTTON_COUNT] = {2, 3, 4, 5, 6};
// Offsets are added to y, so negative is higher. Opening passes the resting place by 30, swings
// back to -10 and settles at 0; closing starts at 0 and speeds away downwards.
const int kDropIn[6] = {-450, -250, -90, 30, -10, 0};
const int kFallOut[6] = {0, 20, 100, 240, 360, 480};
} // namespace

Popup_Pause::Popup_Pause() {
    init();
    initPopup();
}

Popup_Pause::~Popup_Pause() { freePopup(); }

bool Popup_Pause::init() { return G_PopupPanel::init(); }

void Popup_Pause::initPopup() { UI_Mgr::getShared()->openForm(FORM); }

void Popup_Pause::freePopup() { UI_Mgr::getShared()->closeForm(FORM); }

void Popup_Pause::setPopupState(short state) {
    // The transition length is passed explicitly, and must be the same PAUSE_FRAMES that
    // buttonOffset and dimFor count against.
    applyPopupState(state, PAUSE_FRAMES);
    if (popupState == POPUP_OPENING) SDK_Bridge::sdk_openAD(AD_SLOT_PAUSE);
    pressed = -1;
}

bool Popup_Pause::updtPopup() { return G_Popup::updtPopup(); }

int Popup_Pause::buttonOffset(int state, int countdown, int button) {
    if (state != POPUP_OPENING && state != POPUP_CLOSING) return 0;
    // Button 2 at countdown 14 gives 24 - 14 - 6 = 4, so -10 when opening and 360 when closing.
    // The last button, 4, reaches its final step at countdown 7, well inside the transition.
    int j = PAUSE_FRAMES - countdown - 3 * button;
    // A button whose turn has not come waits at step 0, and one that has finished stays at step 5,
    // the last entry of both tables.
    if (j < 0) j = 0;
    if (j > 5) j = 5;
    return state == POPUP_OPENING ? kDropIn[j] : kFallOut[j];
}

bool Popup_Pause::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    fillScreenDim(dimFor(popupState, countdown, SHOWN_DIM, PAUSE_FRAMES));
    // The panel gets fixed figures here because the movement comes from the offsets that draw
    // applies to each button.
    drawPanel(1.0f, 0.0f);
    return true;
}

void Popup_Pause::draw() {
    UI_Mgr* ui = UI_Mgr::getShared();
    const bool soundOff = !G_Music::getShared()->getOpenMusic_BG();
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        UI_Block* block = ui->getBlock(FORM, kButtonBlocks[i]);
        if (!block || !block->getBlockRect() || !block->getPlayer()) continue;
        AnimPlayer* player = block->getPlayer();
        const G_Rect* r = block->getBlockRect();
        const float s = pressed == i ? 0.9f : 1.0f;
        // The player's own scale is put back after the draw, so the shrink of a pressed button
        // does not stick.
        const float sx = player->getAnimScaleX(), sy = player->getAnimScaleY();
        player->setAnimScale(s, s);
        // The sound button shows its other picture while background music is off; the remaining
        // buttons stay on hold 0.
        player->setHoldAction(i == BTN_SOUND && soundOff ? 1 : 0, -1);
        block->drawBlock(r->getRectCX(), r->getRectCY() + buttonOffset(popupState, countdown, i), false);
        player->setAnimScale(sx, sy);
    }
}

int Popup_Pause::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return TOUCH_NOT_MINE;
    int x, y;
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return TOUCH_NO_BUTTON;
    trackButton(FORM, kButtonBlocks, BUTTON_COUNT, x, y, false, &pressed);
    return pressed;
}

int Popup_Pause::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return TOUCH_NOT_MINE;
    int x, y;
    // Returning early leaves pressed alone, so a touch that cannot be converted does not cancel a
    // press.
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return TOUCH_NO_BUTTON;
    trackButton(FORM, kButtonBlocks, BUTTON_COUNT, x, y, true, &pressed);
    return pressed;
}

int Popup_Pause::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return TOUCH_NOT_MINE;
    if (popupState != POPUP_SHOWN || !touch) return TOUCH_NO_BUTTON;
    // The value is kept before clearing, since the caller needs it. With nothing pressed it is -1,
    // the same as TOUCH_NO_BUTTON.
    const int choice = pressed;
    pressed = -1;
    return choice;
}

} // namespace Tamsk
