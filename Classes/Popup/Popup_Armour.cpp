// Popup_Armour.cpp: the armour shop's falling panel, its buttons and buying.
#include "Classes/Popup/Popup_Armour.h"

#include <algorithm>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Common.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
// First block id of each group; armour i uses base + i. The groups are four ids apart (4 to 7, 8
// to 11, 12 to 15, 16 to 19), so a MAX_ARMOURS above 4 would make them overlap.
enum { BLOCK_PICTURE0 = 4, BLOCK_TAG0 = 8, BLOCK_PRICE0 = 12, BLOCK_BUTTON0 = 16 };
constexpr int kColPrice = 2;

// Tests the index against the armour count and against the length of the ownership list before
// reading, so an armour the list does not reach counts as not owned.
bool ownedArmour(int i) {
    const G_HeroData* hero = G_HeroData::getShared();
    return i >= 0 && i < hero->getArmourNum() && static_cast<size_t>(i) < hero->armourOwned.size() &&
           hero->armourOwned[static_cast<size_t>(i)];
}
} // namespace

Popup_Armour::Popup_Armour() {
    init();
    initPopup();
}

Popup_Armour::~Popup_Armour() { freePopup(); }

bool Popup_Armour::init() { return G_PopupPanel::init(); }

void Popup_Armour::initPopup() {
    UI_Mgr::getShared()->openForm(FORM);
    strip = std::make_unique<UI_Common>();
    pressed = -1;
}

// The strip doubles as the mark that the form is open: once it is gone, a repeated call returns
// before closing the form a second time.
void Popup_Armour::freePopup() {
    if (!strip) return; // runs once, from the destructor
    UI_Mgr::getShared()->closeForm(FORM);
    strip.reset();
}

// Drops any held button with the state change, so a press recorded before it cannot become a
// purchase when the finger lifts later.
void Popup_Armour::setPopupState(short state) {
    G_Popup::setPopupState(state);
    if (strip) strip->clearBtnIdTouched();
    pressed = -1;
}

int Popup_Armour::getArmourCount() const { return std::min(G_HeroData::getShared()->getArmourNum(), MAX_ARMOURS); }

// Picks one of six entries: 0 not owned, 1 owned, 2 equipped, and 3 more while held. The equipped
// armour under a finger gives 1 + 1 + 3 = 5; one not owned gives 3.
int Popup_Armour::getButtonEntry(int i) const {
    const int down = pressed == i ? 3 : 0;
    if (!ownedArmour(i)) return down;
    return 1 + (G_HeroData::getShared()->curArmour == i ? 1 : 0) + down;
}

bool Popup_Armour::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    if (strip) strip->update();
    G_Popup::updtPopup();
    return true;
}

bool Popup_Armour::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    const int h = G_Config::getScreen_H(), k = countdown;
    // Distance from the resting place, from the frames left in k. On a screen 480 high with a
    // quarter of the frames left, d is 120 while opening and -360 while closing. Multiplying
    // before dividing keeps the integer result from collapsing to 0.
    int d = 0;
    if (popupState == POPUP_OPENING) d = k * h / TRANSITION_FRAMES;
    else if (popupState == POPUP_CLOSING) d = (k - TRANSITION_FRAMES) * h / TRANSITION_FRAMES;
    fillScreenDim(dimFor(popupState, k, SHOWN_DIM, TRANSITION_FRAMES));
    // Platform y is upwards: above the centre while opening, below it while closing.
    drawPanel(1.0f, static_cast<float>(-d));
    // Drawn after the panel so that it lies on top, and without the slide offset d.
    if (strip) strip->draw(STRIP_TITLE);
    return true;
}

