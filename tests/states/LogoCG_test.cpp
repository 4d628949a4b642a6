// The logo and the opening pictures through the whole game: their timing, what they draw when,
// their one sound and their music, and that touches, keys and missing pictures change nothing.
#include <gtest/gtest.h>

#include "Classes/States/ST_CG.h"
#include "Classes/States/ST_Logo.h"
#include "Classes/Tools/G_Music.h"
#include "tests/states/MenuFixture.h"

namespace {

using namespace Tamsk;
using tamsk_test::MenuRecorder;

class LogoCG : public tamsk_test::MenuWorld {
protected:
    void pictures() {
        picture("logo.gifppic", 300, 150);
        const int sizes[ST_CG::PICTURE_COUNT][2] = {{200, 100}, {120, 60}, {90, 40}, {160, 80}, {50, 50},
                                                     {140, 70}, {100, 30}, {80, 20}, {10, 10}};
        for (int k = 0; k < ST_CG::PICTURE_COUNT; ++k)
            picture("cg_" + std::to_string(k) + ".gifppic", sizes[k][0], sizes[k][1]);
    }
    struct Run {
        int logoPaints = 0, cgPaints = 0, framesToMenu = 0;
    };
    // Counts the frames that painted each screen until the main menu is current.
    Run runToMenu(const std::vector<headless::ScriptEvent>& script = {}) {
        Run r;
        for (int f = 0; f < 400 && current() != GAME_STATE_MAINMENU; ++f) {
            for (const auto& e : script)
                if (e.frame == f) {
                    if (e.kind == headless::ScriptEvent::Key) host->key(e.key);
                    else host->touches(e.phase, e.fingers);
                }
            host->step(1);
            ++r.framesToMenu;
            if (current() == GAME_STATE_LOGO && !frame->fills.empty()) ++r.logoPaints;
            if (current() == GAME_STATE_CG && !frame->fills.empty()) ++r.cgPaints;
        }
        return r;
    }
};

TEST_F(LogoCG, TheLogoShowsSixtyFramesTheOpeningTwoHundredFortyOneThenTheMenu) {
    pictures();
    start(1, 1);
    const Run r = runToMenu();
    EXPECT_EQ(r.logoPaints, 60);
    EXPECT_EQ(r.cgPaints, 241); // once at counter 0 in the frame of the change, then 1..240
    EXPECT_EQ(r.framesToMenu, 1 + 61 + 241); // entry, then each leaves in the logic after its last paint
    EXPECT_EQ(states()->getPreStateId(), GAME_STATE_CG);
}

TEST_F(LogoCG, WithoutTheLogoTheOpeningComesFirstAndPaintsFromCounterOne) {
    pictures();
    start(1, 0);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_CG);
    EXPECT_TRUE(frame->fills.empty()); // the first frame only enters
    const Run r = runToMenu();
    EXPECT_EQ(r.logoPaints, 0);
    EXPECT_EQ(r.cgPaints, 240);
}

TEST_F(LogoCG, TheLogoIsCentredOnWhite) {
    pictures();
    start(1, 1);
    host->step(2);
    ASSERT_EQ(current(), GAME_STATE_LOGO);
    ASSERT_EQ(frame->fills.size(), 1u);
    const MenuRecorder::Fill& white = frame->fills[0];
    EXPECT_EQ(white.l, 0);
    EXPECT_EQ(white.t, 0);
    EXPECT_EQ(white.r, 800);
    EXPECT_EQ(white.b, 480);
    EXPECT_FLOAT_EQ(white.colour.r, 1);
    EXPECT_FLOAT_EQ(white.colour.g, 1);
    EXPECT_FLOAT_EQ(white.colour.b, 1);
    EXPECT_FLOAT_EQ(white.colour.a, 1);
    ASSERT_EQ(frame->order(), std::vector<std::string>{"logo"});
    EXPECT_EQ(frame->draws[0].l, 250);
    EXPECT_EQ(frame->draws[0].t, 165);
    EXPECT_EQ(frame->draws[0].w(), 300);
}

TEST_F(LogoCG, TouchesAndKeysChangeNothing) {
    pictures();
    start(1, 1);
    std::vector<headless::ScriptEvent> script;
    for (int f : {1, 2, 30, 61, 62, 63, 100, 250, 301, 302}) {
        headless::ScriptEvent down;
        down.frame = f;
        down.phase = TAMSK_TOUCH_BEGAN;
        down.fingers = {{0, 400, 240}, {1, 100, 100}};
        headless::ScriptEvent up = down;
        up.phase = TAMSK_TOUCH_ENDED;
        headless::ScriptEvent back;
        back.frame = f;
        back.kind = headless::ScriptEvent::Key;
        back.key = f % 2 ? TAMSK_KEY_BACK : TAMSK_KEY_MENU;
        script.insert(script.end(), {down, up, back});
    }
    const Run r = runToMenu(script);
    EXPECT_EQ(r.logoPaints, 60);
    EXPECT_EQ(r.cgPaints, 241);
    EXPECT_EQ(r.framesToMenu, 303);
    EXPECT_EQ(hostCalls("exitGame"), 0);
}

