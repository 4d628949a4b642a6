// FramePacer_test.cpp: deadlines from the frame count average exactly 30 a second on any clock,
// and a stall restarts the count instead of a burst of catch-up frames.
#include <gtest/gtest.h>

#include "hosts/desktop/core/FramePacer.h"

namespace {

TEST(FramePacer, ThirtyFramesTakeExactlyOneSecondOnAMillisecondClock) {
    // 1000 / 30 is 33.3: whole milliseconds per frame would give 30.3 frames a second.
    desktop::FramePacer p(1000, 30);
    p.start(0);
    uint64_t now = 0;
    for (int k = 1; k <= 300; ++k) {
        now += p.frameDone(now); // the frame took no time: wait until it is due
        if (k <= 3) {
            EXPECT_EQ(now, (k == 1 ? 33u : k == 2 ? 66u : 100u));
        }
    }
    EXPECT_EQ(now, 10000u);
}

TEST(FramePacer, SlowFramesWaitLessAndAStallStartsAgain) {
    desktop::FramePacer p(1000000000ull, 30, 5); // a nanosecond clock
    p.start(5);
    EXPECT_EQ(p.frameDone(5 + 20000000), 33333333u - 20000000u); // a 20 ms frame waits the rest
    EXPECT_EQ(p.frameDone(5 + 70000000), 0u);                    // late: no wait, and no reset yet
    EXPECT_EQ(p.nextDeadline(), 5 + 66666666u);                  // the next frame is due at 2 / 30 s
    // Half a second lost (a debugger, a swapped-out process): the count starts from now.
    EXPECT_EQ(p.frameDone(5 + 600000000), 0u);
    EXPECT_EQ(p.nextDeadline(), 5 + 600000000u);
    EXPECT_EQ(p.frameDone(5 + 600000000), 33333333u);
}

TEST(FramePacer, LongRunsDoNotDriftOrOverflow) {
    desktop::FramePacer p(1000000000ull, 30);
    p.start(0);
    for (int i = 0; i < 30 * 3600; ++i)
        p.frameDone(0); // an hour of frames that took no time
    EXPECT_EQ(p.nextDeadline(), 3600ull * 1000000000ull);
}

} // namespace
