// The level map through the whole game: icons, stars, results and locks from the record, the level
// panel and the strip, paging by arrows, drags and flings, choosing a level (with its story dialog)
// on to the armory, the back button and key, and missing or damaged data.
#include <gtest/gtest.h>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Mgr.h"
#include "tests/states/SelectWorld.h"

namespace {

using namespace Tamsk;
using namespace tamsk_test;

class SelectLv : public SelectWorld {
protected:
    // Centre of icon k on the map as it lies now.
    static float iconX(const ST_SelectLv* map, int k) {
        return iconSlot(k % 6).cx() + 800 * ST_SelectLv::pageOf(k) + map->getPageOffset();
    }
    static float iconY(int k) { return iconSlot(k % 6).cy(); }
    void tapIcon(const ST_SelectLv* map, int k) { host->tap(iconX(map, k), iconY(k)); }
    std::vector<int> iconStates(const ST_SelectLv* map) const {
        std::vector<int> out;
        for (int k = 0; k < map->getIconCount(); ++k) out.push_back(map->getIcon(k)->getState());
        return out;
    }
    void dragBy(float dx, float step, float y = kEmptyY) {
        float x = dx < 0 ? 700 : 100;
        press(x, y);
        for (float done = 0; std::abs(done) < std::abs(dx); done += step) {
            x += step;
            slide(x, y);
        }
        lift(x, y);
    }
    void settle(ST_SelectLv* map) {
        for (int i = 0; i < 200 && map->getSpeed() != 0; ++i) host->step(1);
    }
};

TEST_F(SelectLv, AFreshRecordOpensThePageOfLevelZeroWithEverythingElseClosed) {
    ST_SelectLv* map = enterMap();
    EXPECT_EQ(map->getIconCount(), 8); // six levels and two still to come
    EXPECT_EQ(iconStates(map), (std::vector<int>{2, 0, 0, 0, 0, 0, 3, 3}));
    EXPECT_EQ(map->getSelectedLevel(), 0);
    EXPECT_EQ(map->getPageOffset(), 0);
    EXPECT_EQ(G_Music::getShared()->getCurMusicIndex(), MUSIC_BG_UI);
    EXPECT_EQ(hostCalls("call openAD (I)V 5"), 1);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(ST_SelectLv::FORM), 1);

    // Page 1 of three backgrounds only; the icons of page 0 with their numbers.
    ASSERT_EQ(drawsOf("bigmap_bg1").size(), 1u);
    EXPECT_NEAR(drawsOf("bigmap_bg1")[0]->cx(), 400, 1);
    EXPECT_TRUE(drawsOf("bigmap_bg2").empty());
    EXPECT_EQ(drawsNear("level_icon_2", 160, 140).size(), 1u);
    EXPECT_EQ(drawsOf("level_icon_0").size(), 5u);
    EXPECT_EQ(drawsOf("level_circle_2").size(), 1u);
    EXPECT_EQ(drawsOf("level_circle_0").size(), 5u);
    EXPECT_FLOAT_EQ(drawsOf("level_circle_0")[0]->w(), 20 * 0.75f); // one frame of three, scaled
    EXPECT_EQ(digits(0, 140, 120, 200), "1");
    EXPECT_EQ(digits(0, 260, 600, 680), "6");
    EXPECT_TRUE(drawsOf("level_star").empty());

