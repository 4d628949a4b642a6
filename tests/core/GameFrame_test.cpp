// The game frame through the test host: start-up order, the state machine's frame, requests,
// input routing, keys, screen scale and the game layer's teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_SharedClass.h"
#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Music.h"
#include "Classes/Tools/G_Tools.h"
#include "hosts/headless/lib/TestHost.h"
#include "plat/Director.h"
#include "tests/core/StateSpy.h"

namespace {

using headless::Finger;
using headless::TestHost;
using namespace Tamsk;
using tamsk_test::StateSpy;

// Starts whole games through TestHost and watches the state machine from inside, mostly with
// StateSpy objects that write each entry, frame, touch and key into a shared log. A host frame
// reaches C_GameStateMgr, which runs the current state's logic, carries out a pending change and
// paints; input goes from window coordinates to the current state in an 800 by 480 space. A spy
// has to be placed after the start, when the manager exists, and before the frame that enters its
// state. The last tests cover the pool that deletes the registered singletons and the search for a
// touch by id.
class GameFrame : public ::testing::Test {
protected:
    // Starts the game with the logo (or not) and puts spies into the slots the test watches.
    C_GameStateMgr* start(TestHost& host, int logo = 1) {
        // The middle value is the host's answer to getLogoEnabled: with 1 the game begins in
        // GAME_STATE_LOGO, with 0 in GAME_STATE_CG.
        host.setAllMethods(1, logo, 1);
        EXPECT_EQ(host.start(), TAMSK_OK);
        C_GameStateMgr* mgr = C_GameStateMgr::getShared();
        return mgr;
    }
    StateSpy* spy(GAME_STATE_ID id, const char* name, bool multi = true) {
        // The run's teardown deletes the spy, so the pointer returned is only borrowed and no test
        // deletes it.
        auto* s = new StateSpy(name, &log, multi);
        C_GameStateMgr::getShared()->replaceGameState(id, s);
        return s;
    }
    std::vector<std::string> log; // outlives the host, whose teardown deletes the spies
};

TEST_F(GameFrame, InitAsksTheHostInOrderAndPlacesTheScaledStateMachine) {
    TestHost::Options o;
    o.width = 1280;
    o.height = 720;
    TestHost host(o);
    C_GameStateMgr* mgr = start(host);
    EXPECT_EQ(host.hostCalls(), (std::vector<std::string>{"call GetMusicEnabled ()I -> 1", "call getLogoEnabled ()I -> 1"}));
    EXPECT_TRUE(host.logContains("start call GetMusicEnabled"));
    EXPECT_TRUE(host.logContains("start call getLogoEnabled"));
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(mgr->getParent(), nullptr);
    EXPECT_EQ(mgr->getParent()->getParent(), plat::Director::instance().getRunningScene());
    // Each axis has its own factor, 1280 / 800 = 1.6 and 720 / 480 = 1.5, so the picture fills the
    // window without keeping its proportions.
    EXPECT_FLOAT_EQ(mgr->getScaleX(), 1.6f);
    EXPECT_FLOAT_EQ(mgr->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(mgr->getPosition().x, 0);
    EXPECT_DOUBLE_EQ(plat::Director::instance().getAnimationInterval(), 1.0 / 30.0);
    // Init only asks for the first state. The machine stays in NONE, with the logo pending, until
    // a frame makes the change.
    EXPECT_EQ(mgr->getCurStateId(), GAME_STATE_NONE);
    EXPECT_EQ(mgr->getNextStateId(), GAME_STATE_LOGO);
    EXPECT_TRUE(G_Music::getShared()->getOpenMusic_BG());
    EXPECT_TRUE(G_Music::getShared()->getOpenMusic_EF());
}

TEST_F(GameFrame, TheHostSwitchesPickTheFirstStateAndTheSoundSwitches) {
    // A method the host lacks counts as switched on, whatever number stands in its row. Where it
    // is present, the music answers 1 and 2 mean on, 0 and -1 off; the logo answer 1 shows the
    // logo, while 0 and -3 skip to CG. The one music answer sets both the music and the effects
    // switch.
    struct Case {
        bool musicPresent;
        int music;
        bool logoPresent;
        int logo;
        GAME_STATE_ID first;
        bool soundOn;
    } cases[] = {
        {true, 1, true, 1, GAME_STATE_LOGO, true},  {true, 0, true, 0, GAME_STATE_CG, false},
        {true, 2, true, -3, GAME_STATE_CG, true},   {false, 0, false, 0, GAME_STATE_LOGO, true},
        {true, -1, false, 0, GAME_STATE_LOGO, false},
    };
    for (const Case& c : cases) {
        TestHost host;
        if (c.musicPresent) host.setMethod("GetMusicEnabled", c.music);
        if (c.logoPresent) host.setMethod("getLogoEnabled", c.logo);
        ASSERT_EQ(host.start(), TAMSK_OK);
        auto* mgr = C_GameStateMgr::getShared();
        EXPECT_EQ(mgr->getNextStateId(), c.first) << c.music << "/" << c.logo;
        EXPECT_EQ(G_Music::getShared()->getOpenMusic_BG(), c.soundOn);
        EXPECT_EQ(G_Music::getShared()->getOpenMusic_EF(), c.soundOn);
        // "not exit" is the wording of the log line itself and has to be matched as it stands.
        EXPECT_EQ(host.logContains("GetMusicEnabled not exit"), !c.musicPresent);
        EXPECT_EQ(host.logContains("getLogoEnabled not exit"), !c.logoPresent);
        host.step(1);
        EXPECT_EQ(mgr->getCurStateId(), c.first);
    }
}

TEST_F(GameFrame, FirstFrameOnlyEntersThenLogicChangePaintRunInOrder) {
    TestHost host;
    C_GameStateMgr* mgr = start(host);
    StateSpy* logo = spy(GAME_STATE_LOGO, "logo");
    spy(GAME_STATE_CG, "cg");
    // The 2 is the state's timer, not the frame number: frame 1 enters with the timer at 0, frame
    // 2 runs logic 1, and frame 3 runs logic 2, where the spy makes its request.
    logo->requestAt(2, GAME_STATE_CG);

    host.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"logo init"}));
    EXPECT_EQ(mgr->getCurStateTimer(), 0);
    log.clear();
    host.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"logo logic 1", "logo paint"}));
    log.clear();
    host.step(1); // the change: old logic, old exit, new init, new paint in one frame
    EXPECT_EQ(log, (std::vector<std::string>{"logo logic 2", "logo exit", "cg init", "cg paint"}));
    EXPECT_EQ(mgr->getCurStateId(), GAME_STATE_CG);
    EXPECT_EQ(mgr->getPreStateId(), GAME_STATE_LOGO);
    // The new state is painted in the frame of the change, but its first logic waits for the next
    // one, so its timer is still 0.
    EXPECT_EQ(mgr->getCurStateTimer(), 0);
    log.clear();
    host.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"cg logic 1", "cg paint"}));
    EXPECT_TRUE(mgr->checkCurStateId(GAME_STATE_CG));
    EXPECT_FALSE(mgr->checkCurStateId(GAME_STATE_LOGO));
}

