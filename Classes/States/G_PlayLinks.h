// G_PlayLinks.h: what the running state reaches outside sniper play: the in-level popups it owns,
// the cover shield, help and story dialog, and the actor manager's tick, paint and shot. One place
// for these calls keeps the play rules testable with a stand-in world.
#pragma once
#include <memory>

#include "plat/Touch.h"

namespace Tamsk {

class G_PlayLinks {
public:
    // Popups in the order the running state offers them touches; the pause popup answers -2
    // for a touch that is not its own, every other one 0.
    enum POPUP_ID {
        POPUP_HELP = 0,
        POPUP_DLG = 1,
        POPUP_PASS = 2,
        POPUP_PASS2 = 3,
        POPUP_OVER = 4,
        POPUP_PAUSE = 5,
        POPUP_REPAIR = 6,
        POPUP_COUNT = 7,
    };
    enum TOUCH_PHASE { TOUCH_BEGAN = 0, TOUCH_MOVED = 1, TOUCH_ENDED = 2 };
    enum { PAUSE_NOT_MINE = -2 };

    // What a shot at a map point hit; the actor manager has already applied the hit.
    struct Shot {
        int actorType = -1; // 10 enemy, 11 hostage, 12 box, -1 nothing
        float scaleX = 1.0f;
        bool headShot = false;
        bool dead = false;
    };

    G_PlayLinks();
    virtual ~G_PlayLinks();
    G_PlayLinks(const G_PlayLinks&) = delete;
    G_PlayLinks& operator=(const G_PlayLinks&) = delete;

    // The five popups of a level (pause, pass, challenge result, failure, repair).
    virtual void createPopups();
    virtual void destroyPopups();

    // One frame of the popup's logic; true while it is open.
    virtual bool updatePopup(int popup);
    virtual void drawPopup(int popup);
    // The popup's own answer to finger 0's touch (or null).
    virtual int touchPopup(int popup, int phase, plat::Touch* touch);
    virtual int getPopupState(int popup);
    virtual void setPopupState(int popup, int state);
    // The pass and challenge-result popups' released button, -1 none.
    virtual int getPopupChoice(int popup);
    // The stars the pass popup shows for the pass just scored.
    virtual void setPassStars(int stars);
    virtual void openOverPopup();
    virtual void setRepair(int kind);
    virtual void setHelp(bool open);
    virtual void setDlgId(int id);

    // The cover shield: 0 down, 1 rising, 2 up, 3 sinking.
    virtual int getShieldState();
    virtual void setShieldState(int state);
    virtual void updateShield();
    virtual void drawShield();

    // The actor manager of the game data hub.
    virtual void updateActors(); // rebuild the lists, then one logic tick
    virtual void paintActors();
    virtual Shot shootAt(int mapX, int mapY);

private:
    struct Owned;
    std::unique_ptr<Owned> owned_;
};

} // namespace Tamsk