// Draws back to front: the two panel blocks, then for each armour its picture, tag and price when
// not owned, and its button.
void Popup_Armour::draw() {
    UI_Mgr* ui = UI_Mgr::getShared();
    const G_HeroData* hero = G_HeroData::getShared();
    ui->drawBlock(FORM, 2, true);
    ui->drawBlock(FORM, 3, true);
    for (int i = 0; i < getArmourCount(); ++i) {
        ui->drawBlockHold(FORM, BLOCK_PICTURE0 + i, i);
        if (!ownedArmour(i)) {
            ui->drawBlock(FORM, BLOCK_TAG0 + i, true);
            // The price block is not drawn here; it only lends its rectangle, whose centre places
            // the number. Without a block or rectangle the price is left out.
            if (UI_Block* b = ui->getBlock(FORM, BLOCK_PRICE0 + i)) {
                const G_Rect* r = b->getBlockRect();
                if (r)
                    G_ImageNum::drawImageNum(0, hero->getArmourData(i, kColPrice), r->getRectCX(), r->getRectCY(),
                                             kCentred, 1.0f);
            }
        }
        ui->drawBlockHold(FORM, BLOCK_BUTTON0 + i, getButtonEntry(i));
    }
}

namespace {
// Only the buttons are tested, not the armour pictures. The result is the armour index, or -1 when
// the point is on none of them.
int armourButtonAt(int count, int x, int y) {
    UI_Mgr* ui = UI_Mgr::getShared();
    for (int i = 0; i < count; ++i)
        if (ui->isPointInBlock(Popup_Armour::FORM, BLOCK_BUTTON0 + i, x, y)) return i;
    return -1;
}
} // namespace

bool Popup_Armour::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    // The state test comes first, and x and y are used only after touchToDesign has succeeded,
    // since nothing else sets them.
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    pressed = -1;
    // The strip is asked first: when it takes the point, no armour button is held, so a release
    // cannot mean both.
    if (strip && strip->doTouchBegan(x, y) != UI_Common::BTN_NONE) return true;
    pressed = armourButtonAt(getArmourCount(), x, y);
    if (pressed >= 0) playClick();
    return true;
}

bool Popup_Armour::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    // Remembered so that the click sounds on entering a button and not on each move inside it.
    // Sliding off leaves pressed at -1, which cancels the choice.
    const int before = pressed;
    pressed = -1;
    if (strip && strip->doTouchMoved(x, y) != UI_Common::BTN_NONE) return true;
    pressed = armourButtonAt(getArmourCount(), x, y);
    if (pressed >= 0 && pressed != before) playClick();
    return true;
}

bool Popup_Armour::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    if (popupState != POPUP_SHOWN || !touch) return true;
    const int button = strip ? strip->doTouchEnded() : UI_Common::BTN_NONE;
    // Copied before the reset, because the release acts on the button last held, not on the
    // touch's own position. The strip's back button wins over an armour.
    const int choice = pressed;
    pressed = -1;
    if (button == UI_Common::BTN_BACK) setPopupState(POPUP_CLOSING);
    else if (choice >= 0 && choice < getArmourCount()) doBuyArmour(choice);
    return true;
}

void Popup_Armour::doBuyArmour(int armour) {
    G_HeroData* hero = G_HeroData::getShared();
    // ownedArmour answers false for a bad index too, so without this test such an index would fall
    // through to the purchase and write outside the ownership list.
    if (armour < 0 || armour >= hero->getArmourNum() || static_cast<size_t>(armour) >= hero->armourOwned.size())
        return;
    // Equipping and buying are saved at once: quitting the game must not undo them.
    if (ownedArmour(armour)) {
        // Tapping the armour already worn changes nothing, so it skips the save.
        if (hero->curArmour != armour) {
            hero->curArmour = armour;
            hero->saveRecord();
        }
        return;
    }
    // Bought, not equipped; its durability stays what it is (full for one never owned).
    if (hero->addMoney(-hero->getArmourData(armour, kColPrice))) {
        hero->armourOwned[static_cast<size_t>(armour)] = true;
        hero->saveRecord();
    }
}

} // namespace Tamsk
