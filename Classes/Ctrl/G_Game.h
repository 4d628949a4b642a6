// G_Game.h: the game layer: receives frames, touch sets and keys and hands them to the state machine.
#pragma once
#include "plat/Layer.h"

namespace Tamsk {

class C_GameStateMgr;

class G_Game : public plat::Layer {
public:
    // Autoreleased on construction; the scene that adds it keeps it.
    G_Game();
    ~G_Game() override;

    // Initialises every part of the game in its fixed order and asks for the first state.
    void Init_Game();
    // The window has a new size: the scale factors and the state machine's scale follow it.
    void fitWindow();

    void draw() override {}
    void touchesBegan(plat::TouchSet* touches, plat::Event* event) override;
    void touchesMoved(plat::TouchSet* touches, plat::Event* event) override;
    void touchesEnded(plat::TouchSet* touches, plat::Event* event) override;
    void touchesCancelled(plat::TouchSet* touches, plat::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

private:
    // The child that runs the states (kept alive as a child, not by this pointer).
    C_GameStateMgr* m_stateMgr = nullptr;
};

} // namespace Tamsk
