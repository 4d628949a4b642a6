// The running state's frame: who gets it (popups, end-of-level steps, play), in what order play
// runs, and how normal and challenge levels are passed, failed, scored and saved.
#include <gtest/gtest.h>

#include "tests/play/PlayFixture.h"
#include "tests/support/SavedFile.h"

using namespace tamsk_test;
using Tamsk::G_PlayLinks;

namespace {

// Drives a running state frame by frame against fake links that log the calls play makes and let a
// test set popup states, button choices and the next shot by hand. A test enters a level, edits
// the shared hero record or the links, runs the deciding frame, then compares flags, logged calls,
// stars and money. Edits have to come before the frame meant to see them, since kills, health and
// the trigger are examined as it runs. Dropping the shared record makes the next hero() call read
// the save file, which is how saved results are told from those only in memory.
class RunningFlow : public PlayTest {};

TEST_F(RunningFlow, EnteringSetsTheLevelUp) {
    hero()->curLevel = 3;
    hero()->bloodUsed = 7;
    auto fake = std::make_unique<FakeLinks>();
    // The state takes ownership of the links, so this raw pointer is good only until st is reset;
    // the last look at its log comes before that.
    FakeLinks* f = fake.get();
    f->shield = 2;
    // Stands for a level already loaded, so that the -1 expected after exitState shows the state
    // itself released it.
    Tamsk::G_GameData::getShared()->curLevelID = 3;
    st = std::make_unique<Tamsk::ST_Running>(std::move(fake));
    st->initState();
    EXPECT_EQ(f->calls[0], "create");
    EXPECT_EQ(f->shield, 0);
    EXPECT_EQ(st->magazine, 5);
    EXPECT_EQ(st->getFrameCounter(), 0);
    EXPECT_EQ(st->knobX, 150);
    EXPECT_EQ(st->knobY, 350);
    ASSERT_NE(st->getMapLayer(), nullptr);
    EXPECT_FALSE(st->getMapLayer()->isMagnifier());
    EXPECT_EQ(Tamsk::UI_Mgr::getShared()->getFormOpenCount(1), 1);
    // Odd level: the second level track; then the start call.
    bool odd = false;
    for (const std::string& c : audio.calls()) odd = odd || c.find("music.play music/bg_level1.mp3 loop") == 0;
    EXPECT_TRUE(odd);
    EXPECT_EQ(sounds("ef_gogogo"), 1);

    st->exitState();
    EXPECT_EQ(f->calls.back(), "destroy");
    EXPECT_EQ(st->getMapLayer(), nullptr);
    EXPECT_EQ(Tamsk::UI_Mgr::getShared()->getFormOpenCount(1), 0);
    EXPECT_EQ(Tamsk::G_GameData::getShared()->curLevelID, -1);
    st.reset();
}

TEST_F(RunningFlow, ReplayKeepsTheSceneLoaded) {
    enter(0);
    // With this mode set, exitState leaves the level id at 0 instead of putting it back to -1, and
    // the loaded scene can be used again.
    Tamsk::G_GameData::getShared()->loadMode = Tamsk::G_GameData::LOAD_MODE_REPLAY;
    st->exitState();
    EXPECT_EQ(Tamsk::G_GameData::getShared()->curLevelID, 0);
    st.reset();
}

TEST_F(RunningFlow, APlayedFrameRunsInItsOrder) {
    enter(0);
    frame();
    const std::vector<std::string> expected = {
        "update help", "update dlg", "update pass", "update pass2", "update over", "update pause", "update repair",
        "actors", "shield update",
        // paint
        "paint actors", "shield draw", "draw pause", "draw pass", "draw pass2", "draw over", "draw repair",
        "draw help", "draw dlg"};
    // The whole log is compared, so an added, missing or moved call fails. Popups are updated
    // before play moves, and painting follows all logic.
    EXPECT_EQ(links->calls, expected);
    EXPECT_EQ(st->getFrameCounter(), 1);
}

TEST_F(RunningFlow, TheShotComesBeforeTheEndTestsAndTheActors) {
    enter(0);
    // The trigger is held by setting its touch id directly, without a touch. The scope has to be
    // on as well, because scoping out releases the trigger.
    st->getMapLayer()->setMagnifier(true, 400, 240);
    st->fireTouchId = 1;
    links->nextShot.actorType = 11;
    // Only the logic half of the frame runs, so no paint calls follow in the log.
    st->logicState();
    // Skips the seven popup updates that open each frame's log, leaving just what play did.
    std::vector<std::string> played(links->calls.begin() + 7, links->calls.end());
    // The hostage shot ends the level before the actors move in this frame.
    const std::vector<std::string> expected = {"shoot", "dlg 8", "actors", "shield update"};
    EXPECT_EQ(played, expected);
    EXPECT_EQ(st->getFrameCounter(), 1);
}

TEST_F(RunningFlow, AnOpenPopupFreezesTheLevel) {
    enter(0);
    for (int p = 0; p < G_PlayLinks::POPUP_COUNT; ++p) {
        // State 2 is a popup fully open. One popup is opened at a time, to show that each is
        // enough by itself to stop play.
        links->state[p] = 2;
        links->calls.clear();
        st->logicState();
        EXPECT_EQ(st->getFrameCounter(), 0) << FakeLinks::name(p);
        EXPECT_EQ(links->count("actors"), 0) << FakeLinks::name(p);
        // Every popup still had its frame.
        EXPECT_EQ(links->calls.size(), 7u) << FakeLinks::name(p);
        // Closed again before the next round; otherwise a popup left open would do the freezing
        // for the one under test.
        links->state[p] = 0;
    }
    st->logicState();
    EXPECT_EQ(st->getFrameCounter(), 1);
}

TEST_F(RunningFlow, KillTargetScoresAndSavesAtOnceAndOpensThePassNextFrame) {
    enter(0);
    // The next level and this level's challenge start at -1, so the change to 0 after the pass can
    // be seen.
    hero()->levelStars[1] = -1;
    hero()->challengeBest[0] = -1;
    frames(100);
    // Three kills meet this level's target. The pass falls at frame 101 with no packs used, so
    // both extra stars are earned on top of the one for passing.
    hero()->kills = 3;
    const int money = hero()->money;
    frame(); // frame 101: decided, and scored in the same frame
    EXPECT_TRUE(st->passPending);
    EXPECT_TRUE(st->levelEnded);
    EXPECT_EQ(links->dlgId, 7);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PASS], 0);
    EXPECT_EQ(hero()->levelStars[0], 3);
    EXPECT_EQ(hero()->money, money + 500);
    frame();
    EXPECT_FALSE(st->passPending);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PASS], 1);
    EXPECT_EQ(sounds("ef_victory"), 1);
    EXPECT_EQ(hero()->levelStars[0], 3);
    EXPECT_EQ(hero()->levelStars[1], 0);
    EXPECT_EQ(hero()->challengeBest[0], 0);
    EXPECT_EQ(hero()->money, money + 500) << "paid once";
    // Saved: a fresh start reads the same result.
    Tamsk::G_HeroData::destroyShared();
    // The record was dropped just before, so these values can come only from the file.
    EXPECT_EQ(hero()->levelStars[0], 3);
    EXPECT_EQ(hero()->money, money + 500);
}

