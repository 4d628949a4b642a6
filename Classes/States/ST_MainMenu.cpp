// ST_MainMenu.cpp: the title screen's frame, paint, touches and back key; its popups come first in
// each of them, and any open one freezes the screen behind it.
#include "Classes/States/ST_MainMenu.h"

#include <memory>
#include <string>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_About.h"
#include "Classes/Popup/Popup_Achi.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Popup/Popup_Login.h"
#include "Classes/Popup/Popup_Notice.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

// Runs the title screen in two phases split by isPlayLogin: an intro drawn from the frame counter,
// then the menu itself. Popups sit in one array behind a common interface, and logic, paint and
// touches walk it in slot order, stopping at the first that answers true. A touch only moves
// m_pressed until it ends, when pressButton acts on it. The back key closes a popup or leaves
// m_exitRequest for the logic frame. The constructor sets both static flags and initState does
// not, so entering the same object again skips a finished intro.
bool ST_MainMenu::isPlayLogin = true;
// Stays true until the notice about saved progress is dealt with and the login days have been
// looked through.
bool ST_MainMenu::isFirstEnter = true;

namespace {
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
constexpr int kLeftMiddle = G_Image::ANCHOR_LEFT | G_Image::ANCHOR_VCENTER;
constexpr int kCoverForm = 0;
constexpr int kStartShine = 2;     // block of the cover form drawn over the start button
constexpr int kChallengeShine = 3; // and over the challenge button

struct Place {
    int x, y;
};
// Button centres in the 800 by 480 layout, indexed by the number that also picks the cover_b_
// picture. Two entries share 150, 45, which works for a pair shown one at a time, as isButtonShown
// does with the sound buttons.
constexpr Place kButtonPlaces[ST_MainMenu::BUTTON_COUNT] = {
    {590, 256}, {590, 356}, {45, 45}, {150, 45}, {150, 45}, {460, 442}, {590, 442}, {720, 442}, {45, 442},
};

enum { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED };

// A popup of the menu's own, made with the menu's entry and deleted with its exit.
template <class P>
class OwnedPopup : public ST_MainMenu::MenuPopup {
public:
    void open() override { popup_->setPopupState(1); }
    void close() override { popup_->setPopupState(0); }
    bool isOpen() override { return popup_->isPopup(); }
    bool update() override { return popup_->updtPopup(); }
    bool draw() override { return popup_->drawPopup(); }
    bool touchBegan(plat::Touch* touch, plat::Event*) override { return popup_->doTouchBegan(touch); }
    bool touchMoved(plat::Touch* touch, plat::Event*) override { return popup_->doTouchMoved(touch); }
    bool touchEnded(plat::Touch* touch, plat::Event*) override { return popup_->doTouchEnded(touch); }

private:
    std::unique_ptr<P> popup_ = std::make_unique<P>();
};

// A shared window (help, about): the pool owns it, the menu only opens and shows it.
template <class P>
class SharedWindow : public ST_MainMenu::MenuPopup {
public:
    // The open flag lives in the shared object, so dropping this wrapper in exitState does not
    // change it.
    void open() override { P::getShared()->setPopup(true); }
    void close() override { P::getShared()->setPopup(false); }
    bool isOpen() override { return P::getShared()->getPopup(); }
    bool update() override { return P::getShared()->updatePopup(); }
    bool draw() override { return P::getShared()->drawPopup(); }
    bool touchBegan(plat::Touch* touch, plat::Event*) override { return P::getShared()->doTouchBegan(touch); }
    bool touchMoved(plat::Touch* touch, plat::Event*) override { return P::getShared()->doTouchMoved(touch); }
    bool touchEnded(plat::Touch* touch, plat::Event*) override { return P::getShared()->doTouchEnded(touch); }
};

// The caller owns the result. The slot number passed in is also the popup's place in the update,
// paint and touch order; an unknown number gives null, and the loops skip empty slots.
ST_MainMenu::MenuPopup* makeGamePopup(int which) {
    switch (which) {
    case ST_MainMenu::POPUP_NOTICE: return new OwnedPopup<Popup_Notice>();
    case ST_MainMenu::POPUP_LOGIN: return new OwnedPopup<Popup_Login>();
    case ST_MainMenu::POPUP_ACHI: return new OwnedPopup<Popup_Achi>();
    case ST_MainMenu::POPUP_HELP: return new SharedWindow<Popup_Help>();
    case ST_MainMenu::POPUP_ABOUT: return new SharedWindow<Popup_About>();
    default: return nullptr;
    }
}

// Null means makeGamePopup is used. It is read in initState, so a new maker takes effect at the
// next entry and leaves existing popups alone.
ST_MainMenu::PopupMaker g_popupMaker = nullptr;

void clickSound() { G_Music::getShared()->playMusic_EF(MUSIC_EF_BUTTON1, false); }

// A colour word: transparency top, the grey v in its three colour bytes.
int veilColour(int top, int v) {
    // Worked in unsigned so that a top of 128 or more can be shifted into the high byte.
    const unsigned c = (static_cast<unsigned>(top) << 24) | (static_cast<unsigned>(v) << 16) |
                       (static_cast<unsigned>(v) << 8) | static_cast<unsigned>(v);
    return static_cast<int>(c);
}
} // namespace

