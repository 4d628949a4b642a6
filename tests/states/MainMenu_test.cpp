// The main menu through the whole game: the introduction, every button, sliding between buttons,
// the sound switch, the back key and the exit sequence, the once-a-run login check, the order in
// which its popups get the frame, the paint and the touches, and missing pictures. The popups are
// stand-ins that write down what the menu asks of them.
#include <gtest/gtest.h>

#include <array>

#include "Classes/Ctrl/G_GameData.h"
#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_About.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/UI/UI_Mgr.h"
#include "tests/states/MenuFixture.h"
#include "tools/formats/AnimWriter.h"
#include "tools/formats/SheetWriter.h"
#include "tools/formats/UIFormats.h"

namespace {

using namespace Tamsk;
using tamsk_test::MenuRecorder;

// One tally for each popup slot. Opens, closes, updates and draws count every call, even on a
// closed popup, while touches count only when the popup is open and takes them.
struct PopupLog {
    int opens = 0, closes = 0, updates = 0, draws = 0, touches = 0;
};
std::array<PopupLog, ST_MainMenu::POPUP_COUNT> g_popupLog;
std::array<bool, ST_MainMenu::POPUP_COUNT> g_popupOpen{};
int g_popupsAlive = 0;

// Open or closed at once; while open it takes every touch and freezes the menu, like the real ones.
class StandIn : public ST_MainMenu::MenuPopup {
public:
    explicit StandIn(int which) : which_(which) { ++g_popupsAlive; }
    ~StandIn() override { --g_popupsAlive; }
    void open() override { ++log().opens; g_popupOpen[which_] = true; }
    void close() override { ++log().closes; g_popupOpen[which_] = false; }
    bool isOpen() override { return g_popupOpen[which_]; }
    // The result tells the menu whether this popup holds the frame. True keeps the popups after it
    // and the menu's own logic from running.
    bool update() override { ++log().updates; return isOpen(); }
    bool draw() override { ++log().draws; return isOpen(); }
    bool touchBegan(plat::Touch*, plat::Event*) override { return took(); }
    bool touchMoved(plat::Touch*, plat::Event*) override { return took(); }
    bool touchEnded(plat::Touch*, plat::Event*) override { return took(); }

private:
    PopupLog& log() { return g_popupLog[which_]; }
    // A tap on an open popup counts 2, one for the touch beginning and one for it ending. A touch
    // offered to a closed popup leaves no trace and passes on.
    bool took() {
        if (isOpen()) ++log().touches;
        return isOpen();
    }
    int which_;
};

// The menu takes ownership of the returned object. The balance in g_popupsAlive checks that it
// lets go of it.
ST_MainMenu::MenuPopup* makeStandIn(int which) { return new StandIn(which); }

struct Spot {
    float x, y;
};
// Indexed by the BUTTON_ constants and given as centres on the 800 x 480 screen. Entries 3 and 4
// are equal because the two sound pictures share one place and only one of them shows at a time.
constexpr Spot kButton[ST_MainMenu::BUTTON_COUNT] = {
    {590, 256}, {590, 356}, {45, 45}, {150, 45}, {150, 45}, {460, 442}, {590, 442}, {720, 442}, {45, 442},
};
// Clear of all the buttons: the nearest, the 180 wide start button centred at 590, begins at x
// 500.
constexpr Spot kNowhere{300, 180};

class MainMenu : public tamsk_test::MenuWorld {
protected:
    // Only resources and globals are prepared here and the game is not started yet, so a test can
    // still replace a file or the popup maker before it calls enterMenu or toCover.
    void SetUp() override {
        g_popupLog = {};
        g_popupOpen = {};
        ST_MainMenu::setPopupMaker(makeStandIn);
        picture("cover.gifjpic", 64, 40);
        picture("cover_name0.gifppic", 200, 60);
        picture("cover_name1.gifppic", 220, 70);
        picture("cover_name2.gifppic", 16, 16);
        // No two sizes are the same. The start button's width of 180 is the base of the pressed
        // look checked later, where 90 % gives 162.
        const int sizes[ST_MainMenu::BUTTON_COUNT][2] = {{180, 70}, {181, 70}, {60, 60}, {61, 60}, {62, 60},
                                                          {90, 50}, {91, 50}, {92, 50}, {60, 61}};
        for (int i = 0; i < ST_MainMenu::BUTTON_COUNT; ++i)
            picture("cover_b_" + std::to_string(i) + ".gifppic", sizes[i][0], sizes[i][1]);
        // The cover form: its frame and three blocks; 2 and 3, the buttons' shine, show one
        // 30 x 10 picture centred where they are drawn.
        TamskFormats::UILayoutDesc layout;
        layout.forms.push_back(TamskFormats::UIFormDesc::onCanvas());
        // Counting starts at 1 because the form's frame is block 0, so the last block is number 3,
        // the one the entry test asks UI_Mgr for.
        for (int b = 1; b <= 3; ++b) layout.forms[0].addAtScreen(0, 0, 10, 10, b == 1 ? -1 : 0, b == 1 ? -1 : 0);
        putGame("5.gameres", TamskFormats::writeUILayout(layout));
        picture("shine.gifppic", 30, 10, "GameRes/");
        TamskFormats::SheetDesc sheet;
        sheet.modules.push_back({0, 0, 30, 10});
        sheet.picture = "shine";
        putGame("0.umd", TamskFormats::writeModuleSheet(sheet));
        TamskFormats::AnimDesc anim;
        anim.sheetIds = {0};
        anim.colBoxes = {{0, 0, 0, 0}};
        anim.attBoxes = {{0, 0, 0, 0}};
        anim.mechs = {{0, 0, 0, 0, 0}};
        anim.moduleRefs.push_back({0, 0});
        TamskFormats::AnimFrame f;
        // Half of 30 x 10 up and to the left puts the middle of the picture on the animation's
        // origin, so a recorded cx and cy are the very point where the shine was placed.
        f.placements.push_back({0, 0, -15, -5});
        anim.frames.push_back(f);
        TamskFormats::AnimAction act;
        act.entries.push_back({0, 1, 0});
        anim.actions.push_back(act);
        putGame("show.gameshowi",
                TamskFormats::writeUIAnimBundle(std::vector<std::vector<uint8_t>>{TamskFormats::writeAnimation(anim)}, 1));
    }
    void TearDown() override {
        MenuWorld::TearDown();
        ST_MainMenu::setPopupMaker(nullptr);
        EXPECT_EQ(g_popupsAlive, 0);
    }
    // The menu entered at once from the opening (its first entry of the run).
    ST_MainMenu* enterMenu(int music = 1, int moreGame = 1) {
        // The 0 leaves out the logo. The first step only enters the opening and the second carries
        // out the change, so the menu comes back with its counter at 0 and the introduction still
        // ahead.
        start(music, 0, moreGame);
        host->step(1);
        states()->setNextStateId(GAME_STATE_MAINMENU);
        host->step(1);
        EXPECT_EQ(current(), GAME_STATE_MAINMENU);
        return static_cast<ST_MainMenu*>(states()->getGameState(GAME_STATE_MAINMENU));
    }
    // Past the introduction: the frame after it painted the cover, no logic has run on it yet.
    // No login reward is waiting unless the test says so.
    ST_MainMenu* toCover(int music = 1, int moreGame = 1) {
        ST_MainMenu* menu = enterMenu(music, moreGame);
        // This has to come after the start and before the first logic on the cover, because that
        // logic makes the once-a-run login check. The loop stops just short of it, so a test can
        // still set other login data after toCover returns.
        G_HeroData::getShared()->loginTaken.fill(true);
        while (ST_MainMenu::isPlayLogin) host->step(1);
        return menu;
    }
    void tapAt(Spot s) { host->tap(s.x, s.y); }
    // Keeps the two calls of the exit sequence in the order they were made and cuts off the result
    // after " ->". The openAD call with 1, made on every entry, is left out. A line without " ->"
    // is kept whole, since substr then runs to the end.
    std::vector<std::string> exitCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : host->hostCalls())
            if (c.find("openAD (I)V 4") != std::string::npos || c.find("exitGame") != std::string::npos)
                out.push_back(c.substr(0, c.find(" ->")));
        return out;
    }
    // A button plays this sound each time the finger comes onto it, so the number of sounds is the
    // number of clicks.
    int clicks() const { return effects("ef_button1"); }
    void putGame(const std::string& name, const std::vector<uint8_t>& bytes) {
        res_.put("GameRes/" + name, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
};

// The order counts, openAD before exitGame. Comparing whole vectors also catches a sequence that
// ran twice.
const std::vector<std::string> kExitSequence{"call openAD (I)V 4", "call exitGame ()V"};

// Enters the menu, leaves it for the level choice and comes back, to tell what happens on each
// entry from what happens only when needed.
TEST_F(MainMenu, EnteringAsksForTheMenuMusicTheAdvertAndTheShineForm) {
    ST_MainMenu* menu = enterMenu();
    EXPECT_EQ(G_Music::getShared()->getCurMusicIndex(), MUSIC_BG_UI);
    // This call was made by the opening, which uses the same track. The menu finds it playing and
    // adds no call of its own.
    EXPECT_EQ(host->audioCalls().back(), "music.play music/bg_ui.mp3 loop");
    EXPECT_EQ(hostCalls("call openAD (I)V 1"), 1);
    // The form is opened on entry and must be closed again on leaving, so this count goes from 1
    // to 0 below.
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(0), 1);
    EXPECT_NE(UI_Mgr::getShared()->getBlock(0, 3), nullptr);
    // One popup for each slot is made when the menu is entered, not when it is first opened.
    EXPECT_EQ(g_popupsAlive, ST_MainMenu::POPUP_COUNT);
    EXPECT_EQ(menu->getCounter(), 0);

    states()->setNextStateId(GAME_STATE_SELECTLV);
    host->step(1);
    EXPECT_EQ(UI_Mgr::getShared()->getFormOpenCount(0), 0);
    EXPECT_EQ(g_popupsAlive, 0);
    host->clearCalls();
    states()->setNextStateId(GAME_STATE_MAINMENU);
    host->step(1);
    EXPECT_EQ(hostCalls("call openAD (I)V 1"), 1); // every entry
    // rfind with position 0 only matches at the start of the string, so a result of 0 would mean
    // that a play call was made. The level choice left the track running, so there must be none.
    for (const std::string& c : host->audioCalls()) EXPECT_NE(c.rfind("music.play", 0), 0u) << c;
}

