// Popup_Weapon.cpp: the weapon shop's sliding panes, list rows and scrolling, touches and buying.
#include "Classes/Popup/Popup_Weapon.h"

#include <algorithm>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/Touch.h"

namespace Tamsk {

// Runs a weapon shop as two panes that slide together from the screen edges: list and buy button
// on the left, details and close button on the right. Touches write pressed, selected, dragging
// and listOffset; updtPopup then lets the list spring or glide while no finger drags it, and
// drawPopup paints from those fields. Both panes are one panel visited twice a frame, with
// drawingLeft choosing the half. Money, owned weapons and the equipped weapon live in G_HeroData,
// and the layout comes from UI_Mgr's forms, opened in the constructor.
const int Popup_Weapon::LIST_ORDER[MAX_ROWS] = {9, 8, 7, 0, 1, 2, 3, 4, 5, 6};

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kLeftTop = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_TOP;
constexpr int kGridWeapons = 10; // 2 columns x 5 rows
// Same order as the PICTURE enum, since initPopup pairs name i with pictures[i]; a new picture
// needs the same place in both.
const char* const kPictureNames[Popup_Weapon::PIC_COUNT] = {
    "weapon_bg.gifppic", "weapon_sel.gifppic", "weapon.gifppic", "equipped.gifppic", "login_received.gifppic",
};
enum { BLOCK_LEFT = 2, BLOCK_LIST = 3, BLOCK_RIGHT = 4, BLOCK_BIG = 5, BLOCK_BAR0 = 6, BLOCK_AUTO = 10,
       BLOCK_PRICE_TAG = 11, BLOCK_PRICE = 12, BLOCK_CLOSE = 13, BLOCK_BUY = 14 };
enum { COL_AUTO = 6, COL_PRICE = 7, COL_RATING0 = 8 };

const G_Rect* blockRect(int form, int block) {
    UI_Block* b = UI_Mgr::getShared()->getBlock(form, block);
    return b ? b->getBlockRect() : nullptr;
}

bool validWeapon(int w) { return w >= 0 && w < G_HeroData::getShared()->getWeaponNum(); }

// The range test comes first so that the cast never sees a negative index; a weapon beyond the end
// of weaponOwned counts as not owned.
bool ownedWeapon(int w) {
    const G_HeroData* hero = G_HeroData::getShared();
    return validWeapon(w) && static_cast<size_t>(w) < hero->weaponOwned.size() && hero->weaponOwned[static_cast<size_t>(w)];
}

// The part of a picture piece placed with its top-left at (left, top) that lies inside clip (all
// of it without a clip); nothing when they do not meet.
void drawPiece(G_Image* image, int sx, int sy, int w, int h, int left, int top, const G_Rect* clip) {
    if (!image || !image->hasPicture() || w <= 0 || h <= 0) return;
    int l = left, t = top, r = left + w, b = top + h;
    if (clip) {
        // Trimming the left or top moves the source point by the same amount, so the picture stays
        // in place. A piece 60 high at top 80, clipped to 100..400, is drawn at 100 from sy + 20,
        // 40 high.
        l = std::max(l, clip->getRectL());
        t = std::max(t, clip->getRectT());
        r = std::min(r, clip->getRectR());
        b = std::min(b, clip->getRectB());
        if (l >= r || t >= b) return;
    }
    image->draw(l, t, sx + (l - left), sy + (t - top), r - l, b - t, kLeftTop, 0);
}

void drawWhole(G_Image* image, int left, int top, const G_Rect* clip) {
    if (image) drawPiece(image, 0, 0, image->getImgW(), image->getImgH(), left, top, clip);
}
} // namespace

Popup_Weapon::Popup_Weapon() {
    init();
    initPopup();
}

Popup_Weapon::~Popup_Weapon() { freePopup(); }

bool Popup_Weapon::init() { return G_PopupPanel::init(); }

void Popup_Weapon::initPopup() {
    UI_Mgr::getShared()->openForm(FORM);
    UI_Mgr::getShared()->openForm(MONEY_FORM);
    for (int i = 0; i < PIC_COUNT; ++i) pictures[i] = std::make_unique<G_Image>(kPictureNames[i]);
    selected = 0;
    listOffset = 0;
    pressed = BTN_NONE;
}