void ST_MainMenu::setPopupMaker(PopupMaker maker) { g_popupMaker = maker; }

ST_MainMenu::ST_MainMenu() {
    isPlayLogin = true;
    isFirstEnter = true;
}

ST_MainMenu::~ST_MainMenu() = default;

// Gives null for a number out of range, and also before initState, after exitState or where the
// maker made nothing, so callers test the result.
ST_MainMenu::MenuPopup* ST_MainMenu::getPopup(int which) const {
    return which >= 0 && which < POPUP_COUNT ? m_popups[static_cast<size_t>(which)].get() : nullptr;
}

G_Button* ST_MainMenu::getButton(int index) const {
    return index >= 0 && index < BUTTON_COUNT ? m_buttons[static_cast<size_t>(index)].get() : nullptr;
}

// The music setting is read on each call, so switching the sound swaps the two buttons at once.
// findButton asks here too, which keeps a hidden button from taking a touch.
bool ST_MainMenu::isButtonShown(int index) const {
    if (!getButton(index)) return false;
    if (index == BUTTON_MOREGAME) return m_moreGame;
    const bool music = G_Music::getShared()->getOpenMusic_BG();
    if (index == BUTTON_SOUND_ON) return music;
    if (index == BUTTON_SOUND_OFF) return !music;
    return true;
}

void ST_MainMenu::initState() {
    PopupMaker maker = g_popupMaker ? g_popupMaker : makeGamePopup;
    for (int i = 0; i < POPUP_COUNT; ++i) m_popups[static_cast<size_t>(i)].reset(maker(i));
    initCover();
    G_Music::getShared()->playMusic_BG2(MUSIC_BG_UI, true);
    m_frameCounter = 0;
    // Drops a back key request left over from an earlier visit.
    m_exitRequest = false;
    SDK_Bridge::sdk_openAD(AD_SLOT_MAINMENU);
}

void ST_MainMenu::initCover() {
    m_cover = std::make_unique<G_Image>("cover.gifjpic");
    for (int i = 0; i < 3; ++i) {
        const std::string name = "cover_name" + std::to_string(i) + ".gifppic";
        m_names[static_cast<size_t>(i)] = std::make_unique<G_Image>(name.c_str());
    }
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const std::string name = "cover_b_" + std::to_string(i) + ".gifppic";
        auto button = std::make_unique<G_Button>(name.c_str(), true);
        button->setPosition(kButtonPlaces[i].x, kButtonPlaces[i].y, kCentred);
        m_buttons[static_cast<size_t>(i)] = std::move(button);
    }
    // Asked once per entry, so the button does not come or go while the menu is up.
    m_moreGame = SDK_Bridge::sdk_getMoreGameEnabled();
    m_pressed = -1;
    // Paired with closeForm in exitCover; the shine blocks are drawn from this form.
    UI_Mgr::getShared()->openForm(kCoverForm);
}

void ST_MainMenu::exitState() {
    for (auto& popup : m_popups) popup.reset();
    exitCover();
}

void ST_MainMenu::exitCover() {
    m_cover.reset();
    for (auto& name : m_names) name.reset();
    for (auto& button : m_buttons) button.reset();
    UI_Mgr::getShared()->closeForm(kCoverForm);
}