    // The panel shows level 0's row: its mark, description row, kill target and reward.
    EXPECT_EQ(moduleAt(kKind), 0);
    ASSERT_EQ(drawsOf("level_info").size(), 1u);
    const auto* info = drawsOf("level_info")[0];
    EXPECT_FLOAT_EQ(info->l, kInfo.x);
    EXPECT_FLOAT_EQ(info->h(), 10); // 60 rows of picture for six levels
    EXPECT_FLOAT_EQ(info->cy(), kInfo.cy());
    EXPECT_NEAR(info->v0, 0, 0.01f); // row 0 (sampled from its texel centres)
    EXPECT_EQ(digits(0, kTarget.cy(), kTarget.x, kTarget.x + kTarget.w), "10");
    EXPECT_EQ(digits(0, kReward.cy(), kReward.x, kReward.x + kReward.w), "100");
    EXPECT_EQ(moduleAt(kStart), 0);
    // The strip: title 0, the money, the back button; next-page arrow only.
    EXPECT_EQ(moduleAt(kTitle), 0);
    EXPECT_EQ(moduleAt(kBack), 0);
    EXPECT_EQ(moduleAt(kNext), 2);
    EXPECT_EQ(moduleAt(kPrev), -1);
    EXPECT_EQ(moduleAt(kHint), -1);
}

TEST_F(SelectLv, TheRecordsStarsOpenTheMapOnThePageOfTheLastOpenLevel) {
    writeTables(12);
    startGame();
    hero()->money = 4321;
    for (int i = 0; i < 12; ++i) hero()->levelStars[size_t(i)] = i < 7 ? 1 + i % 3 : i == 7 ? 0 : -1;
    ST_SelectLv* map = enterMap();
    EXPECT_EQ(map->getSelectedLevel(), 7);
    EXPECT_EQ(map->getPageOffset(), -800);
    EXPECT_EQ(iconStates(map), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 3, 3}));
    // Page 2 of the backgrounds lies on the screen; level 7 is its second icon, raised by nothing yet.
    ASSERT_EQ(drawsOf("bigmap_bg2").size(), 1u);
    EXPECT_NEAR(drawsOf("bigmap_bg2")[0]->cx(), 400, 1);
    EXPECT_EQ(drawsNear("level_icon_2", 400, 140).size(), 1u);
    EXPECT_EQ(digits(0, 140, 360, 440), "8");
    // Stars: level 6 (first icon of page 1) has 1 + 6 % 3 = 1, level 7 none.
    EXPECT_EQ(drawsOf("level_star").size(), 1u);
    EXPECT_EQ(drawsNear("level_star", 160 - 26, 100).size(), 1u);
    EXPECT_EQ(digits(1, kMoney.cy()), "4321");
    EXPECT_EQ(moduleAt(kPrev), 2);
    EXPECT_EQ(moduleAt(kNext), 2);
    EXPECT_EQ(moduleAt(kKind), 1); // level 7's mark is 7 % 3 + 1 = 2: entry 1
    EXPECT_NEAR(drawsOf("level_info")[0]->v0, 7 * 5 / 60.0f, 0.01f); // row 7 of 5-pixel rows

    // On page 0 the stars of levels 0..5 show: 1, 2, 3, 1, 2, 3.
    tapAt(kPrev);
    settle(map);
    host->step(1);
    EXPECT_EQ(map->getPageOffset(), 0);
    EXPECT_EQ(drawsOf("level_star").size(), 12u);
    EXPECT_EQ(drawsNear("level_star", 400, 100, 4).size(), 1u); // level 1's second star
    EXPECT_EQ(drawsNear("level_star", 400 + 26, 100, 4).size(), 0u); // and no third
}

