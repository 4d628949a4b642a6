// Level results: stars and challenge bests only improve, passing unlocks, stars and challenge pay.
#include <gtest/gtest.h>

#include "tests/progress/HeroFixture.h"

using Tamsk::G_HeroData;

namespace tamsk_test {
namespace {

// Checks how normal and challenge results enter the record, and what a run earns in stars and
// money. In levelStars and challengeBest, -1 means locked and 0 means open without a result, so
// opening a level already counts as an increase. The two setters store only larger values and
// return whether they did; applyLevelPass keeps to the same rule for stars and also opens the next
// level and the challenge.
class HeroLevels : public HeroFixture {};

TEST_F(HeroLevels, StarResultsOnlyImprove) {
    G_HeroData* h = hero();
    struct Step { int stars; bool improved; int stored; };
    const Step steps[] = {{1, true, 1}, {1, false, 1}, {3, true, 3}, {2, false, 3}, {0, false, 3}};
    for (const Step& s : steps) {
        EXPECT_EQ(h->setLvInfoNor(4, s.stars), s.improved) << s.stars;
        EXPECT_EQ(h->levelStars[4], s.stored);
    }
}

// The range check reports and carries on, so the comparison with the stored value still decides: 4
// beats the locked -1 and is kept, -2 does not.
TEST_F(HeroLevels, StarCountOutsideZeroToThreeIsLoggedButApplied) {
    G_HeroData* h = hero();
    LogCapture log;
    EXPECT_TRUE(h->setLvInfoNor(2, 4));
    EXPECT_EQ(h->levelStars[2], 4);
    EXPECT_TRUE(log.contains("Assert failed: 评星数值错误"));
    log.clear();
    EXPECT_FALSE(h->setLvInfoNor(3, -2)); // -2 is below the locked -1
    EXPECT_TRUE(log.contains("评星数值错误"));
}

TEST_F(HeroLevels, LevelIndexOutsideTheTableChangesNothing) {
    G_HeroData* h = hero();
    const auto before = image(*h);
    LogCapture log;
    for (int level : {16, -1, 1 << 30}) {
        EXPECT_FALSE(h->setLvInfoNor(level, 1));
        EXPECT_FALSE(h->setLvInfoCha(level, 10));
        EXPECT_FALSE(h->applyLevelPass(level, 1));
    }
    // Three calls for each of three bad indexes: applyLevelPass logs a bad level once, not once
    // per value it would set.
    EXPECT_EQ(log.count("Assert failed: 关卡数值错误"), 9);
    EXPECT_EQ(image(*h), before);
}

TEST_F(HeroLevels, ChallengeBestOnlyImproves) {
    G_HeroData* h = hero();
    struct Step { int kills; bool improved; int stored; };
    const Step steps[] = {{-1, false, -1}, {0, true, 0}, {12, true, 12}, {12, false, 12}, {5, false, 12}, {-3, false, 12}};
    for (const Step& s : steps) {
        EXPECT_EQ(h->setLvInfoCha(6, s.kills), s.improved) << s.kills;
        EXPECT_EQ(h->challengeBest[6], s.stored);
    }
}

TEST_F(HeroLevels, PassingOpensTheNextLevelAndTheChallenge) {
    G_HeroData* h = hero();
    EXPECT_TRUE(h->applyLevelPass(0, 1));
    EXPECT_EQ(h->levelStars[0], 1);
    EXPECT_EQ(h->levelStars[1], 0);
    EXPECT_EQ(h->challengeBest[0], 0);
    EXPECT_EQ(h->levelStars[2], -1);
    EXPECT_EQ(h->challengeBest[1], -1);

    EXPECT_TRUE(h->applyLevelPass(0, 3));
    EXPECT_EQ(h->levelStars[0], 3);
    h->levelStars[1] = 2;
    h->challengeBest[0] = 17;
    EXPECT_FALSE(h->applyLevelPass(0, 2));
    EXPECT_EQ(h->levelStars[0], 3);
    EXPECT_EQ(h->levelStars[1], 2);     // an open level is not reopened
    EXPECT_EQ(h->challengeBest[0], 17); // nor a challenge best reset

    EXPECT_TRUE(h->applyLevelPass(15, 2)); // the last level opens no further level
    EXPECT_EQ(h->levelStars.size(), 16u);
    EXPECT_EQ(h->challengeBest[15], 0);
}

TEST_F(HeroLevels, PassStarsForPacksAndTime) {
    levels.rows[0].timeLimitSeconds = 100; // 3000 frames; the time star needs fewer than 2700
    levels.rows[1].timeLimitSeconds = -1;
    levels.rows[2].timeLimitSeconds = 0;
    writeTables();
    G_HeroData* h = hero();
    struct Case { int level; int frames; int packs; int stars; };
    // One star is for passing, one for using at most two packs, one for time. With 100 seconds,
    // 2699 frames earn the time star and 2700 do not. A limit of -1 grants it even at 999999
    // frames; a limit of 0 refuses it even at 0 frames, since 0 is not fewer than 0.
    const Case cases[] = {
        {0, 2699, 0, 3}, {0, 2700, 0, 2}, {0, 100, 2, 3}, {0, 100, 3, 2}, {0, 2700, 3, 1},
        {1, 999999, 0, 3}, {1, 999999, 5, 2}, {2, 0, 0, 2}, {2, 5, 9, 1},
    };
    for (const Case& c : cases) {
        h->bloodUsed = c.packs;
        EXPECT_EQ(h->getPassStars(c.level, c.frames), c.stars) << c.level << " " << c.frames << " " << c.packs;
    }
}

TEST_F(HeroLevels, ChallengeRunsPayByLevelIndex) {
    EXPECT_EQ(G_HeroData::getChallengeReward(0, 40, 10), 0);
    // 60 is 3 times 20, which fits 10 plus twice 5; with level index 0 as the factor, even 40 and
    // 10 pay nothing.
    EXPECT_EQ(G_HeroData::getChallengeReward(3, 10, 5), 60);
    EXPECT_EQ(G_HeroData::getChallengeReward(1, 1, 0), 1);
    EXPECT_EQ(G_HeroData::getChallengeReward(15, 0, 0), 0);
}

} // namespace
} // namespace tamsk_test