// The row background doubles as the mark that the popup is set up: once it is gone a further call
// returns early, which keeps closeForm level with openForm.
void Popup_Weapon::freePopup() {
    // Runs once, from the destructor; the forms were opened once by initPopup.
    if (!pictures[PIC_ROW_BG]) return;
    for (auto& p : pictures) p.reset();
    UI_Mgr::getShared()->closeForm(FORM);
    UI_Mgr::getShared()->closeForm(MONEY_FORM);
}

// Every state change, closing included, goes back to weapon 0, which LIST_ORDER puts in the fourth
// row, and to the top of the list. Clearing fling and dragging keeps an old drag from moving the
// list in the new state.
void Popup_Weapon::setPopupState(short state) {
    G_Popup::setPopupState(state);
    selected = 0;
    listOffset = 0;
    fling = 0;
    dragging = false;
    pressed = BTN_NONE;
}

int Popup_Weapon::getRowCount() const { return std::min(G_HeroData::getShared()->getWeaponNum(), MAX_ROWS); }

// A result of 0 makes drawLeft, moveList and doTouchBegan pass over the rows, which also spares
// the touch code a division by zero.
int Popup_Weapon::getRowHeight() const {
    return pictures[PIC_ROW_BG] ? std::max(pictures[PIC_ROW_BG]->getImgH(), 0) : 0;
}

// Entries 0 and 3 are the buy button up and down, 1 and 4 the equip button; entry 5, for the
// weapon already equipped, has no pressed look.
int Popup_Weapon::getBuyButtonEntry() const {
    const G_HeroData* hero = G_HeroData::getShared();
    const bool down = pressed == BTN_BUY;
    if (!ownedWeapon(selected)) return down ? 3 : 0;
    if (hero->curWeapon != selected) return down ? 4 : 1;
    return 5;
}

bool Popup_Weapon::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    G_Popup::updtPopup();
    if (popupState == POPUP_SHOWN && !dragging) moveList();
    return true;
}

void Popup_Weapon::moveList() {
    const G_Rect* list = blockRect(FORM, BLOCK_LIST);
    const int h = getRowHeight();
    if (!list || h <= 0) return;
    // The list is always measured as ten rows, however many are in use. When ten rows fit in the
    // area the top is also the end; otherwise the two springs would push the list to and fro.
    const int lowest = std::min(list->getRectH() - MAX_ROWS * h, 0);
    // Past an end the list returns by a fifth of the gap, at least 15 a frame, and the clamp stops
    // it exactly there: an offset of 100 goes to 80, one of 10 straight to 0.
    if (listOffset > 0) {
        listOffset = std::max(listOffset - std::max(listOffset / 5, 15), 0);
        fling = 0;
    } else if (listOffset < lowest) {
        listOffset = std::min(listOffset + std::max((lowest - listOffset) / 5, 15), lowest);
        fling = 0;
    } else if (fling != 0) {
        // Integer division brings the speed down to exactly 0: a fling of 10 moves the list by 10,
        // 7, 4, 2 and 1. A glide that passes an end is caught by the springs on the next update.
        listOffset += fling;
        fling = fling * 7 / 10;
    }
}

bool Popup_Weapon::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    const int w = G_Config::getScreen_W(), k = countdown;
    int d = 0;
    // A countdown of TRANSITION_FRAMES puts an opening pane half a screen out and 0 puts it in
    // place; closing runs the other way round. At width 800 and half the frames, d is 200 in both
    // cases.
    if (popupState == POPUP_OPENING) d = k * (w / 2) / TRANSITION_FRAMES;
    else if (popupState == POPUP_CLOSING) d = (TRANSITION_FRAMES - k) * (w / 2) / TRANSITION_FRAMES;
    fillScreenDim(dimFor(popupState, k, SHOWN_DIM, TRANSITION_FRAMES));

    const float cx = static_cast<float>(w) / 2, cy = static_cast<float>(G_Config::getScreen_H()) / 2;
    // draw() reads drawingLeft, so the flag must be set before each visit. The position returns to
    // the centre afterwards so that the slide offset does not outlast the call.
    drawingLeft = true;
    setPosition(cx - static_cast<float>(d), cy);
    visit();
    drawingLeft = false;
    setPosition(cx + static_cast<float>(d), cy);
    visit();
    setPosition(cx, cy);

    // The money head stays where it is while the panes slide.
    UI_Mgr* ui = UI_Mgr::getShared();
    ui->drawBlock(MONEY_FORM, 4, true);
    ui->drawBlock(MONEY_FORM, 5, true);
    if (const G_Rect* r = blockRect(MONEY_FORM, 6))
        G_ImageNum::drawImageNum(1, G_HeroData::getShared()->money, r->getRectCX(), r->getRectCY(), kCentred, 1.0f);
    return true;
}