bool ST_MainMenu::logicState() {
    if (isPlayLogin) {
        updtLogin();
        return true;
    }
    // The first popup whose update answers true ends the frame here, so a pending exit and the
    // first-entry checks wait until it lets go.
    for (auto& popup : m_popups)
        if (popup && popup->update()) return true;
    if (m_exitRequest) {
        // Cleared before the call, so one press of the back key makes one exit request.
        m_exitRequest = false;
        SDK_Bridge::sdk_exitGame();
    } else if (isFirstEnter) {
        G_HeroData* hero = G_HeroData::getShared();
        // Damaged saved progress is told before anything else; the login check follows once the
        // notice is closed (an open popup holds this logic up).
        MenuPopup* notice = getPopup(POPUP_NOTICE);
        if (hero && notice && hero->getRecordNotice() != G_HeroData::RECORD_NOTICE_NONE) {
            notice->open();
            // isFirstEnter is still true here, so the block runs again after the notice closes. It
            // moves on once the hero data reports no notice, or if the notice did not open.
            if (notice->isOpen()) return true;
        }
        isFirstEnter = false;
        // Looks for the first day reached but not taken: with loginDays at 3 and days 0 and 1
        // taken, i = 2 opens the popup. With all three taken nothing opens, and the break keeps it
        // to one opening.
        for (int i = 0; hero && i < 7; ++i) {
            if (i < hero->loginDays && !hero->loginTaken[static_cast<size_t>(i)]) {
                if (MenuPopup* login = getPopup(POPUP_LOGIN)) login->open();
                break;
            }
        }
    }
    return true;
}

void ST_MainMenu::updtLogin() {
    // The menu is first painted after the counter has passed INTRO_FRAMES; touches are swallowed
    // until then.
    if (++m_frameCounter > INTRO_FRAMES) isPlayLogin = false;
}

bool ST_MainMenu::paintState() {
    if (isPlayLogin) {
        drawLogin();
        return true;
    }
    drawCover();
    // Popups go on top of the cover, and the walk stops at the first whose draw answers true.
    for (auto& popup : m_popups)
        if (popup && popup->draw()) break;
    return true;
}

void ST_MainMenu::drawCover() {
    if (m_cover) m_cover->draw(400, 240, kCentred, 0);
    if (m_names[1]) m_names[1]->draw(590, 100, kCentred, 0);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (!isButtonShown(i)) continue;
        G_Button* b = getButton(i);
        // The two big buttons shrink to 0.9 when pressed, the others keep their size and turn
        // reddish. The comparison relies on start and challenge having the lowest numbers.
        const bool pressed = m_pressed == i;
        if (!pressed) b->draw2(false, 1, 1, 0xFFFFFF);
        else if (i <= BUTTON_CHALLENGE) b->draw2(true, 0.9f, 0.9f, 0xFFFFFF);
        else b->draw2(true, 1, 1, 0xFF8888);
    }
    UI_Mgr* ui = UI_Mgr::getShared();
    for (int i = BUTTON_START; i <= BUTTON_CHALLENGE; ++i) {
        // A pressed button goes without its shine, which is placed on the centre of the button's
        // touch area.
        if (m_pressed == i || !getButton(i)) continue;
        const G_Rect& area = getButton(i)->getTouchArea();
        ui->drawBlockToXY(kCoverForm, i == BUTTON_START ? kStartShine : kChallengeShine, area.getRectCX(),
                          area.getRectCY() + 1, true);
    }
}

