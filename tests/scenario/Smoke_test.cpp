// Smoke_test.cpp: every state and every popup of the shipped game run for some frames, reached the
// way a player reaches them (taps at the rectangles the game reads from its UI data, the back key,
// the host's life-cycle calls); the end-of-level windows through the record values that trigger them.
// Any log line that signals a fault fails the test unless the allow-list below names it with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

#include "Classes/Data/G_HeroData.h"
#include "Classes/Popup/Popup_About.h"
#include "Classes/Popup/Popup_Achi.h"
#include "Classes/Popup/Popup_Daily.h"
#include "Classes/Popup/Popup_Help.h"
#include "Classes/Popup/Popup_Login.h"
#include "Classes/Popup/Popup_Pass.h"
#include "Classes/Popup/Popup_Pass2.h"
#include "Classes/Popup/Popup_Pause.h"
#include "Classes/Popup/Popup_Repair.h"
#include "Classes/Popup/Popup_Weapon.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/G_PlayLinks.h"
#include "Classes/States/ST_Loading.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/States/ST_Running.h"
#include "Classes/States/ST_SelectLv.h"
#include "Classes/States/ST_UI.h"
#include "Classes/UI/UI_Common.h"
#include "tests/scenario/GameRun.h"

namespace {

using namespace Tamsk;
using tamsk_test::GameRun;

// Words of a log line that tell of a fault (compared without case).
const char* const kFaultWords[] = {
    "assert failed", "fail", "error", "missing", "unsupported", "cannot", "can't", "not exit", "beyond",
    "cut short", "ends inside", "ends before", "ends after", "did not load", "not in the", "not saved",
    "unknown", "negative", "empty picture", "no usable", "is short", "outside", "rest read as",
    "holds at most", "nothing read", "has no", "draw nothing", "ignored", "overstep", "out of range",
};

// Lines the shipped content is expected to produce. Each entry is a pattern over the whole line
// and why the line is no fault. Keep it short: every entry is a gap or a known, harmless event.
struct Allowed {
    // Matched with its case against the unchanged line and from end to end, so a pattern has to
    // cover what comes before and after the telling words.
    const char* pattern;
    const char* why;
};
const Allowed kAllowed[] = {
    {R"(open \[Read\] file /.*/record\.sav fail! =+)",
     "a fresh install has no record yet: the first start looks for it and makes a new one"},
    // Content gaps go here, one entry each, saying what is not made yet; the test prints the
    // entries no line needs any more, so they are removed when the content lands.
};

// Looks for the words anywhere in the line, so "fail" also catches "failed" and "failure". The
// search runs on a lower-case copy, which means new entries in kFaultWords must be written in
// lower case or they can't match.
bool isFault(const std::string& line) {
    std::string lower(line);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127, as in UTF-8 text.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* w : kFaultWords)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

// Starts a fresh game for a test, files its log lines under the stage that was running, and judges
// them at teardown. The helpers use ASSERT, which returns only from the helper itself, so a test
// has to look at HasFatalFailure after a call whose success the next steps depend on.
class Smoke : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<GameRun>();
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(run->start());
    }
    void TearDown() override {
        if (run) {
            // The host is shut down before the log is judged, so that lines logged while closing
            // count too. The run is released last, because checkLog still reads the lines from its
            // host.
            run->host->shutdown();
            stage("shutdown");
        }
        checkLog();
        run.reset();
    }

    // Lines logged from here on belong to the named stage.
    void stage(const std::string& name) {
        const auto& lines = run->host->logLines();
        for (; logged_ < lines.size(); ++logged_) tagged_.push_back({stage_, lines[logged_]});
        stage_ = name;
    }
    void checkLog() {
        // Changing the stage once more moves the lines still waiting into tagged_; without it the
        // last ones would not be judged.
        stage("end");
        std::vector<bool> used(std::size(kAllowed), false);
        std::ostringstream bad;
        int faults = 0;
        for (const auto& [where, line] : tagged_) {
            if (!isFault(line)) continue;
            bool allowed = false;
            // The search stops at the first entry that matches, so one line marks one entry as
            // used. If two patterns cover the same line, the later one can be reported as no
            // longer needed.
            for (size_t i = 0; i < std::size(kAllowed) && !allowed; ++i)
                if (std::regex_match(line, std::regex(kAllowed[i].pattern))) allowed = used[i] = true;
            if (allowed) continue;
            ++faults;
            bad << "  [" << where << "] " << line << "\n";
        }
        // All faults are gathered first and reported in one failure, each with its stage in
        // brackets, so a single run shows the whole list.
        EXPECT_EQ(faults, 0) << "log lines that signal a fault:\n" << bad.str();
        // An unused entry is only printed and does not fail the test. This runs for each test of
        // the fixture, so a test that doesn't provoke an allowed line prints its entry as well.
        for (size_t i = 0; i < std::size(kAllowed); ++i)
            if (!used[i]) std::printf("note: allow-list entry no longer needed: %s\n", kAllowed[i].pattern);
    }

    static C_GameStateMgr* states() { return GameRun::states(); }
    template <class T>
    static T* state(GAME_STATE_ID id) {
        // The cast is unchecked: T must be the class registered for this id, since a wrong pair
        // would compile and then read a foreign object.
        return static_cast<T*>(states()->getGameState(id));
    }
    static G_PlayLinks* links() { return state<ST_Running>(GAME_STATE_RUNNING)->getLinks(); }

    void reachMenu() {
        stage("logo and opening");
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_MAINMENU));
        stage("main menu");
        // Arriving in the menu state is not enough: the flag has to clear before the login popup
        // can be looked at, and the extra frames let the menu settle.
        ASSERT_TRUE(run->stepUntil([] { return !ST_MainMenu::isPlayLogin; }));
        run->step(12);
    }
    // Taps the icon of the first level (twice when another was picked), then the start item.
    void startFirstLevel(GAME_STATE_ID expected) {
        auto* select = state<ST_SelectLv>(GAME_STATE_SELECTLV);
        // Read before the tap, because the tap itself can change the selection. If level 0 is
        // already picked, the tap on its icon has to lead on by itself; otherwise that tap only
        // picks it and the start item is tapped as well. Block 13 is the first level's icon only
        // while the first page is showing.
        const bool wasPicked = select->getSelectedLevel() == 0;
        ASSERT_TRUE(run->tapBlock(ST_SelectLv::FORM, 13));
        if (!wasPicked) {
            ASSERT_TRUE(run->tapBlock(ST_SelectLv::FORM, ST_SelectLv::ITEM_START + 9));
        }
        ASSERT_TRUE(run->stepUntilState(expected, 120))
            << "state " << GameRun::current() << " selected " << select->getSelectedLevel() << " page "
            << select->getPageOffset() << " speed " << select->getSpeed() << " dragging " << select->isDragging()
            << " picked before " << wasPicked;
    }
    // Call this when the move to the loading state has been set off. The tap that leads into the
    // level is sent only after progress has reached 100, and the wait for the running state then
    // confirms that it was taken.
    void loadIntoPlay() {
        stage("loading");
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_LOADING, 120));
        auto* loading = state<ST_Loading>(GAME_STATE_LOADING);
        ASSERT_TRUE(run->stepUntil([&] { return loading->getProgress() >= 100; }));
        run->step(30);
        run->tap(400, 240);
        // Named before the wait, so that what the level logs while it is being entered is filed
        // under "running" and not under "loading".
        stage("running");
        ASSERT_TRUE(run->stepUntilState(GAME_STATE_RUNNING, 120));
        run->step(60);
    }
    void hubToLevel() {
        ASSERT_TRUE(run->tapBlock(ST_UI::FORM, 10 + ST_UI::BTN_START));
        loadIntoPlay();
    }
    void fire() {
        // The press and the release are a frame apart, so that the game runs a step with the
        // finger down. Finger 1 on the right side of the screen is the trigger; whether a shot
        // results is left to the caller to check.
        run->touch(TAMSK_TOUCH_BEGAN, 1, 560, 300);
        run->step(1);
        run->touch(TAMSK_TOUCH_ENDED, 1, 560, 300);
        run->step(30);
    }
    void scopeIn() {
        auto* play = state<ST_Running>(GAME_STATE_RUNNING);
        // Taps only when the scope is not up yet, so it can be called whatever state the earlier
        // stages left the scope in.
        if (!play->getMapLayer()->isMagnifier()) run->tap(200, 200, 20);
        ASSERT_TRUE(play->getMapLayer()->isMagnifier()) << "the tap did not scope in";
    }
    // Whatever is not POPUP_CLOSED counts as open. A check that a popup has closed therefore needs
    // enough frames before it for the state to get all the way there.
    bool playPopupOpen(int popup) { return links()->getPopupState(popup) != POPUP_CLOSED; }

    std::unique_ptr<GameRun> run;