// Two buttons are tapped before every frame of the introduction. If a single touch got through,
// there would be a click or a change of state.
TEST_F(MainMenu, TheIntroductionPlaysOnceIgnoringTouchesAndFreezingThePopups) {
    ST_MainMenu* menu = enterMenu();
    // Without this the login popup would open on the first logic of the cover.
    G_HeroData::getShared()->loginTaken.fill(true);
    int introFrames = 0;
    while (ST_MainMenu::isPlayLogin) {
        tapAt(kButton[ST_MainMenu::BUTTON_START]);
        tapAt(kButton[ST_MainMenu::BUTTON_HELP]);
        host->step(1);
        ++introFrames;
    }
    EXPECT_EQ(introFrames, 101); // counter 1..100 in the introduction, the next logic ends it
    EXPECT_EQ(menu->getCounter(), 101);
    // The start button was tapped 101 times and still no change of state has been asked for.
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_MAINMENU);
    EXPECT_EQ(clicks(), 0);
    for (const PopupLog& p : g_popupLog) {
        // Even the logic that ends the introduction stops before it reaches the popups. Their
        // first update comes one frame later.
        EXPECT_EQ(p.updates, 0);
        EXPECT_EQ(p.draws, 1); // only the paint of the frame that ended the introduction
    }
    EXPECT_EQ(effects("ef_hfire2"), 1);

    // A later entry in the same run shows the cover at once.
    states()->setNextStateId(GAME_STATE_SELECTLV);
    host->step(1);
    states()->setNextStateId(GAME_STATE_MAINMENU);
    host->step(1);
    // The flag is static, so it outlives the menu that was left and tells the next one to skip the
    // introduction.
    EXPECT_FALSE(ST_MainMenu::isPlayLogin);
    // The finished cover shows only the final name. The first name belongs to the introduction and
    // must not come back.
    EXPECT_EQ(frame->of("cover_name1").size(), 1u);
    EXPECT_TRUE(frame->of("cover_name0").empty());
    tapAt(kButton[ST_MainMenu::BUTTON_START]);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_SELECTLV);
}

