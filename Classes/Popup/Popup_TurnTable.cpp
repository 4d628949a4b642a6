// Popup_TurnTable.cpp: the wheel's drawing, its spin, the prize table and the spin button.
#include "Classes/Popup/Popup_TurnTable.h"

#include <algorithm>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/Tools/G_Tools.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Common.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

// Runs a prize wheel whose result is settled before it turns: doLottery draws the prize by weight,
// updateTurn then brings the wheel to that prize's sector, and the prize is given once it stops.
// The flag granted is false only while a drawn prize is still owed, and both updtPopup and
// setPopupState go through grantPending to settle it. Touches are ignored while the wheel spins,
// so one draw ends before the next begins. A spin uses up a free turn first and costs money after
// that.
const int Popup_TurnTable::PRIZE_WEIGHTS[PRIZE_COUNT] = {6, 1, 2, 3, 30, 20, 6, 4, 16, 12};

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
enum { BLOCK_WHEEL = 4, BLOCK_PRIZE = 5, BLOCK_SPIN = 6, BLOCK_LABEL = 7, BLOCK_NUMBER = 8 };
constexpr int kGridWeapons = 10;
// Speeds are degrees per update. From rest the wheel gains 3 each time and is held at 35 on the
// twelfth. From 35, braking down to 3 takes eleven updates and 188 degrees, so the rest of the
// last 300 degrees is a slow crawl.
constexpr int kTopSpeed = 35, kMinSpeed = 3, kSpeedStep = 3, kBrakeDegrees = 300;
const char* const kPictureNames[Popup_TurnTable::PIC_COUNT] = {
    "turn_table.gifppic", "turn_point.gifppic", "weapon.gifppic",
};

// The weapon a prize shows and gives, -1 for the other prizes.
int prizeWeapon(int prize) {
    switch (prize) {
    case 1: return 9;
    case 2: return 8;
    case 3: return 7;
    default: return -1;
    }
}

const G_Rect* blockRect(int block) {
    UI_Block* b = UI_Mgr::getShared()->getBlock(Popup_TurnTable::FORM, block);
    return b ? b->getBlockRect() : nullptr;
}
} // namespace

Popup_TurnTable::Popup_TurnTable() {
    init();
    initPopup();
}

Popup_TurnTable::~Popup_TurnTable() { freePopup(); }

bool Popup_TurnTable::init() { return G_PopupPanel::init(); }

void Popup_TurnTable::initPopup() {
    strip = std::make_unique<UI_Common>();
    UI_Mgr::getShared()->openForm(FORM);
    for (int i = 0; i < PIC_COUNT; ++i) pictures[i] = std::make_unique<G_Image>(kPictureNames[i]);
    prize = -1;
    angle = targetAngle = speed = 0;
    spinning = false;
    // True means that nothing is owed, so grantPending does nothing before the first draw.
    granted = true;
    spinPressed = false;
}

void Popup_TurnTable::freePopup() {
    // Runs once, from the destructor, possibly at shutdown when the record may already be gone:
    // no prize is given here.
    if (!strip) return;
    // strip also marks the window as set up: once it is gone, a second call returns early and the
    // form is not closed twice.
    strip.reset();
    UI_Mgr::getShared()->closeForm(FORM);
    for (auto& p : pictures) p.reset();
}

void Popup_TurnTable::grantPending() {
    if (granted || prize < 0) return;
    // The flag is set before the prize is handed over, so a repeated call cannot give it twice.
    granted = true;
    grantPrize(prize);
    G_HeroData::getShared()->saveRecord();
}

void Popup_TurnTable::setPopupState(short state) {
    // This must come first, because prize is reset below. A prize whose wheel is still turning is
    // paid here when the state changes.
    grantPending();
    G_Popup::setPopupState(state);
    // The wheel goes back to 0 only on opening; while closing it stays where it stopped and does
    // not jump.
    if (state == POPUP_OPENING) angle = targetAngle = speed = 0;
    prize = -1;
    spinning = false;
    spinPressed = false;
    if (strip) strip->clearBtnIdTouched();
}