TEST_F(SelectLv, SelectedIconsRiseAndTheirCircleTurnsEveryEightFrames) {
    ST_SelectLv* map = enterMap();
    const G_LevelIcon* icon = map->getIcon(0);
    struct Step {
        int frames, frame, rise;
    } steps[] = {{7, 0, 0}, {1, 1, 1}, {8, 2, 3}, {8, 0, 0}};
    int tick = 0;
    for (const Step& s : steps) {
        host->step(s.frames);
        tick += s.frames;
        EXPECT_EQ(icon->getTick(), tick);
        EXPECT_EQ(icon->getCircleFrame(), s.frame) << tick;
        EXPECT_EQ(icon->getRise(), s.rise) << tick;
        EXPECT_EQ(drawsNear("level_icon_2", 160, 140 - s.rise, 0.01f).size(), 1u) << tick;
    }
    // A closed icon swings its small circle 0, 1, 2, 1 and never rises.
    G_LevelIcon closed(3, G_LevelIcon::ICON_CLOSED);
    std::vector<int> frames;
    for (int t = 0; t < 32; ++t, closed.update())
        if (t % 8 == 0) frames.push_back(closed.getCircleFrame() * 10 + closed.getRise());
    EXPECT_EQ(frames, (std::vector<int>{0, 10, 20, 10}));
    closed.setState(G_LevelIcon::ICON_CLOSED);
    EXPECT_EQ(closed.getTick(), 32);
    closed.setState(G_LevelIcon::ICON_OPENED);
    EXPECT_EQ(closed.getTick(), 0);
}

TEST_F(SelectLv, ChallengeShowsResultsAndNoPanelAndAHintWhileNothingIsOpen) {
    startGame();
    ST_SelectLv* map = enterMap(true);
    EXPECT_EQ(map->getSelectedLevel(), -1);
    EXPECT_EQ(iconStates(map), (std::vector<int>{0, 0, 0, 0, 0, 0, 3, 3}));
    EXPECT_EQ(moduleAt(kHint), 2);
    EXPECT_EQ(moduleAt(kTitle), 1);
    EXPECT_TRUE(drawsOf("level_info").empty());
    EXPECT_EQ(moduleAt(kKind), -1);
    tapAt(kStart);
    tapIcon(map, 0);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_EQ(hero()->curLevel, -1);
    EXPECT_EQ(clicks(), 1); // the start button clicks, the locked icon does not

    hero()->challengeBest[1] = 0;
    hero()->challengeBest[3] = 57;
    states()->setNextStateId(GAME_STATE_MAINMENU);
    host->step(1);
    map = enterMap(true);
    EXPECT_EQ(map->getSelectedLevel(), 3);
    EXPECT_EQ(iconStates(map), (std::vector<int>{0, 1, 0, 2, 0, 0, 3, 3}));
    EXPECT_EQ(moduleAt(kHint), -1);
    // Results in font 6 above the icons at three quarters; none for closed levels.
    EXPECT_EQ(digits(6, 140 - 32, 360, 440), "0");
    EXPECT_EQ(digits(6, 260 - 32, 120, 200), "57");
    EXPECT_EQ(drawsOf("num7").size(), 3u);
    EXPECT_FLOAT_EQ(drawsOf("num7")[0]->w(), 6);

    // Choosing a challenge level goes on to the armory at once, without a story dialog.
    tapAt(kStart);
    EXPECT_EQ(hero()->curLevel, 3);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_UI);
    EXPECT_EQ(Popup_Dlg::getShared()->getLastDlgId(), -1);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_UI);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(ST_SelectLv::FORM), 0);
}

TEST_F(SelectLv, ClosedLevelsIgnoreTapsOpenOnesSelectFirstAndStartOnTheSecondTap) {
    writeTables(4); // icons 4 and 5 are the coming-soon ones, on page 0
    startGame();
    hero()->levelStars = {2, 0, -1, -1};
    ST_SelectLv* map = enterMap();
    EXPECT_EQ(map->getSelectedLevel(), 1);
    EXPECT_EQ(drawsOf("level_wait_open").size(), 2u);
    EXPECT_EQ(digits(0, 260, 360, 440), ""); // coming soon: no number
    EXPECT_EQ(digits(0, 260, 120, 200), "4");

    host->clearCalls();
    tapIcon(map, 2);      // closed
    tapIcon(map, 4);      // coming soon
    host->tap(kEmptyX, kEmptyY);
    host->step(1);
    EXPECT_EQ(map->getSelectedLevel(), 1);
    EXPECT_EQ(clicks(), 0);

    tapIcon(map, 0);
    EXPECT_EQ(map->getSelectedLevel(), 0);
    EXPECT_EQ(hero()->curLevel, -1);
    host->step(1);
    EXPECT_EQ(iconStates(map), (std::vector<int>{2, 1, 0, 0, 3, 3}));
    EXPECT_EQ(drawsOf("level_star").size(), 2u);
    EXPECT_EQ(moduleAt(kKind), 0);
    EXPECT_EQ(digits(0, kTarget.cy(), kTarget.x, kTarget.x + kTarget.w), "10");

    tapIcon(map, 0);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(hero()->curLevel, 0);
    EXPECT_TRUE(map->isGoingToArmory());
    EXPECT_EQ(Popup_Dlg::getShared()->getLastDlgId(), 0);
    host->step(1); // the dialog shows nothing, so the next frame moves on
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_UI);
}

