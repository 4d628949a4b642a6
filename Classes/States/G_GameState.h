// G_GameState.h: the base of every game state and the ids of the eight states.
#pragma once
#include "plat/Touch.h"

namespace Tamsk {

// Gives the states their ids and a base whose hooks do nothing, so a state overrides just what it
// needs. C_GameStateMgr calls the hooks and ignores their bool results. The ids double as array
// indexes, with GAME_STATE_COUNT as the size, and the manager treats GAME_STATE_MAINMENU to
// GAME_STATE_LOADING as one range, so both the order and the gapless numbering matter.
enum GAME_STATE_ID {
    GAME_STATE_NONE = 0,
    GAME_STATE_CG = 1,
    GAME_STATE_LOGO = 2,
    GAME_STATE_MAINMENU = 3,
    GAME_STATE_SELECTLV = 4,
    GAME_STATE_UI = 5,
    GAME_STATE_LOADING = 6,
    GAME_STATE_RUNNING = 7,
    GAME_STATE_COUNT = 8,
};

class G_GameState {
public:
    G_GameState() = default;
    G_GameState(const G_GameState&) = delete;
    G_GameState& operator=(const G_GameState&) = delete;
    virtual ~G_GameState() = default;

    // The object outlives exitState and is used again, so whatever must start afresh on each entry
    // has to be reset here.
    virtual void initState() {}
    virtual void exitState() {}
    virtual bool paintState() { return true; }
    virtual bool logicState() { return true; }
    // Keeps one step of history: from -1, setting 2 and then 5 leaves 2 as the previous value;
    // setting 5 once more makes both 5.
    virtual void setInnerState(int state) {
        m_preInnerState = m_innerState;
        m_innerState = state;
    }
    virtual int getInnerState() { return m_innerState; }

    // Multi-touch states get whole sets; single-touch states only finger 0's touch.
    virtual bool doTouchesBegan(plat::TouchSet* touches, plat::Event* event) { (void)touches; (void)event; return true; }
    virtual bool doTouchesMoved(plat::TouchSet* touches, plat::Event* event) { (void)touches; (void)event; return true; }
    virtual bool doTouchesEnded(plat::TouchSet* touches, plat::Event* event) { (void)touches; (void)event; return true; }
    // Fingers the system took away; multi-touch states only (a state holding fingers lets go).
    virtual bool doTouchesCancelled(plat::TouchSet* touches, plat::Event* event) { (void)touches; (void)event; return true; }
    virtual bool doTouchBegan(plat::Touch* touch, plat::Event* event) { (void)touch; (void)event; return true; }
    virtual bool doTouchMoved(plat::Touch* touch, plat::Event* event) { (void)touch; (void)event; return true; }
    virtual bool doTouchEnded(plat::Touch* touch, plat::Event* event) { (void)touch; (void)event; return true; }
    virtual bool doKeyBackClicked() { return true; }
    virtual bool doKeyMenuClicked() { return true; }

    void setMultiTouch(bool on) { m_multiTouch = on; }
    bool getMultiTouch() const { return m_multiTouch; }
    int getPreInnerState() const { return m_preInnerState; }

protected:
    int m_frameCounter = 0;
    bool m_multiTouch = true;
    int m_preInnerState = -1;
    int m_innerState = -1;
};

} // namespace Tamsk
