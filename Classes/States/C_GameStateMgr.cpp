// C_GameStateMgr.cpp: state requests, the change at a fixed point of the frame, input routing.
#include "Classes/States/C_GameStateMgr.h"

#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Tools.h"
// Concrete states: one include per state as it lands.
#include "Classes/States/ST_CG.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/States/ST_Logo.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/States/ST_Running.h"
#include "Classes/States/ST_SelectLv.h"
#include "Classes/States/ST_UI.h"

namespace Tamsk {

// Runs a state machine in which one state at a time gets the frame, the touches and the keys.
// setNextStateId only records a request; swapGameState carries it out from draw, so a request made
// inside logicState lets that call finish first. State objects sit in an array indexed by id, are
// built on first use and then kept, so a state entered again is normally the same object with its
// old fields.
C_GameStateMgr* C_GameStateMgr::s_shared = nullptr;

C_GameStateMgr* C_GameStateMgr::getShared() {
    if (!s_shared) s_shared = create();
    return s_shared;
}

C_GameStateMgr* C_GameStateMgr::create() {
    C_GameStateMgr* mgr = new C_GameStateMgr();
    if (!mgr->init()) {
        delete mgr;
        return nullptr;
    }
    mgr->autorelease();
    return mgr;
}

// The states go first, while s_shared still points here, so a state destructor that calls
// getShared does not create a second manager.
C_GameStateMgr::~C_GameStateMgr() {
    releaseGameStateList();
    if (s_shared == this) s_shared = nullptr;
}

bool C_GameStateMgr::init() {
    if (!plat::Layer::init()) return false;
    setAnchorPoint(plat::Vec2{0.0f, 0.0f});
    initGameStateList();
    m_curStateId = m_preStateId = m_nextStateId = GAME_STATE_NONE;
    m_curStateTimer = 0;
    return true;
}

bool C_GameStateMgr::initGameStateList() {
    if (m_stateList) return false;
    m_stateList = std::make_unique<std::array<std::unique_ptr<G_GameState>, GAME_STATE_COUNT>>();
    return true;
}

void C_GameStateMgr::releaseGameStateList() {
    if (!m_stateList) return;
    for (auto& slot : *m_stateList) slot.reset();
}

namespace {
// The class of each slot. A state whose class has not landed yet runs as the bare base.
G_GameState* newState(GAME_STATE_ID id) {
    switch (id) {
    case GAME_STATE_NONE: return new G_GameState();

    case GAME_STATE_CG: return new ST_CG();

    case GAME_STATE_LOGO: return new ST_Logo();

    case GAME_STATE_MAINMENU: return new ST_MainMenu();

    case GAME_STATE_SELECTLV: return new ST_SelectLv();

    case GAME_STATE_UI: return new ST_UI();

    case GAME_STATE_LOADING: return new ST_Loading();

    case GAME_STATE_RUNNING: return new ST_Running();

    default: return nullptr;
    }
}
} // namespace

G_GameState* C_GameStateMgr::getGameState(GAME_STATE_ID id) {
    if (id < GAME_STATE_NONE || id >= GAME_STATE_COUNT || !m_stateList) {
        G_ASSERT(false, "当前状态不存在");
        return nullptr;
    }
    auto& slot = (*m_stateList)[static_cast<size_t>(id)];
    if (!slot) {
        // The touch mode is set after construction, so for ids 3 to 6 it overrides whatever the
        // state's constructor chose; the others keep their own.
        slot.reset(newState(id));
        // The menu screens take one finger at a time.
        if (slot && id >= GAME_STATE_MAINMENU && id <= GAME_STATE_LOADING) slot->setMultiTouch(false);
    }
    return slot.get();
}

// The object is taken over even when the id is out of range, and is then deleted. Neither
// exitState nor initState runs here, even for the slot of the current state.
void C_GameStateMgr::replaceGameState(GAME_STATE_ID id, G_GameState* state) {
    if (id < GAME_STATE_NONE || id >= GAME_STATE_COUNT || !m_stateList) {
        delete state;
        return;
    }
    (*m_stateList)[static_cast<size_t>(id)].reset(state);
}

// With state 3 current and 5 pending, asking for 3 is ignored and the change to 5 still goes
// ahead.
void C_GameStateMgr::setNextStateId(GAME_STATE_ID id) {
    if (id == m_nextStateId || id == m_curStateId) return;
    m_nextStateId = id;
}

// Reaches back one step only: after a change from 3 to 5 it leads to 3, and once that change is
// made 5 is the previous state again.
void C_GameStateMgr::backPreStateId() { setNextStateId(m_preStateId); }

// The ids change before the two hooks run, so exitState and initState already see the new current
// id, and a setNextStateId made in either waits for the next swap.
bool C_GameStateMgr::swapGameState() {
    if (m_nextStateId == m_curStateId) return false;
    m_curStateTimer = 0;
    m_preStateId = m_curStateId;
    m_curStateId = m_nextStateId;
    if (m_preStateId != GAME_STATE_NONE) {
        if (G_GameState* old = getGameState(m_preStateId)) old->exitState();
    }
    if (m_curStateId != GAME_STATE_NONE) {
        if (G_GameState* now = getGameState(m_curStateId)) now->initState();
    }
    return true;
}

void C_GameStateMgr::draw() {
    // This frame only enters the first state; its logic and paint begin with the next one.
    if (m_curStateId == GAME_STATE_NONE) {
        swapGameState();
        return;
    }
    ++m_curStateTimer;
    if (G_GameState* state = getGameState(m_curStateId)) state->logicState();
    swapGameState();
    // Fetched again because the swap may have changed the current id. A state just entered is
    // painted here before its first logicState, so initState must leave it ready to paint.
    if (G_GameState* state = getGameState(m_curStateId)) state->paintState();
}

// A single-touch state hears nothing when touch 0 is missing from the set, and no cancel at all,
// so it must not count on a doTouchEnded after each doTouchBegan.
void C_GameStateMgr::routeTouches(plat::TouchSet* touches, plat::Event* event, Route route) {
    plat::Touch* first = G_Tools::getTouch(touches, 0);
    G_GameState* state = getGameState(m_curStateId);
    if (!state) return;
    if (state->getMultiTouch()) {
        switch (route) {
        case Route::Began: state->doTouchesBegan(touches, event); break;
        case Route::Moved: state->doTouchesMoved(touches, event); break;
        case Route::Ended: state->doTouchesEnded(touches, event); break;
        case Route::Cancelled: state->doTouchesCancelled(touches, event); break;
        }
        return;
    }
    if (!first || route == Route::Cancelled) return;
    switch (route) {
    case Route::Began: state->doTouchBegan(first, event); break;
    case Route::Moved: state->doTouchMoved(first, event); break;
    case Route::Ended: state->doTouchEnded(first, event); break;
    case Route::Cancelled: break;
    }
}

void C_GameStateMgr::touchesBegan(plat::TouchSet* touches, plat::Event* event) {
    routeTouches(touches, event, Route::Began);
}
void C_GameStateMgr::touchesMoved(plat::TouchSet* touches, plat::Event* event) {
    routeTouches(touches, event, Route::Moved);
}
void C_GameStateMgr::touchesEnded(plat::TouchSet* touches, plat::Event* event) {
    routeTouches(touches, event, Route::Ended);
}
void C_GameStateMgr::touchesCancelled(plat::TouchSet* touches, plat::Event* event) {
    routeTouches(touches, event, Route::Cancelled);
}

void C_GameStateMgr::keyBackClicked() {
    if (G_GameState* state = getGameState(m_curStateId)) state->doKeyBackClicked();
}
void C_GameStateMgr::keyMenuClicked() {
    if (G_GameState* state = getGameState(m_curStateId)) state->doKeyMenuClicked();
}

} // namespace Tamsk
