// G_PlayLinks.cpp: the running state's calls into its popups, the shared cover shield, help and
// story dialog, and the game data hub's actor manager.
#include "Classes/States/G_PlayLinks.h"

#include "Classes/Actors/XEnemy.h"
#include "Classes/Actors/XObject.h"
#include "Classes/Ctrl/C_ObjMgr.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Popup/Popup_Dlg.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Popup/Popup_Over.h"
#include "Classes/Popup/Popup_Pass.h"
#include "Classes/Popup/Popup_Pass2.h"
#include "Classes/Popup/Popup_Pause.h"
#include "Classes/Popup/Popup_Repair.h"
#include "Classes/Popup/Popup_Sheild.h"

namespace Tamsk {

namespace {
// Forwards the running state's calls to the objects that do the work, addressing popups by id.
// Five popups are owned here and exist only between createPopups and destroyPopups; help, the
// story dialog and the cover shield are shared instances fetched at each call. Outside that span,
// calls on an owned popup do nothing or give a neutral answer such as closed, 0 or -1. Actor calls
// look up the manager through the game data hub each time, so without a hub or manager a tick or
// paint is skipped and a shot counts as a miss.
C_ObjMgr* actors() {
    G_GameData* data = G_GameData::getShared();
    return data ? data->getObjMgr() : nullptr;
}
} // namespace

// Defined here so that the header needs no popup types. The pointers start null and stay so until
// createPopups.
struct G_PlayLinks::Owned {
    std::unique_ptr<Popup_Pause> pause;
    std::unique_ptr<Popup_Pass> pass;
    std::unique_ptr<Popup_Pass2> pass2;
    std::unique_ptr<Popup_Over> over;
    std::unique_ptr<Popup_Repair> repair;