TEST_F(RunningFlow, APassFrozenBeforeItsPopupIsAlreadyScoredWhenTheLevelIsLeft) {
    // The back key (or the pause button) lands between the deciding frame and the popup's.
    for (int leave : {0, 2}) { // restart, quit
        enter(0);
        // Both fields are put back for each round, so that the second cannot succeed on the stars
        // the first one saved.
        hero()->levelStars[0] = 0;
        hero()->levelStars[1] = -1;
        frames(50);
        hero()->kills = 3;
        const int money = hero()->money;
        frame();
        // The menu starts opening after the pass was decided, so the next frame is frozen and
        // passPending stays set. Scoring that waited for the popup would be lost here.
        st->doKeyBackClicked();
        frame(); // frozen under the opening pause menu
        EXPECT_TRUE(st->passPending) << leave;
        st->doPauseLogic(leave);
        Tamsk::G_HeroData::destroyShared(); // the game is quit: only the file counts
        EXPECT_EQ(hero()->levelStars[0], 3) << leave;
        EXPECT_EQ(hero()->levelStars[1], 0) << leave;
        EXPECT_EQ(hero()->money, money + 500) << leave;
        st->exitState();
        st.reset();
    }
}

TEST_F(RunningFlow, StarsFromTimeAndPacksUsedWithTheButton) {
    // passFrame counts the frames played before the target is met, and each automatic pack takes
    // one more. With 100 frames and three automatic packs the pass is decided at frame 104.
    struct Case { int level; int passFrame; int buttonPacks; int autoPacks; int stars; };
    const Case cases[] = {
        {0, 808, 0, 0, 3}, // decided at frame 809: 809 < 810
        {0, 809, 0, 0, 2}, // decided at frame 810
        {0, 100, 3, 0, 2}, // three packs by hand cost a star
        {0, 100, 2, 0, 3},
        {0, 100, 0, 3, 3}, // automatic packs cost nothing
        {1, 100, 0, 0, 2}, // no limit: never the time star
        {2, 100, 0, 0, 3}, // negative limit: always it
    };
    for (const Case& c : cases) {
        enter(c.level);
        // A better stored result is kept, so without this a 3 from an earlier case on the same
        // level would hide a 2 expected now.
        hero()->levelStars[c.level] = 0;
        hero()->bloodPacks = 10;
        frames(c.passFrame);
        for (int i = 0; i < c.buttonPacks; ++i) {
            // Each pack refills health, and a press at full health uses none, so health is lowered
            // again before every press.
            hero()->heroHp = 5000;
            st->doButtonLogic(2);
        }
        for (int i = 0; i < c.autoPacks; ++i) {
            // Low enough for the automatic pack, which is used while the frame runs, hence a frame
            // per pack.
            hero()->heroHp = 2500;
            frame();
            EXPECT_EQ(hero()->heroHp, 10000);
        }
        hero()->kills = 3;
        frame();
        EXPECT_TRUE(st->passPending);
        frame();
        EXPECT_EQ(hero()->levelStars[c.level], c.stars)
            << "level " << c.level << " frame " << c.passFrame << " packs " << c.buttonPacks << "/" << c.autoPacks;
        st->exitState();
        st.reset();
    }
}

