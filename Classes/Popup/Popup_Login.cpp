// Popup_Login.cpp: the login calendar's drawing, its collect button and the payout.
#include "Classes/Popup/Popup_Login.h"

#include <algorithm>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_Tools.h"

namespace Tamsk {

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
// Listed in the order of enum PICTURE, which indexes it.
const char* const kPictureNames[Popup_Login::PIC_COUNT] = {
    "login_bg.gifppic", "login_received.gifppic", "login_closing.gifppic",
};
} // namespace

Popup_Login::Popup_Login() {
    init();
    initPopup();
}

Popup_Login::~Popup_Login() { freePopup(); }

bool Popup_Login::init() { return G_PopupPanel::init(); }

void Popup_Login::initPopup() {
    for (int i = 0; i < PIC_COUNT; ++i) pictures[i] = std::make_unique<G_Image>(kPictureNames[i]);
    // Builds login_get1.gifppic in a buffer that the caller must release with delete[].
    char* name = G_Tools::makeStr("%s%d%s", "login_get", 1, ".gifppic");
    button = std::make_unique<G_Button>(name, true);
    delete[] name;
    button->setPosition(BUTTON_X, BUTTON_Y, kCentred);
    pressed = -1;
}

void Popup_Login::freePopup() {
    for (auto& p : pictures) p.reset();
    button.reset();
}

void Popup_Login::setPopupState(short state) { G_Popup::setPopupState(state); }

bool Popup_Login::updtPopup() {
    if (popupState == POPUP_CLOSED) return false;
    G_Popup::updtPopup();
    return true;
}

bool Popup_Login::drawPopup() {
    if (popupState == POPUP_CLOSED) return false;
    drawTransition(*this, SHOWN_DIM);
    return true;
}

void Popup_Login::receivedPlace(int day, int* x, int* y) {
    *x = 145 * (day % 4) + 225;
    *y = 160 * (day / 4) + 230;
}

// The same grid with another origin, since this picture has its own centre: day index 5 gives 326,
// 339.
void Popup_Login::closingPlace(int day, int* x, int* y) {
    *x = 145 * (day % 4) + 181;
    *y = 160 * (day / 4) + 179;
}

void Popup_Login::draw() {
    const G_HeroData* hero = G_HeroData::getShared();
    if (pictures[PIC_BG]) pictures[PIC_BG]->draw(G_Config::getScreen_W() / 2, G_Config::getScreen_H() / 2, kCentred, 0);
    for (int i = 0; i < G_HeroData::LOGIN_DAYS; ++i) {
        int x, y;
        // Days below loginDays have been earned. With loginDays 3 and the first two collected,
        // indexes 0 and 1 get the mark, 2 stays bare as ready to collect, and 3 to 6 get the
        // closing picture.
        if (i < hero->loginDays) {
            if (!hero->loginTaken[static_cast<size_t>(i)] || !pictures[PIC_RECEIVED]) continue;
            receivedPlace(i, &x, &y);
            pictures[PIC_RECEIVED]->draw(x, y, kCentred, 0);
        } else if (pictures[PIC_CLOSING]) {
            closingPlace(i, &x, &y);
            pictures[PIC_CLOSING]->draw(x, y, kCentred, 0);
        }
    }
    if (button) button->draw(pressed == 0, 1.0f, 1.0f, 0xFFFFFF);
}

bool Popup_Login::doTouchBegan(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    // The touch is still reported as taken during a transition or when it has no usable position,
    // so it does not count as refused by the window.
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    pressed = -1;
    if (button && button->isTouched(x, y)) {
        pressed = 0;
        playClick();
    }
    return true;
}

bool Popup_Login::doTouchMoved(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    int x, y;
    if (popupState != POPUP_SHOWN || !touchToDesign(touch, &x, &y)) return true;
    // pressed is 0 on the button and -1 off it. The old value limits the click to the moment the
    // finger comes onto the button.
    const int before = pressed;
    pressed = -1;
    if (button && button->isTouched(x, y)) {
        pressed = 0;
        if (before != 0) playClick();
    }
    return true;
}

bool Popup_Login::doTouchEnded(const plat::Touch* touch) {
    if (popupState == POPUP_CLOSED) return false;
    if (popupState != POPUP_SHOWN || !touch) return true;
    // The reset comes before the payout, and the choice is the last one held: sliding off the
    // button before lifting collects nothing and leaves the window open.
    const int choice = pressed;
    pressed = -1;
    if (choice == 0) {
        collectRewards();
        // Closes even when nothing was left to collect.
        setPopupState(POPUP_CLOSING);
    }
    return true;
}

int Popup_Login::collectRewards() {
    G_HeroData* hero = G_HeroData::getShared();
    int paid = 0;
    // Capped because loginDays may be larger than the calendar, and the loop indexes the reward
    // and taken lists with it.
    const int days = std::min(hero->loginDays, static_cast<int>(G_HeroData::LOGIN_DAYS));
    for (int i = 0; i < days; ++i) {
        if (hero->loginTaken[static_cast<size_t>(i)]) continue;
        hero->addMoney(G_HeroData::LOGIN_REWARD_VALUES[i]);
        paid += G_HeroData::LOGIN_REWARD_VALUES[i];
        // Set along with each payment, so a second call skips the day. With loginDays 3 and only
        // index 0 taken, the rewards of indexes 1 and 2 are paid and their sum is returned.
        hero->loginTaken[static_cast<size_t>(i)] = true;
    }
    // One save after the loop covers all the days paid; it also runs when paid is 0.
    hero->saveRecord();
    return paid;
}

} // namespace Tamsk