    // The G_Popup behind an id, for the popups that have one.
    G_Popup* popup(int id) const {
        // Help and the failure window have no entry and yield null, so callers must handle those
        // two ids before they look here.
        switch (id) {
        case POPUP_PAUSE: return pause.get();
        case POPUP_PASS: return pass.get();
        case POPUP_PASS2: return pass2.get();
        case POPUP_REPAIR: return repair.get();
        case POPUP_DLG: return Popup_Dlg::getShared();
        default: return nullptr;
        }
    }
};

G_PlayLinks::G_PlayLinks() : owned_(std::make_unique<Owned>()) {}
// Defaulted here rather than in the header because unique_ptr can delete Owned only where the type
// is complete.
G_PlayLinks::~G_PlayLinks() = default;

void G_PlayLinks::createPopups() {
    // A repeated call replaces each popup with a fresh one, so state set on the old one, such as
    // stars or the repair kind, is lost.
    owned_->pause = std::make_unique<Popup_Pause>();
    owned_->pass = std::make_unique<Popup_Pass>();
    owned_->pass2 = std::make_unique<Popup_Pass2>();
    owned_->over = std::make_unique<Popup_Over>();
    owned_->repair = std::make_unique<Popup_Repair>();
}

void G_PlayLinks::destroyPopups() {
    // Only the popups go; owned_ itself stays, so later calls still find null pointers to test and
    // createPopups can fill them again.
    owned_->pause.reset();
    owned_->pass.reset();
    owned_->pass2.reset();
    owned_->over.reset();
    owned_->repair.reset();
}

bool G_PlayLinks::updatePopup(int id) {
    if (id == POPUP_HELP) return Popup_Help::getShared()->updatePopup();
    if (id == POPUP_OVER) return owned_->over && owned_->over->updtPopup();
    G_Popup* p = owned_->popup(id);
    // A popup that does not exist reports false, the same as one that is not open.
    return p && p->updtPopup();
}

void G_PlayLinks::drawPopup(int id) {
    if (id == POPUP_HELP) {
        Popup_Help::getShared()->drawPopup();
        return;
    }
    if (id == POPUP_OVER) {
        if (owned_->over) owned_->over->drawPopup();
        return;
    }
    if (G_Popup* p = owned_->popup(id)) p->drawPopup();
}

// Any phase other than began or moved is handled as ended. Help, dialog and repair answer yes or
// no, which becomes 1 or 0; the pass, challenge result, failure and pause popups return their own
// numbers, passed on unchanged.
int G_PlayLinks::touchPopup(int id, int phase, plat::Touch* touch) {
    switch (id) {
    case POPUP_HELP: {
        Popup_Help* help = Popup_Help::getShared();
        if (phase == TOUCH_BEGAN) return help->doTouchBegan(touch) ? 1 : 0;
        if (phase == TOUCH_MOVED) return help->doTouchMoved(touch) ? 1 : 0;
        return help->doTouchEnded(touch) ? 1 : 0;
    }
    case POPUP_DLG: {
        Popup_Dlg* dlg = Popup_Dlg::getShared();
        if (phase == TOUCH_BEGAN) return dlg->doTouchBegan(touch) ? 1 : 0;
        if (phase == TOUCH_MOVED) return dlg->doTouchMoved(touch) ? 1 : 0;
        return dlg->doTouchEnded(touch) ? 1 : 0;
    }
    case POPUP_PASS:
        if (!owned_->pass) return 0;
        if (phase == TOUCH_BEGAN) return owned_->pass->doTouchBegan(touch);
        if (phase == TOUCH_MOVED) return owned_->pass->doTouchMoved(touch);
        return owned_->pass->doTouchEnded(touch);
    case POPUP_PASS2:
        if (!owned_->pass2) return 0;
        if (phase == TOUCH_BEGAN) return owned_->pass2->doTouchBegan(touch);
        if (phase == TOUCH_MOVED) return owned_->pass2->doTouchMoved(touch);
        return owned_->pass2->doTouchEnded(touch);
    case POPUP_OVER:
        if (!owned_->over) return 0;
        if (phase == TOUCH_BEGAN) return owned_->over->doTouchBegan(touch);
        if (phase == TOUCH_MOVED) return owned_->over->doTouchMoved(touch);
        return owned_->over->doTouchEnded(touch);
    case POPUP_PAUSE:
        // The missing pause popup must answer -2, not 0, because -2 is its way of saying that the
        // touch is not its own.
        if (!owned_->pause) return PAUSE_NOT_MINE;
        if (phase == TOUCH_BEGAN) return owned_->pause->doTouchBegan(touch);
        if (phase == TOUCH_MOVED) return owned_->pause->doTouchMoved(touch);
        return owned_->pause->doTouchEnded(touch);
    case POPUP_REPAIR:
        if (!owned_->repair) return 0;
        if (phase == TOUCH_BEGAN) return owned_->repair->doTouchBegan(touch) ? 1 : 0;
        if (phase == TOUCH_MOVED) return owned_->repair->doTouchMoved(touch) ? 1 : 0;
        return owned_->repair->doTouchEnded(touch) ? 1 : 0;
    default: return 0;
    }
}

int G_PlayLinks::getPopupState(int id) {
    // Help and the failure window have only an open flag: open counts as shown.
    if (id == POPUP_HELP) return Popup_Help::getShared()->getPopup() ? int(POPUP_SHOWN) : int(POPUP_CLOSED);
    if (id == POPUP_OVER) return owned_->over && owned_->over->getPopup() ? int(POPUP_SHOWN) : int(POPUP_CLOSED);
    G_Popup* p = owned_->popup(id);
    return p ? static_cast<int>(p->getPopupState()) : static_cast<int>(POPUP_CLOSED);
}

void G_PlayLinks::setPopupState(int id, int state) {
    // Has no effect for help and the failure window, for which the lookup gives null; they are
    // opened through setHelp and openOverPopup. The state is narrowed to short, so it must fit
    // that range.
    if (G_Popup* p = owned_->popup(id)) p->setPopupState(static_cast<short>(state));
}

int G_PlayLinks::getPopupChoice(int id) {
    // A missing popup and an id without a choice both give -1, which callers read as no button
    // released.
    if (id == POPUP_PASS) return owned_->pass ? owned_->pass->getChoice() : -1;
    if (id == POPUP_PASS2) return owned_->pass2 ? owned_->pass2->getChoice() : -1;
    return -1;
}

void G_PlayLinks::setPassStars(int stars) {
    // Stars given before createPopups are dropped, not remembered, so this call has to come after
    // it.
    if (owned_->pass) owned_->pass->setStars(stars);
}

void G_PlayLinks::openOverPopup() {
    if (owned_->over) owned_->over->setPopup(true);
}

void G_PlayLinks::setRepair(int kind) {
    if (owned_->repair) owned_->repair->setRepair(kind);
}

void G_PlayLinks::setHelp(bool open) { Popup_Help::getShared()->setPopup(open); }
void G_PlayLinks::setDlgId(int id) { Popup_Dlg::getShared()->setDlgId(id); }

int G_PlayLinks::getShieldState() { return Popup_Sheild::getShared()->getPopupState(); }
void G_PlayLinks::setShieldState(int state) { Popup_Sheild::getShared()->setPopupState(static_cast<short>(state)); }
void G_PlayLinks::updateShield() { Popup_Sheild::getShared()->updtPopup(); }
void G_PlayLinks::drawShield() { Popup_Sheild::getShared()->drawPopup(); }

void G_PlayLinks::updateActors() {
    if (C_ObjMgr* mgr = actors()) {
        mgr->updateContainer();
        mgr->Logic();
    }
}

void G_PlayLinks::paintActors() {
    if (C_ObjMgr* mgr = actors()) mgr->Paint();
}

G_PlayLinks::Shot G_PlayLinks::shootAt(int mapX, int mapY) {
    // The defaults already describe a miss: type -1, scale 1 and both flags false. They are
    // returned as they stand when nothing is hit.
    Shot shot;
    C_ObjMgr* mgr = actors();
    // This call also applies the hit, so it must run just once per shot, and isDead below tells
    // the actor's condition after the shot.
    XObject* hit = mgr ? mgr->checkObjAttacked(mapX, mapY) : nullptr;
    if (!hit) return shot;
    shot.actorType = hit->getActorType();
    shot.scaleX = hit->getScaleX();
    shot.dead = hit->isDead();
    // The cast is unchecked, so the type test must come first. Hostages and boxes keep headShot
    // false.
    if (shot.actorType == ACTOR_ENEMY) shot.headShot = static_cast<XEnemy*>(hit)->isHeadShot();
    return shot;
}

} // namespace Tamsk