// Everything is worked out from the counter. The first name grows over white up to frame 19,
// travels to its place by 30, and is wiped over by the final name from 40 to 49. The start button
// slides in from 60, challenge from 70 and the small buttons from 80. Moving one of these bounds
// means adjusting the formulas that start or end on it.
void ST_MainMenu::drawLogin() {
    const int c = m_frameCounter;
    if (m_cover) m_cover->draw(400, 240, kCentred, 0);

    if (c <= 19) {
        G_Rect(0, 0, 800, 480).fillRect(0xFFFFFF);
    } else if (c <= 39) {
        // v falls from 255 at frame 20 to 13 at frame 39. The top byte takes the larger of v and
        // 255 - v: 255 at frame 20, 128 at frame 30, 242 at frame 39. As it is transparency, the
        // veil is thickest in the middle.
        const int v = 255 - (c - 20) * 255 / 20;
        G_Rect(0, 0, 800, 480).fillRect(v >= 128 ? veilColour(v, v) : veilColour(255 - v, v));
    }
    // Sounds as the name reaches its place. It hangs on one counter value, so painting twice at
    // that count would play it twice.
    if (c == 30) G_Music::getShared()->playMusic_EF(MUSIC_EF_HFIRE2, false);

    G_Image* name = m_names[0].get();
    G_Image* finalName = m_names[1].get();
    if (c <= 19) {
        if (name) {
            // Grows by 0.2 a frame, from nothing at frame 0 to 1.8 at frame 9, then holds at 2.
            const float s = c <= 9 ? c * 0.2f : 2.0f;
            name->setScale(s, s);
            name->draw(400, 240, kCentred, 0);
        }
    } else if (c <= 29) {
        if (name) {
            // x runs from 0 to 0.9, taking the name from the centre towards 590, 100. At frame 25
            // it is 0.5, which gives scale 1.5 at 495, 170.
            const float x = (c - 20) / 10.0f;
            name->setScale(2 - x, 2 - x);
            name->draw(static_cast<int>(400 + 190 * x), static_cast<int>(240 - 140 * x), kCentred, 0);
        }
    } else if (c <= 39) {
        if (name) name->draw(590, 100, kCentred, 0);
    } else if (c <= 49) {
        // The final name wipes over the first from the left, a spark riding the edge.
        const int w = name ? name->getImgW() : 0;
        const int h = name ? name->getImgH() : 0;
        const float x = (c - 40) / 10.0f;
        // A 300 wide name at frame 45 gives cut = 150 and left = 440: the final name fills columns
        // 0 to 149 from x 440, and the first keeps columns 150 to 299 from x 590. Both cuts use
        // the first name's size, so the seam fits only if the two pictures are equally large.
        const int cut = static_cast<int>(w * x);
        const int left = 590 - w / 2;
        if (finalName) finalName->draw(left, 100, 0, 0, cut, h, kLeftMiddle, 0);
        if (name) name->draw(left + cut, 100, cut, 0, w - cut, h, kLeftMiddle, 0);
        if (m_names[2]) m_names[2]->draw(left + cut, 142, kCentred, 0);
    } else if (finalName) {
        finalName->draw(590, 100, kCentred, 0);
    }

    UI_Mgr* ui = UI_Mgr::getShared();
    // The touch area stays at the resting place, so the offset d is added for both the button and
    // its shine to keep them together.
    auto slideIn = [&](int index, int block, int d) {
        G_Button* b = getButton(index);
        if (!b) return;
        b->draw(false, d, 0);
        const G_Rect& area = b->getTouchArea();
        ui->drawBlockToXY(kCoverForm, block, area.getRectCX() + d, area.getRectCY() + 1, true);
    };
    // The offset shrinks by 15 a frame: 150 at frame 60, 15 at frame 69, then 0. The challenge
    // button does the same ten frames later.
    if (c >= 60) slideIn(BUTTON_START, kStartShine, c < 70 ? 1050 - 15 * c : 0);
    if (c >= 70) slideIn(BUTTON_CHALLENGE, kChallengeShine, c < 80 ? 1200 - 15 * c : 0);
    if (c >= 80) {
        // Falls from 80 at frame 80 to 8 at frame 89, then 0. The upper row takes it as -e and
        // drops in from above, the lower row as e and rises from below.
        const int e = c < 90 ? 8 * (90 - c) : 0;
        for (int i : {BUTTON_EXIT, BUTTON_SOUND_ON, BUTTON_SOUND_OFF})
            if (isButtonShown(i)) getButton(i)->draw(false, 0, -e);
        for (int i : {BUTTON_ACHI, BUTTON_HELP, BUTTON_ABOUT, BUTTON_MOREGAME})
            if (isButtonShown(i)) getButton(i)->draw(false, 0, e);
    }
}

// Takes layout coordinates and gives -1 when nothing is hit. Where areas overlap the lowest number
// wins.
int ST_MainMenu::findButton(int x, int y) const {
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (isButtonShown(i) && getButton(i)->isTouched(x, y)) return i;
    return -1;
}

// Each popup is asked in slot order until one takes the touch, and only a touch that none takes
// reaches the buttons.
bool ST_MainMenu::offerTouch(int phase, plat::Touch* touch, plat::Event* event) {
    for (auto& popup : m_popups) {
        if (!popup) continue;
        const bool taken = phase == TOUCH_BEGAN   ? popup->touchBegan(touch, event)
                           : phase == TOUCH_MOVED ? popup->touchMoved(touch, event)
                                                  : popup->touchEnded(touch, event);
        if (taken) return true;
    }
    return false;
}