TEST_F(MainMenu, IntroductionVeilNameWipeAndSlidingButtons) {
    ST_MainMenu* menu = enterMenu();
    // Steps forward until the counter is reached and can't go back, so the calls have to be in
    // rising order.
    auto at = [&](int c) {
        while (menu->getCounter() < c) host->step(1);
        ASSERT_EQ(menu->getCounter(), c);
    };
    // Expects exactly one draw of the picture, which holds here because the introduction paints a
    // button without the shadow it has on the cover. With no draw it returns an empty Draw, so the
    // comparisons after it fail instead of reading a null pointer.
    auto one = [&](const std::string& pic) -> MenuRecorder::Draw {
        auto all = frame->of(pic);
        EXPECT_EQ(all.size(), 1u) << pic << " at " << menu->getCounter();
        return all.empty() ? MenuRecorder::Draw{} : *all[0];
    };
    // The white veil: opaque, then fading out in two halves; the name grows and flies to its corner.
    auto veil = [&](bool drawn, float alpha, float grey) {
        ASSERT_EQ(frame->fills.size(), drawn ? 1u : 0u) << menu->getCounter();
        if (!drawn) return;
        EXPECT_NEAR(frame->fills[0].colour.a, alpha, 1e-3) << menu->getCounter();
        EXPECT_NEAR(frame->fills[0].colour.r, grey, 1e-3) << menu->getCounter();
        EXPECT_EQ(frame->fills[0].r, 800);
    };
    at(1);
    veil(true, 1, 1);
    at(5);
    EXPECT_FLOAT_EQ(one("cover_name0").w(), 200);
    EXPECT_FLOAT_EQ(one("cover_name0").cx(), 400);
    at(19);
    veil(true, 1, 1);
    at(25);
    veil(true, 63 / 255.f, 192 / 255.f);
    // The name is at 1.5 times its 200 units here and half way across: (400 + 590) / 2 = 495. By
    // counter 45 it is back at its own size.
    EXPECT_FLOAT_EQ(one("cover_name0").w(), 300);
    EXPECT_NEAR(one("cover_name0").cx(), 495, 1);
    EXPECT_NEAR(one("cover_name0").cy(), 170, 1);
    at(35);
    veil(true, 64 / 255.f, 64 / 255.f);
    at(40);
    veil(false, 0, 0);
    at(45); // half wiped: the final name's left half, the first name's right half, the spark between
    // The wipe is measured with the first name's width of 200, not the final name's 220. It runs
    // from 590 - 100 = 490, and half way through it has uncovered 100 units.
    EXPECT_FLOAT_EQ(one("cover_name1").l, 490);
    EXPECT_FLOAT_EQ(one("cover_name1").w(), 100);
    EXPECT_FLOAT_EQ(one("cover_name0").l, 590);
    EXPECT_FLOAT_EQ(one("cover_name0").w(), 100);
    EXPECT_FLOAT_EQ(one("cover_name2").cx(), 590);
    EXPECT_FLOAT_EQ(one("cover_name2").cy(), 142);
    at(50);
    EXPECT_FLOAT_EQ(one("cover_name1").cx(), 590);
    EXPECT_TRUE(frame->of("cover_b_0").empty());
    at(65);
    EXPECT_FLOAT_EQ(one("cover_b_0").cx(), 590 + 75);
    EXPECT_FLOAT_EQ(one("shine").cx(), 590 + 75); // the shine slides in with its button
    EXPECT_FLOAT_EQ(one("shine").cy(), 256 + 1);
    EXPECT_TRUE(frame->of("cover_b_1").empty());
    at(75);
    EXPECT_FLOAT_EQ(one("cover_b_0").cx(), 590);
    // The second button makes the same move ten frames after the first: 75 units to the right at
    // counter 75 and in place at 85. Its odd width of 181 has no whole middle, hence the tolerance
    // of 1.
    EXPECT_NEAR(one("cover_b_1").cx(), 590 + 75, 1);
    EXPECT_TRUE(frame->of("cover_b_2").empty());
    at(85);
    EXPECT_NEAR(one("cover_b_1").cx(), 590, 1);
    // The upper row comes down from above the screen and the lower row up from below it, both 40
    // units from their places at this moment.
    EXPECT_FLOAT_EQ(one("cover_b_2").cy(), 45 - 40);
    EXPECT_FLOAT_EQ(one("cover_b_3").cy(), 45 - 40);
    EXPECT_TRUE(frame->of("cover_b_4").empty()); // music is on
    EXPECT_FLOAT_EQ(one("cover_b_5").cy(), 442 + 40);
    EXPECT_NEAR(one("cover_b_8").cy(), 442 + 40, 1);
    at(100);
    EXPECT_FLOAT_EQ(one("cover_b_7").cy(), 442);
}

