// ReplayRoute.h: a player's way through the shipped game: menu, level map, armory, a level, a
// shot, back out. Used by the replay scenario and the frame-time benchmark.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_Login.h"
#include "Classes/Popup/Popup_Pause.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/States/ST_Running.h"
#include "Classes/States/ST_SelectLv.h"
#include "Classes/States/ST_UI.h"
#include "Classes/UI/UI_Common.h"
#include "tests/scenario/GameRun.h"

namespace tamsk_test {
namespace replay_route {

using namespace Tamsk;

// Waits out the introduction and the login calendar of a fresh record.
inline void reachMenu(GameRun& run) {
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_MAINMENU));
    ASSERT_TRUE(run.stepUntil([] { return !ST_MainMenu::isPlayLogin; }));
    run.step(12);
    auto* menu = static_cast<ST_MainMenu*>(GameRun::states()->getGameState(GAME_STATE_MAINMENU));
    ST_MainMenu::MenuPopup* login = menu->getPopup(ST_MainMenu::POPUP_LOGIN);
    if (login && login->isOpen()) {
        run.tap(Popup_Login::BUTTON_X, Popup_Login::BUTTON_Y, 16);
        ASSERT_FALSE(login->isOpen()) << "the login calendar did not close from its button";
    }
}

// The way through; fails the test where a step does not lead on. The states seen go to *seen.
inline void playThrough(GameRun& run, std::vector<int>* seen) {
    auto note = [&] { seen->push_back(GameRun::current()); };
    reachMenu(run);
    if (testing::Test::HasFatalFailure()) return;
    note();
    auto* menu = static_cast<ST_MainMenu*>(GameRun::states()->getGameState(GAME_STATE_MAINMENU));
    run.tapButton(menu->getButton(ST_MainMenu::BUTTON_START), "start");
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_SELECTLV, 120));
    note();
    run.step(20);

    // The first level's icon picks it (a tap on the level already picked starts it), the start
    // item leads to the armory.
    auto* select = static_cast<ST_SelectLv*>(GameRun::states()->getGameState(GAME_STATE_SELECTLV));
    const bool wasPicked = select->getSelectedLevel() == 0;
    ASSERT_TRUE(run.tapBlock(ST_SelectLv::FORM, 13));
    if (!wasPicked) {
        ASSERT_EQ(select->getSelectedLevel(), 0);
        ASSERT_TRUE(run.tapBlock(ST_SelectLv::FORM, ST_SelectLv::ITEM_START + 9));
    }
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_UI, 120));
    note();
    run.step(20);

    ASSERT_TRUE(run.tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_START));
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_LOADING, 120));
    note();
    auto* loading = static_cast<ST_Loading*>(GameRun::states()->getGameState(GAME_STATE_LOADING));
    ASSERT_TRUE(run.stepUntil([&] { return loading->getProgress() >= 100; }));
    run.tap(400, 240);
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_RUNNING, 120));
    note();
    run.step(60);

    // Scope in at the middle of the left half, then pull the trigger on the right.
    auto* play = static_cast<ST_Running*>(GameRun::states()->getGameState(GAME_STATE_RUNNING));
    run.tap(200, 200, 20);
    ASSERT_TRUE(play->getMapLayer() && play->getMapLayer()->isMagnifier()) << "the tap did not scope in";
    const int bullets = G_HeroData::getShared()->bullets;
    run.touch(TAMSK_TOUCH_BEGAN, 1, 560, 300);
    run.step(1);
    run.touch(TAMSK_TOUCH_ENDED, 1, 560, 300);
    run.step(40);
    EXPECT_EQ(G_HeroData::getShared()->bullets, bullets - 1) << "the trigger did not fire";

    // Back: the pause menu, its leave button, the level map's back button.
    run.key(TAMSK_KEY_BACK, 40);
    ASSERT_TRUE(run.tapBlock(Popup_Pause::FORM, Popup_Pause::FIRST_BLOCK + 2));
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_SELECTLV, 120));
    note();
    run.step(20);
    ASSERT_TRUE(run.tapBlock(UI_Common::FORM, UI_Common::BLOCK_BACK));
    ASSERT_TRUE(run.stepUntilState(GAME_STATE_MAINMENU, 120));
    note();
    run.step(30);
}

} // namespace replay_route
} // namespace tamsk_test
