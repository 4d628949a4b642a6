// G_Game.cpp: the game's start-up order, input forwarding and teardown.
#include "Classes/Ctrl/G_Game.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Ctrl/SDK_Bridge.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Mgr.h"
#include "plat/Director.h"

namespace Tamsk {

// Brings the game up and then acts as a relay. Init_Game() prepares the configuration, UI, game
// data and hero record before it fetches the state manager, scales it to the window and adds it as
// a child. Until then m_stateMgr is null and touches and keys are dropped. Destroying the layer
// also releases the shared pool, so the singletons registered there end with it.
G_Game::G_Game() {
    if (!plat::Layer::init()) G_ASSERT(false, "G_Game Init error!");
    autorelease();
    setKeypadEnabled(true);
    setTouchEnabled(true);
}

G_Game::~G_Game() {
    G_ImageNum::releaseImageNum();

    // The children go while the pooled singletons still exist. The pointer is cleared next because
    // it does not keep the manager alive.
    removeAllChildren();
    m_stateMgr = nullptr;
    G_SharedPool::releaseShared();
}

void G_Game::Init_Game() {
    // Must come before the scale factors are read for the state manager below.
    G_Config::initScreenInfo();

    G_ImageNum::initImageNum();

    // UI manager, and with it the UI data.
    UI_Mgr::getShared()->init();

    G_GameData::getShared()->init();

    G_HeroData::getShared()->loadRecord();

    const bool music = SDK_Bridge::sdk_getMusicEnabled();
    G_Music::getShared()->setOpenMusic_BG(music);
    G_Music::getShared()->setOpenMusic_EF(music);

    C_GameStateMgr* mgr = C_GameStateMgr::getShared();
    m_stateMgr = mgr;
    if (mgr) {
        mgr->setScaleX(G_Config::getScaleX());
        mgr->setScaleY(G_Config::getScaleY());
        mgr->setPosition(0.0f, 0.0f);
        addChild(mgr);
        // Set last, when the data and the manager's scale are in place.
        mgr->setNextStateId(SDK_Bridge::sdk_getLogoEnabled() ? GAME_STATE_LOGO : GAME_STATE_CG);
    }
}

void G_Game::fitWindow() {
    G_Config::initScreenInfo();
    // The layer takes the window's size in pixels, while the states keep design coordinates and
    // are stretched by the manager's scale.
    setContentSize(plat::Director::instance().getWinSize());
    if (m_stateMgr) {
        m_stateMgr->setScaleX(G_Config::getScaleX());
        m_stateMgr->setScaleY(G_Config::getScaleY());
    }
}

void G_Game::touchesBegan(plat::TouchSet* touches, plat::Event* event) {
    if (m_stateMgr) m_stateMgr->touchesBegan(touches, event);
}
void G_Game::touchesMoved(plat::TouchSet* touches, plat::Event* event) {
    if (m_stateMgr) m_stateMgr->touchesMoved(touches, event);
}
void G_Game::touchesEnded(plat::TouchSet* touches, plat::Event* event) {
    if (m_stateMgr) m_stateMgr->touchesEnded(touches, event);
}
void G_Game::touchesCancelled(plat::TouchSet* touches, plat::Event* event) {
    if (m_stateMgr) m_stateMgr->touchesCancelled(touches, event);
}
void G_Game::keyBackClicked() {
    if (m_stateMgr) m_stateMgr->keyBackClicked();
}
void G_Game::keyMenuClicked() {
    if (m_stateMgr) m_stateMgr->keyMenuClicked();
}

} // namespace Tamsk