// Every case runs a whole new game. The sound button is left out here because it has a test of its
// own.
TEST_F(MainMenu, EachButtonDoesItsOneThingWhenReleased) {
    struct Case {
        int button;
        const char* name;
    } cases[] = {{ST_MainMenu::BUTTON_START, "start"},   {ST_MainMenu::BUTTON_CHALLENGE, "challenge"},
                 {ST_MainMenu::BUTTON_EXIT, "exit"},     {ST_MainMenu::BUTTON_ACHI, "achievements"},
                 {ST_MainMenu::BUTTON_HELP, "help"},     {ST_MainMenu::BUTTON_ABOUT, "about"},
                 {ST_MainMenu::BUTTON_MOREGAME, "more games"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the test and not for each case, so the globals are reset by hand.
        g_popupLog = {};
        g_popupOpen = {};
        toCover();
        // Set to the opposite of what the button should leave behind, so the check below only
        // passes if the button really wrote it.
        G_HeroData::getShared()->challengeMode = c.button == ST_MainMenu::BUTTON_START;
        host->step(1);
        host->clearCalls();
        // The click belongs to the press and the action to the release, which is why the count is
        // read between the two.
        press(kButton[c.button].x, kButton[c.button].y);
        EXPECT_EQ(clicks(), 1);
        lift(kNowhere.x, kNowhere.y); // where the finger is lifted is not looked at again
        // Relies on start and challenge being the first two button constants.
        const bool toLevels = c.button <= ST_MainMenu::BUTTON_CHALLENGE;
        EXPECT_EQ(states()->getNextStateId(), toLevels ? GAME_STATE_SELECTLV : GAME_STATE_MAINMENU);
        if (toLevels) {
            EXPECT_EQ(G_HeroData::getShared()->challengeMode, c.button == ST_MainMenu::BUTTON_CHALLENGE);
        }
        // No frame is run after the lift: the exit button leaves within the touch itself, whereas
        // the back key waits for the next logic.
        EXPECT_EQ(exitCalls(), c.button == ST_MainMenu::BUTTON_EXIT ? kExitSequence : std::vector<std::string>{});
        EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ACHI].opens, c.button == ST_MainMenu::BUTTON_ACHI ? 1 : 0);
        EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_HELP].opens, c.button == ST_MainMenu::BUTTON_HELP ? 1 : 0);
        EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ABOUT].opens, c.button == ST_MainMenu::BUTTON_ABOUT ? 1 : 0);
        EXPECT_EQ(hostCalls("call openUrl (I)V 0"), c.button == ST_MainMenu::BUTTON_MOREGAME ? 1 : 0);
        EXPECT_TRUE(G_Music::getShared()->getOpenMusic_BG());
        // Ends this game, so the next case starts a new one with its introduction and its login
        // check unspent.
        host.reset();
    }
}

// The flag is the answer the host gives to getMoreGameEnabled. It must decide both whether the
// button is painted and whether it can be touched.
TEST_F(MainMenu, MoreGamesOnlyWhenTheHostSaysSo) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        ST_MainMenu* menu = toCover(1, flag);
        EXPECT_EQ(menu->isMoreGame(), flag == 1);
        // Asked once and then remembered, not once a frame: more than a hundred frames have run by
        // now.
        EXPECT_EQ(hostCalls("call getMoreGameEnabled ()I"), 1);
        host->step(1);
        EXPECT_EQ(frame->of("cover_b_8").size(), flag == 1 ? 2u : 0u); // picture and shadow
        host->clearCalls();
        // With the flag at 0 the same tap must give neither a call nor a click, so a hidden button
        // takes no touches.
        tapAt(kButton[ST_MainMenu::BUTTON_MOREGAME]);
        EXPECT_EQ(hostCalls("openUrl"), flag);
        EXPECT_EQ(clicks(), flag);
        host.reset();
    }
    // A host without the switch shows the button.
    start(1, 0, 1);
    // The method has to go after start has made the host and before the menu is entered and asks
    // for it. enterMenu does both in one go, so its steps are written out here.
    host->removeMethod("getMoreGameEnabled");
    host->step(1);
    states()->setNextStateId(GAME_STATE_MAINMENU);
    host->step(1);
    EXPECT_TRUE(static_cast<ST_MainMenu*>(states()->getGameState(GAME_STATE_MAINMENU))->isMoreGame());
}

