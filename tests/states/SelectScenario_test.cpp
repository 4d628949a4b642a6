// The game from its first frame through the menu, the level map and the armory into a level and
// back to the map and the menu, with what the record notes on the way.
#include <gtest/gtest.h>

#include "Classes/Ctrl/G_GameData.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/UI/UI_Mgr.h"
#include "tests/states/SelectWorld.h"

namespace {

using namespace Tamsk;
using namespace tamsk_test;

class SelectScenario : public SelectWorld {
protected:
    void SetUp() override {
        SelectWorld::SetUp();
        picture("cover.gifjpic", 64, 40);
        const int sizes[ST_MainMenu::BUTTON_COUNT][2] = {{180, 70}, {181, 70}, {60, 60}, {61, 60}, {62, 60},
                                                          {90, 50}, {91, 50}, {92, 50}, {60, 61}};
        for (int i = 0; i < ST_MainMenu::BUTTON_COUNT; ++i)
            picture("cover_b_" + std::to_string(i) + ".gifppic", sizes[i][0], sizes[i][1]);
    }
    void toMenuCover() {
        start(1, 1, 1);
        auto rec = std::make_unique<SelectRecorder>(&names_);
        rec_ = rec.get();
        frame = rec.get();
        plat::Director::instance().setRenderer(std::move(rec));
        ASSERT_TRUE(stepUntil(GAME_STATE_LOGO));
        ASSERT_TRUE(stepUntil(GAME_STATE_CG));
        ASSERT_TRUE(stepUntil(GAME_STATE_MAINMENU));
        hero()->loginTaken.fill(true);
        while (ST_MainMenu::isPlayLogin) host->step(1);
        host->step(1);
    }
    ST_SelectLv* map() const { return static_cast<ST_SelectLv*>(states()->getGameState(GAME_STATE_SELECTLV)); }
    // The armory's start button, the loading screen's tap, and play.
    void intoTheLevel() {
        ASSERT_EQ(current(), GAME_STATE_UI);
        tapAt(hubButton(8));
        host->step(1);
        ASSERT_EQ(current(), GAME_STATE_LOADING);
        host->step(100);
        host->tap(400, 240);
        host->step(1);
        ASSERT_EQ(current(), GAME_STATE_RUNNING);
        host->step(5);
    }
    // The back key pauses play; the pause popup's level-select button leaves the level.
    void outOfTheLevel() {
        host->key(TAMSK_KEY_BACK);
        host->step(30); // the pause popup's opening
        tapAt(pauseButton(2));
        host->step(1);
        ASSERT_EQ(current(), GAME_STATE_SELECTLV);
    }
};

TEST_F(SelectScenario, FromTheFirstFrameThroughMenuMapAndArmoryIntoALevelAndBack) {
    toMenuCover();
    tapAt(Box{590 - 90, 256 - 35, 180, 70}); // the menu's start button
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_FALSE(hero()->challengeMode);
    EXPECT_EQ(map()->getSelectedLevel(), 0);

    // Level 0 is selected already: one tap chooses it; its story dialog is handed over first.
    host->tap(iconSlot(0).cx(), iconSlot(0).cy());
    EXPECT_EQ(hero()->curLevel, 0);
    EXPECT_EQ(Popup_Dlg::getShared()->getLastDlgId(), 0);
    host->step(2);
    intoTheLevel();
    EXPECT_EQ(G_GameData::getShared()->curLevelID, 0);
    outOfTheLevel();

    // The level was passed meanwhile: the map opens on level 1 now.
    hero()->levelStars[0] = 3;
    hero()->levelStars[1] = 0;
    tapAt(kBack);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_MAINMENU);
    tapAt(Box{590 - 90, 256 - 35, 180, 70});
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_EQ(map()->getSelectedLevel(), 1);
    EXPECT_EQ(drawsOf("level_star").size(), 3u);

    // Back from the armory to the map, then on to the challenge run of level 1 (scene 6 + 1).
    tapAt(kStart);
    host->step(2);
    ASSERT_EQ(current(), GAME_STATE_UI);
    tapAt(kBack);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_SELECTLV);
    host->key(TAMSK_KEY_BACK);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_MAINMENU);
    hero()->challengeBest[1] = 0;
    tapAt(Box{590 - 90, 356 - 35, 181, 70}); // challenge
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_TRUE(hero()->challengeMode);
    EXPECT_EQ(map()->getSelectedLevel(), 1);
    tapAt(kStart);
    host->step(1);
    intoTheLevel();
    EXPECT_EQ(G_GameData::getShared()->curLevelID, 7);
    host->key(TAMSK_KEY_BACK);
    host->step(30);
    tapAt(pauseButton(2)); // a challenge run is scored on the way out
    host->step(30);
    // The run's result popup is showing over the level; the map and armory let go of their forms.
    EXPECT_EQ(current(), GAME_STATE_RUNNING);
    EXPECT_EQ(hero()->challengeBest[1], 0);
    for (int form : {4, 5}) EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(form), 0);
}

} // namespace
