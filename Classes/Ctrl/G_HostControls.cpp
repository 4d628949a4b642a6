// G_HostControls.cpp: reads the controls of the current state through the states' public layout
// and zones, so a host never copies a position of its own.
#include "Classes/Ctrl/G_HostControls.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Popup/Popup_Login.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/States/ST_Running.h"
#include "Classes/States/ST_SelectLv.h"
#include "Classes/States/ST_UI.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Rect.h"
#include "Classes/UI/UI_Block.h"
#include "Classes/UI/UI_Mgr.h"

namespace Tamsk {

namespace {

// The HUD blocks that are buttons, in the order the play touches test them.
constexpr int kHudButtons[] = {14, 16, 17, 18};

// Finds the centre of a UI block through its rectangle. A missing block or one without area gives
// false and leaves x and y untouched. Dividing by 2.0f keeps halves: left 10 and width 25 give
// 22.5.
bool blockCentre(int form, int block, float& x, float& y) {
    UI_Block* b = UI_Mgr::getShared()->getBlock(form, block);
    const G_Rect* r = b ? b->getBlockRect() : nullptr;
    if (!r || r->getRectW() <= 0 || r->getRectH() <= 0)
        return false;
    x = r->getRectL() + r->getRectW() / 2.0f;
    y = r->getRectT() + r->getRectH() / 2.0f;
    return true;
}

// A point where a touch starting in the zone reaches it: inside, off the centre circle and off
// the HUD buttons. The zone's centre when it qualifies, else the first such point of a coarse grid.
bool playPoint(const ST_Running& run, const G_Rect& zone, float& x, float& y) {
    const G_Rect circle = ST_Running::centreCircle();
    // A point must pass each test, because a touch on the circle or a HUD button would not count
    // for the zone. Points beyond the screen's right or bottom edge are refused even where the
    // zone reaches that far.
    auto fits = [&](int px, int py) {
        return zone.isPointInRect(px, py) && !circle.isPointInnerCircle(px, py) &&
               !run.isOnHudButton(px, py) && px < G_Config::getScreen_W() && py < G_Config::getScreen_H();
    };
    const int cx = zone.getRectL() + zone.getRectW() / 2, cy = zone.getRectT() + zone.getRectH() / 2;
    if (fits(cx, cy)) {
        x = static_cast<float>(cx);
        y = static_cast<float>(cy);
        return true;
    }
    // Tries rows from the top and points from the left, starting 10 inside the zone. A zone with
    // left 400 and width 400 is tried at x 410, 430 and so on up to 790.
    for (int py = zone.getRectT() + 10; py < zone.getRectT() + zone.getRectH(); py += 20)
        for (int px = zone.getRectL() + 10; px < zone.getRectL() + zone.getRectW(); px += 20)
            if (fits(px, py)) {
                x = static_cast<float>(px);
                y = static_cast<float>(py);
                return true;
            }
    return false;
}

} // namespace

// Builds a fresh snapshot on each call, so a host should ask again after the screen changes. Level
// controls are read only in the running state. The default button is looked up for every state,
// but the running state has no case there and gets none. Without a state manager the result stays
// all zero.
G_HostControls G_HostControls::query() {
    G_HostControls c;
    C_GameStateMgr* mgr = C_GameStateMgr::getShared();
    if (!mgr)
        return c;
    c.state = mgr->getCurStateId();
    if (c.state == GAME_STATE_RUNNING)
        c.readLevel();
    c.readDefault();
    return c;
}

// Sets the flag together with the position, so a host can tell a real default from the initial
// zeros.
void G_HostControls::setDefault(float x, float y) {
    flags |= FLAG_DEFAULT;
    defaultX = x;
    defaultY = y;
}

// Collects controls from the most general to the most specific, and each early return keeps what
// was found so far. It uses the state manager unchecked, relying on query() to have tested it.
void G_HostControls::readLevel() {
    auto* run = static_cast<ST_Running*>(C_GameStateMgr::getShared()->getGameState(GAME_STATE_RUNNING));
    if (!run || !run->mapLayer || run->levelEnded)
        return;
    G_PlayLinks* links = run->getLinks();
    // One popup in a non-zero state hides all level controls, even FLAG_LEVEL. Without links this
    // loop is skipped, the HUD buttons are still listed, and the shield test further down ends the
    // reading.
    for (int p = 0; links && p < G_PlayLinks::POPUP_COUNT; ++p)
        if (links->getPopupState(p) != 0)
            return;
    flags |= FLAG_LEVEL;
    const bool scoped = run->mapLayer->isMagnifier();
    if (scoped)
        flags |= FLAG_SCOPED;

    UI_Mgr* ui = UI_Mgr::getShared();
    for (int b : kHudButtons) {
        if (b == kHudButtons[3] && !scoped)
            continue; // buy-bullets answers only with the scope up
        UI_Block* block = ui->getBlock(ST_Running::HUD_FORM, b);
        const G_Rect* r = block ? block->getBlockRect() : nullptr;
        // Blocks without area are left out, so the entries in buttons stay contiguous and
        // buttonCount says how many are valid. The limit keeps writes inside the array if the list
        // of HUD blocks grows.
        if (!r || r->getRectW() <= 0 || r->getRectH() <= 0 || buttonCount >= MAX_BUTTONS)
            continue;
        int* out = buttons[buttonCount++];
        out[0] = r->getRectL();
        out[1] = r->getRectT();
        out[2] = r->getRectW();
        out[3] = r->getRectH();
    }
    // Behind the raised shield only the HUD buttons answer.
    if (!links || links->getShieldState() != 0)
        return;

    const G_Rect base = run->stickBase();
    const int bx = base.getRectL() + base.getRectW() / 2, by = base.getRectT() + base.getRectH() / 2;
    // Offers the stick only if a touch at its centre would start it: inside the stick zone,
    // outside the centre circle and not on a HUD button. A base without width gives no stick.
    if (base.getRectW() > 0 && ST_Running::stickZone().isPointInRect(bx, by) &&
        !ST_Running::centreCircle().isPointInnerCircle(bx, by) && !run->isOnHudButton(bx, by)) {
        flags |= FLAG_STICK;
        stickX = static_cast<float>(bx);
        stickY = static_cast<float>(by);
        stickReach = run->stickReach();
    }
    // When no point of the zone qualifies, fireX and fireY stay 0 and the flag stays clear, so
    // hosts must test the flag first.
    if (playPoint(*run, ST_Running::fireZone(), fireX, fireY))
        flags |= FLAG_FIRE;
    const G_Rect circle = ST_Running::centreCircle();
    const int sx = circle.getRectL() + circle.getRectW() / 2, sy = circle.getRectT() + circle.getRectH() / 2;
    // Needs the scope up, and a circle centre free of HUD buttons, as a button there would take
    // the tap.
    if (scoped && !run->isOnHudButton(sx, sy)) {
        flags |= FLAG_SCOPE;
        scopeX = static_cast<float>(sx);
        scopeY = static_cast<float>(sy);
    }
}

// Gives the current screen at most one default point, and none while something would keep the
// press from reaching it.
void G_HostControls::readDefault() {
    C_GameStateMgr* mgr = C_GameStateMgr::getShared();
    // While a change to another state is pending there is no default, so a press cannot land on a
    // screen about to be left. A pending request for the same state does not block it.
    if (mgr->getNextStateId() != GAME_STATE_NONE && mgr->getNextStateId() != mgr->getCurStateId())
        return;
    switch (state) {
    case GAME_STATE_MAINMENU: {
        auto* menu = static_cast<ST_MainMenu*>(mgr->getGameState(GAME_STATE_MAINMENU));
        // Nothing while the introduction plays or the login check is still to come (the calendar
        // would open over the button just pressed).
        if (!menu || ST_MainMenu::isPlayLogin || ST_MainMenu::isFirstEnter)
            return;
        // The login popup is checked ahead of the loop below, which would treat it like any other
        // open popup and return without a default.
        ST_MainMenu::MenuPopup* login = menu->getPopup(ST_MainMenu::POPUP_LOGIN);
        if (login && login->isOpen()) {
            setDefault(static_cast<float>(Popup_Login::BUTTON_X), static_cast<float>(Popup_Login::BUTTON_Y));
            return;
        }
        for (int p = 0; p < ST_MainMenu::POPUP_COUNT; ++p)
            if (ST_MainMenu::MenuPopup* other = menu->getPopup(p); other && other->isOpen())
                return;
        const G_Button* start = menu->getButton(ST_MainMenu::BUTTON_START);
        // A hidden start button must not be offered, though its touch area may still have a size.
        if (!start || !menu->isButtonShown(ST_MainMenu::BUTTON_START))
            return;
        const G_Rect& r = start->getTouchArea();
        if (r.getRectW() > 0 && r.getRectH() > 0)
            setDefault(r.getRectL() + r.getRectW() / 2.0f, r.getRectT() + r.getRectH() / 2.0f);
        return;
    }
    case GAME_STATE_SELECTLV: {
        auto* select = static_cast<ST_SelectLv*>(mgr->getGameState(GAME_STATE_SELECTLV));
        // The default exists only while a level is selected and the screen is at rest. During a
        // drag, while it still has speed or on the way to the armory, there is none.
        if (!select || select->getSelectedLevel() < 0 || select->isDragging() || select->getSpeed() != 0 ||
            select->isGoingToArmory())
            return;
        float x, y;
        if (blockCentre(ST_SelectLv::FORM, ST_SelectLv::ITEM_START + 9, x, y))
            setDefault(x, y);
        return;
    }
    case GAME_STATE_UI: {
        auto* hub = static_cast<ST_UI*>(mgr->getGameState(GAME_STATE_UI));
        if (!hub)
            return;
        // An open popup leaves the screen without a default, so a press cannot act on the button
        // behind it.
        for (int p = 0; p < ST_UI::POPUP_COUNT; ++p)
            if (ST_UI::HubPopup* popup = hub->getPopup(p); popup && popup->isOpen())
                return;
        float x, y;
        if (blockCentre(ST_UI::FORM, 10 + ST_UI::BTN_START, x, y))
            setDefault(x, y);
        return;
    }
    case GAME_STATE_LOADING: {
        auto* loading = static_cast<ST_Loading*>(mgr->getGameState(GAME_STATE_LOADING));
        // Once loaded, a tap anywhere starts the level.
        if (loading && loading->getProgress() >= ST_Loading::FULL && !loading->isEnterRequested())
            setDefault(static_cast<float>(G_Config::getScreen_HW()),
                       static_cast<float>(G_Config::getScreen_HH()));
        return;
    }
    // States without a case, the running level among them, leave FLAG_DEFAULT clear.
    default:
        return;
    }
}

} // namespace Tamsk