int Popup_TurnTable::getPrizeForRoll(int roll) {
    int sum = 0;
    for (int p = 0; p < PRIZE_COUNT; ++p) {
        sum += PRIZE_WEIGHTS[p];
        // Each prize owns as many rolls as its weight: 0 to 5 give prize 0, 6 gives prize 1, 7 and
        // 8 give prize 2. The weights add up to 100, so each roll from 0 to 99 finds a prize,
        // while a negative roll or one of 100 and above gives -1. Changing one weight means
        // balancing the others.
        if (roll >= 0 && sum > roll) return p;
    }
    return -1;
}

void Popup_TurnTable::grantPrize(int p) {
    G_HeroData* hero = G_HeroData::getShared();
    switch (p) {
    case 0: hero->addBlood(3); break;
    case 1:
    case 2:
    // The weapon comes from the same lookup that draw uses, so the one shown is the one given.
    case 3: hero->getWeapon(prizeWeapon(p)); break;
    case 4: hero->addMoney(1000); break;
    case 5: hero->addMoney(5000); break;
    case 6: hero->getArmour(2); break;
    case 7: hero->addButtle(300); break;
    case 8: hero->getArmour(3); break;
    case 9: hero->addButtle(100); break;
    default: break;
    }
}

void Popup_TurnTable::doLottery() {
    // The wheel is taken back to the same place within one turn before it spins again.
    if (prize != -1) angle = sectorAngle(prize);
    // The result goes into a local first, so a failed draw leaves prize and the wheel's state as
    // they were.
    const int drawn = getPrizeForRoll(static_cast<int>(G_Tools::getRandom(100)));
    if (drawn < 0) {
        G_ASSERT(false, "curLotteryId error");
        return;
    }
    prize = drawn;
    // The full turns are added on top of the sector's own angle, so the wheel spins for a while
    // and still stops on the drawn prize.
    targetAngle = sectorAngle(prize) + SPIN_TURNS_DEGREES;
    spinning = true;
    // From here on the prize is owed, and grantPending will pay it whether the wheel stops or the
    // window changes state.
    granted = false;
}

void Popup_TurnTable::updateTurn() {
    if (!spinning) return;
    // Far from the target the wheel speeds up and near it slows down. The floor of 3 keeps it
    // moving, so it does reach the target.
    if (angle < targetAngle - kBrakeDegrees) speed = std::min(speed + kSpeedStep, kTopSpeed);
    else speed = std::max(speed - kSpeedStep, kMinSpeed);
    angle += speed;
    if (angle >= targetAngle) {
        // The last step may overshoot, so the angle is set exactly on the target.
        angle = targetAngle;
        speed = 0;
        spinning = false;
    }
}

bool Popup_TurnTable::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    G_Popup::updtPopup();
    updateTurn();
    // This follows updateTurn, so the prize is given in the same update in which the wheel stops.
    if (!spinning && !granted && prize != -1) grantPending();
    return true;
}

bool Popup_TurnTable::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    drawTransition(*this, SHOWN_DIM);
    // The strip is drawn after the transition and apart from it, so it lies over the panel.
    if (strip) strip->draw(STRIP_TITLE);
    return true;
}

void Popup_TurnTable::drawWeapon(int weapon, int x, int y) {
    G_Image* grid = pictures[PIC_WEAPON].get();
    if (!grid || weapon < 0 || weapon >= kGridWeapons || weapon >= G_HeroData::getShared()->getWeaponNum()) return;
    // Cells run down the first column and then the second: weapon 9 is in column 1, row 4.
    const int cw = grid->getImgW() / 2, ch = grid->getImgH() / 5;
    if (cw <= 0 || ch <= 0) return;
    grid->setScale(0.75f, 0.75f);
    grid->draw(x, y, (weapon / 5) * cw, (weapon % 5) * ch, cw, ch, kCentred, 0);
}

