// Achievements re-tested on every statistic increase; daily counters, their roll-over and marks.
#include <gtest/gtest.h>

#include "tests/progress/HeroFixture.h"

using Tamsk::G_HeroData;

namespace tamsk_test {
namespace {

// Checks the achievement flags and the daily counters as statistics grow and days change. Each
// increase through addAchieveStatistics re-tests the achievements, including those that depend on
// other statistics or on levels, and a flag once set stays set. addDailyStatistics first rolls the
// counters over if the date has changed, then adds, and leaves a counter at -1, the mark for a
// collected reward, as it is.
class HeroRewards : public HeroFixture {};

TEST_F(HeroRewards, EachAchievementIsReachedAtItsThreshold) {
    struct Case { int achievement; int statistic; int threshold; };
    const Case cases[] = {{0, 0, 500}, {1, 2, 50}, {3, 2, 200}, {4, 0, 2000}, {5, 0, 5000}, {6, 3, 100}, {7, 1, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.achievement);
        // Nothing is saved, so the restart brings the statistics back to 0 for each case.
        G_HeroData* h = restart();
        h->addAchieveStatistics(c.statistic, c.threshold - 2);
        // Reaches one below the threshold, 499 for 500, so that the next single step has to set
        // the flag.
        h->addAchieveStatistics(c.statistic, 1);
        EXPECT_FALSE(h->achieveDone[c.achievement]);
        h->addAchieveStatistics(c.statistic, 1);
        EXPECT_TRUE(h->achieveDone[c.achievement]);
        EXPECT_EQ(h->achieveStats[c.statistic], c.threshold);
    }
}

TEST_F(HeroRewards, ChallengeKillsReachBothKillAchievements) {
    G_HeroData* h = hero();
    int firstAtZero = 0;
    for (int kill = 1; kill <= 5000; ++kill) {
        h->addAchieveStatistics(0, 1); // a kill in challenge mode counts in both
        h->addAchieveStatistics(1, 1);
        if (!firstAtZero && h->achieveDone[0]) firstAtZero = kill;
        // Must be false up to 4999 and true at exactly 5000.
        ASSERT_EQ(h->achieveDone[7], kill == 5000) << kill;
    }
    EXPECT_EQ(firstAtZero, 500);
}

TEST_F(HeroRewards, LastLevelOpenIsNoticedAtTheNextIncrease) {
    G_HeroData* h = hero();
    h->applyLevelPass(14, 1);
    // Passing level 14 opens level 15 but tests no achievement; an increase of any statistic does,
    // here number 3.
    EXPECT_EQ(h->levelStars[15], 0);
    EXPECT_FALSE(h->achieveDone[2]);
    h->addAchieveStatistics(3, 1);
    EXPECT_TRUE(h->achieveDone[2]);
}

TEST_F(HeroRewards, ReachedAchievementsStayReached) {
    G_HeroData* h = hero();
    h->addAchieveStatistics(2, 50);
    ASSERT_TRUE(h->achieveDone[1]);
    h->achieveStats[2] = 0;
    // An increase of another statistic runs the tests again while statistic 2 is below its 50.
    h->addAchieveStatistics(0, 1);
    EXPECT_TRUE(h->achieveDone[1]);
}

TEST_F(HeroRewards, BadIndexOrNoIncreaseChangesNothing) {
    G_HeroData* h = hero();
    const auto before = image(*h);
    LogCapture log;
    h->addAchieveStatistics(4, 1);
    h->addAchieveStatistics(-1, 1);
    h->addDailyStatistics(8, 1);
    h->addDailyStatistics(-1, 1);
    EXPECT_EQ(log.count("Assert failed: [index] error!"), 4);
    log.clear();
    h->addAchieveStatistics(0, 0);
    // The amount is looked at before the index, so index 9 is not reported.
    h->addAchieveStatistics(9, -3); // nothing to add: not even checked
    h->addDailyStatistics(5, 0);
    EXPECT_EQ(log.count("Assert failed"), 0);
    EXPECT_EQ(image(*h), before);
}

TEST_F(HeroRewards, CollectedDailyTaskStaysCollectedUntilTheNextDay) {
    G_HeroData* h = hero();
    h->addDailyStatistics(4, 2);
    h->addDailyStatistics(5, 3);
    EXPECT_EQ(h->dailyStats[4], 2);
    h->dailyStats[4] = -1; // reward collected
    h->addDailyStatistics(4, 1);
    h->addDailyStatistics(4, 5);
    EXPECT_EQ(h->dailyStats[4], -1);
    EXPECT_EQ(h->dailyStats[5], 3);

    today = 20261224; // after midnight, while the game runs
    // The roll-over clears the -1 first, so the counter goes to 0 and then to 1.
    h->addDailyStatistics(4, 1);
    EXPECT_EQ(h->dailyDate, 20261224);
    EXPECT_EQ(h->dailyStats[4], 1);
    EXPECT_EQ(h->dailyStats[5], 0);
    // Counter 3 stays 0, as only a load counts a start; a load on a new day would give 1.
    EXPECT_EQ(h->dailyStats[3], 0);
}

TEST_F(HeroRewards, LookingAtTheTasksRollsTheDayOver) {
    G_HeroData* h = hero();
    h->dailyStats = {-1, -1, -1, -1, -1, -1, -1, -1};
    h->updateDailyStatistics();
    EXPECT_EQ(h->dailyStats[0], -1); // same day: untouched
    today = 20270101;
    // Rolls over without adding anything, so collected marks go back to 0 too.
    h->updateDailyStatistics();
    EXPECT_EQ(h->dailyDate, 20270101);
    for (int v : h->dailyStats) EXPECT_EQ(v, 0);
}

TEST_F(HeroRewards, LoginRewardsGrowOverTheWeek) {
    const int expected[7] = {3000, 5000, 10000, 20000, 30000, 40000, 50000};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(G_HeroData::LOGIN_REWARD_VALUES[i], expected[i]);
}

} // namespace
} // namespace tamsk_test