TEST_F(GameFrame, RequestRules) {
    TestHost host;
    C_GameStateMgr* mgr = start(host);
    host.step(1); // current: logo
    struct Step {
        GAME_STATE_ID request;
        GAME_STATE_ID pendingAfter;
    } steps[] = {
        {GAME_STATE_CG, GAME_STATE_CG},             // a request
        {GAME_STATE_LOGO, GAME_STATE_CG},           // the current state: no effect, even with one pending
        {GAME_STATE_CG, GAME_STATE_CG},             // the pending one again: no effect
        {GAME_STATE_MAINMENU, GAME_STATE_MAINMENU}, // a third replaces it
    };
    for (const Step& s : steps) {
        // Asking for the current state does not cancel a request already pending: after CG and
        // then LOGO, CG still waits.
        mgr->setNextStateId(s.request);
        EXPECT_EQ(mgr->getNextStateId(), s.pendingAfter) << s.request;
    }
    EXPECT_EQ(mgr->getCurStateId(), GAME_STATE_LOGO); // nothing changes before the frame
    host.step(1);
    EXPECT_EQ(mgr->getCurStateId(), GAME_STATE_MAINMENU);
    EXPECT_FALSE(mgr->swapGameState()); // nothing pending
    // Going back is a request like the others and waits for the next frame. It leads to the logo
    // and not to CG, because CG was replaced while pending and never became a state.
    mgr->backPreStateId();
    EXPECT_EQ(mgr->getNextStateId(), GAME_STATE_LOGO);
    host.step(1);
    EXPECT_EQ(mgr->getCurStateId(), GAME_STATE_LOGO);
    EXPECT_EQ(mgr->getPreStateId(), GAME_STATE_MAINMENU);
}