TEST_F(LogoCG, OpeningLayersTheirMotionAndOrder) {
    pictures();
    start(1, 0);
    host->step(1);
    auto* cg = static_cast<ST_CG*>(states()->getGameState(GAME_STATE_CG));
    auto at = [&](int counter) {
        while (cg->getCounter() < counter) host->step(1);
        ASSERT_EQ(cg->getCounter(), counter);
    };
    auto one = [&](const std::string& pic) -> MenuRecorder::Draw {
        auto all = frame->of(pic);
        EXPECT_EQ(all.size(), 1u) << pic;
        return all.empty() ? MenuRecorder::Draw{} : *all[0];
    };

    at(1);
    EXPECT_EQ(frame->order(), std::vector<std::string>{"cg_0"}); // only the first layer has started
    EXPECT_EQ(one("cg_0").l, -180);                               // 9/10 of its width out to the left
    ASSERT_FALSE(frame->fills.empty());
    EXPECT_FLOAT_EQ(frame->fills[0].colour.a, 1); // opaque black under everything
    EXPECT_FLOAT_EQ(frame->fills[0].colour.r, 0);

    at(10);
    EXPECT_EQ(one("cg_0").l, 0);
    EXPECT_EQ(one("cg_0").t, 0);

    at(30); // one picture height above the screen
    EXPECT_EQ(one("cg_1").l, 160);
    EXPECT_EQ(one("cg_1").t, -60);
    EXPECT_EQ(one("cg_1").b, 0);
    at(35);
    EXPECT_EQ(one("cg_1").t, -30);
    at(40);
    EXPECT_EQ(one("cg_1").t, 0);

    at(52); // pops in: 2/5 of its size, its left edge at x 100, centred on half its height
    EXPECT_FLOAT_EQ(one("cg_2").w(), 36);
    EXPECT_EQ(one("cg_2").l, 100);
    EXPECT_FLOAT_EQ(one("cg_2").cy(), 20);

    at(70); // fully out to the right, bottom on the screen's bottom
    EXPECT_EQ(one("cg_3").r, 960);
    EXPECT_EQ(one("cg_3").b, 480);
    at(80);
    EXPECT_EQ(one("cg_3").r, 800);

    at(92);
    EXPECT_FLOAT_EQ(one("cg_4").w(), 6); // 0.4 of 0.3 of 50
    EXPECT_FLOAT_EQ(one("cg_4").cx(), 720);
    at(130);
    EXPECT_EQ(frame->of("cg_4").size(), 3u);
    EXPECT_EQ(one("cg_5").r, 0);   // out to the lower left
    EXPECT_EQ(one("cg_5").t, 480);
    at(145);
    EXPECT_EQ(one("cg_5").l, 0);
    EXPECT_EQ(one("cg_5").b, 480);

    at(160); // rises by picture 5's height, not its own
    EXPECT_EQ(one("cg_6").b, 550);
    EXPECT_FLOAT_EQ(one("cg_6").cx(), 348);

    at(190);
    EXPECT_FLOAT_EQ(one("cg_7").w(), 0);
    at(191);
    EXPECT_FLOAT_EQ(one("cg_7").w(), 16);
    EXPECT_EQ(one("cg_7").l, 578);
    EXPECT_FLOAT_EQ(one("cg_7").cy(), 253);
    at(195);
    EXPECT_FLOAT_EQ(one("cg_7").w(), 80);
    EXPECT_FLOAT_EQ(one("cg_7").cy(), 254);

    at(200);
    EXPECT_EQ(frame->order(), (std::vector<std::string>{"cg_1", "cg_3", "cg_4", "cg_4", "cg_4", "cg_5", "cg_6",
                                                         "cg_0", "cg_7", "cg_2"}));
    EXPECT_TRUE(frame->of("cg_8").empty()); // loaded, never drawn
}

TEST_F(LogoCG, TheStampSoundsOnceAtOneEightySixAndTheMenuMusicStartsOnce) {
    pictures();
    start(1, 0);
    host->step(1);
    EXPECT_EQ(host->audioCalls().back(), "music.play music/bg_ui.mp3 loop");
    auto* cg = static_cast<ST_CG*>(states()->getGameState(GAME_STATE_CG));
    while (cg->getCounter() < 185) host->step(1);
    EXPECT_EQ(effects("ef_hfire3"), 0);
    host->step(1);
    EXPECT_EQ(effects("ef_hfire3"), 1);
    host->step(1);
    EXPECT_EQ(effects("ef_hfire3"), 1);
    ASSERT_TRUE(stepUntil(GAME_STATE_MAINMENU));
    host->step(5);
    int plays = 0;
    for (const std::string& c : host->audioCalls())
        if (c.rfind("music.play", 0) == 0) ++plays;
    EXPECT_EQ(plays, 1); // the menu keeps the opening's track
}

TEST_F(LogoCG, MissingPicturesAreReportedAndTheTimingHolds) {
    start(1, 1); // an empty resource folder
    const Run r = runToMenu();
    EXPECT_EQ(r.framesToMenu, 303);
    EXPECT_GE(host->logCount("Assert failed: load image failed"), 1 + ST_CG::PICTURE_COUNT);
    EXPECT_TRUE(frame->draws.empty());
}

} // namespace

namespace {

TEST_F(LogoCG, AMenuTrackAlreadyPlayingIsNotRestartedByTheOpening) {
    pictures();
    start(1, 1);
    host->step(2);
    Tamsk::G_Music::getShared()->playMusic_BG2(Tamsk::MUSIC_BG_UI, true);
    host->clearCalls();
    ASSERT_TRUE(stepUntil(Tamsk::GAME_STATE_CG));
    for (const std::string& c : host->audioCalls()) EXPECT_NE(c.rfind("music.play", 0), 0u) << c;
}

} // namespace