void Popup_TurnTable::draw() {
    UI_Mgr* ui = UI_Mgr::getShared();
    ui->drawBlock(FORM, 2, true);
    ui->drawBlock(FORM, 3, true);
    if (const G_Rect* r = blockRect(BLOCK_WHEEL)) {
        if (G_Image* wheel = pictures[PIC_TABLE].get()) {
            wheel->setRotateAngle(angle);
            wheel->draw(r->getRectCX(), r->getRectCY(), kCentred, 0);
        }
        if (G_Image* pointer = pictures[PIC_POINT].get())
            pointer->draw(r->getRectCX(), r->getRectCY() - POINTER_RISE, kCentred, 0);
    }
    if (UI_Block* b = ui->getBlock(FORM, BLOCK_SPIN)) {
        const float s = spinPressed ? 0.95f : 1.0f;
        // The scale is set on each draw, pressed or not, which is what brings the button back to
        // full size after a release.
        if (AnimPlayer* player = b->getPlayer()) player->setAnimScale(s, s);
        b->drawBlock(true);
    }
    const int spins = G_HeroData::getShared()->lotterySpins;
    const bool free = spins < FREE_SPINS;
    ui->drawBlockHold(FORM, BLOCK_LABEL, free ? 1 : 0);
    // While free spins are left the number is how many remain; after that it is the price.
    if (const G_Rect* r = blockRect(BLOCK_NUMBER))
        G_ImageNum::drawImageNum(0, free ? FREE_SPINS - spins : SPIN_PRICE, r->getRectCX(), r->getRectCY(), kCentred,
                                 1.0f);
    // The prize is already known during the spin, so it is held back until the wheel stops. It
    // then stays visible until the next spin or change of state.
    if (spinning || prize < 0) return;
    const int weapon = prizeWeapon(prize);
    if (weapon < 0) ui->drawBlockHold(FORM, BLOCK_PRIZE, prize);
    else if (const G_Rect* r = blockRect(BLOCK_PRIZE)) drawWeapon(weapon, r->getRectCX(), r->getRectCY());
}

bool Popup_TurnTable::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || spinning || !touchToDesign(touch, &x, &y)) return true;
    // Cleared before the strip is asked, so a touch taken by the strip cannot leave the spin
    // button pressed.
    spinPressed = false;
    if (strip && strip->doTouchBegan(x, y) != UI_Common::BTN_NONE) return true;
    if (UI_Mgr::getShared()->isPointInBlock(FORM, BLOCK_SPIN, x, y)) {
        spinPressed = true;
        G_Music::getShared()->playMusic_EF(MUSIC_EF_TURNTABLE, false);
    }
    return true;
}

bool Popup_TurnTable::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || spinning || !touchToDesign(touch, &x, &y)) return true;
    if (strip) strip->doTouchMoved(x, y);
    // The earlier value limits the sound to the moment the finger enters the button. Sliding on
    // from outside presses it too, and sliding off releases it.
    const bool before = spinPressed;
    spinPressed = false;
    if (UI_Mgr::getShared()->isPointInBlock(FORM, BLOCK_SPIN, x, y)) {
        spinPressed = true;
        if (!before) G_Music::getShared()->playMusic_EF(MUSIC_EF_TURNTABLE, false);
    }
    return true;
}

bool Popup_TurnTable::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    if (popupState != POPUP_SHOWN || spinning || !touch) return true;
    // The strip is told of each release that gets this far, even one on the spin button, and its
    // back button wins over a spin.
    const int button = strip ? strip->doTouchEnded() : UI_Common::BTN_NONE;
    const bool wasPressed = spinPressed;
    spinPressed = false;
    if (button == UI_Common::BTN_BACK) {
        setPopupState(POPUP_CLOSING);
        return true;
    }
    if (!wasPressed) return true;
    G_HeroData* hero = G_HeroData::getShared();
    // Free spins are counted up and cost nothing. Once they are used up, the wheel turns only if
    // addMoney accepts the charge; otherwise the touch has no further effect.
    if (hero->lotterySpins < FREE_SPINS) {
        ++hero->lotterySpins;
        doLottery();
    } else if (hero->addMoney(-SPIN_PRICE)) {
        doLottery();
    }
    return true;
}

} // namespace Tamsk
