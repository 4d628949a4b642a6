// The host C ABI through the test host: init checks, life cycle, quitting, input filtering, null hosts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/States/C_GameStateMgr.h"
#include "api/tamsk.h"
#include "hosts/headless/lib/TestHost.h"
#include "plat/Director.h"
#include "tests/support/LogCapture.h"

namespace {

using headless::Finger;
using headless::TestHost;

// Calls the C interface directly and through TestHost, which starts a run, feeds it input and
// records what the library asks of its host. The library holds one run at a time: a successful
// init begins it, frames advance it and shutdown ends it, and many checks look at what the calls
// answer outside that span. Effects the interface does not report, such as fingers held or the
// running scene, are read from the director and the state machine. validConfig supplies a minimal
// config whose fields the init test spoils one at a time.
tamsk_config validConfig() {
    tamsk_config c{};
    c.abi_version = TAMSK_ABI_VERSION;
    c.width = 800;
    c.height = 480;
    c.resource_dir = "/tmp/";
    c.writable_dir = "/tmp/";
    return c;
}

TEST(CAbi, InitRefusesBadConfigsAndASecondInit) {
    tamsk_test::LogCapture log;
    EXPECT_EQ(tamsk_abi_version(), TAMSK_ABI_VERSION);
    EXPECT_EQ(tamsk_init(nullptr), TAMSK_ERR_ARGUMENT);
    tamsk_config c = validConfig();
    // A wrong version has an error code of its own, while the other bad fields below share
    // TAMSK_ERR_ARGUMENT.
    c.abi_version = TAMSK_ABI_VERSION + 1;
    EXPECT_EQ(tamsk_init(&c), TAMSK_ERR_ABI_VERSION);
    EXPECT_TRUE(log.contains("ABI"));
    struct {
        int w, h;
        const char* res;
        const char* writable;
    } bad[] = {{0, 480, "/tmp/", "/tmp/"}, {800, -1, "/tmp/", "/tmp/"}, {800, 480, nullptr, "/tmp/"},
               {800, 480, "/tmp/", nullptr}, {800, 480, "/tmp/", ""}};
    for (const auto& b : bad) {
        c = validConfig();
        c.width = b.w;
        c.height = b.h;
        c.resource_dir = b.res;
        c.writable_dir = b.writable;
        EXPECT_EQ(tamsk_init(&c), TAMSK_ERR_ARGUMENT);
    }
    // Nothing runs before a successful init.
    EXPECT_EQ(tamsk_frame(), TAMSK_ERR_STATE);

    TestHost host;
    ASSERT_EQ(host.start(), TAMSK_OK);
    c = validConfig();
    // The config has none of the faults tried above, so this refusal comes from the run already
    // going: a state error, not an argument error.
    EXPECT_EQ(tamsk_init(&c), TAMSK_ERR_STATE);
}

TEST(CAbi, EveryCallIsHarmlessOutsideARun) {
    {
        // The block ends the host object together with its run, so the calls after it have
        // neither.
        TestHost host;
        ASSERT_EQ(host.start(), TAMSK_OK);
        host.step(2);
        EXPECT_EQ(tamsk_idle(), 0) << "a thread of the library decodes ahead here";
        host.shutdown();
    }
    // After shutdown (and before any init): refused or ignored, never a crash.
    EXPECT_EQ(tamsk_frame(), TAMSK_ERR_STATE);
    const int32_t id = 0;
    const float x = 1, y = 1;
    tamsk_touches(TAMSK_TOUCH_BEGAN, 1, &id, &x, &y);
    tamsk_key(TAMSK_KEY_BACK);
    tamsk_background();
    tamsk_foreground();
    EXPECT_EQ(tamsk_framebuffer(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(tamsk_framebuffer_serial(), 0u);
    EXPECT_EQ(tamsk_quit_requested(), 0);
    EXPECT_EQ(tamsk_idle(), 0);
    EXPECT_EQ(tamsk_resize(640, 384), TAMSK_ERR_STATE);
    tamsk_shutdown();
    tamsk_shutdown();
    // The Java entry points are called as plain functions with null for environment and class.
    // This one asks for the game to end while there is no run, and the run started below must
    // neither quit in its first three frames nor report a quit.
    Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(nullptr, nullptr);
    Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(nullptr, nullptr, 0);

    // A request left over from before does not end the next run.
    TestHost next;
    ASSERT_EQ(next.start(), TAMSK_OK);
    EXPECT_EQ(next.step(3), TAMSK_OK);
    EXPECT_FALSE(next.quitRequested());
}

TEST(CAbi, ExitCallbackEndsTheGameAtTheNextFrameAndTearsItDown) {
    TestHost host;
    host.setAllMethods();
    ASSERT_EQ(host.start(), TAMSK_OK);
    EXPECT_EQ(host.step(3), TAMSK_OK);
    ASSERT_NE(Tamsk::G_SharedPool::getShared(), nullptr);

    TestHost::exitCallback();
    EXPECT_FALSE(host.quitRequested()); // only a request so far
    // The frame that takes up the request answers TAMSK_QUIT itself, and the scene is already gone
    // when it returns, before shutdown is called.
    EXPECT_EQ(tamsk_frame(), TAMSK_QUIT);
    EXPECT_TRUE(host.quitRequested());
    EXPECT_EQ(plat::Director::instance().getRunningScene(), nullptr);
    // Frames after the end keep saying so and run nothing.
    unsigned frames = plat::Director::instance().getTotalFrames();
    EXPECT_EQ(tamsk_frame(), TAMSK_QUIT);
    EXPECT_EQ(plat::Director::instance().getTotalFrames(), frames);
    host.shutdown();
    // Read after shutdown, so it also shows that shutdown sends no audio call behind the end.
    EXPECT_EQ(host.audioCalls().back(), "audio.end");
}

TEST(CAbi, NullHostCallbacksAreSafe) {
    TestHost host;
    host.setNullCallbacks(true, true, true, true);
    ASSERT_EQ(host.start(), TAMSK_OK);
    EXPECT_EQ(host.step(3), TAMSK_OK);
    host.tap(10, 10);
    host.key(TAMSK_KEY_BACK);
    host.background();
    host.foreground();
    TestHost::focus(false);
    TestHost::focus(true);
    EXPECT_EQ(host.step(2), TAMSK_OK);
    host.shutdown();
    // TestHost would have recorded calls and log lines had its callbacks been handed over; both
    // lists stay empty through start, frames, input and shutdown.
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(host.logLines().empty());
}

TEST(CAbi, UnknownPhasesKeysAndFingersAreIgnoredWithALogLine) {
    TestHost host;
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.step(2);
    // Drops whatever start-up logged, so the counts below cover the four bad events alone: phases
    // 7 and -1, keys 0 and 4.
    host.clearLog();
    host.touches(7, {Finger{0, 1, 1}});
    host.touches(-1, {Finger{0, 1, 1}});
    host.key(0);
    host.key(4);
    EXPECT_EQ(host.logCount("unknown touch phase"), 2);
    EXPECT_EQ(host.logCount("unknown key"), 2);
    // Fingers never put down, empty sets and null arrays: nothing to deliver.
    host.touches(TAMSK_TOUCH_MOVED, {Finger{5, 1, 1}});
    host.touches(TAMSK_TOUCH_ENDED, {Finger{5, 1, 1}});
    host.touches(TAMSK_TOUCH_BEGAN, {});
    tamsk_touches(TAMSK_TOUCH_BEGAN, 3, nullptr, nullptr, nullptr);
    // A flood of fingers is cut down, not overrun.
    std::vector<Finger> many;
    for (int i = 0; i < 100; ++i) many.push_back(Finger{i, 1, 1});
    host.touches(TAMSK_TOUCH_BEGAN, many);
    // Of 100 different ids 32 are held. Cancelling with the same 100 must pass over the 68 that
    // were never taken in and still let go of all 32.
    EXPECT_EQ(plat::Director::instance().activeTouchCount(), 32);
    host.touches(TAMSK_TOUCH_CANCELLED, many);
    EXPECT_EQ(plat::Director::instance().activeTouchCount(), 0);
    EXPECT_EQ(host.step(1), TAMSK_OK);
}

TEST(CAbi, FramebufferHoldsTheWindowsPixels) {
    TestHost::Options options;
    options.width = 320;
    options.height = 200;
    TestHost host(options);
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.step(1);
    int32_t w = -1, h = -1, s = -1;
    EXPECT_NE(tamsk_framebuffer(&w, &h, &s), nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Four bytes a pixel and no padding between rows: 320 * 4 = 1280.
    EXPECT_EQ(s, 320 * 4);
}

TEST(CAbi, ResizeRefusesSizesOutOfRangeAndLetsGoOfFingersOnlyWhenTheSizeChanges) {
    tamsk_test::LogCapture log;
    TestHost host;
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.step(2);
    host.touches(TAMSK_TOUCH_BEGAN, {Finger{0, 100, 100}, Finger{1, 200, 100}});
    EXPECT_EQ(host.resize(800, 480), TAMSK_OK);
    EXPECT_EQ(plat::Director::instance().activeTouchCount(), 2) << "the same size changes nothing";
    const int bad[][2] = {{0, 480}, {800, -1}, {TAMSK_MAX_WINDOW_SIDE + 1, 480}, {800, INT32_MIN}};
    for (const auto& b : bad) EXPECT_EQ(host.resize(b[0], b[1]), TAMSK_ERR_ARGUMENT) << b[0] << "x" << b[1];
    // A refused resize has no side effects: both fingers are still down after the four bad sizes.
    EXPECT_EQ(plat::Director::instance().activeTouchCount(), 2);
    EXPECT_EQ(host.resize(1000, 600), TAMSK_OK);
    EXPECT_EQ(plat::Director::instance().activeTouchCount(), 0) << "fingers down are cancelled";
    host.touches(TAMSK_TOUCH_ENDED, {Finger{0, 150, 150}}); // a finger no longer down: ignored
    host.step(1);
    int32_t w = 0, h = 0;
    // Output pointers may be null one by one; here only the stride is left out.
    tamsk_framebuffer(&w, &h, nullptr);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 600);
    host.shutdown();
    EXPECT_EQ(tamsk_resize(800, 480), TAMSK_ERR_STATE);
}

TEST(CAbi, BackgroundStopsFramesAndInputUntilForeground) {
    TestHost host;
    host.setAllMethods();
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.step(2);
    auto* mgr = Tamsk::C_GameStateMgr::getShared();
    int timer = mgr->getCurStateTimer();
    host.clearCalls();
    host.background();
    // Frames in the background still answer TAMSK_OK, so a host can go on calling; the state's
    // timer shows that no game step ran.
    EXPECT_EQ(host.step(5), TAMSK_OK);
    EXPECT_EQ(mgr->getCurStateTimer(), timer);
    host.touches(TAMSK_TOUCH_BEGAN, {Finger{0, 1, 1}});
    EXPECT_EQ(plat::Director::instance().activeTouchCount(), 0);
    host.foreground();
    host.step(1);
    // Exactly one more than before the pause: the five frames asked for in the background are not
    // made up later.
    EXPECT_EQ(mgr->getCurStateTimer(), timer + 1);
    EXPECT_EQ(host.audioCalls(), (std::vector<std::string>{"music.pause", "music.resume"}));
}

} // namespace

// Hosts copy the picture to the screen only when the serial moves: over the logo, the opening
// pictures and the menu at rest, a frame whose serial stayed left every pixel as it was.
TEST(CAbi, TheFramebufferSerialStaysOnlyWhileThePictureDoes) {
    TestHost host;
    host.setAllMethods();
    ASSERT_EQ(host.start(), TAMSK_OK);
    std::vector<uint8_t> before;
    // Every frame expects a serial other than 0, so the first pass never takes the branch for an
    // unchanged serial; it compares with an empty vector and counts as moved.
    uint32_t serialBefore = 0;
    int stayed = 0, moved = 0;
    for (int frame = 0; frame < 400; ++frame) {
        host.step(1);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
        ASSERT_NE(px, nullptr);
        const uint32_t serial = tamsk_framebuffer_serial();
        EXPECT_NE(serial, 0u);
        // Copied because the buffer belongs to the library and the next frame may draw over it.
        // The cast makes the multiplication run in size_t.
        std::vector<uint8_t> now(px, px + size_t(stride) * h);
        if (serial == serialBefore) {
            ++stayed;
            ASSERT_EQ(now, before) << "frame " << frame << ": the serial stayed, the picture did not";
        } else if (now != before) {
            // A new serial over equal pixels is counted nowhere and is no failure: it costs the
            // host a needless copy, while a serial that stays over changed pixels would leave an
            // old picture on the screen.
            ++moved;
        }
        before = std::move(now);
        serialBefore = serial;
    }
    // These bounds keep the loop from passing emptily: a serial that moved at every frame would
    // never reach the comparison of pixels.
    EXPECT_GT(stayed, 20) << "screens at rest keep their picture";
    EXPECT_GT(moved, 20);
}

// What a host that copies only the changed rows must be told to copy whole: no picture yet, a
// serial the run never gave, a picture of another window size.
TEST(CAbi, TheChangedRowsAreEveryRowWhereTheHostHoldsNoPictureOfThisSize) {
    TestHost host;
    host.setAllMethods();
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.step(3);
    auto rows = [](uint32_t since) {
        // Starts at -1 so that a call which wrote nothing cannot look like an empty range.
        int32_t top = -1, bottom = -1;
        tamsk_framebuffer_rows(since, &top, &bottom);
        return std::make_pair(top, bottom);
    };
    const uint32_t serial = tamsk_framebuffer_serial();
    // The bottom row is excluded: (0, 480) is all of a window 480 rows high, and equal ends mean
    // no row at all.
    const auto all = std::make_pair(0, 480);
    EXPECT_EQ(rows(0), all);
    EXPECT_EQ(rows(serial + 1000), all) << "a serial not given yet";
    // Only the equality of the two ends is checked; where an empty range lies is left open.
    EXPECT_EQ(rows(serial).first, rows(serial).second) << "nothing changed since the picture of now";
    ASSERT_EQ(host.resize(1000, 600), TAMSK_OK);
    host.step(1);
    EXPECT_EQ(rows(serial), std::make_pair(0, 600)) << "a picture of the old size";
    host.shutdown();
    EXPECT_EQ(rows(serial), std::make_pair(0, 0)) << "no picture at all";
}