void Popup_Weapon::draw() {
    if (drawingLeft) drawLeft();
    else drawRight();
}

void Popup_Weapon::drawLeft() {
    UI_Mgr* ui = UI_Mgr::getShared();
    const G_HeroData* hero = G_HeroData::getShared();
    ui->drawBlock(FORM, BLOCK_LEFT, true);
    const G_Rect* listRect = blockRect(FORM, BLOCK_LIST);
    const int h = getRowHeight();
    if (listRect && h > 0) {
        G_Rect clip(*listRect);
        const int x = listRect->getRectCX();
        for (int r = 0; r < getRowCount(); ++r) {
            const int w = LIST_ORDER[r];
            // Centre of row r. With top 100, rows 60 high and offset -120, row 2 is centred at 100
            // + 30 - 120 + 120 = 130.
            const int y = listRect->getRectT() + h / 2 + listOffset + r * h;
            drawWeapon(w, x, y, &clip, w == selected, w == hero->curWeapon);
        }
    }
    ui->drawBlockHold(FORM, BLOCK_BUY, getBuyButtonEntry());
}

void Popup_Weapon::drawRight() {
    UI_Mgr* ui = UI_Mgr::getShared();
    const G_HeroData* hero = G_HeroData::getShared();
    ui->drawBlock(FORM, BLOCK_RIGHT, true);
    if (validWeapon(selected)) {
        if (const G_Rect* r = blockRect(FORM, BLOCK_BIG)) drawWeapon(selected, r->getRectCX(), r->getRectCY(), nullptr, false, false);
        if (hero->getWeaponData(selected, COL_AUTO) > 0) ui->drawBlock(FORM, BLOCK_AUTO, true);
        if (!ownedWeapon(selected)) {
            ui->drawBlock(FORM, BLOCK_PRICE_TAG, true);
            if (const G_Rect* r = blockRect(FORM, BLOCK_PRICE))
                G_ImageNum::drawImageNum(0, hero->getWeaponData(selected, COL_PRICE), r->getRectCX(), r->getRectCY(),
                                         kCentred, 0.9f);
        }
        for (int i = 0; i < 4; ++i)
            ui->drawBlockHold(FORM, BLOCK_BAR0 + i, hero->getWeaponData(selected, COL_RATING0 + i));
    }
    ui->drawBlockHold(FORM, BLOCK_CLOSE, pressed == BTN_CLOSE ? 1 : 0);
}

void Popup_Weapon::drawWeapon(int weapon, int x, int y, G_Rect* clip, bool isSelected, bool equipped) {
    G_Image* bg = pictures[PIC_ROW_BG].get();
    if (bg) drawWhole(bg, x - bg->getImgW() / 2, y - bg->getImgH() / 2, clip);
    if (clip && isSelected) {
        G_Image* sel = pictures[PIC_ROW_SEL].get();
        if (sel) drawWhole(sel, x - sel->getImgW() / 2, y - sel->getImgH() / 2, clip);
    }
    G_Image* grid = pictures[PIC_WEAPON].get();
    if (weapon < 0 || weapon >= kGridWeapons || !grid) return;
    const int cw = grid->getImgW() / 2, ch = grid->getImgH() / 5;
    if (cw <= 0 || ch <= 0) return;
    const int cellL = x - cw / 2, cellT = y - ch / 2;
    // The grid is filled column by column, five weapons each: weapon 7 sits in column 7 / 5 = 1,
    // row 7 % 5 = 2.
    drawPiece(grid, (weapon / 5) * cw, (weapon % 5) * ch, cw, ch, cellL, cellT, clip);
    if (!clip) return;
    if (equipped) {
        if (G_Image* mark = pictures[PIC_EQUIPPED].get())
            drawWhole(mark, x + cw / 2 - mark->getImgW(), y - mark->getImgH() / 2, clip);
    }
    if (ownedWeapon(weapon))
        drawWhole(pictures[PIC_OWNED].get(), cellL, cellT, clip);
}