TEST_F(SelectLv, EachNormalLevelHandsItsStoryDialogOverBeforeTheArmory) {
    writeTables(16);
    startGame();
    for (int i = 0; i < 16; ++i) hero()->levelStars[size_t(i)] = 0;
    for (int level : {0, 6, 7, 8, 10, 13, 15}) {
        ST_SelectLv* map = enterMap();
        EXPECT_EQ(map->getSelectedLevel(), 15);
        // Flip to the level's page and tap it twice.
        while (map->getPageOffset() != -800 * ST_SelectLv::pageOf(level)) {
            tapAt(map->getPageOffset() > -800 * ST_SelectLv::pageOf(level) ? kNext : kPrev);
            settle(map);
        }
        if (map->getSelectedLevel() != level) tapIcon(map, level);
        tapIcon(map, level);
        EXPECT_EQ(hero()->curLevel, level);
        EXPECT_EQ(Popup_Dlg::getShared()->getLastDlgId(), ST_SelectLv::LEVEL_DLG_ID[level]) << level;
        host->step(2);
        EXPECT_EQ(current(), GAME_STATE_UI);
    }
    EXPECT_EQ((std::vector<int>(ST_SelectLv::LEVEL_DLG_ID, ST_SelectLv::LEVEL_DLG_ID + 16)),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 3, 1, 2, 6, 4, 5, 3, 5, 6}));
}

TEST_F(SelectLv, ArrowsFlipOnePageAndHideWhileTheMapMovesAndAtTheEnds) {
    ST_SelectLv* map = enterMap();
    tapAt(kPrev); // first page: nothing to go back to
    EXPECT_EQ(map->getSpeed(), 0);
    EXPECT_EQ(clicks(), 1);

    tapAt(kNext);
    EXPECT_EQ(map->getSpeed(), -30);
    EXPECT_EQ(map->getPageOffset(), -30); // the first step is made at once
    host->step(1);
    EXPECT_EQ(map->getPageOffset(), -60);
    EXPECT_EQ(moduleAt(kNext), -1);
    EXPECT_EQ(moduleAt(kPrev), -1);
    tapIcon(map, 0); // ignored while the map moves
    EXPECT_EQ(clicks(), 2);
    int frames = 1;
    while (map->getSpeed() != 0) {
        host->step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 26);
    EXPECT_EQ(map->getPageOffset(), -800); // stops on the page edge it crossed
    host->step(1);
    EXPECT_EQ(moduleAt(kPrev), 2);
    EXPECT_EQ(moduleAt(kNext), 2);

    tapAt(kNext);
    settle(map);
    EXPECT_EQ(map->getPageOffset(), -1600);
    host->step(1);
    EXPECT_EQ(moduleAt(kNext), -1);
    EXPECT_EQ(moduleAt(kPrev), 2);
    ASSERT_EQ(drawsOf("bigmap_bg3").size(), 1u);
    EXPECT_TRUE(drawsOf("bigmap_bg2").empty());
    tapAt(kNext); // last page
    EXPECT_EQ(map->getSpeed(), 0);

    tapAt(kPrev);
    settle(map);
    EXPECT_EQ(map->getPageOffset(), -800);
    // A press that slides off the arrow and is lifted elsewhere does nothing.
    press(kPrev.cx(), kPrev.cy());
    slide(kEmptyX, 470);
    lift(kEmptyX, 470);
    EXPECT_EQ(map->getSpeed(), 0);
    EXPECT_EQ(map->getPageOffset(), -800);
}