TEST_F(RunningFlow, TimeOutWinsOverAPassInTheSameFrame) {
    enter(0);
    // Stops one frame short of this level's limit, so that the time-out and the kill target are
    // first seen together in frame 900.
    frames(899);
    hero()->kills = 3;
    frame(); // frame 900: time out and target together
    EXPECT_TRUE(st->heroDead);
    EXPECT_FALSE(st->passPending);
    EXPECT_EQ(hostCalls, std::vector<std::string>{"openAD 3"});
    frame();
    EXPECT_EQ(links->dlgId, 8);
    EXPECT_EQ(links->count("open over"), 0);
    frame();
    EXPECT_EQ(links->count("open over"), 1);
    // The two frames that showed the message and opened the failure window did not count as play.
    EXPECT_EQ(st->getFrameCounter(), 900);
    EXPECT_EQ(hero()->levelStars[0], 0); // nothing scored
}

TEST_F(RunningFlow, HealthOutFailsTwoFramesLater) {
    // Level 1 has no time limit, so only health can end it.
    enter(1);
    frames(5);
    hero()->heroHp = 0;
    // With a pack left, the automatic one would restore health and the level would go on.
    hero()->bloodPacks = 0;
    frame();
    EXPECT_TRUE(st->heroDead);
    EXPECT_TRUE(st->deathPending);
    frame();
    frame();
    EXPECT_EQ(links->count("open over"), 1);
    // Five frames before health ran out plus the deciding one make six.
    EXPECT_EQ(links->count("actors"), 6); // the deciding frame still moves the actors, no later one
}

TEST_F(RunningFlow, CountdownPlaysTheLastTenSecondsAndNoLimitNone) {
    enter(0);
    frames(900);
    std::vector<std::string> countdown;
    // Keeps only the countdown sounds, in the order played, so the first must be 10 and the last
    // 1.
    for (const std::string& e : effectsPlayed())
        if (e.rfind("ef_countdown", 0) == 0) countdown.push_back(e);
    ASSERT_EQ(countdown.size(), 10u);
    EXPECT_EQ(countdown.front(), "ef_countdown10");
    EXPECT_EQ(countdown.back(), "ef_countdown1");
    st->exitState();

    enter(1);
    // Well past the 900 frames that end level 0, so a limit wrongly applied here would show.
    frames(2000);
    EXPECT_EQ(sounds("ef_countdown1"), 0);
    EXPECT_FALSE(st->heroDead);
}