// Runs from both starting settings and taps twice in each, so the switch is seen going both ways
// and coming back to where it began.
TEST_F(MainMenu, TheSoundButtonFlipsMusicAndEffectsAndSwapsItsPicture) {
    for (int music : {1, 0}) {
        SCOPED_TRACE(music);
        toCover(music);
        host->step(1);
        EXPECT_EQ(frame->of(music ? "cover_b_3" : "cover_b_4").size(), 2u); // picture and shadow
        EXPECT_TRUE(frame->of(music ? "cover_b_4" : "cover_b_3").empty());
        tapAt(kButton[ST_MainMenu::BUTTON_SOUND_ON]);
        EXPECT_EQ(G_Music::getShared()->getOpenMusic_BG(), music == 0);
        EXPECT_EQ(G_Music::getShared()->getOpenMusic_EF(), music == 0);
        // The settings change within the tap, but the picture only follows when the next frame is
        // painted.
        host->step(1);
        EXPECT_EQ(frame->of(music ? "cover_b_4" : "cover_b_3").size(), 2u);
        EXPECT_TRUE(frame->of(music ? "cover_b_3" : "cover_b_4").empty());
        tapAt(kButton[ST_MainMenu::BUTTON_SOUND_OFF]); // and back
        EXPECT_EQ(G_Music::getShared()->getOpenMusic_BG(), music == 1);
        EXPECT_EQ(G_Music::getShared()->getOpenMusic_EF(), music == 1);
        host.reset();
    }
}

TEST_F(MainMenu, SlidingOffCancelsAndSlidingAcrossClicksAgainAndActsOnTheLast) {
    ST_MainMenu* menu = toCover();
    host->step(1);
    host->clearCalls();
    press(kButton[0].x, kButton[0].y);
    slide(kButton[0].x + 10, kButton[0].y); // still on it: no new click
    EXPECT_EQ(clicks(), 1);
    host->step(1); // pressed look: flat at 90 %, the shine left out
    auto start = frame->of("cover_b_0");
    ASSERT_EQ(start.size(), 1u);
    // 90 % of the picture's 180 units. The single draw shows that the shadow is gone too.
    EXPECT_FLOAT_EQ(start[0]->w(), 162);
    // Of the two shines only the challenge button's is left, at 356 + 1.
    ASSERT_EQ(frame->of("shine").size(), 1u);
    EXPECT_FLOAT_EQ(frame->of("shine")[0]->cy(), 356 + 1);
    slide(kNowhere.x, kNowhere.y);
    // -1 stands for no button held.
    EXPECT_EQ(menu->getPressed(), -1);
    // The finger is lifted over the start button, yet nothing happens: the release acts on the
    // button still held, and sliding away has cleared that.
    lift(kButton[0].x, kButton[0].y);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_MAINMENU);
    EXPECT_EQ(clicks(), 1);

    G_HeroData::getShared()->challengeMode = false;
    press(kButton[0].x, kButton[0].y);
    slide(kButton[1].x, kButton[1].y);
    // One click from the first press, one from the second and one for sliding onto the other
    // button. Sliding off to nowhere made no sound.
    EXPECT_EQ(clicks(), 3);
    lift(kButton[1].x, kButton[1].y);
    EXPECT_TRUE(G_HeroData::getShared()->challengeMode);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_SELECTLV);
}

// Compares a small button with the big ones. While held, the big ones shrink and lose their shine,
// and the small ones keep their size and change colour.
TEST_F(MainMenu, PressedLooksOfTheBigAndTheSmallButtons) {
    toCover();
    host->step(1);
    // Unpressed: raised, a shadow under the picture; both big buttons shine, one unit low.
    EXPECT_EQ(frame->of("cover_b_2").size(), 2u);
    auto shine = frame->of("shine");
    ASSERT_EQ(shine.size(), 2u);
    EXPECT_FLOAT_EQ(shine[0]->cx(), 590);
    EXPECT_FLOAT_EQ(shine[0]->cy(), 257);
    EXPECT_FLOAT_EQ(shine[1]->cy(), 357);
    press(kButton[2].x, kButton[2].y);
    host->step(1);
    auto exitLook = frame->of("cover_b_2");
    ASSERT_EQ(exitLook.size(), 1u); // flat, tinted light red
    EXPECT_EQ(exitLook[0]->red, 255);
    // Still the full 60 units, unlike the big buttons at 90 %.
    EXPECT_FLOAT_EQ(exitLook[0]->w(), 60);
    // The finger has to leave the button before it is lifted, or the release would start the exit
    // sequence.
    slide(kNowhere.x, kNowhere.y);
    lift(kNowhere.x, kNowhere.y);
    EXPECT_TRUE(exitCalls().empty());
}

TEST_F(MainMenu, TheBackKeyClosesHelpThenAboutOtherwiseLeavesAtTheNextFrame) {
    ST_MainMenu* menu = toCover();
    host->step(1);
    tapAt(kButton[ST_MainMenu::BUTTON_HELP]);
    tapAt(kButton[ST_MainMenu::BUTTON_ABOUT]); // taken by the open help, not the menu
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ABOUT].opens, 0);
    // Opened behind the help through its flag, so that two popups are open and the order of
    // closing shows: each key press closes one of them, help first.
    g_popupOpen[ST_MainMenu::POPUP_ABOUT] = true;
    host->key(TAMSK_KEY_BACK);
    EXPECT_FALSE(g_popupOpen[ST_MainMenu::POPUP_HELP]);
    EXPECT_TRUE(g_popupOpen[ST_MainMenu::POPUP_ABOUT]);
    host->key(TAMSK_KEY_BACK);
    EXPECT_FALSE(g_popupOpen[ST_MainMenu::POPUP_ABOUT]);
    EXPECT_FALSE(menu->isExitRequested());

    // These two popups keep the back key from doing anything: it neither closes them nor asks for
    // an exit.
    for (int owned : {ST_MainMenu::POPUP_LOGIN, ST_MainMenu::POPUP_ACHI}) {
        g_popupOpen[owned] = true;
        host->key(TAMSK_KEY_BACK);
        EXPECT_FALSE(menu->isExitRequested()) << owned;
        EXPECT_EQ(g_popupLog[owned].closes, 0);
        // Closed through the flag, since the key won't do it. Left open, it would swallow the next
        // key press as well.
        g_popupOpen[owned] = false;
    }
    host->clearCalls();
    host->key(TAMSK_KEY_BACK);
    EXPECT_TRUE(menu->isExitRequested());
    EXPECT_TRUE(exitCalls().empty()); // acted on by the next logic
    host->step(1);
    EXPECT_EQ(exitCalls(), kExitSequence);
    EXPECT_FALSE(menu->isExitRequested());
    // The request is dropped once it has been carried out, so further frames add no second exit.
    host->step(3);
    EXPECT_EQ(exitCalls(), kExitSequence); // once
}