TEST_F(SelectLv, DragsSnapToTheNearerPageAndFlingsFlyOn) {
    ST_SelectLv* map = enterMap();
    struct Case {
        float dx, step;
        int during, settled;
    } cases[] = {
        {-300, -20, -300, 0},     // not half way: back
        {-500, -20, -500, -800},  // past half way: on to the next page
        {-120, -40, -120, -800},  // a fast last stroke flings on
        {+200, +20, 0, 0},        // the first page cannot be pulled right
    };
    for (const Case& c : cases) {
        states()->setNextStateId(GAME_STATE_MAINMENU);
        host->step(1);
        map = enterMap();
        press(c.dx < 0 ? 700 : 100, kEmptyY);
        EXPECT_TRUE(map->isDragging());
        float x = c.dx < 0 ? 700 : 100;
        for (float done = 0; std::abs(done) < std::abs(c.dx); done += c.step) {
            x += c.step;
            slide(x, kEmptyY);
        }
        EXPECT_EQ(map->getPageOffset(), c.during) << c.dx;
        EXPECT_EQ(moduleAt(kNext), 2); // drawn in the frame before the drag
        host->step(1);
        EXPECT_EQ(moduleAt(kNext), -1) << "arrows hide while dragging";
        lift(x, kEmptyY);
        EXPECT_FALSE(map->isDragging());
        settle(map);
        EXPECT_EQ(map->getPageOffset(), c.settled) << c.dx;
    }

    // A fling on the last page stops exactly at its end.
    for (int i = 0; i < 2; ++i) {
        tapAt(kNext);
        settle(map);
    }
    EXPECT_EQ(map->getPageOffset(), -1600);
    dragBy(-60, -40);
    settle(map);
    EXPECT_EQ(map->getPageOffset(), -1600);
    dragBy(+150, +50); // a fling back from page 2 stops on page 1
    settle(map);
    EXPECT_EQ(map->getPageOffset(), -800);
}

TEST_F(SelectLv, OnlyTheMapAreaDragsAndADragEndsWhereverItIsLifted) {
    ST_SelectLv* map = enterMap();
    press(kEmptyX, 30); // the strip's row
    EXPECT_FALSE(map->isDragging());
    slide(kEmptyX - 100, 30);
    lift(kEmptyX - 100, 30);
    EXPECT_EQ(map->getPageOffset(), 0);

    // Leaving the area ends the drag and snaps.
    press(600, kEmptyY);
    slide(580, kEmptyY);
    slide(560, 20);
    EXPECT_FALSE(map->isDragging());
    EXPECT_EQ(map->getSpeed(), 30);
    lift(560, 20);
    settle(map);
    EXPECT_EQ(map->getPageOffset(), 0);

    // A drag that slides onto the start button and is lifted there still lets go of the map.
    press(600, 340);
    slide(590, 340);
    slide(kStart.cx(), kStart.cy());
    EXPECT_EQ(map->getTouchedItem(), ST_SelectLv::ITEM_START);
    lift(kStart.cx(), kStart.cy());
    EXPECT_FALSE(map->isDragging());
    settle(map);
    tapIcon(map, 0); // the map answers taps again
    EXPECT_EQ(hero()->curLevel, 0);
}