TEST_F(RunningFlow, HostageShotFailsNextFrameWithoutScoringButKeepsWhatTheLevelCounted) {
    enter(0);
    // The shot is handled before the end tests, so the level has already ended when the met target
    // would be looked at.
    hero()->kills = 3; // even with the target met the hostage decides
    hero()->achieveStats[0] = 41; // kills of this level toward the achievements
    st->getMapLayer()->setMagnifier(true, 400, 240);
    st->fireTouchId = 5;
    links->nextShot.actorType = 11;
    frame();
    EXPECT_TRUE(st->levelEnded);
    EXPECT_TRUE(st->overPending);
    EXPECT_FALSE(st->passPending);
    EXPECT_EQ(links->dlgId, 8);
    frame();
    EXPECT_EQ(links->count("open over"), 1);
    EXPECT_EQ(hero()->levelStars[0], 0);
    // Taken after the shot, so that the reloaded count has to include the bullet it spent.
    const int bullets = hero()->bullets;
    Tamsk::G_HeroData::destroyShared();
    EXPECT_EQ(hero()->levelStars[0], 0) << "nothing scored";
    EXPECT_EQ(hero()->achieveStats[0], 41) << "the failed level's counters were not saved";
    EXPECT_EQ(hero()->bullets, bullets) << "the shot fired was not saved";
}

TEST_F(RunningFlow, RunningOutOfTimeOrHealthSavesTheFailedLevel) {
    for (bool timeOut : {true, false}) {
        enter(0);
        // A marker value: finding it after the reload shows that the level's counters reached the
        // file.
        hero()->dailyStats[5] = 6;
        if (timeOut) {
            frames(900);
        } else {
            frames(3);
            hero()->bloodPacks = 0;
            hero()->heroHp = 0;
            frame();
        }
        EXPECT_TRUE(st->heroDead) << timeOut;
        // Dropped right after the deciding frame and before the failure window opens, so the save
        // cannot be left to that window.
        Tamsk::G_HeroData::destroyShared();
        EXPECT_EQ(hero()->dailyStats[5], 6) << timeOut;
        // Running out of time leaves the three packs the level began with, while the other round
        // set them to 0 itself.
        EXPECT_EQ(hero()->bloodPacks, timeOut ? 3 : 0) << timeOut;
        st->exitState();
        st.reset();
    }
}

TEST_F(RunningFlow, ChallengeRunEndsOnDeathAndIsScored) {
    enter(3, true);
    // A lower earlier best, which the 9 kills of this run must replace.
    hero()->challengeBest[3] = 4;
    frames(10);
    hero()->kills = 9;
    hero()->headShots = 2;
    hero()->heroHp = 0;
    hero()->bloodPacks = 0;
    const int money = hero()->money;
    frame();
    EXPECT_TRUE(st->levelEnded);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PASS2], 1);
    EXPECT_EQ(hero()->challengeBest[3], 9);
    // Three for a kill and two for a head shot, times one and a half in whole numbers: 27 + 4 =
    // 31, 31 * 3 = 93, and 93 / 2 gives 46.
    EXPECT_EQ(hero()->money, money + (3 * 9 + 2 * 2) * 3 / 2);
    Tamsk::G_HeroData::destroyShared();
    EXPECT_EQ(hero()->challengeBest[3], 9);
}

TEST_F(RunningFlow, ChallengeHasNoTargetOrClockAndQuittingScoresLikeDying) {
    enter(3, true);
    hero()->kills = 50;
    // Fifty kills and 2000 frames would pass or time out level 0; a challenge run goes on through
    // both.
    frames(2000);
    EXPECT_FALSE(st->passPending);
    EXPECT_FALSE(st->heroDead);
    hero()->headShots = 1;
    const int money = hero()->money;
    links->state[G_PlayLinks::POPUP_PAUSE] = 2;
    st->doPauseLogic(2);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], 0);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PASS2], 1);
    // Fifty kills and one head shot give 152, which pays 228. Quitting uses the same sum as dying.
    EXPECT_EQ(hero()->money, money + (150 + 2) * 3 / 2);
    EXPECT_EQ(hero()->challengeBest[3], 50);
}