TEST_F(GameFrame, ComingBackToAStateReusesItsObject) {
    TestHost host;
    C_GameStateMgr* mgr = start(host);
    host.step(1);
    G_GameState* logo = mgr->getGameState(GAME_STATE_LOGO);
    // Two values are set so that both the current and the previous inner state differ from what a
    // fresh object holds; a new object, or a reset on entry, would lose the 6 and the 5.
    logo->setInnerState(5);
    logo->setInnerState(6);
    mgr->setNextStateId(GAME_STATE_CG);
    host.step(1);
    mgr->setNextStateId(GAME_STATE_LOGO);
    host.step(1);
    EXPECT_EQ(mgr->getGameState(GAME_STATE_LOGO), logo);
    EXPECT_EQ(logo->getInnerState(), 6);
    EXPECT_EQ(logo->getPreInnerState(), 5);
}

TEST_F(GameFrame, SlotsGetTheirTouchModeAndUnknownIdsAreRefused) {
    TestHost host;
    C_GameStateMgr* mgr = start(host);
    host.clearLog();
    for (int id = GAME_STATE_NONE; id < GAME_STATE_COUNT; ++id) {
        G_GameState* s = mgr->getGameState(static_cast<GAME_STATE_ID>(id));
        ASSERT_NE(s, nullptr);
        // The states from MAINMENU to LOADING take a single touch; the ids before and after them
        // take whole sets.
        EXPECT_EQ(s->getMultiTouch(), id < GAME_STATE_MAINMENU || id > GAME_STATE_LOADING) << id;
        EXPECT_EQ(s->getInnerState(), -1);
    }
    EXPECT_EQ(mgr->getGameState(static_cast<GAME_STATE_ID>(8)), nullptr);
    EXPECT_EQ(mgr->getGameState(static_cast<GAME_STATE_ID>(-1)), nullptr);
    // One line for each refused id, 8 and -1. The Chinese text says that the current state does
    // not exist.
    EXPECT_EQ(host.logCount("Assert failed: 当前状态不存在"), 2);
}

TEST_F(GameFrame, SingleTouchStatesSeeFingerZeroOnlyMultiTouchStatesWholeSetsAndCancels) {
    TestHost host;
    C_GameStateMgr* mgr = start(host, 0);
    spy(GAME_STATE_CG, "multi", true);
    spy(GAME_STATE_MAINMENU, "single", false);
    host.step(1); // cg is current
    log.clear();

    // Finger 1 comes first in the set, so a single-touch state that simply took the first touch
    // would report 10,10 instead of 20,20.
    const std::vector<Finger> both{{1, 10, 10}, {0, 20, 20}};
    // The same events are played to both kinds of state. Finger 0 is never lifted, so it is still
    // down when the cancel arrives.
    auto script = [&] {
        host.touches(TAMSK_TOUCH_BEGAN, both);
        host.touches(TAMSK_TOUCH_MOVED, {Finger{1, 11, 11}});
        host.touches(TAMSK_TOUCH_MOVED, {Finger{0, 22, 22}});
        host.touches(TAMSK_TOUCH_ENDED, {Finger{1, 12, 12}});
        // Only a state that holds fingers (multi-touch) hears of the fingers taken away.
        host.touches(TAMSK_TOUCH_CANCELLED, {Finger{0, 22, 22}});
    };
    script();
    EXPECT_EQ(log, (std::vector<std::string>{"multi set began 1 0", "multi set moved 1", "multi set moved 0",
                                             "multi set ended 1", "multi set cancelled 0"}));
    log.clear();
    mgr->setNextStateId(GAME_STATE_MAINMENU);
    // Touches reach the current state even while a change is pending.
    host.touches(TAMSK_TOUCH_BEGAN, {Finger{0, 5, 5}});
    host.touches(TAMSK_TOUCH_ENDED, {Finger{0, 5, 5}});
    host.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"multi set began 0", "multi set ended 0", "multi logic 1", "multi exit",
                                             "single init", "single paint"}));
    log.clear();
    script();
    // Of the five events two remain: the move and the end of finger 1 are not for this state, and
    // the cancel is not passed on.
    EXPECT_EQ(log, (std::vector<std::string>{"single began 0 @20,20", "single moved 0 @22,22"}));
}