TEST_F(SelectLv, TheStartButtonShowsItsPressAndTheBackButtonAndKeyLeaveForTheMenu) {
    enterMap();
    press(kStart.cx(), kStart.cy());
    host->step(1);
    EXPECT_EQ(moduleAt(kStart), 1);
    slide(kEmptyX, kEmptyY);
    host->step(1);
    EXPECT_EQ(moduleAt(kStart), 0);
    slide(kStart.cx(), kStart.cy());
    lift(kStart.cx(), kStart.cy());
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(hero()->curLevel, 0);
    host->step(2);
    EXPECT_EQ(current(), GAME_STATE_UI);

    enterMap();
    press(kBack.cx(), kBack.cy());
    host->step(1);
    EXPECT_EQ(moduleAt(kBack), 1);
    lift(kBack.cx(), kBack.cy());
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_MAINMENU);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(ST_SelectLv::FORM), 0);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(3), 0);
    EXPECT_FALSE(G_LevelIcon::isDataLoaded());

    enterMap();
    host->key(TAMSK_KEY_BACK);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_MAINMENU);
}

TEST_F(SelectLv, OnAScaledWindowTouchesAreReadInDesignPoints) {
    headless::TestHost::Options o;
    o.resourceDir = res_.dir().path();
    o.width = 1600;
    o.height = 960;
    UI_Data::purgeShared();
    host = std::make_unique<headless::TestHost>(o);
    host->setAllMethods(1, 0, 1);
    ASSERT_EQ(host->start(), TAMSK_OK);
    host->step(1);
    ST_SelectLv* map = enterMap();
    host->tap(kNext.cx() * 2, kNext.cy() * 2);
    EXPECT_EQ(map->getSpeed(), -30);
    settle(map);
    // A drag of 200 view pixels is 100 design points.
    press(1300, 400);
    for (int i = 1; i <= 10; ++i) slide(1300 + 20 * i, 400);
    EXPECT_EQ(map->getPageOffset(), -700);
    lift(1500, 400);
}

TEST_F(SelectLv, MissingOrDamagedDataDrawsLessButNeverStopsTheMap) {
    // No level table: only the two coming-soon icons; nothing can be chosen.
    res_.put("GameRes/level.bin", {});
    startGame();
    ST_SelectLv* map = enterMap();
    EXPECT_EQ(map->getLevelCount(), 0);
    EXPECT_EQ(map->getIconCount(), 2);
    EXPECT_EQ(map->getSelectedLevel(), -1);
    tapAt(kStart);
    tapIcon(map, 0);
    host->step(3);
    EXPECT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_TRUE(drawsOf("level_info").empty());
    host.reset();

    // More levels than the pages hold: the map shows sixteen and says so once.
    writeTables(20);
    startGame();
    for (int& s : hero()->levelStars) s = 0;
    map = enterMap();
    EXPECT_EQ(map->getLevelCount(), 16);
    EXPECT_EQ(map->getSelectedLevel(), 15);
    EXPECT_EQ(map->getPageOffset(), -1600);
    host->step(5);
    EXPECT_EQ(host->logCount("the map shows 16"), 1);
    tapIcon(map, 15);
    EXPECT_EQ(hero()->curLevel, 15);
    host.reset();

    // A record shorter than the table (damaged), no pictures and no map form.
    res_.put("GameRes/5.gameres", {1, 2, 3});
    for (const char* p : {"level_icon_0", "level_circle_0", "level_star", "bigmap_bg1", "num1"})
        res_.put(std::string("uiRes/") + p + (std::string(p) == "bigmap_bg1" ? ".gifjpic" : ".gifppic"), {0});
    writeTables(6);
    startGame();
    hero()->levelStars.resize(2);
    map = enterMap();
    host->step(20);
    press(kEmptyX, kEmptyY);
    slide(kEmptyX - 50, kEmptyY);
    lift(kEmptyX - 50, kEmptyY);
    tapAt(kStart);
    host->step(20);
    EXPECT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_EQ(map->getIconCount(), 8);
    EXPECT_TRUE(drawsOf("level_icon_0").empty());
}

} // namespace
