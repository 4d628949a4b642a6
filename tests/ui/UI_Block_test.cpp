// Live blocks: alternate pairs, restarting, player flags and hit tests on the block rectangle.
#include <gtest/gtest.h>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/UI/UI_Block.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UiWorld.h"

using Tamsk::UI_Block;
using tamsk_test::LogCapture;
using namespace tamsk_test;

// Builds the complete test world for each test. The base set-up has to run first, as the world is
// made on top of it.
class UI_BlockLive : public UiWorldTest {
protected:
    void SetUp() override {
        UiWorldTest::SetUp();
        buildWorld();
    }
};

TEST_F(UI_BlockLive, BuiltFromItsRecord) {
    UI_Block b(UF_TEST, UB_BUTTON);
    EXPECT_EQ(b.getFormID(), UF_TEST);
    EXPECT_EQ(b.getBlockID(), UB_BUTTON);
    EXPECT_EQ(b.getBlockRect()->getRectL(), 200);
    EXPECT_EQ(b.getBlockRect()->getRectT(), 100);
    ASSERT_NE(b.getPlayer(), nullptr);
    EXPECT_EQ(b.getPlayer()->getActionID(), 0);
    EXPECT_TRUE(b.getPlayer()->isImmediate());
    EXPECT_FALSE(b.checkBPFlag(Tamsk::APF_STOP_AT_END)); // block actions loop

    // A block made without a record has form -1 and no player, and even its own origin is not a
    // hit.
    UI_Block empty;
    EXPECT_EQ(empty.getFormID(), -1);
    EXPECT_EQ(empty.getPlayer(), nullptr);
    EXPECT_FALSE(empty.isPointIn(0, 0));
}

TEST_F(UI_BlockLive, AlternatePairSwitchesAndRestarts) {
    UI_Block b(UF_TEST, UB_ALTERNATE); // starts on the alternate pair: action 2
    ASSERT_NE(b.getPlayer(), nullptr);
    EXPECT_TRUE(b.isAlternate());
    EXPECT_EQ(b.getPlayer()->getActionID(), 2);
    // Kept to compare addresses below: a restart on the same animation must reuse this object, not
    // build another.
    Tamsk::AnimPlayer* player = b.getPlayer();

    b.changePlayer(false); // same animation: the player is kept and restarted on action 0
    EXPECT_EQ(b.getPlayer(), player);
    EXPECT_EQ(b.getPlayer()->getActionID(), 0);
    // One step moves the index to 1. A restart would set it back to 0, so finding 1 after the next
    // call proves that nothing was restarted.
    b.getPlayer()->updateActionSquenceController();
    b.changePlayer(false); // already playing that pair: nothing restarts
    EXPECT_EQ(b.getPlayer()->getSquenceIdx(), 1);
    b.changePlayer(true);
    EXPECT_EQ(b.getPlayer()->getActionID(), 2);

    UI_Block button(UF_TEST, UB_BUTTON); // no alternate pair
    // Choosing a pair the record lacks leaves the block without a player, and switching back
    // creates one again. A pointer from getPlayer should therefore not be held across
    // changePlayer.
    button.changePlayer(true);
    EXPECT_EQ(button.getPlayer(), nullptr);
    button.changePlayer(false);
    ASSERT_NE(button.getPlayer(), nullptr);
    EXPECT_EQ(button.getPlayer()->getActionID(), 0);
}

TEST_F(UI_BlockLive, ResetAndCopyReadTheRecordAgain) {
    UI_Block b(UF_TEST, UB_ANIMATED);
    // Two steps take the player away from its start, so that an index of 0 after the reset means
    // something.
    b.getPlayer()->updateActionSquenceController();
    b.getPlayer()->updateActionSquenceController();
    b.resetBlock();
    EXPECT_EQ(b.getPlayer()->getSquenceIdx(), 0);

    UI_Block source(UF_TEST, UB_ALTERNATE);
    b.copyBlock(&source); // takes the source's pairs; keeps its own place and choice
    EXPECT_EQ(b.getBlockID(), UB_ANIMATED);
    EXPECT_EQ(b.getBlockRect()->getRectL(), 100);
    EXPECT_EQ(b.getPlayer()->getActionID(), 0); // the normal pair of the source, as b is not alternate

    LogCapture log;
    // A null source is reported and the player from the earlier copy stays in use.
    b.copyBlock(nullptr);
    EXPECT_TRUE(log.contains("Assert failed: 源目标block为空"));
    EXPECT_EQ(b.getPlayer()->getActionID(), 0);
}

TEST_F(UI_BlockLive, FlagsPassThroughAndNeedAPlayer) {
    UI_Block b(UF_TEST, UB_ANIMATED);
    // Flags are bits and can be set together. A check for several passes only if all of them are
    // set, which is why the combined check fails below once one has been cleared.
    b.setBPFlag(Tamsk::APF_REVERSE | Tamsk::APF_STOP_AT_END);
    EXPECT_TRUE(b.checkBPFlag(Tamsk::APF_REVERSE | Tamsk::APF_STOP_AT_END));
    b.clearBPFlag(Tamsk::APF_STOP_AT_END);
    EXPECT_TRUE(b.checkBPFlag(Tamsk::APF_REVERSE));
    EXPECT_FALSE(b.checkBPFlag(Tamsk::APF_REVERSE | Tamsk::APF_STOP_AT_END));
    // Position 9 is beyond the sequence and ends up at 2. The call also sets the hold flag,
    // without a separate setBPFlag.
    b.setBPHoldAction(9);
    EXPECT_EQ(b.getPlayer()->getSquenceIdx(), 2);
    EXPECT_TRUE(b.checkBPFlag(Tamsk::APF_HOLD));

    // With no player there is nowhere to keep flags, so setting, holding and drawing do nothing
    // and the check answers false.
    UI_Block none(UF_TEST, UB_NOTHING);
    none.setBPFlag(Tamsk::APF_HOLD);
    none.setBPHoldAction(1);
    none.drawBlock(true);
    EXPECT_FALSE(none.checkBPFlag(Tamsk::APF_HOLD));
}

TEST_F(UI_BlockLive, HitTestsAreStrictlyInsideTheRectangle) {
    UI_Block b(UF_TEST, UB_BUTTON); // (200, 100) 20 x 20
    struct Case { int x, y; bool in; };
    // The block spans 200 to 220 and 100 to 120. Each edge value misses and the value one further
    // in hits, tested along the centre lines.
    const Case cases[] = {
        {200, 110, false}, {201, 110, true}, {219, 110, true}, {220, 110, false},
        {210, 100, false}, {210, 101, true}, {210, 119, true}, {210, 120, false},
    };
    for (const Case& c : cases) EXPECT_EQ(b.isPointIn(c.x, c.y), c.in) << c.x << "," << c.y;
    // Circles about the centre (210, 110): inner radius 10, outer reach sqrt(200).
    EXPECT_TRUE(b.isPointInnerCircle(220, 110));
    // 8 * 8 + 8 * 8 = 128 exceeds 10 * 10, so the point is outside the inner circle although it
    // lies inside the rectangle.
    EXPECT_FALSE(b.isPointInnerCircle(218, 118));
    // The corner is exactly on the outer circle, 100 + 100 = 200, and counts as in; one further
    // right gives 121 + 100 = 221.
    EXPECT_TRUE(b.isPointOuterCircle(220, 120));
    EXPECT_FALSE(b.isPointOuterCircle(221, 120));
}
