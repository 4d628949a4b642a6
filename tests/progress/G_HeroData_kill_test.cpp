// A process killed while it saves leaves a complete record on disk, old or new.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/progress/HeroFixture.h"

using Tamsk::G_HeroData;

namespace tamsk_test {
namespace {

class HeroKill : public HeroFixture {};

TEST_F(HeroKill, SavingKilledAtRandomMomentsLeavesACompleteRecord) {
    // Every save writes one counter into the first, a middle and the last field, so a
    // record that mixes two saves or stops early shows at once.
    auto stamp = [](G_HeroData* h, int n) {
        h->money = n;
        h->weaponDurability[9] = n;
        h->lotterySpins = n;
    };
    stamp(hero(), 0);
    ASSERT_TRUE(hero()->saveRecord());

    std::mt19937 rng(7);
    int last = 0;
    int rounds = 0;
    LogCapture quiet;
    for (; rounds < 60; ++rounds) {
        const int from = last + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            G_HeroData* h = G_HeroData::getShared();
            for (int n = from;; ++n) {
                stamp(h, n);
                h->saveRecord();
            }
        }
        usleep(200 + rng() % 25000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        ASSERT_EQ(recordBytes().size(), 322u) << "round " << rounds;
        G_HeroData* h = restart();
        ASSERT_EQ(h->money, h->weaponDurability[9]) << "round " << rounds;
        ASSERT_EQ(h->money, h->lotterySpins) << "round " << rounds;
        ASSERT_GE(h->money, last) << "round " << rounds; // never an older record than before
        last = h->money;
    }
    EXPECT_GT(last, 0); // the children did save
}

} // namespace
} // namespace tamsk_test
