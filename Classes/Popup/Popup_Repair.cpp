// Popup_Repair.cpp: the repair offer's transition, panel, buttons and the repair itself.
#include "Classes/Popup/Popup_Repair.h"

#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

namespace {
// Offers to repair the item in use and carries the repair out when its button is released.
// setRepair picks the kind and starts the opening; from then on draw asks getItemInfo for the rate
// and price of that kind on each frame, so the panel follows the hero record. Touches only mark a
// button until they end, and doTouchEnded then closes the window or has the record do the repair.
// The pictures and the form last from initPopup to freePopup, across many openings.
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kLeftTop = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_TOP;
const int kButtonBlocks[2] = {7, 8}; // close area, repair button
constexpr int kGridWeapons = 10;      // 2 columns x 5 rows

// Gives null when the form has no such block, so callers test the result before placing anything.
const G_Rect* blockRect(int block) {
    UI_Block* b = UI_Mgr::getShared()->getBlock(Popup_Repair::FORM, block);
    return b ? b->getBlockRect() : nullptr;
}
} // namespace

Popup_Repair::Popup_Repair() {
    init();
    initPopup();
}

Popup_Repair::~Popup_Repair() { freePopup(); }

bool Popup_Repair::init() { return G_PopupPanel::init(); }

void Popup_Repair::initPopup() {
    UI_Mgr::getShared()->openForm(FORM);
    weaponImage = std::make_unique<G_Image>("weapon.gifppic");
    barImage = std::make_unique<G_Image>("bar_dur.gifppic");
    repairKind = REPAIR_NONE;
    pressed = -1;
}

void Popup_Repair::freePopup() {
    weaponImage.reset();
    barImage.reset();
    UI_Mgr::getShared()->closeForm(FORM);
}

void Popup_Repair::setRepair(int kind) {
    // Refusing a window that is not closed keeps the kind from changing under a panel that is
    // still on screen, including one that is fading out.
    if (popupState != POPUP_CLOSED || (kind != REPAIR_WEAPON && kind != REPAIR_ARMOUR)) return;
    // The kind is set before the state changes, so the first frame drawn already shows the right
    // item.
    repairKind = kind;
    pressed = -1;
    setPopupState(POPUP_OPENING);
}

bool Popup_Repair::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    // The result rests on the state before this step, so the update that finishes the closing
    // still returns true.
    G_Popup::updtPopup();
    return true;
}

bool Popup_Repair::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    drawTransition(*this, SHOWN_DIM);
    return true;
}

void Popup_Repair::drawWeapon(int weapon, int x, int y) {
    if (!weaponImage || weapon < 0 || weapon >= G_HeroData::getShared()->getWeaponNum() || weapon >= kGridWeapons)
        return;
    // The picture is a grid of two columns and five rows, filled column by column: weapon 7 is in
    // column 7 / 5 = 1, row 7 % 5 = 2.
    const int cw = weaponImage->getImgW() / 2, ch = weaponImage->getImgH() / 5;
    if (cw <= 0 || ch <= 0) return;
    weaponImage->setScale(0.75f, 0.75f);
    weaponImage->draw(x, y, (weapon / 5) * cw, (weapon % 5) * ch, cw, ch, kCentred, 0);
}

// Both results are zeroed before any return, so draw may pass variables it has not set; with no
// kind or an unknown item the panel shows an empty bar and a price of 0.
void Popup_Repair::getItemInfo(float* rate, int* price) const {
    const G_HeroData* hero = G_HeroData::getShared();
    *rate = 0.0f;
    *price = 0;
    // The record's own checks assert on an unknown item; a panel drawn every frame must not.
    if (repairKind == REPAIR_ARMOUR) {
        if (hero->curArmour < 0 || hero->curArmour >= hero->getArmourNum()) return;
        *rate = hero->getCurArmourDurRate();
        *price = hero->getRepairArmourPrice(hero->curArmour);
    } else if (repairKind == REPAIR_WEAPON) {
        if (hero->curWeapon < 0 || hero->curWeapon >= hero->getWeaponNum()) return;
        *rate = hero->getCurWeaponDurRate();
        *price = hero->getRepairWeaponPrice(hero->curWeapon);
    }
}

int Popup_Repair::barWidth(float rate) const {
    if (!barImage) return 0;
    const int full = barImage->getImgW();
    // The cast drops the fraction: a picture 200 wide at rate 0.757 gives 151. A rate of 1.2 would
    // give about 240 and is cut back to 200.
    int w = static_cast<int>(static_cast<float>(full) * rate);
    // A record holding more durability than the table's full value must not read past the picture.
    if (w > full) w = full;
    // A negative rate ends as 0, which draw takes as no bar at all.
    return w > 0 ? w : 0;
}

void Popup_Repair::draw() {
    UI_Mgr* ui = UI_Mgr::getShared();
    G_HeroData* hero = G_HeroData::getShared();
    ui->drawBlock(FORM, 1, true);
    ui->drawBlock(FORM, 3, true);
    ui->drawBlock(FORM, 5, true);

    float rate;
    int price;
    getItemInfo(&rate, &price);
    if (repairKind == REPAIR_ARMOUR) {
        // Armour is a hold of block 2 itself, while a weapon is cut from its own picture and only
        // borrows the block's centre.
        ui->drawBlockHold(FORM, 2, hero->curArmour);
    } else if (const G_Rect* r = blockRect(2)) {
        drawWeapon(hero->curWeapon, r->getRectCX(), r->getRectCY());
    }

    // The bar's empty slot first, as in the armory: a worn-out item still shows where its bar is.
    ui->drawBlock(FORM, 4, true);
    const int w = barWidth(rate);
    // w above 0 also proves that barImage exists, because barWidth returns 0 without it. Only the
    // left w pixels of the picture are drawn, so the bar shortens from the right.
    if (const G_Rect* r = blockRect(4); r && w > 0)
        barImage->draw(r->getRectL(), r->getRectT(), 0, 0, w, barImage->getImgH(), kLeftTop, 0);
    if (const G_Rect* r = blockRect(6))
        G_ImageNum::drawImageNum(0, price, r->getRectCX(), r->getRectCY(), kCentred, 0.75f);
    ui->drawBlockHold(FORM, 8, pressed == BTN_REPAIR ? 1 : 0);
}

bool Popup_Repair::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState == POPUP_SHOWN && touchToDesign(touch, &x, &y))
        trackButton(FORM, kButtonBlocks, 2, x, y, false, &pressed);
    return true;
}

bool Popup_Repair::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState == POPUP_SHOWN && touchToDesign(touch, &x, &y))
        trackButton(FORM, kButtonBlocks, 2, x, y, true, &pressed);
    return true;
}

bool Popup_Repair::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    // During a transition, or without a touch, the event is claimed but pressed is left untouched.
    if (popupState != POPUP_SHOWN || !touch) return true;
    const int choice = pressed;
    pressed = -1;
    if (choice == BTN_CLOSE) {
        setPopupState(POPUP_CLOSING);
    } else if (choice == BTN_REPAIR) {
        G_HeroData* hero = G_HeroData::getShared();
        // Only a result of 0 saves, plays the sound and closes. Any other result leaves the window
        // open, so the player can try again or close it.
        const int result = repairKind == REPAIR_ARMOUR ? hero->repairCurArmour() : hero->repairCurWeapon();
        if (result == 0) {
            hero->saveRecord(); // paid for: kept even if the game is quit now
            G_Music::getShared()->playMusic_EF(MUSIC_EF_REPAIR, false);
            setPopupState(POPUP_CLOSING);
        }
    }
    return true;
}

} // namespace Tamsk
