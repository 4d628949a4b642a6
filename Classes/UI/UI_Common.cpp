// UI_Common.cpp: drawing the strip through the UI manager and the back button's touch logic.
#include "Classes/UI/UI_Common.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/Touch.h"

namespace Tamsk {
namespace {
// Draws the strip's blocks and follows a finger over the back button. Touches are turned from view
// into design coordinates, then the began and moved steps store the button under the finger in
// btnIdTouched_. Drawing reads that value to show the button pressed, and the ended step hands it
// back and clears it. The layout form is open exactly as long as the object lives.
void designPoint(const plat::Touch* touch, int* x, int* y) {
    const plat::Vec2 v = touch ? touch->getLocationInView() : plat::Vec2{-1.0f, -1.0f};
    *x = static_cast<int>(v.x / G_Config::getScaleX());
    *y = static_cast<int>(v.y / G_Config::getScaleY());
}

void click() { G_Music::getShared()->playMusic_EF(MUSIC_EF_BUTTON1, false); }
} // namespace

UI_Common::UI_Common() { UI_Mgr::getShared()->openForm(FORM); }

UI_Common::~UI_Common() { UI_Mgr::getShared()->closeForm(FORM); }

void UI_Common::draw(int title) {
    UI_Mgr* ui = UI_Mgr::getShared();
    if (title >= 0 && title <= 3) {
        ui->drawBlock(FORM, 2, true);
        ui->drawBlock(FORM, 3, true);
        // The title number is also the frame block 7 is held on; outside 0 to 3 the title blocks
        // are left out.
        ui->drawBlockHold(FORM, 7, title);
    }
    ui->drawBlock(FORM, 4, true);
    ui->drawBlock(FORM, 5, true);
    // Block 6 is not drawn here: its centre only places the money figure.
    if (UI_Block* slot = ui->getBlock(FORM, 6)) {
        const G_Rect* r = slot->getBlockRect();
        G_ImageNum::drawImageNum(1, G_HeroData::getShared()->money, r->getRectCX(), r->getRectCY(), 18, 1.0f);
    }
    ui->drawBlockHold(FORM, BLOCK_BACK, btnIdTouched_ == BTN_BACK ? 1 : 0);
}

bool UI_Common::onBack(int x, int y) const { return UI_Mgr::getShared()->isPointInBlock(FORM, BLOCK_BACK, x, y); }

int UI_Common::doTouchBegan(const plat::Touch* touch) {
    int x, y;
    designPoint(touch, &x, &y);
    return doTouchBegan(x, y);
}

int UI_Common::doTouchMoved(const plat::Touch* touch) {
    int x, y;
    designPoint(touch, &x, &y);
    return doTouchMoved(x, y);
}

int UI_Common::doTouchEnded(const plat::Touch* touch) {
    (void)touch; // the press is decided by where the finger last was, not where it lifts
    return doTouchEnded();
}

int UI_Common::doTouchBegan(int x, int y) {
    btnIdTouched_ = BTN_NONE;
    if (onBack(x, y)) {
        btnIdTouched_ = BTN_BACK;
        click();
    }
    return btnIdTouched_;
}

int UI_Common::doTouchMoved(int x, int y) {
    const int before = btnIdTouched_;
    // Cleared first, so sliding off the button cancels the press. Began on it, moved off and
    // lifted gives BTN_NONE.
    btnIdTouched_ = BTN_NONE;
    if (onBack(x, y)) {
        btnIdTouched_ = BTN_BACK;
        if (before != BTN_BACK) click(); // sliding onto the button clicks once
    }
    return btnIdTouched_;
}

int UI_Common::doTouchEnded() {
    const int pressed = btnIdTouched_;
    // Clearing makes one press count once: a second call without a new touch answers BTN_NONE.
    btnIdTouched_ = BTN_NONE;
    return pressed;
}

} // namespace Tamsk