// The introduction ignores touches but not this key: the request is stored and kept until the
// cover's logic runs.
TEST_F(MainMenu, ABackKeyDuringTheIntroductionLeavesRightAfterIt) {
    ST_MainMenu* menu = enterMenu();
    host->step(10);
    host->key(TAMSK_KEY_BACK);
    EXPECT_TRUE(menu->isExitRequested());
    while (ST_MainMenu::isPlayLogin) host->step(1);
    // The logic that ends the introduction does nothing else, so the exit comes one frame later.
    EXPECT_TRUE(exitCalls().empty());
    host->step(1);
    EXPECT_EQ(exitCalls(), kExitSequence);
}

TEST_F(MainMenu, TheLoginRewardOpensOnceARunWhenADayIsWaiting) {
    // Days count from 1 but the taken flags from 0, so with 3 login days the third reward is index
    // 2. There are seven rewards, so 9 days reach no further than index 6, and 0 days give nothing
    // to collect.
    struct Case {
        int loginDays;
        std::vector<int> taken;
        bool opens;
    } cases[] = {
        {3, {0, 1}, true},       // day 3 is waiting
        {3, {0, 1, 2}, false},   // all collected
        {1, {}, true},           // the first day
        {9, {0, 1, 2, 3, 4, 5}, true}, // only day 7 left
        {9, {0, 1, 2, 3, 4, 5, 6}, false},
        {0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginDays);
        g_popupLog = {};
        g_popupOpen = {};
        // toCover marks every reward as taken. The case's own data can still replace that, because
        // the check has not run yet.
        toCover();
        G_HeroData* hero = G_HeroData::getShared();
        hero->loginDays = c.loginDays;
        hero->loginTaken.fill(false);
        for (int d : c.taken) hero->loginTaken[static_cast<size_t>(d)] = true;
        host->step(1);
        EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_LOGIN].opens, c.opens ? 1 : 0);
        // The check is used up even when it opened nothing.
        EXPECT_FALSE(ST_MainMenu::isFirstEnter);
        // Coming back later never opens it by itself.
        g_popupOpen = {};
        states()->setNextStateId(GAME_STATE_SELECTLV);
        host->step(1);
        // Rewards are waiting again in every case with a login day, so an unchanged count shows
        // that the check is not repeated.
        hero->loginTaken.fill(false);
        states()->setNextStateId(GAME_STATE_MAINMENU);
        host->step(3);
        EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_LOGIN].opens, c.opens ? 1 : 0);
        host.reset();
    }
}

TEST_F(MainMenu, PopupsGetTheFrameThePaintAndTouchesFirstComeFirstServed) {
    toCover();
    G_HeroData::getShared()->loginTaken.fill(true);
    host->step(1);
    // Cleared right before a single step, so each count below belongs to one frame.
    g_popupLog = {};
    // Nothing open: each is updated and asked to draw, in order, and the menu runs.
    host->step(1);
    for (const PopupLog& p : g_popupLog) {
        EXPECT_EQ(p.updates, 1);
        EXPECT_EQ(p.draws, 1);
    }
    // The achievements open: the help and about are neither updated nor drawn, and take no touch.
    g_popupOpen[ST_MainMenu::POPUP_ACHI] = true;
    // The about is open as well, so it is passed over because the achievements come before it and
    // not because it is closed.
    g_popupOpen[ST_MainMenu::POPUP_ABOUT] = true;
    g_popupLog = {};
    host->step(1);
    // The login comes before the achievements, so it is still updated. Being closed, it lets the
    // frame go on.
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_LOGIN].updates, 1);
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ACHI].updates, 1);
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_HELP].updates, 0);
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ACHI].draws, 1);
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ABOUT].draws, 0);
    EXPECT_EQ(frame->of("cover").size(), 1u); // the cover under it
    host->clearCalls();
    tapAt(kButton[ST_MainMenu::BUTTON_START]);
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ACHI].touches, 2);
    EXPECT_EQ(g_popupLog[ST_MainMenu::POPUP_ABOUT].touches, 0);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_MAINMENU);
    EXPECT_EQ(clicks(), 0);
    // Frozen: an exit asked for while a popup is open waits until it has closed.
    g_popupOpen[ST_MainMenu::POPUP_ACHI] = false;
    host->key(TAMSK_KEY_BACK); // closes the about
    // The help is opened and closed once more through the key handler itself, so that nothing is
    // open when the next key asks for the exit. The login is then opened over that waiting
    // request.
    g_popupOpen[ST_MainMenu::POPUP_HELP] = true;
    static_cast<ST_MainMenu*>(states()->getGameState(GAME_STATE_MAINMENU))->doKeyBackClicked(); // closes help
    host->key(TAMSK_KEY_BACK);
    g_popupOpen[ST_MainMenu::POPUP_LOGIN] = true;
    host->step(2);
    EXPECT_TRUE(exitCalls().empty());
    g_popupOpen[ST_MainMenu::POPUP_LOGIN] = false;
    host->step(1);
    EXPECT_EQ(exitCalls(), kExitSequence);
}