TEST_F(GameFrame, KeysGoToTheCurrentState) {
    TestHost host;
    start(host);
    spy(GAME_STATE_LOGO, "logo");
    host.key(TAMSK_KEY_BACK); // before any state: the bare NONE state swallows it
    EXPECT_TRUE(log.empty());
    host.step(1);
    host.key(TAMSK_KEY_BACK);
    host.key(TAMSK_KEY_MENU);
    // No "logo back" stands before "logo init": the key pressed before the first frame was
    // dropped, not kept for the state that came next.
    EXPECT_EQ(log, (std::vector<std::string>{"logo init", "logo back", "logo menu"}));
}

// A touch is divided by the factor of its axis. At 1280x720 the point 640,360 becomes 640 / 1.6 =
// 400 and 360 / 1.5 = 240; at 960x540 the point 120,540 becomes 120 / 1.2 = 100 and 540 / 1.125 =
// 480.
TEST_F(GameFrame, ScaleFactorsFollowTheWindowAndTouchesConvertToDesignSpace) {
    struct Case {
        int w, h;
        float sx, sy;
        Finger at;
        std::string seen;
    } cases[] = {
        {800, 480, 1.0f, 1.0f, {0, 400, 240}, "single began 0 @400,240"},
        {1280, 720, 1.6f, 1.5f, {0, 640, 360}, "single began 0 @400,240"},
        {1280, 800, 1.6f, 800.0f / 480.0f, {0, 1280, 800}, "single began 0 @800,480"},
        {960, 540, 1.2f, 1.125f, {0, 120, 540}, "single began 0 @100,480"},
    };
    for (const Case& c : cases) {
        log.clear();
        TestHost::Options o;
        o.width = c.w;
        o.height = c.h;
        TestHost host(o);
        C_GameStateMgr* mgr = start(host, 0);
        spy(GAME_STATE_CG, "single", false);
        host.step(1);
        EXPECT_FLOAT_EQ(G_Config::getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(G_Config::getScaleY(), c.sy);
        EXPECT_FLOAT_EQ(mgr->getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(mgr->getScaleY(), c.sy);
        // The design size and its halves stay the same for every window; only the factors change.
        EXPECT_EQ(G_Config::getScreen_W(), 800);
        EXPECT_EQ(G_Config::getScreen_H(), 480);
        EXPECT_EQ(G_Config::getScreen_HW(), 400);
        EXPECT_EQ(G_Config::getScreen_HH(), 240);
        host.touches(TAMSK_TOUCH_BEGAN, {c.at});
        // The first entry is the spy's init and the second the touch. The assertion stops the test
        // before log[1] could read past the end.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1], c.seen) << c.w << "x" << c.h;
    }
}

// A singleton stand-in that notes when the pool deletes it.
class Noted : public G_SharedClass {
public:
    Noted(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    // This line is the trace of a deletion, and its place in the log gives the order.
    ~Noted() override { log_->push_back("~" + name_); }

private:
    std::string name_;
    // Borrowed, and written to from the destructor, so the log must outlive the object.
    std::vector<std::string>* log_;
};

TEST_F(GameFrame, TearingTheGameDownDeletesTheRegisteredSingletons) {
    TestHost host;
    start(host);
    host.step(2);
    (new Noted("a", &log))->add2SharedList();
    (new Noted("b", &log))->add2SharedList();
    TestHost::exitCallback();
    EXPECT_EQ(host.step(1), TAMSK_QUIT);
    // Both are gone at the frame that quits, before shutdown, and in the order they were
    // registered.
    EXPECT_EQ(log, (std::vector<std::string>{"~a", "~b"}));
    // The state machine went with the game layer; a later start builds a fresh one.
    host.shutdown();
    TestHost again;
    C_GameStateMgr* mgr = start(again);
    // The first run had already moved on from NONE, so finding NONE here shows a new state
    // machine.
    EXPECT_EQ(mgr->getCurStateId(), GAME_STATE_NONE);
}

TEST(SharedPool, DeletesInRegistrationOrderAndReleasesSafelyTwice) {
    std::vector<std::string> log;
    G_SharedPool::releaseShared(); // no pool yet (or a leftover): harmless
    G_SharedPool* pool = G_SharedPool::getShared();
    auto* a = new Noted("a", &log);
    auto* b = new Noted("b", &log);
    auto* c = new Noted("c", &log);
    a->add2SharedList();
    b->add2SharedList();
    // A null is not stored: after a, b and c the count is 3, not 4.
    pool->add(nullptr);
    c->add2SharedList();
    EXPECT_EQ(pool->count(), 3);
    // Deletes the object and closes the gap, so c moves from index 2 to index 1.
    pool->del(b);
    EXPECT_EQ(log, (std::vector<std::string>{"~b"}));
    EXPECT_EQ(pool->at(0), a);
    EXPECT_EQ(pool->at(1), c);
    pool->del(nullptr);
    // Brings the list back to three, a, c and d, which delAll then deletes in that order.
    pool->add(new Noted("d", &log));
    pool->delAll();
    EXPECT_EQ(log, (std::vector<std::string>{"~b", "~a", "~c", "~d"}));
    EXPECT_EQ(pool->count(), 3); // the list keeps its length, all null
    EXPECT_EQ(pool->at(0), nullptr);
    // Meets only nulls, so the log stays at its four lines.
    pool->delAll();
    EXPECT_EQ(log.size(), 4u);
    G_SharedPool::releaseShared();
    G_SharedPool::releaseShared();
    // The count is 0 where the released pool had 3, so getShared has made a new, empty pool.
    EXPECT_EQ(G_SharedPool::getShared()->count(), 0);

    auto* e = new Noted("e", &log);
    G_SharedPool::getShared()->add(e);
    G_SharedPool::getShared()->clear(); // forgets without deleting
    EXPECT_EQ(log.size(), 4u);
    // After clear the pool no longer knows e, so the test has to delete it. This comes after the
    // size check because the destructor adds a line to the log.
    delete e;
    G_SharedPool::releaseShared();
}

} // namespace

namespace {

TEST(G_ToolsTouch, FindsAFingerByIdOrNothing) {
    // The ids run against the order of insertion: id 1 is added first and id 0 second, so a lookup
    // by position would return the wrong touch.
    plat::Touch a(1, 0, 0), b(0, 5, 5);
    plat::TouchSet set;
    set.add(&a);
    set.add(&b);
    EXPECT_EQ(Tamsk::G_Tools::getTouch(&set, 0), &b);
    EXPECT_EQ(Tamsk::G_Tools::getTouch(&set, 1), &a);
    EXPECT_EQ(Tamsk::G_Tools::getTouch(&set, 2), nullptr);
    EXPECT_EQ(Tamsk::G_Tools::getTouch(nullptr, 0), nullptr);
    plat::TouchSet empty;
    EXPECT_EQ(Tamsk::G_Tools::getTouch(&empty, 0), nullptr);
}

} // namespace
