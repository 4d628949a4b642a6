// ST_UI.cpp: the armory hub's set-up, frame, drawing and buttons; its popups come first with every
// touch and draw over it.
#include "Classes/States/ST_UI.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Armour.h"
#include "Classes/Popup/Popup_Daily.h"
#include "Classes/Popup/Popup_TurnTable.h"
#include "Classes/Popup/Popup_Weapon.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Common.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/Touch.h"

namespace Tamsk {

namespace {
// Runs the hub between the level map and play: it shows the current weapon, armour and supplies,
// and sells, repairs or opens a popup on a button press. initState opens the form and creates the
// popups and pictures, and exitState releases them all. A touch sets m_touched, paintState shows
// that button as held, and the release hands it to pressButton. Amounts and prices are read from
// the hero record on each paint, so a purchase appears without further notice.
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kTopLeft = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_TOP;
constexpr int kLeftMiddle = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_VCENTER;
// Button b lives in block 10 + b. findButton skips number 4, so block 14 never answers a touch.
constexpr int kFirstButtonBlock = 10;
constexpr int kUnusedButton = 4;
constexpr int kBlockPanelA = 2, kBlockPanelB = 3, kBlockWeapon = 4, kBlockArmour = 5, kBlockWeaponRowA = 6,
              kBlockWeaponBar = 7, kBlockArmourRowA = 8, kBlockArmourBar = 9, kBlockBloodCount = 20,
              kBlockBulletCount = 21, kBlockBloodPrice = 22, kBlockBulletPrice = 23;
constexpr int kDecorations[] = {27, 28, 29};
constexpr float kPressedScale = 0.9f;

// The order must match the PIC_ constants: initState loads name i into slot i, and getPicture
// reads by constant.
const char* const kPictureNames[ST_UI::PIC_COUNT] = {"common_bg.gifjpic", "weapon_bg.gifppic", "weapon.gifppic",
                                                      "bar_dur.gifppic", "turn_table.gifppic"};

// A popup of the hub's own, made with the hub's entry (it opens its forms and loads its pictures
// then) and deleted with its exit.
template <class P>
class OwnedPopup : public ST_UI::HubPopup {
public:
    // Opening just changes the popup's state; the object exists since the hub was entered. The
    // wrapper lets the hub handle four different popup classes through one interface.
    void open() override { popup_.setPopupState(POPUP_OPENING); }
    bool isOpen() override { return popup_.isPopup(); }
    bool update() override { return popup_.updtPopup(); }
    bool draw() override { return popup_.drawPopup(); }
    bool touchBegan(plat::Touch* touch) override { return popup_.doTouchBegan(touch); }
    bool touchMoved(plat::Touch* touch) override { return popup_.doTouchMoved(touch); }
    bool touchEnded(plat::Touch* touch) override { return popup_.doTouchEnded(touch); }

private:
    // Held by value, so the popup is constructed and destroyed together with its wrapper.
    P popup_;
};

// The caller owns the result; initState puts it straight into m_popups. A null result leaves an
// empty slot, which the loops and getPopup's callers check for.
ST_UI::HubPopup* makeGamePopup(int which) {
    switch (which) {
    case ST_UI::POPUP_WEAPON: return new OwnedPopup<Popup_Weapon>();
    case ST_UI::POPUP_ARMOUR: return new OwnedPopup<Popup_Armour>();
    case ST_UI::POPUP_LOTTERY: return new OwnedPopup<Popup_TurnTable>();
    case ST_UI::POPUP_DAILY: return new OwnedPopup<Popup_Daily>();
    default: return nullptr;
    }
}

// Null selects makeGamePopup. It is read in initState, so a changed maker takes effect at the next
// entry, not for popups already made.
ST_UI::PopupMaker g_popupMaker = nullptr;

void clickSound() { G_Music::getShared()->playMusic_EF(MUSIC_EF_BUTTON1, false); }

void designPoint(const plat::Touch* touch, int* x, int* y) {
    *x = static_cast<int>(touch->getLocationInView().x / G_Config::getScaleX());
    *y = static_cast<int>(touch->getLocationInView().y / G_Config::getScaleY());
}

// Null when the form has no such block; callers then leave that part undrawn.
const G_Rect* blockRect(int block) {
    UI_Block* b = UI_Mgr::getShared()->getBlock(ST_UI::FORM, block);
    return b ? b->getBlockRect() : nullptr;
}

void drawNumberAt(int block, int value) {
    if (const G_Rect* r = blockRect(block))
        G_ImageNum::drawImageNum(0, value, r->getRectCX(), r->getRectCY(), kCentred, 1.0f);
}
} // namespace

void ST_UI::setPopupMaker(PopupMaker maker) { g_popupMaker = maker; }

ST_UI::ST_UI() = default;
ST_UI::~ST_UI() { exitState(); }

ST_UI::HubPopup* ST_UI::getPopup(int which) const {
    return which >= 0 && which < POPUP_COUNT ? m_popups[static_cast<size_t>(which)].get() : nullptr;
}

G_Image* ST_UI::getPicture(int which) const {
    return which >= 0 && which < PIC_COUNT ? m_pictures[static_cast<size_t>(which)].get() : nullptr;
}

// The strip doubles as the mark that the hub is open: paintState and the touch handlers do nothing
// without it, and exitState uses it to decide whether the form needs closing.
void ST_UI::initState() {
    exitState(); // a state object is reused; nothing of an earlier visit may linger
    m_strip = std::make_unique<UI_Common>();
    UI_Mgr::getShared()->openForm(FORM);
    PopupMaker maker = g_popupMaker ? g_popupMaker : makeGamePopup;
    for (int i = 0; i < POPUP_COUNT; ++i) m_popups[static_cast<size_t>(i)].reset(maker(i));
    for (int i = 0; i < PIC_COUNT; ++i) m_pictures[static_cast<size_t>(i)] = std::make_unique<G_Image>(kPictureNames[i]);
    m_touched = BTN_NONE;
    G_Music::getShared()->playMusic_BG2(MUSIC_BG_UI, true);
    // Starts the lottery wheel at angle 0 on each visit, since drawButtons turns it by this
    // counter.
    m_frameCounter = 0;
    SDK_Bridge::sdk_openAD(AD_SLOT_UI);
}

// Can be called on a state that was never entered or has already left; the form is then not closed
// a second time. The popups are destroyed before the hub's form is closed.
void ST_UI::exitState() {
    const bool wasOpen = m_strip != nullptr;
    m_strip.reset();
    for (auto& popup : m_popups) popup.reset();
    if (wasOpen) UI_Mgr::getShared()->closeForm(FORM);
    for (auto& picture : m_pictures) picture.reset();
}

// The popups' results are ignored, so an open popup does not pause the strip or the turning wheel.
bool ST_UI::logicState() {
    for (int i : {POPUP_WEAPON, POPUP_ARMOUR, POPUP_LOTTERY})
        if (HubPopup* p = getPopup(i)) p->update();
    ++m_frameCounter;
    if (m_strip) m_strip->update();
    if (HubPopup* p = getPopup(POPUP_DAILY)) p->update();
    return true;
}

int ST_UI::barWidth(float rate) const {
    G_Image* bar = getPicture(PIC_BAR);
    // Written as a negated comparison so that a NaN rate also gives 0. With a full width of 120, a
    // rate of 0.5 gives 60, and 1.2 gives 144, which is cut to 120.
    if (!bar || !(rate > 0.0f)) return 0;
    const int full = bar->getImgW();
    const int w = static_cast<int>(static_cast<float>(full) * rate);
    return w > full ? full : w;
}

void ST_UI::drawWeapon(int weapon, int x, int y) {
    if (weapon < 0 || weapon >= G_HeroData::getShared()->getWeaponNum()) return;
    if (G_Image* bg = getPicture(PIC_WEAPON_BG)) bg->draw(x, y, kCentred, 0);
    G_Image* grid = getPicture(PIC_WEAPON);
    // The picture holds ten weapons in 2 columns of 5.
    if (!grid || weapon > 9) return;
    const int cw = grid->getImgW() / 2, ch = grid->getImgH() / 5;
    if (cw <= 0 || ch <= 0) return;
    // Weapons run down the first column, then the second: weapon 7 is column 7 / 5 = 1, row 7 % 5
    // = 2.
    grid->draw(x, y, (weapon / 5) * cw, (weapon % 5) * ch, cw, ch, kCentred, 0);
}

// Draws the row in the block just before the bar, then the bar's frame, its filled part and the
// price. A negative price means there is none to show.
void ST_UI::drawBar(int block, float rate, int price) {
    UI_Mgr::getShared()->drawBlock(FORM, block - 1, false);
    UI_Mgr::getShared()->drawBlock(FORM, block, false);
    const G_Rect* r = blockRect(block);
    if (!r) return;
    const int w = barWidth(rate);
    // A positive width also proves that the bar picture exists, since barWidth returns 0 without
    // it; the pointer is therefore used unchecked.
    if (w > 0) {
        G_Image* bar = getPicture(PIC_BAR);
        // Cuts the left w pixels from the picture instead of scaling it, so the bar shortens from
        // the right.
        bar->draw(r->getRectL(), r->getRectT(), 0, 0, w, bar->getImgH(), kTopLeft, 0);
    }
    if (price >= 0) G_ImageNum::drawImageNum(0, price, r->getRectR() + 8, r->getRectCY(), kLeftMiddle, 0.75f);
}

void ST_UI::drawButtons() {
    UI_Mgr* ui = UI_Mgr::getShared();
    for (int b : {BTN_WEAPON_SHOP, BTN_REPAIR_WEAPON, BTN_ARMOUR_SHOP, BTN_REPAIR_ARMOUR, BTN_BUY_BLOOD, BTN_BUY_BULLETS})
        ui->drawBlockHold(FORM, kFirstButtonBlock + b, m_touched == b ? 1 : 0);
    for (int b : {BTN_START, BTN_DAILY}) {
        UI_Block* block = ui->getBlock(FORM, kFirstButtonBlock + b);
        if (!block) continue;
        const float r = m_touched == b ? kPressedScale : 1.0f;
        // Set on each paint, with 1.0 for a button not held, so the button returns to full size
        // after release.
        if (AnimPlayer* player = block->getPlayer()) player->setAnimScale(r, r);
        block->drawBlock(true);
    }
    const G_Rect* wheel = blockRect(kFirstButtonBlock + BTN_LOTTERY);
    G_Image* table = getPicture(PIC_TURN_TABLE);
    if (wheel && table) {
        const float r = m_touched == BTN_LOTTERY ? kPressedScale : 1.0f;
        // The wheel is drawn at half size, and at 0.5 * 0.9 = 0.45 while held.
        table->setScale(0.5f * r, 0.5f * r);
        table->setRotateAngle(m_frameCounter % 360); // one turn in 12 seconds
        table->draw(wheel->getRectCX(), wheel->getRectCY() - 3, kCentred, 0);
    }
}

// The order is the layering: background, panels, items, buttons, numbers, strip, and the popups
// last so that they cover the hub.
bool ST_UI::paintState() {
    if (!m_strip) return true;
    UI_Mgr* ui = UI_Mgr::getShared();
    G_HeroData* hero = G_HeroData::getShared();
    if (G_Image* bg = getPicture(PIC_BG)) bg->draw(G_Config::getScreen_HW(), G_Config::getScreen_HH(), kCentred, 0);

    ui->drawBlock(FORM, kBlockPanelA, false);
    ui->drawBlock(FORM, kBlockPanelB, false);
    if (const G_Rect* r = blockRect(kBlockWeapon)) drawWeapon(hero->curWeapon, r->getRectCX(), r->getRectCY());
    // The armour number itself picks the picture of the block, unlike the weapon, which is cut
    // from a grid.
    ui->drawBlockHold(FORM, kBlockArmour, hero->curArmour);

    static_assert(kBlockWeaponRowA + 1 == kBlockWeaponBar && kBlockArmourRowA + 1 == kBlockArmourBar,
                  "each bar follows its row");
    // Without a table row there is no price to show (and asking for one would complain every frame).
    const bool weapon = hero->curWeapon >= 0 && hero->curWeapon < hero->getWeaponNum();
    const bool armour = hero->curArmour >= 0 && hero->curArmour < hero->getArmourNum();
    drawBar(kBlockWeaponBar, hero->getCurWeaponDurRate(), weapon ? hero->getRepairWeaponPrice(hero->curWeapon) : -1);
    drawBar(kBlockArmourBar, hero->getCurArmourDurRate(), armour ? hero->getRepairArmourPrice(hero->curArmour) : -1);

    drawButtons();
    for (int b : kDecorations) ui->drawBlock(FORM, b, true);

    drawNumberAt(kBlockBloodCount, hero->bloodPacks);
    drawNumberAt(kBlockBulletCount, hero->bullets);
    drawNumberAt(kBlockBloodPrice, BLOOD_PRICE);
    drawNumberAt(kBlockBulletPrice, BULLET_PRICE);

    m_strip->draw(2);
    for (auto& popup : m_popups)
        if (popup) popup->draw();
    return true;
}

int ST_UI::findButton(int x, int y) const {
    UI_Mgr* ui = UI_Mgr::getShared();
    for (int b = 0; b < BTN_COUNT; ++b)
        if (b != kUnusedButton && ui->isPointInBlock(FORM, kFirstButtonBlock + b, x, y)) return b;
    return BTN_NONE;
}

// Popups are asked in slot order and the first to take the touch ends the search, so later ones
// and the hub do not see it. A phase other than began or moved is passed on as ended.
bool ST_UI::offerTouch(int phase, plat::Touch* touch) {
    for (auto& popup : m_popups) {
        if (!popup) continue;
        const bool taken = phase == TOUCH_BEGAN   ? popup->touchBegan(touch)
                           : phase == TOUCH_MOVED ? popup->touchMoved(touch)
                                                  : popup->touchEnded(touch);
        if (taken) return true;
    }
    return false;
}

bool ST_UI::doTouchBegan(plat::Touch* touch, plat::Event*) {
    if (!touch || !m_strip || offerTouch(TOUCH_BEGAN, touch)) return true;
    // Clears a button left from an earlier touch before the strip gets its turn, so touching back
    // leaves none held.
    m_touched = BTN_NONE;
    if (m_strip->doTouchBegan(touch) == UI_Common::BTN_BACK) return true;
    int x, y;
    designPoint(touch, &x, &y);
    m_touched = findButton(x, y);
    if (m_touched != BTN_NONE) clickSound();
    return true;
}

bool ST_UI::doTouchMoved(plat::Touch* touch, plat::Event*) {
    if (!touch || !m_strip || offerTouch(TOUCH_MOVED, touch)) return true;
    if (m_strip->doTouchMoved(touch) == UI_Common::BTN_BACK) {
        m_touched = BTN_NONE;
        return true;
    }
    int x, y;
    designPoint(touch, &x, &y);
    const int before = m_touched;
    // The held button follows the finger: sliding off cancels it, and sliding onto another makes
    // that one act on release. The sound plays when a new button is entered.
    m_touched = findButton(x, y);
    if (m_touched != BTN_NONE && m_touched != before) clickSound();
    return true;
}

bool ST_UI::doTouchEnded(plat::Touch* touch, plat::Event*) {
    if (!touch || !m_strip) return true;
    // On release the strip is told and m_touched cleared before the popups are asked, so neither
    // stays pressed when a popup takes the touch. The hub's own action still waits for the popups
    // to decline.
    const int stripButton = m_strip->doTouchEnded(touch);
    const int button = m_touched;
    m_touched = BTN_NONE;
    if (offerTouch(TOUCH_ENDED, touch)) return true;
    if (stripButton == UI_Common::BTN_BACK) {
        C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_SELECTLV);
        return true;
    }
    pressButton(button);
    return true;
}