// The files are replaced before the game starts. The introduction still has to end by itself, or
// the loop in toCover would never finish.
TEST_F(MainMenu, WithoutPicturesOrWithDamagedUiDataTheMenuRunsAndNothingIsTouchable) {
    ST_MainMenu::setPopupMaker(nullptr); // the game's own popups (slots may be empty)
    res_.put("uiRes/cover.gifjpic", {0xFF, 0xD8, 0xFF, 0x00});
    res_.put("GameRes/5.gameres", {0x00, 0x7F, 0xFF, 0xFF, 0x80}); // the shine's layout cut short
    res_.put("GameRes/show.gameshowi", {0x7F, 0xFF});
    // An empty file gives a button no picture, and without one it has no area to hit.
    for (int i = 0; i < ST_MainMenu::BUTTON_COUNT; ++i) res_.put("uiRes/cover_b_" + std::to_string(i) + ".gifppic", {});
    ST_MainMenu* menu = toCover();
    host->step(2);
    // Taps every button's place, including start and challenge, which would otherwise ask for the
    // level choice.
    for (const Spot& s : kButton) tapAt(s);
    host->key(TAMSK_KEY_BACK);
    host->key(TAMSK_KEY_MENU);
    host->step(1);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_MAINMENU);
    EXPECT_TRUE(frame->of("cover").empty());
    EXPECT_TRUE(host->logContains("Assert failed: load image failed"));
    EXPECT_EQ(menu->getPressed(), -1);
}

} // namespace

namespace {

// The menu with the game's own help and about windows.
class MainMenuWindows : public MainMenu {
protected:
    void SetUp() override {
        MainMenu::SetUp();
        ST_MainMenu::setPopupMaker(nullptr);
        for (int i = 1; i <= 3; ++i) picture("help_" + std::to_string(i) + ".gifjpic", 40 + i, 24);
        picture("common_bg.gifjpic", 48, 32);
        picture("about_str.gifppic", 300, 200);
        picture("b_cancel.gifppic", 50, 40);
        picture("login_bg.gifppic", 500, 300);
        picture("login_received.gifppic", 30, 31);
        picture("login_closing.gifppic", 32, 31);
        picture("login_get1.gifppic", 100, 44);
        picture("achi_bg.gifppic", 510, 300);
        picture("achi_close.gifppic", 40, 41);
    }
    // Taps the help until it has slid to its next page.
    void leaf() {
        // An open help takes a tap anywhere, so a spot away from the buttons will do. 16 frames
        // are enough for the slide to finish.
        tapAt(kNowhere);
        host->step(16);
    }
};

TEST_F(MainMenuWindows, HelpLeafsThreePagesAndClosesWhileTheMenuWaitsBehind) {
    toCover();
    host->step(1);
    Popup_Help* help = Popup_Help::getShared();
    tapAt(kButton[ST_MainMenu::BUTTON_HELP]);
    ASSERT_TRUE(help->getPopup());
    host->step(1);
    EXPECT_EQ(frame->of("help_1").size(), 1u);
    EXPECT_EQ(frame->of("cover").size(), 1u); // under it
    tapAt(kButton[ST_MainMenu::BUTTON_START]); // turns the page instead of starting
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_MAINMENU);
    host->step(16);
    // One page is one screen width, so the three pages rest at 0, 800 and 1600.
    EXPECT_EQ(help->getScroll(), 800);
    leaf();
    EXPECT_EQ(help->getScroll(), 1600);
    // A tap on the last page has nowhere to slide to and closes the help instead.
    leaf();
    EXPECT_FALSE(help->getPopup());
    tapAt(kButton[ST_MainMenu::BUTTON_START]);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_SELECTLV);
}

TEST_F(MainMenuWindows, TheBackKeyClosesTheRealWindowsBeforeItLeaves) {
    ST_MainMenu* menu = toCover();
    host->step(1);
    tapAt(kButton[ST_MainMenu::BUTTON_HELP]);
    // The help closes within the key press, with no frame in between.
    host->key(TAMSK_KEY_BACK);
    EXPECT_FALSE(Popup_Help::getShared()->getPopup());
    tapAt(kButton[ST_MainMenu::BUTTON_ABOUT]);
    ASSERT_TRUE(Popup_About::getShared()->getPopup());
    host->step(1);
    EXPECT_EQ(frame->of("about_str").size(), 1u);
    host->key(TAMSK_KEY_BACK);
    EXPECT_FALSE(Popup_About::getShared()->getPopup());
    EXPECT_FALSE(menu->isExitRequested());
    host->key(TAMSK_KEY_BACK);
    host->step(1);
    EXPECT_EQ(exitCalls(), kExitSequence);
}

TEST_F(MainMenuWindows, AboutClosesFromItsButton) {
    toCover();
    host->step(1);
    tapAt(kButton[ST_MainMenu::BUTTON_ABOUT]);
    G_Button* close = Popup_About::getShared()->getCloseButton();
    ASSERT_NE(close, nullptr);
    const G_Rect& area = close->getTouchArea();
    // The centre lies 3/5 of the picture's width in from the right edge: 50 * 3 / 5 = 30, so x is
    // 770.
    EXPECT_EQ(area.getRectCX(), 800 - 50 * 3 / 5);
    tapAt(Spot{float(area.getRectCX()), float(area.getRectCY())});
    EXPECT_FALSE(Popup_About::getShared()->getPopup());
    host->step(1);
    EXPECT_TRUE(frame->of("about_str").empty());
}

} // namespace

