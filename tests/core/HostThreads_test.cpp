// The host's entry points from its own thread: focus and exit requests land at the next frame,
// with frames running all the while (run under the sanitizer build too).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Tools/G_Music.h"
#include "hosts/headless/lib/TestHost.h"

namespace {

using headless::TestHost;

std::vector<std::string> focusCalls(const TestHost& host) {
    std::vector<std::string> out;
    for (const std::string& c : host.audioCalls())
        if (c == "music.pause" || c == "music.resume" || c == "effect.pauseAll" || c == "effect.resumeAll")
            out.push_back(c);
    return out;
}

TEST(HostThreads, FocusChangesWaitForTheNextFrame) {
    struct Case {
        std::vector<bool> changes; // in the order the host thread sends them
        bool musicOn;
        std::vector<std::string> expected;
    } cases[] = {
        {{false}, true, {"music.pause", "effect.pauseAll"}},
        {{true}, true, {"music.resume", "effect.resumeAll"}},
        {{true}, false, {}},
        {{false, true}, true, {"music.pause", "effect.pauseAll", "music.resume", "effect.resumeAll"}},
        {{false, true}, false, {"music.pause", "effect.pauseAll"}}, // effects stay paused
        {{true, false}, true, {"music.pause", "effect.pauseAll"}},
        {{false, true, false}, true, {"music.pause", "effect.pauseAll"}},
    };
    for (const Case& c : cases) {
        TestHost host;
        host.setAllMethods(c.musicOn ? 1 : 0);
        ASSERT_EQ(host.start(), TAMSK_OK);
        host.step(2);
        host.clearCalls();
        std::thread t([&] {
            for (bool gained : c.changes) TestHost::focus(gained);
        });
        t.join();
        EXPECT_TRUE(focusCalls(host).empty()); // nothing before the frame
        host.step(1);
        EXPECT_EQ(focusCalls(host), c.expected);
        host.clearCalls();
        host.step(1);
        EXPECT_TRUE(focusCalls(host).empty()); // each request acts once
    }
}

TEST(HostThreads, StressFocusAndExitFromAnotherThreadWhileFramesRun) {
    TestHost host;
    host.setAllMethods();
    ASSERT_EQ(host.start(), TAMSK_OK);
    host.step(1);
    host.clearCalls();
    std::atomic<bool> done{false};
    std::thread hostThread([&] {
        for (int i = 0; i < 20000; ++i) TestHost::focus(i % 2 == 1);
        TestHost::focus(false); // the last word: focus lost
        done.store(true);
    });
    int frames = 0;
    // At least one frame runs even when the host thread finishes first on a loaded machine.
    do {
        ASSERT_EQ(tamsk_frame(), TAMSK_OK);
        ++frames;
    } while (!done.load());
    hostThread.join();
    host.step(1);
    // Whatever the frames saw on the way, each change arrived whole and the last word holds.
    std::vector<std::string> seen = focusCalls(host);
    ASSERT_GE(seen.size(), 2u);
    ASSERT_EQ(seen.size() % 2, 0u);
    for (size_t i = 0; i < seen.size(); i += 2) {
        const bool pause = seen[i] == "music.pause";
        EXPECT_EQ(seen[i + 1], pause ? "effect.pauseAll" : "effect.resumeAll");
    }
    EXPECT_EQ(seen[seen.size() - 2], "music.pause");
    host.clearCalls();
    host.step(1);
    EXPECT_TRUE(focusCalls(host).empty());

    std::atomic<bool> exitSent{false};
    std::thread exitThread([&] {
        TestHost::exitCallback();
        exitSent.store(true);
    });
    int rc = TAMSK_OK;
    for (int i = 0; i < 1000000 && rc == TAMSK_OK; ++i) {
        const bool sentBefore = exitSent.load();
        rc = tamsk_frame();
        if (sentBefore) {
            // A request in place before a frame started is carried out by that frame.
            EXPECT_EQ(rc, TAMSK_QUIT);
            break;
        }
    }
    exitThread.join();
    if (rc == TAMSK_OK) rc = tamsk_frame();
    EXPECT_EQ(rc, TAMSK_QUIT);
    EXPECT_TRUE(host.quitRequested());
    EXPECT_GT(frames, 0);
}

} // namespace