namespace {
void designPoint(plat::Touch* touch, int* x, int* y) {
    *x = static_cast<int>(touch->getLocationInView().x / G_Config::getScaleX());
    *y = static_cast<int>(touch->getLocationInView().y / G_Config::getScaleY());
}
} // namespace

bool ST_MainMenu::doTouchBegan(plat::Touch* touch, plat::Event* event) {
    // The order of the tests matters: the intro swallows touches before the popups see them, and a
    // null touch must not get as far as designPoint, which reads it unchecked.
    if (isPlayLogin || !touch || offerTouch(TOUCH_BEGAN, touch, event)) return true;
    int x, y;
    designPoint(touch, &x, &y);
    m_pressed = static_cast<short>(findButton(x, y));
    if (m_pressed >= 0) clickSound();
    return true;
}

bool ST_MainMenu::doTouchMoved(plat::Touch* touch, plat::Event* event) {
    if (isPlayLogin || !touch || offerTouch(TOUCH_MOVED, touch, event)) return true;
    int x, y;
    designPoint(touch, &x, &y);
    const int before = m_pressed;
    m_pressed = static_cast<short>(findButton(x, y));
    // Sliding picks the button anew: leaving one lets it go and entering another presses it. The
    // click sounds on a change only, not on each move over the same button.
    if (m_pressed >= 0 && m_pressed != before) clickSound();
    return true;
}

bool ST_MainMenu::doTouchEnded(plat::Touch* touch, plat::Event* event) {
    if (isPlayLogin || !touch || offerTouch(TOUCH_ENDED, touch, event)) return true;
    // Acts on the button last stored by began or moved, not on the point of release. -1 falls
    // through to the default case in pressButton.
    const int pressed = m_pressed;
    m_pressed = -1;
    pressButton(pressed);
    return true;
}

void ST_MainMenu::pressButton(int index) {
    switch (index) {
    case BUTTON_START:
    case BUTTON_CHALLENGE:
        // Written for both buttons, so a plain start also clears a challenge mode chosen earlier.
        if (G_HeroData* hero = G_HeroData::getShared()) hero->challengeMode = index == BUTTON_CHALLENGE;
        C_GameStateMgr::getShared()->setNextStateId(GAME_STATE_SELECTLV);
        break;
    case BUTTON_EXIT: SDK_Bridge::sdk_exitGame(); break;
    case BUTTON_SOUND_ON:
    case BUTTON_SOUND_OFF: {
        G_Music* music = G_Music::getShared();
        // The background setting decides for both: effects are set to the same new value even if
        // the two differed before.
        const bool on = music->getOpenMusic_BG();
        music->setOpenMusic_BG(!on);
        music->setOpenMusic_EF(!on);
        break;
    }
    case BUTTON_ACHI:
        if (MenuPopup* p = getPopup(POPUP_ACHI)) p->open();
        break;
    case BUTTON_HELP:
        if (MenuPopup* p = getPopup(POPUP_HELP)) p->open();
        break;
    case BUTTON_ABOUT:
        if (MenuPopup* p = getPopup(POPUP_ABOUT)) p->open();
        break;
    case BUTTON_MOREGAME:
        if (m_moreGame) SDK_Bridge::sdk_openUrl(URL_TYPE_MOREGAME);
        break;
    default: break;
    }
}

// The notice, help and about windows close one per press, in that order. An open login or
// achievement popup ignores the key, neither closing nor letting the exit through. Otherwise the
// request waits for logicState, which during the intro does not look at it until the intro has
// ended.
bool ST_MainMenu::doKeyBackClicked() {
    MenuPopup* help = getPopup(POPUP_HELP);
    MenuPopup* about = getPopup(POPUP_ABOUT);
    MenuPopup* login = getPopup(POPUP_LOGIN);
    MenuPopup* achi = getPopup(POPUP_ACHI);
    MenuPopup* notice = getPopup(POPUP_NOTICE);
    if (notice && notice->isOpen()) notice->close(); // read like a tap: the game goes on
    else if (help && help->isOpen()) help->close();
    else if (about && about->isOpen()) about->close();
    else if (!(login && login->isOpen()) && !(achi && achi->isOpen())) m_exitRequest = true;
    return true;
}

} // namespace Tamsk