bool Popup_Weapon::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || countdown != 0 || !touchToDesign(touch, &x, &y)) return true;
    UI_Mgr* ui = UI_Mgr::getShared();
    pressed = BTN_NONE;
    if (ui->isPointInBlock(FORM, BLOCK_CLOSE, x, y)) {
        pressed = BTN_CLOSE;
        playClick();
    } else if (ui->isPointInBlock(FORM, BLOCK_BUY, x, y)) {
        pressed = BTN_BUY;
        playClick();
    } else if (ui->isPointInBlock(FORM, BLOCK_LIST, x, y)) {
        dragging = true;
        const G_Rect* list = blockRect(FORM, BLOCK_LIST);
        const int h = getRowHeight();
        if (list && h > 0) {
            // Undoes the row placement of drawLeft: top 100, offset -120, rows 60 high and y 130
            // give 150 / 60 = 2, so weapon LIST_ORDER[2] = 7 is selected.
            const int r = (y - list->getRectT() - listOffset) / h;
            if (r >= 0 && r < getRowCount()) {
                selected = LIST_ORDER[r];
                playClick();
            }
        }
    }
    return true;
}

bool Popup_Weapon::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    UI_Mgr* ui = UI_Mgr::getShared();
    // pressed is worked out afresh on each move, so sliding off a button lets it go; the earlier
    // value limits the click sound to the moment the finger arrives.
    const int before = pressed;
    pressed = BTN_NONE;
    if (ui->isPointInBlock(FORM, BLOCK_CLOSE, x, y)) {
        pressed = BTN_CLOSE;
        if (before != BTN_CLOSE) playClick();
    } else if (ui->isPointInBlock(FORM, BLOCK_BUY, x, y)) {
        pressed = BTN_BUY;
        if (before != BTN_BUY) playClick();
    } else if (ui->isPointInBlock(FORM, BLOCK_LIST, x, y)) {
        dragging = true;
        const float sy = G_Config::getScaleY();
        const float moved = touch->getLocationInView().y - touch->getPreviousLocationInView().y;
        // Turns the distance in view units into design units: 30 at a scale of 1.5 gives 20. A
        // zero scale falls back to the raw distance instead of dividing. The last step stays in
        // fling, from which moveList carries on after release.
        const int dy = static_cast<int>(sy != 0.0f ? moved / sy : moved);
        fling = dy;
        listOffset += dy;
    } else {
        dragging = false;
    }
    return true;
}

bool Popup_Weapon::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    if (popupState != POPUP_SHOWN || !touch) return true;
    const int choice = pressed;
    pressed = BTN_NONE;
    dragging = false;
    if (choice == BTN_CLOSE) setPopupState(POPUP_CLOSING);
    else if (choice == BTN_BUY) doBuyWeapon(selected);
    return true;
}

// The price goes to addMoney as a negative amount, and getWeapon runs only when that call
// succeeds, so a refused payment grants nothing. For an owned weapon only curWeapon changes; if it
// is already equipped nothing happens, not even a save.
void Popup_Weapon::doBuyWeapon(int weapon) {
    G_HeroData* hero = G_HeroData::getShared();
    if (!validWeapon(weapon)) return;
    if (ownedWeapon(weapon)) {
        if (hero->curWeapon != weapon) {
            hero->curWeapon = weapon;
            hero->saveRecord(); // quitting the game must not undo the choice
        }
        return;
    }
    // Buying does not equip; the record is saved by getWeapon.
    if (hero->addMoney(-hero->getWeaponData(weapon, COL_PRICE))) hero->getWeapon(weapon);
}

} // namespace Tamsk