private:
    // The first call of stage comes after SetUp, so the lines of the game's start are filed under
    // this name.
    std::string stage_ = "start";
    // Index of the first log line not yet filed; it only grows, so no line is filed twice.
    size_t logged_ = 0;
    std::vector<std::pair<std::string, std::string>> tagged_;
};

// One long run in which each stage begins where the last one ended, so the order matters: money,
// level selection and the current screen carry over. ASSERT stands where the following steps would
// make no sense after a failure, EXPECT where the walk can go on and show more.
TEST_F(Smoke, EveryStateAndPopupRunsWithoutAFaultInTheLog) {
    reachMenu();
    if (HasFatalFailure()) return;
    auto* menu = state<ST_MainMenu>(GAME_STATE_MAINMENU);

    stage("login popup");
    ST_MainMenu::MenuPopup* login = menu->getPopup(ST_MainMenu::POPUP_LOGIN);
    ASSERT_TRUE(login);
    if (!login->isOpen()) login->open(); // a record that has collected today's reward skips it
    run->step(40);
    run->tap(Popup_Login::BUTTON_X, Popup_Login::BUTTON_Y, 20);
    EXPECT_FALSE(login->isOpen()) << "the login calendar's button did not close it";

    stage("achievements popup");
    run->tapButton(menu->getButton(ST_MainMenu::BUTTON_ACHI), "awards");
    ST_MainMenu::MenuPopup* achi = menu->getPopup(ST_MainMenu::POPUP_ACHI);
    EXPECT_TRUE(achi->isOpen());
    run->step(40);
    run->tap(Popup_Achi::CLOSE_X, Popup_Achi::CLOSE_Y, 20);
    EXPECT_FALSE(achi->isOpen()) << "the achievements' close button did not close them";

    stage("help popup");
    run->tapButton(menu->getButton(ST_MainMenu::BUTTON_HELP), "help");
    EXPECT_TRUE(Popup_Help::getShared()->getPopup());
    run->step(20);
    // Each tap turns a page. The loop also ends as soon as help has closed, so that no further tap
    // falls through to the menu behind it.
    for (int page = 0; page < Popup_Help::PAGE_COUNT && Popup_Help::getShared()->getPopup(); ++page) run->tap(400, 240, 60);
    EXPECT_FALSE(Popup_Help::getShared()->getPopup()) << "help did not close after its last page";

    stage("about popup");
    run->tapButton(menu->getButton(ST_MainMenu::BUTTON_ABOUT), "about");
    EXPECT_TRUE(Popup_About::getShared()->getPopup());
    run->step(40);
    run->tapButton(Popup_About::getShared()->getCloseButton(), "about close", 20);
    EXPECT_FALSE(Popup_About::getShared()->getPopup()) << "the about page's close button did not close it";

    stage("menu sound and more games");
    run->tapButton(menu->getButton(ST_MainMenu::BUTTON_SOUND_ON), "sound off", 10);
    run->tapButton(menu->getButton(ST_MainMenu::BUTTON_SOUND_OFF), "sound on", 10);
    // This button is not shown in every setup, so its absence is no failure.
    if (menu->isButtonShown(ST_MainMenu::BUTTON_MOREGAME))
        run->tapButton(menu->getButton(ST_MainMenu::BUTTON_MOREGAME), "more games", 10);

    stage("level select");
    run->tapButton(menu->getButton(ST_MainMenu::BUTTON_START), "campaign");
    ASSERT_TRUE(run->stepUntilState(GAME_STATE_SELECTLV, 120));
    auto* select = state<ST_SelectLv>(GAME_STATE_SELECTLV);
    run->step(30);
    // The pages: the next arrow, a drag back, the previous arrow.
    run->tapBlock(ST_SelectLv::FORM, ST_SelectLv::ITEM_NEXT + 9, 40);
    // The offset is 0 on the first page and becomes negative as later pages are shown.
    EXPECT_LT(select->getPageOffset(), 0) << "the next-page arrow did not turn the page";
    run->touch(TAMSK_TOUCH_BEGAN, 0, 300, 150);
    // Ten moves, from 320 to 500 in steps of 20, with a frame before each one, so the game sees a
    // steady drag to the right and not a single jump of 200 pixels.
    for (int x = 320; x <= 500; x += 20) {
        run->step(1);
        run->touch(TAMSK_TOUCH_MOVED, 0, float(x), 150);
    }
    run->step(1);
    run->touch(TAMSK_TOUCH_ENDED, 0, 500, 150);
    run->step(40);
    // The drag may already have brought the first page back, so the previous-page arrow is tapped
    // only if it has not.
    if (select->getPageOffset() < 0) run->tapBlock(ST_SelectLv::FORM, ST_SelectLv::ITEM_PREV + 9, 40);
    // Fatal, because startFirstLevel taps the place where the first level's icon stands on the
    // first page.
    ASSERT_EQ(select->getPageOffset(), 0);

    stage("armory");
    startFirstLevel(GAME_STATE_UI);
    if (HasFatalFailure()) return;
    auto* hub = state<ST_UI>(GAME_STATE_UI);
    G_HeroData::getShared()->money = 200000; // enough for every purchase the hub offers
    run->step(30);
    struct HubWay {
        const char* name;
        // An index among the hub's buttons; the UI block to tap is this number plus 10.
        int button;
        int popup;
        // A closeForm of -1 means the popup has no such block and is closed by a tap at a fixed
        // position.
        int closeForm, closeBlock; // the close control's UI block
    };
    const HubWay ways[] = {
        {"weapon shop", ST_UI::BTN_WEAPON_SHOP, ST_UI::POPUP_WEAPON, Popup_Weapon::FORM, 13},
        {"armour shop", ST_UI::BTN_ARMOUR_SHOP, ST_UI::POPUP_ARMOUR, UI_Common::FORM, UI_Common::BLOCK_BACK},
        {"lottery wheel", ST_UI::BTN_LOTTERY, ST_UI::POPUP_LOTTERY, UI_Common::FORM, UI_Common::BLOCK_BACK},
        {"daily tasks", ST_UI::BTN_DAILY, ST_UI::POPUP_DAILY, -1, -1},
    };
    for (const HubWay& w : ways) {
        stage(w.name);
        SCOPED_TRACE(w.name);
        // Fatal together with the null check below: without the tap or the popup there is nothing
        // to open or close.
        ASSERT_TRUE(run->tapBlock(ST_UI::FORM, 10 + w.button, 30));
        ST_UI::HubPopup* p = hub->getPopup(w.popup);
        ASSERT_TRUE(p) << "the armory has no popup in this slot";
        EXPECT_TRUE(p->isOpen()) << "its button did not open it";
        run->step(30);
        if (w.closeForm >= 0) run->tapBlock(w.closeForm, w.closeBlock, 30);
        else run->tap(Popup_Daily::CLOSE_LEFT + 8, Popup_Daily::CLOSE_TOP + 8, 30);
        EXPECT_FALSE(p->isOpen()) << "its close control did not close it";
    }
    stage("armory buttons");
    // Nothing is expected of these taps directly; a fault shows only through the log lines checked
    // at teardown.
    for (int b : {ST_UI::BTN_REPAIR_WEAPON, ST_UI::BTN_REPAIR_ARMOUR, ST_UI::BTN_BUY_BLOOD, ST_UI::BTN_BUY_BULLETS})
        run->tapBlock(ST_UI::FORM, 10 + b, 10);

    hubToLevel();
    if (HasFatalFailure()) return;
    // Kept for the rest of the test, which sets kills, health and durability through it to bring
    // on the windows at the end of a level.
    G_HeroData* hero = G_HeroData::getShared();
    scopeIn();
    if (HasFatalFailure()) return;
    fire();

    stage("pause popup");
    run->key(TAMSK_KEY_BACK, 40);
    EXPECT_TRUE(playPopupOpen(G_PlayLinks::POPUP_PAUSE));
    stage("help from the pause menu");
    // The pause menu's items are counted from FIRST_BLOCK: 1 further on is resume, 3 further on is
    // help.
    run->tapBlock(Popup_Pause::FORM, Popup_Pause::FIRST_BLOCK + 3, 20);
    EXPECT_TRUE(playPopupOpen(G_PlayLinks::POPUP_HELP));
    // Help is a popup of the level here, so its state is asked through the play links and not
    // through Popup_Help as in the main menu.
    for (int page = 0; page < Popup_Help::PAGE_COUNT && playPopupOpen(G_PlayLinks::POPUP_HELP); ++page)
        run->tap(400, 240, 60);
    // Help has to be gone before the resume tap, which is aimed at the pause menu.
    EXPECT_FALSE(playPopupOpen(G_PlayLinks::POPUP_HELP));
    stage("pause popup");
    run->tapBlock(Popup_Pause::FORM, Popup_Pause::FIRST_BLOCK + 1, 40); // resume
    EXPECT_FALSE(playPopupOpen(G_PlayLinks::POPUP_PAUSE));

    stage("cover shield");
    // The same block raises and lowers the shield, so the second tap also clears the way for the
    // stages that follow.
    run->tapBlock(ST_Running::HUD_FORM, 17, 40);
    EXPECT_NE(links()->getShieldState(), 0) << "the cover button did not raise the shield";
    run->tapBlock(ST_Running::HUD_FORM, 17, 40);
    EXPECT_EQ(links()->getShieldState(), 0) << "the cover button did not lower the shield";

    stage("repair popup");
    scopeIn();
    // A copy of the durability of all weapons, taken before the current one is set to 0 and put
    // back after the popup has closed, so that later levels don't start with a worn-out weapon.
    const auto durability = hero->weaponDurability;
    hero->weaponDurability[static_cast<size_t>(hero->curWeapon)] = 0; // a worn-out weapon asks for repair
    fire();
    EXPECT_TRUE(playPopupOpen(G_PlayLinks::POPUP_REPAIR)) << "firing a worn-out weapon did not offer repair";
    run->tapBlock(Popup_Repair::FORM, 7, 30); // the close area
    EXPECT_FALSE(playPopupOpen(G_PlayLinks::POPUP_REPAIR));
    hero->weaponDurability = durability;

    stage("level passed popup");
    // Only the counter is set; the level notices it while the frames below run and opens the
    // window by itself.
    hero->kills = 10000; // past any kill target: the level is passed
    run->step(40);
    EXPECT_TRUE(playPopupOpen(G_PlayLinks::POPUP_PASS));
    run->step(30);
    run->tapBlock(Popup_Pass::FORM, 9, 10); // on to the level map
    stage("level select");
    EXPECT_TRUE(run->stepUntilState(GAME_STATE_SELECTLV, 120));
    run->step(30);

    stage("armory");
    startFirstLevel(GAME_STATE_UI);
    if (HasFatalFailure()) return;
    hubToLevel();
    if (HasFatalFailure()) return;
    stage("failure popup");
    // In a normal level a hero without health opens the failure window. The same value in
    // challenge mode, further down, has to open the result window instead.
    hero->heroHp = 0;
    run->step(80);
    EXPECT_TRUE(playPopupOpen(G_PlayLinks::POPUP_OVER)) << "the hero's death did not open the failure window";
    // This window is left by a tap at a fixed point of the screen, not through a UI block; the
    // wait below shows whether it hit.
    run->tap(250, 360, 10); // back to the level map
    stage("level select");
    EXPECT_TRUE(run->stepUntilState(GAME_STATE_SELECTLV, 120));
    run->step(20);
    run->tapBlock(UI_Common::FORM, UI_Common::BLOCK_BACK, 10);
    // Fatal, because the challenge button tapped next belongs to the main menu.
    ASSERT_TRUE(run->stepUntilState(GAME_STATE_MAINMENU, 120));
    run->step(20);

    stage("challenge level select");
    run->tapButton(menu->getButton(ST_MainMenu::BUTTON_CHALLENGE), "challenge");
    ASSERT_TRUE(run->stepUntilState(GAME_STATE_SELECTLV, 120));
    // The mode is checked before the level is started, because it decides which window the hero's
    // death brings up.
    EXPECT_TRUE(hero->challengeMode);
    run->step(40);
    stage("challenge armory");
    startFirstLevel(GAME_STATE_UI);
    if (HasFatalFailure()) return;
    run->step(20);
    hubToLevel();
    if (HasFatalFailure()) return;
    stage("challenge result popup");
    hero->heroHp = 0; // a challenge ends with the hero's death and is scored
    run->step(60);
    EXPECT_TRUE(playPopupOpen(G_PlayLinks::POPUP_PASS2)) << "the end of a challenge did not open its result";
    run->tapBlock(Popup_Pass2::FORM, 6, 10);
    run->step(40);

    // Everything seen once at least.
    for (GAME_STATE_ID id : {GAME_STATE_LOGO, GAME_STATE_CG, GAME_STATE_MAINMENU, GAME_STATE_SELECTLV, GAME_STATE_UI,
                             GAME_STATE_LOADING, GAME_STATE_RUNNING})
        EXPECT_EQ(run->statesSeen.count(id), 1u) << "state " << id << " never ran";

    stage("leaving");
    // The result window may have left the game in another state. The main menu is set directly
    // then, because the back key below is meant for the menu; in a level it would open the pause
    // popup.
    if (GameRun::current() != GAME_STATE_MAINMENU) {
        states()->setNextStateId(GAME_STATE_MAINMENU);
        run->step(30);
    }
    // The host's life-cycle calls: sent to the background and back, focus lost and regained.
    for (auto kind : {headless::ScriptEvent::Background, headless::ScriptEvent::Foreground}) {
        headless::ScriptEvent e;
        e.kind = kind;
        run->deliver(e);
        run->step(20);
    }
    // Focus is lost first and then regained, with frames after both, so the game runs in each
    // condition and has focus again before it is left.
    for (bool gained : {false, true}) {
        headless::ScriptEvent e;
        e.kind = headless::ScriptEvent::Focus;
        e.focus = gained;
        run->deliver(e);
        run->step(20);
    }
    // The back key has to come before the Exit event, while the game is still running normally and
    // the menu can answer it. The quit request is looked at after both, once two more frames have
    // run.
    run->key(TAMSK_KEY_BACK, 10); // the menu asks the host to leave
    headless::ScriptEvent bye;
    bye.kind = headless::ScriptEvent::Exit;
    run->deliver(bye);
    run->step(2);
    EXPECT_TRUE(run->host->quitRequested());
}

} // namespace