namespace {

TEST_F(MainMenuWindows, FromTheFirstFrameThroughTheMenuIntoALevelAndBackToTheMenu) {
    start(1, 1, 1);
    ASSERT_TRUE(stepUntil(GAME_STATE_CG));
    ASSERT_TRUE(stepUntil(GAME_STATE_MAINMENU));
    // 1 frame to enter, 61 for the logo and 241 for the opening, the same sum as in the test of
    // the opening itself.
    EXPECT_EQ(host->framesRun(), 303);
    G_HeroData::getShared()->loginTaken.fill(true);
    while (ST_MainMenu::isPlayLogin) host->step(1);
    host->step(1);
    tapAt(kButton[ST_MainMenu::BUTTON_CHALLENGE]);
    // A tap only names the next state. The change is carried out by the frame that follows.
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_TRUE(G_HeroData::getShared()->challengeMode);

    // The armory's start: the chosen level is loaded behind the loading screen.
    G_HeroData::getShared()->curLevel = 0;
    // Asks for the loading screen, which the next step enters. After 100 frames there, the tap at
    // the middle of the screen takes it on into the level.
    G_GameData::getShared()->enterLevel();
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_LOADING);
    host->step(100);
    host->tap(400, 240);
    host->step(1);
    ASSERT_EQ(current(), GAME_STATE_RUNNING);

    // Forgets the calls made so far, so the comparison below sees only what the way back to the
    // menu adds.
    host->clearCalls();
    states()->setNextStateId(GAME_STATE_SELECTLV);
    host->step(1);
    states()->setNextStateId(GAME_STATE_MAINMENU);
    host->step(1);
    // The loading screen stopped the menu music, so the menu starts it again; no introduction.
    EXPECT_EQ(host->audioCalls(), std::vector<std::string>{"music.play music/bg_ui.mp3 loop"});
    EXPECT_EQ(frame->of("cover_name1").size(), 1u);
    tapAt(kButton[ST_MainMenu::BUTTON_START]);
    host->step(1);
    EXPECT_EQ(current(), GAME_STATE_SELECTLV);
    EXPECT_FALSE(G_HeroData::getShared()->challengeMode);
}

} // namespace

namespace {

TEST_F(MainMenuWindows, AWaitingLoginRewardOpensOnceFreezesTheMenuAndPaysOnCollect) {
    toCover();
    G_HeroData* hero = G_HeroData::getShared();
    hero->loginDays = 3;
    hero->loginTaken.fill(false);
    // Days 1 and 2 are collected, which leaves the third one, index 2, waiting.
    hero->loginTaken[0] = hero->loginTaken[1] = true;
    // Read before the popup opens, so the reward is checked as a difference and doesn't depend on
    // the starting sum.
    const int money = hero->money;
    host->step(1);
    auto* menu = static_cast<ST_MainMenu*>(states()->getGameState(GAME_STATE_MAINMENU));
    ASSERT_TRUE(menu->getPopup(ST_MainMenu::POPUP_LOGIN)->isOpen());
    host->step(9); // the opening transition
    EXPECT_EQ(frame->of("login_bg").size(), 1u);
    tapAt(kButton[ST_MainMenu::BUTTON_START]); // taken by the popup
    host->key(TAMSK_KEY_BACK);                 // does nothing while it is open
    EXPECT_FALSE(menu->isExitRequested());
    // The button that collects the reward. The money and the taken flag change within the tap,
    // before the closing transition has run.
    tapAt(Spot{615, 300});
    EXPECT_EQ(hero->money, money + 10000);
    EXPECT_TRUE(hero->loginTaken[2]);
    host->step(9); // the closing transition
    EXPECT_FALSE(menu->getPopup(ST_MainMenu::POPUP_LOGIN)->isOpen());
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_MAINMENU);

    // Later entries never open it by themselves.
    hero->loginTaken[2] = false;
    // Leaves through the start button, which also shows that the menu takes touches again now that
    // the popup has closed.
    tapAt(kButton[ST_MainMenu::BUTTON_START]);
    host->step(1);
    states()->setNextStateId(GAME_STATE_MAINMENU);
    host->step(3);
    // The menu has been left and entered again, so it is asked for anew, and so is its popup.
    menu = static_cast<ST_MainMenu*>(states()->getGameState(GAME_STATE_MAINMENU));
    EXPECT_FALSE(menu->getPopup(ST_MainMenu::POPUP_LOGIN)->isOpen());
}

TEST_F(MainMenuWindows, TheAchievementsOpenFromTheirButtonAndCloseFromTheirs) {
    ST_MainMenu* menu = toCover();
    host->step(1);
    tapAt(kButton[ST_MainMenu::BUTTON_ACHI]);
    ASSERT_TRUE(menu->getPopup(ST_MainMenu::POPUP_ACHI)->isOpen());
    host->step(9);
    EXPECT_EQ(frame->of("achi_bg").size(), 1u);
    // The open achievements hold the back key, so no exit is asked for and the window has to be
    // closed with its own button.
    host->key(TAMSK_KEY_BACK);
    EXPECT_FALSE(menu->isExitRequested());
    tapAt(Spot{726, 88});
    host->step(9);
    EXPECT_FALSE(menu->getPopup(ST_MainMenu::POPUP_ACHI)->isOpen());
    // One more frame, painted with the popup fully closed, must be free of its background.
    host->step(1);
    EXPECT_TRUE(frame->of("achi_bg").empty());
    tapAt(kButton[ST_MainMenu::BUTTON_CHALLENGE]);
    EXPECT_EQ(states()->getNextStateId(), GAME_STATE_SELECTLV);
}

} // namespace
