// C_GameStateMgr.h: the state machine: owns the eight states and runs one per frame.
#pragma once
#include <array>
#include <memory>

#include "Classes/States/G_GameState.h"
#include "plat/Layer.h"

namespace Tamsk {

class C_GameStateMgr : public plat::Layer {
public:
    static C_GameStateMgr* getShared();
    // Null when init fails; otherwise handed to the autorelease pool.
    static C_GameStateMgr* create();
    ~C_GameStateMgr() override;

    bool init() override;
    bool initGameStateList();
    void releaseGameStateList();

    // Creates the state on first use; null (and an assertion) outside 0..7.
    G_GameState* getGameState(GAME_STATE_ID id);
    // Puts a state object into a slot, owned from now on, replacing (and deleting) what was
    // there. For tests and tools that watch the machine; the game fills slots by itself.
    void replaceGameState(GAME_STATE_ID id, G_GameState* state);
    // Ignored when id is current or already pending; a later request replaces an earlier one.
    void setNextStateId(GAME_STATE_ID id);
    void backPreStateId();
    bool swapGameState();

    GAME_STATE_ID getCurStateId() const { return m_curStateId; }
    GAME_STATE_ID getPreStateId() const { return m_preStateId; }
    GAME_STATE_ID getNextStateId() const { return m_nextStateId; }
    bool checkCurStateId(int id) const { return id == m_curStateId; }
    int getCurStateTimer() const { return m_curStateTimer; }

    // The frame: logic of the current state, a pending change, paint.
    void draw() override;

    void touchesBegan(plat::TouchSet* touches, plat::Event* event) override;
    void touchesMoved(plat::TouchSet* touches, plat::Event* event) override;
    void touchesEnded(plat::TouchSet* touches, plat::Event* event) override;
    void touchesCancelled(plat::TouchSet* touches, plat::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

private:
    C_GameStateMgr() = default;
    enum class Route { Began, Moved, Ended, Cancelled };
    void routeTouches(plat::TouchSet* touches, plat::Event* event, Route route);

    static C_GameStateMgr* s_shared;
    std::unique_ptr<std::array<std::unique_ptr<G_GameState>, GAME_STATE_COUNT>> m_stateList;
    GAME_STATE_ID m_nextStateId = GAME_STATE_NONE;
    GAME_STATE_ID m_curStateId = GAME_STATE_NONE;
    GAME_STATE_ID m_preStateId = GAME_STATE_NONE;
    int m_curStateTimer = 0;
};

} // namespace Tamsk