TEST_F(RunningFlow, AQuitChallengeIsPaidOnceWhateverFollows) {
    // The trigger is still held on a hostage when the run is quit from the pause menu.
    for (int choice : {0, 1}) { // then replay or level select on the result window
        enter(3, true);
        frames(10);
        hero()->kills = 5;
        hero()->headShots = 2;
        // Scope, held trigger and a hostage in the sights are set up so that a single played frame
        // would fire and be noticed.
        st->getMapLayer()->setMagnifier(true, 400, 240);
        st->fireTouchId = 4;
        links->nextShot.actorType = 11;
        const int money = hero()->money;
        // 15 + 4 = 19, and 19 * 3 / 2 rounds down to 28.
        const int paid = (3 * 5 + 2 * 2) * 3 / 2;
        links->state[G_PlayLinks::POPUP_PAUSE] = 2;
        st->doPauseLogic(2);
        EXPECT_TRUE(st->levelEnded) << choice;
        EXPECT_EQ(hero()->money, money + paid) << choice;
        // The back key over the result window, and quitting again from the pause menu.
        st->doKeyBackClicked();
        links->state[G_PlayLinks::POPUP_PAUSE] = 2;
        st->doPauseLogic(2);
        // The second quit must not open the result window again, since opening it goes with paying
        // the run.
        EXPECT_EQ(links->count("state pass2 1"), 1) << choice;
        // The result window's button, then the frames before the level is left.
        links->state[G_PlayLinks::POPUP_PASS2] = 2;
        links->choice[G_PlayLinks::POPUP_PASS2] = choice;
        tap(0, 400, 300);
        EXPECT_EQ(links->state[G_PlayLinks::POPUP_PASS2], 0) << choice;
        frames(3);
        // The trigger is still held, so an empty shot list shows that closing the result window
        // did not let play resume.
        EXPECT_TRUE(links->shots.empty()) << "a frame was played after the run ended; " << choice;
        EXPECT_EQ(hero()->money, money + paid) << choice;
        Tamsk::G_HeroData::destroyShared();
        EXPECT_EQ(hero()->money, money + paid) << choice;
        st->exitState();
        st.reset();
    }
}

TEST_F(RunningFlow, ThePassTellsItsWindowTheStarsItEarned) {
    // One star is for passing, one for time and one for using fewer than three packs by hand.
    // Level 1 has no time star, so three packs there leave 1.
    const struct { int level, packs, stars; } cases[] = {{0, 0, 3}, {0, 3, 2}, {1, 3, 1}};
    for (const auto& c : cases) {
        enter(c.level);
        hero()->levelStars[c.level] = 3; // a better earlier pass stays stored
        hero()->bloodPacks = 10;
        for (int i = 0; i < c.packs; ++i) {
            hero()->heroHp = 5000;
            st->doButtonLogic(2);
        }
        hero()->kills = 3;
        // The first frame decides the pass and the second opens its window, which is told the
        // stars earned now, not the better stored ones.
        frames(2);
        EXPECT_EQ(links->passStars, c.stars) << c.level << " " << c.packs;
        EXPECT_EQ(hero()->levelStars[c.level], 3);
        st->exitState();
        st.reset();
    }
}

TEST_F(RunningFlow, BulletsBoughtInTheLevelAreSavedAtOnce) {
    enter(0);
    hero()->money = 5000;
    // Buys 20 bullets for 2000: 5000 becomes 3000 and 100 becomes 120. No frame has run, so the
    // purchase itself must save.
    st->doButtonLogic(4);
    SavedFile f = savedNow();
    ASSERT_TRUE(f.read);
    EXPECT_EQ(f.money, 3000);
    EXPECT_EQ(f.bullets, 120);
    // Out of bullets with the trigger held: the automatic purchase is saved as well.
    hero()->bullets = 0;
    // The magazine is emptied too, because cartridges still in it are fired even with no stock,
    // and then nothing would be bought.
    st->magazine = 0;
    st->getMapLayer()->setMagnifier(true, 400, 240);
    st->fireTouchId = 1;
    frame();
    f = savedNow();
    EXPECT_EQ(f.money, 1000);
    EXPECT_EQ(f.bullets, 20);
}