// Called on release with the button last under the finger; BTN_NONE falls to the default and does
// nothing.
void ST_UI::pressButton(int button) {
    G_HeroData* hero = G_HeroData::getShared();
    switch (button) {
    case BTN_WEAPON_SHOP:
    case BTN_ARMOUR_SHOP:
    case BTN_LOTTERY:
    case BTN_DAILY: {
        const int which = button == BTN_WEAPON_SHOP   ? POPUP_WEAPON
                          : button == BTN_ARMOUR_SHOP ? POPUP_ARMOUR
                          : button == BTN_LOTTERY     ? POPUP_LOTTERY
                                                      : POPUP_DAILY;
        if (HubPopup* p = getPopup(which)) p->open();
        break;
    }
    // Every purchase and repair is saved at once: quitting the game must not undo it.
    case BTN_REPAIR_WEAPON:
        // Zero is the result treated as a repair done; with another value there is neither sound
        // nor save.
        if (hero->repairCurWeapon() == 0) {
            G_Music::getShared()->playMusic_EF(MUSIC_EF_REPAIR, false);
            hero->saveRecord();
        }
        break;
    case BTN_REPAIR_ARMOUR:
        if (hero->repairCurArmour() == 0) {
            G_Music::getShared()->playMusic_EF(MUSIC_EF_REPAIR, false);
            hero->saveRecord();
        }
        break;
    case BTN_BUY_BLOOD:
        // The payment comes first and its result decides: when addMoney refuses the negative
        // amount, nothing is added or saved. Bullets below follow the same order, with
        // BULLET_BATCH bullets for one price.
        if (hero->addMoney(-BLOOD_PRICE)) {
            hero->addBlood(1);
            hero->saveRecord();
        }
        break;
    case BTN_BUY_BULLETS:
        if (hero->addMoney(-BULLET_PRICE)) {
            hero->addButtle(BULLET_BATCH);
            hero->saveRecord();
        }
        break;
    case BTN_START: G_GameData::getShared()->enterLevel(); break;
    default: break;
    }
}

} // namespace Tamsk