TEST_F(RunningFlow, ChallengeHostageShotScoresAtOnceAndOnlyOnce) {
    enter(3, true);
    hero()->kills = 4;
    hero()->heroHp = 0; // dying in the same frame must not pay twice
    hero()->bloodPacks = 0;
    st->getMapLayer()->setMagnifier(true, 400, 240);
    st->fireTouchId = 1;
    links->nextShot.actorType = 11;
    const int money = hero()->money;
    frame();
    EXPECT_TRUE(st->levelEnded);
    EXPECT_EQ(links->count("state pass2 1"), 1);
    // Four kills give 12, which pays 18 once, although the hostage shot and the lost health both
    // fall in this frame.
    EXPECT_EQ(hero()->money, money + 12 * 3 / 2);
}

TEST_F(RunningFlow, PauseMenuButtons) {
    enter(0);
    links->state[G_PlayLinks::POPUP_PAUSE] = 2;
    st->doPauseLogic(1);
    // Resuming only starts the closing, state 3; play stays frozen until the popup reaches 0.
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], 3);

    st->doPauseLogic(2);
    EXPECT_EQ(states()->getNextStateId(), Tamsk::GAME_STATE_SELECTLV);

    st->doPauseLogic(0);
    EXPECT_EQ(Tamsk::G_GameData::getShared()->loadMode, Tamsk::G_GameData::LOAD_MODE_REPLAY);
    EXPECT_EQ(states()->getNextStateId(), Tamsk::GAME_STATE_LOADING);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], 0);

    st->doPauseLogic(3);
    EXPECT_TRUE(links->helpOpen);

    Tamsk::G_Music* music = Tamsk::G_Music::getShared();
    // Starts the two switches apart. The button follows the music: it is on, so both go off, and
    // the next press turns both on.
    music->setOpenMusic_EF(false);
    st->doPauseLogic(4); // music on: both go off
    EXPECT_FALSE(music->getOpenMusic_BG());
    EXPECT_FALSE(music->getOpenMusic_EF());
    st->doPauseLogic(4);
    EXPECT_TRUE(music->getOpenMusic_BG());
    EXPECT_TRUE(music->getOpenMusic_EF());
    st->doPauseLogic(-1);
}

TEST_F(RunningFlow, BackKeyTogglesThePauseOnlyWhenItIsAtRest) {
    enter(0);
    // Pairs of popup state before and after the key: 0 closed, 1 opening, 2 open, 3 closing. A key
    // pressed while the menu is moving changes nothing.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 3}, {3, 3}};
    for (auto& c : cases) {
        links->state[G_PlayLinks::POPUP_PAUSE] = c[0];
        st->doKeyBackClicked();
        EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], c[1]) << "from " << c[0];
    }
}

TEST_F(RunningFlow, PopupsTakeFingerZeroFirstAndChoicesAct) {
    enter(0);
    // An open pass popup takes the touch: nothing reaches the play.
    links->state[G_PlayLinks::POPUP_PASS] = 2;
    links->choice[G_PlayLinks::POPUP_PASS] = 1;
    tap(0, 300, 200);
    EXPECT_FALSE(st->getMapLayer()->isMagnifier());
    EXPECT_EQ(states()->getNextStateId(), Tamsk::GAME_STATE_SELECTLV);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PASS], 0);

    links->state[G_PlayLinks::POPUP_PASS2] = 2;
    links->choice[G_PlayLinks::POPUP_PASS2] = 0;
    tap(0, 300, 200);
    EXPECT_EQ(states()->getNextStateId(), Tamsk::GAME_STATE_LOADING);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PASS2], 0);

    // The pause popup's answer is its button; -1 does nothing.
    links->state[G_PlayLinks::POPUP_PAUSE] = 2;
    links->pauseAnswer = -1;
    tap(0, 300, 200);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], 2);
    links->pauseAnswer = 1;
    // Only the release is sent, since the pause menu acts on its answer when the finger is lifted.
    lift(0, 300, 200);
    EXPECT_EQ(links->state[G_PlayLinks::POPUP_PAUSE], 3);

    // A second finger while a popup is open is swallowed with the set.
    links->state[G_PlayLinks::POPUP_PAUSE] = 2;
    links->pauseAnswer = -1;
    press(3, 300, 200);
    EXPECT_FALSE(st->getMapLayer()->isMagnifier());
    links->state[G_PlayLinks::POPUP_PAUSE] = 0;
    // The same press with the menu closed scopes in, so it was the popup that held it back before,
    // not the finger's id.
    press(3, 300, 200);
    EXPECT_TRUE(st->getMapLayer()->isMagnifier());
}

} // namespace
