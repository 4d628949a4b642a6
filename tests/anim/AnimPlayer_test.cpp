// Animation player: timing (durations, looping, stop-at-end, reverse, hold), key frames, mech
// records, boxes, mirroring, immediate drawing and tint.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Tools/G_Tools.h"
#include "plat/TextureAtlas.h"
#include "tests/anim/AnimFixture.h"

using namespace Tamsk;
using namespace TamskFormats;
using tamsk_test::AnimTest;

namespace {

// Sheet 0: module 0 is 20 x 30 at (0, 0), module 1 is 8 x 4 at (40, 0). Sheet 1: module 0 is 6 x 6.
// Frames 0..2 draw one module each; frame 3 draws sheet 0, 0, then 1, then 0 again.
AnimDesc playerAnimation() {
    // Frames, boxes and mech records differ from one another on purpose, so that a wrong index
    // shows up as a wrong number in the tests below. Changing a value here changes expectations in
    // many of them.
    AnimDesc a;
    a.sheetIds = {0, 1};
    a.moduleRefs = {{0, 0}, {0, 1}, {1, 0}};
    // Order is collision box, attack box, placements. A placement names an entry of moduleRefs,
    // not a sheet: references 0, 1, 2, 1 of frame 3 are what give the sheet order 0, 0, 1, 0.
    a.frames = {
        AnimFrame{0, 0, {{0, 0, 10, -5}}, {}},
        AnimFrame{1, 0, {{1, 0, 10, -5}}, {}},
        AnimFrame{0, 1, {{0, 1, 0, 0}}, {}},
        AnimFrame{0, 0, {{0, 0, 0, 0}, {0, 1, 1, 1}, {0, 2, 2, 2}, {0, 1, 3, 3}}, {}},
    };
    // The first number of an action selects its mech record. Actions 0 and 2 use record 1, action
    // 1 uses record 0.
    a.actions = {
        AnimAction{1, {{0, 2, 0}, {1, 0, 0}, {2, 1, 0}}, {}},                  // 0: durations 2, 0, 1
        AnimAction{0, {{0, 2, packKeyInfo(1, 2, 3, 4)}, {1, 1, 0}}, {}},       // 1: a key frame first
        AnimAction{1, {{3, 1, 0}}, {}},                                        // 2: the four-module frame
    };
    // Stored as edges: the second box runs from -3 to 5 and -7 to 9, so it is 8 wide and 16 high.
    a.colBoxes = {{-10, -20, 10, 0}, {-3, -7, 5, 9}};
    a.attBoxes = {{0, 0, 1, 1}, {1, -9, 11, -1}};
    // The first three bytes of the second record look different as signed and unsigned numbers or
    // sit at the limit between them. The fifth, 42, is not part of what getMechInfo hands out.
    a.mechs = {{{0, 0, 0, 0, 0}}, {{0xFE, 0x7F, 0x80, 3, 42}}};
    return a;
}

class AnimPlayerTest : public AnimTest {
protected:
    // The base set-up comes first because put and makeTexture rely on it. The sheets have to be
    // filled before the table is installed for the players to find modules with rectangles and
    // textures.
    void SetUp() override {
        AnimTest::SetUp();
        data = AnimData::loadData(put("p.gifac", writeAnimation(playerAnimation())).c_str());
        // Takes over the loaded data. The raw pointer stays in the fixture so that tests can patch
        // single words after loading.
        anim = std::make_unique<Animation>(data);
        SheetDesc s0;
        s0.modules = {{0, 0, 20, 30}, {40, 0, 8, 4}};
        SheetDesc s1;
        s1.modules = {{0, 0, 6, 6}};
        tex0 = makeTexture(64, 32);
        tex1 = makeTexture(8, 8);
        sheets[0].initWithFile(put("s0.omd", writeModuleSheet(s0)).c_str(), tex0);
        sheets[1].initWithFile(put("s1.omd", writeModuleSheet(s1)).c_str(), tex1);
        table[0] = &sheets[0];
        table[1] = &sheets[1];
        // The table is static in Animation and is used by players without being passed to them. It
        // points into this fixture, so each test installs its own.
        Animation::setAniMLGs(table, 2);
    }
    void TearDown() override {
        // Drops the fixture's own references before the base class takes its surroundings down.
        tex0->release();
        tex1->release();
        AnimTest::TearDown();
    }

    AnimData* data = nullptr; // owned by anim
    std::unique_ptr<Animation> anim;
    G_AnimMLG sheets[2];
    G_AnimMLG* table[2] = {nullptr, nullptr};
    plat::Texture2D* tex0 = nullptr;
    plat::Texture2D* tex1 = nullptr;
};

} // namespace

TEST_F(AnimPlayerTest, StartsOnTheFirstEntryLoopingForward) {
    AnimPlayer p(anim.get(), 0, false);
    EXPECT_EQ(p.getSquenceIdx(), 0);
    EXPECT_EQ(p.getDelayIdx(), 0);
    EXPECT_EQ(p.getActionID(), 0);
    // A player built directly on an Animation has no id to look up, so it reports -1.
    EXPECT_EQ(p.getAnimID(), -1);
    EXPECT_FLOAT_EQ(p.getAnimScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(p.getAnimScaleY(), 1.0f);
    EXPECT_FALSE(p.testAnimPlayerFlag(APF_HOLD));
    EXPECT_FALSE(p.testAnimPlayerFlag(APF_ACTION_END));
    EXPECT_EQ(p.getSquenceCount(0), 3);
    EXPECT_EQ(p.getFrameCount(0, 0), 2);
    // Gives the duration as stored, 0, although such an entry is shown for one tick.
    EXPECT_EQ(p.getFrameCount(0, 1), 0);
    EXPECT_EQ(C_AnimMgr::getSquenceframeCount(data, 0), 3);
    // An action outside the table and null data both count as zero entries.
    EXPECT_EQ(C_AnimMgr::getSquenceframeCount(data, 7), 0);
    EXPECT_EQ(C_AnimMgr::getSquenceframeCount(nullptr, 0), 0);
}

// Durations 2, 0, 1: entries of duration 0 and 1 both last one tick.
TEST_F(AnimPlayerTest, SequenceTimingUnderEveryDirectionAndEnd) {
    struct Case {
        const char* name;
        int flags;
        std::vector<int> indices; // after each update
        int endAt;                // update (1-based) that first raises APF_ACTION_END
    };
    // One pass takes 2 + 1 + 1 = 4 ticks in either direction. Forward, update 1 uses up the second
    // tick of entry 0, updates 2 and 3 move to entries 1 and 2, and update 4 runs off the end: it
    // wraps to 0 or, with the stop flag, stays on 2. In reverse the two-tick entry comes last, so
    // index 0 appears twice before the end.
    const Case cases[] = {
        {"loop", 0, {0, 1, 2, 0, 0, 1, 2, 0}, 4},
        {"stop at end", APF_STOP_AT_END, {0, 1, 2, 2, 2, 2}, 4},
        {"reverse", APF_REVERSE, {1, 0, 0, 2, 1, 0, 0, 2}, 4},
        {"reverse, stop at end", APF_REVERSE | APF_STOP_AT_END, {1, 0, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        AnimPlayer p(anim.get(), 0, false);
        // Flags first, then the reset: resetAction chooses the starting entry from the direction,
        // the last one when APF_REVERSE is set. The flags themselves survive the reset.
        p.setAnimPlayerFlag(c.flags);
        p.resetAction(0);
        EXPECT_EQ(p.getSquenceIdx(), (c.flags & APF_REVERSE) ? 2 : 0) << c.name;
        for (size_t u = 0; u < c.indices.size(); ++u) {
            p.updateActionSquenceController();
            EXPECT_EQ(p.getSquenceIdx(), c.indices[u]) << c.name << ", update " << u + 1;
            // The end flag stays up once raised, also while a looping action runs on. Code that
            // waits for the next end has to reset the action first.
            EXPECT_EQ(p.testAnimPlayerFlag(APF_ACTION_END), static_cast<int>(u + 1) >= c.endAt)
                << c.name << ", update " << u + 1;
        }
        p.resetAction(-1); // keeps the action, clears the end
        EXPECT_FALSE(p.testAnimPlayerFlag(APF_ACTION_END)) << c.name;
        EXPECT_EQ(p.getActionID(), 0);
    }
}

TEST_F(AnimPlayerTest, HoldClampsTheEntryAndOnlyRaisesTheEnd) {
    AnimPlayer p(anim.get(), 1, false);
    // Arguments are entry, then action. Entry 7 is clamped to the last one of action 0, index 2;
    // the player starts on action 1 so that the change of action is visible too.
    p.setHoldAction(7, 0);
    EXPECT_EQ(p.getActionID(), 0);
    EXPECT_EQ(p.getSquenceIdx(), 2);
    EXPECT_TRUE(p.testAnimPlayerFlag(APF_HOLD));
    for (int u = 0; u < 5; ++u) {
        p.updateActionSquenceController();
        EXPECT_EQ(p.getSquenceIdx(), 2);
        // The delay stays at 0 because a held player does not count ticks; an update does no more
        // than raise the end flag.
        EXPECT_EQ(p.getDelayIdx(), 0);
        EXPECT_TRUE(p.testAnimPlayerFlag(APF_ACTION_END));
    }
    p.resetAction(0);
    EXPECT_EQ(p.getSquenceIdx(), 0);
    EXPECT_TRUE(p.testAnimPlayerFlag(APF_HOLD)); // a reset does not release the hold
    EXPECT_FALSE(p.testAnimPlayerFlag(APF_ACTION_END));

    // A negative entry clamps to 0, and action -1 keeps the current action, as it does in
    // resetAction.
    p.setHoldAction(-4, -1);
    EXPECT_EQ(p.getSquenceIdx(), 0);
    EXPECT_EQ(p.getActionID(), 0);
    p.setHoldAction(1, 1);
    EXPECT_EQ(p.getSquenceIdx(), 1);
}

TEST_F(AnimPlayerTest, FlagTestNeedsEveryBit) {
    AnimPlayer p(anim.get(), 0, false);
    p.setAnimPlayerFlag(APF_REVERSE);
    // 3 asks for the two lowest bits together. APF_REVERSE supplies the bit of value 2 and
    // APF_HOLD the other, so the test turns true only once both are set.
    EXPECT_FALSE(p.testAnimPlayerFlag(3));
    EXPECT_TRUE(p.testAnimPlayerFlag(2));
    p.setAnimPlayerFlag(APF_HOLD);
    EXPECT_TRUE(p.testAnimPlayerFlag(3));
    // Clearing a flag that was not set, here APF_STOP_AT_END, is harmless, and flags outside the
    // mask are kept.
    p.clearAnimPlayerFlag(APF_REVERSE | APF_STOP_AT_END);
    EXPECT_TRUE(p.testAnimPlayerFlag(APF_HOLD));
    EXPECT_FALSE(p.testAnimPlayerFlag(APF_REVERSE));
}

TEST_F(AnimPlayerTest, KeyFrameFiresOnTheFirstTickOfItsEntryOnly) {
    AnimPlayer p(anim.get(), 1, false);
    EXPECT_TRUE(p.isKeyFrame());
    // The key word of the current entry, read four bits at a time from the low end: 0x4321 gives
    // hurt id 1, skip 2, move 3, reserve 4.
    EXPECT_EQ(p.getFrameInfo(), 0x4321);
    EXPECT_EQ(p.getKeyFrameHurtID(), 1);
    EXPECT_EQ(p.getKeyFrameSkipNum(), 2);
    EXPECT_EQ(p.getKeyFrameMoveDis(), 3);
    EXPECT_EQ(p.getKeyFrameReserve(), 4);
    p.updateActionSquenceController(); // second tick of the same entry (duration 2)
    EXPECT_EQ(p.getSquenceIdx(), 0);
    // The entry still carries its key word, but its delay has moved past 0. This keeps a hit from
    // being applied twice during a two-tick entry.
    EXPECT_FALSE(p.isKeyFrame());
    p.updateActionSquenceController(); // ordinary entry
    EXPECT_EQ(p.getSquenceIdx(), 1);
    EXPECT_FALSE(p.isKeyFrame());
    EXPECT_EQ(p.getFrameInfo(), 0);
    // Action 1 lasts 2 + 1 ticks, so the third update is back on entry 0 with delay 0.
    p.updateActionSquenceController(); // wrapped: fires again
    EXPECT_TRUE(p.isKeyFrame());
}

TEST_F(AnimPlayerTest, FrameWordBitFifteenIsIgnored) {
    // Turns 0x0800 into 0x8800. With bit 15 taken into the duration, 0x8800 >> 10 would give 34
    // ticks instead of 2.
    data->sequenceWords[0] |= 0x8000; // action 0, entry 0: frame 0 for 2 ticks
    AnimPlayer p(anim.get(), 0, false);
    EXPECT_EQ(p.getFrameCount(0, 0), 2);
    G_Rect box;
    p.saveColBox(&box);
    EXPECT_EQ(box.getRectW(), 20); // frame 0's collision box, so the frame bits are intact
}

TEST_F(AnimPlayerTest, MechInfoIsSignedBytesOfTheActionsRecord) {
    AnimPlayer p(anim.get(), 0, false);
    // Filled with 9s so that a byte left unwritten would be noticed.
    signed char out[4] = {9, 9, 9, 9};
    // -1 stands for the player's current action. Action 0 uses record 1, whose 0xFE, 0x7F, 0x80
    // read as -2, 127, -128.
    p.getMechInfo(out, -1);
    EXPECT_EQ(out[0], -2);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], -128);
    EXPECT_EQ(out[3], 3);
    // The argument is an action, not a record number: action 1 uses record 0, which holds zeros.
    // Record 1 would have given -2 again.
    p.getMechInfo(out, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
}

TEST_F(AnimPlayerTest, BoxesAreTheCurrentFramesScaledAndUnmirrored) {
    AnimPlayer p(anim.get(), 0, false);
    G_Rect col, att;
    p.saveColBox(&col);
    p.saveAttBox(&att);
    EXPECT_EQ(col.getRectL(), -10); EXPECT_EQ(col.getRectT(), -20);
    // Width is right minus left, 10 - (-10) = 20; height is 0 - (-20) = 20.
    EXPECT_EQ(col.getRectW(), 20);  EXPECT_EQ(col.getRectH(), 20);
    EXPECT_EQ(att.getRectW(), 1);   EXPECT_EQ(att.getRectH(), 1);

    p.setAnimScale(1.5f, 0.5f);
    p.updateActionSquenceController();
    p.updateActionSquenceController(); // entry 1 shows frame 1: collision box 1, attack box 0
    p.saveColBox(&col);
    // The cast cuts toward zero: -4.5 becomes -4 and -3.5 becomes -3, where rounding down would
    // give -5 and -4.
    EXPECT_EQ(col.getRectL(), -4); EXPECT_EQ(col.getRectT(), -3); // (int)(-3 * 1.5), (int)(-7 * 0.5)
    // The size is scaled on its own, 8 * 1.5 = 12 and 16 * 0.5 = 8. Scaling the edges and
    // subtracting would give 7 - (-4) = 11 for the width.
    EXPECT_EQ(col.getRectW(), 12); EXPECT_EQ(col.getRectH(), 8);
    p.updateActionSquenceController(); // frame 2: attack box 1
    p.saveAttBox(&att);
    // Attack box 1 has edges 1, -9, 11, -1: 1.5 and -4.5 cut to 1 and -4, and the 10 x 8 size
    // becomes 15 x 4.
    EXPECT_EQ(att.getRectL(), 1); EXPECT_EQ(att.getRectT(), -4);
    EXPECT_EQ(att.getRectW(), 15); EXPECT_EQ(att.getRectH(), 4);

    // Without data nothing is written.
    Animation empty;
    AnimPlayer q(&empty, 0, false);
    G_Rect kept(1, 2, 3, 4);
    q.saveColBox(&kept);
    EXPECT_EQ(kept.getRectW(), 3);
}

TEST(AnimPlayerMirror, MirrorMapOfTheTransformCodes) {
    // Codes 0 and 4 swap, as do 2 and 5, but 6 and 7 map to themselves while 1 and 3 map onto
    // them. Mirroring twice therefore does not bring back 1 or 3, so callers should mirror from
    // the stored code.
    const int mirrored[8] = {4, 6, 5, 7, 0, 2, 6, 7};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(AnimPlayer::mirrorTransform(t), mirrored[t]) << t;
}

// dx 10 of a 20 x 30 module: mirrored with transform 0 it is drawn with transform 4 at dx -30;
// with transform 1 it is drawn with transform 6 at dx -10 - 30 (its height, now its width).
TEST_F(AnimPlayerTest, MirroredPlacementTakesMirroredCodeAndOffset) {
    struct Case { int transform; bool mirror; int drawnCode; float left, right; };
    // Left and right are screen positions for x = 100. Transform 0 mirrored: 100 - 10 - 20 = 70 to
    // 90. Transforms 1 and 3 turn the module, so its 30 is the width: 100 - 10 - 30 = 60 to 90.
    const Case cases[] = {
        {0, false, 0, 110, 130}, {0, true, 4, 70, 90},
        {1, false, 1, 110, 140}, {1, true, 6, 60, 90},
        {3, true, 7, 60, 90},    {4, true, 0, 70, 90},
    };
    for (const Case& c : cases) {
        // Patches the loaded table in place, so one animation file serves all the cases.
        data->placeTransforms[0] = static_cast<uint16_t>(c.transform);
        AnimPlayer p(anim.get(), 0, true);
        renderer.calls.clear();
        p.drawFrame(100, 200, c.mirror, nullptr);
        ASSERT_EQ(renderer.calls.size(), 1u) << c.transform;
        ASSERT_EQ(renderer.calls[0].quads.size(), 1u);
        const plat::Quad& q = renderer.calls[0].quads[0];
        EXPECT_FLOAT_EQ(q.tl.x, c.left) << c.transform << " mirror " << c.mirror;
        EXPECT_FLOAT_EQ(q.tr.x, c.right) << c.transform << " mirror " << c.mirror;
        // The renderer's y axis points up from the bottom of a 480-high screen, so y 200 with dy
        // -5 becomes 480 - 195 = 285.
        EXPECT_FLOAT_EQ(q.tl.y, 480 - 195) << c.transform; // dy -5 is never mirrored
        // Builds a quad with the expected code through setModule and compares texture coordinates
        // only. They do not depend on the position, which is why 0, 0 is good enough here.
        const plat::Quad expect = G_Tools::setModule(0, 0, 20, 30, 0, 0, tex0, c.drawnCode, nullptr, 1, 1);
        EXPECT_FLOAT_EQ(q.tl.u, expect.tl.u) << c.transform << " mirror " << c.mirror;
        EXPECT_FLOAT_EQ(q.tl.v, expect.tl.v) << c.transform << " mirror " << c.mirror;
        EXPECT_FLOAT_EQ(q.br.u, expect.br.u) << c.transform << " mirror " << c.mirror;
    }
}

TEST_F(AnimPlayerTest, ImmediateDrawingFlushesAtEverySheetChangeAndAtTheEnd) {
    AnimPlayer p(anim.get(), 2, true);
    p.drawFrame(0, 0, false, nullptr);
    // The sheets run 0, 0, 1, 0, so the batches hold 2, 1 and 1 quads. Returning to sheet 0 needs
    // a third call; merging it with the first would draw the last module below sheet 1's.
    ASSERT_EQ(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls[0].texture, tex0);
    EXPECT_EQ(renderer.calls[0].quads.size(), 2u);
    EXPECT_EQ(renderer.calls[1].texture, tex1);
    EXPECT_EQ(renderer.calls[1].quads.size(), 1u);
    EXPECT_EQ(renderer.calls[2].texture, tex0);
    EXPECT_EQ(renderer.calls[2].quads.size(), 1u);
    // -1 means the batch is empty. Quads left behind would be drawn again with the next frame.
    EXPECT_EQ(sheets[0].getLastQuadIndex(), -1);
    EXPECT_EQ(sheets[1].getLastQuadIndex(), -1);
}

TEST_F(AnimPlayerTest, DeferredDrawingLeavesQuadsInTheBatches) {
    AnimPlayer p(anim.get(), 2, false);
    p.drawFrame(0, 0, false, nullptr);
    p.drawFrame(50, 0, true, nullptr);
    EXPECT_TRUE(renderer.calls.empty());
    // A frame adds three quads to sheet 0 and one to sheet 1. Two frames make 6 and 2, kept until
    // someone draws the atlases.
    EXPECT_EQ(sheets[0].getAtlas()->getTotalQuads(), 6);
    EXPECT_EQ(sheets[1].getAtlas()->getTotalQuads(), 2);
    // The caller picks the order of the sheets, and it replaces the order of the placements: sheet
    // 0's six quads now come out in one call.
    sheets[1].drawAtlas();
    sheets[0].drawAtlas();
    ASSERT_EQ(renderer.calls.size(), 2u);
    EXPECT_EQ(renderer.calls[0].texture, tex1);
    EXPECT_EQ(renderer.calls[1].quads.size(), 6u);
}

TEST_F(AnimPlayerTest, ScaleTintAndRotationReachTheQuad) {
    AnimPlayer p(anim.get(), 0, true);
    p.setAnimScale(2.0f, 0.5f);
    // The top byte is transparency rather than opacity, so 0x80 gives alpha 255 - 128 = 127. The
    // other bytes are red, green and blue.
    p.setTransparent(true, 0x80102030);
    rotateParam turn({0, 0}, 0.0000001f); // below the threshold: no rotation
    p.drawFrame(100, 200, false, &turn);
    ASSERT_EQ(renderer.calls.size(), 1u);
    const plat::Quad& q = renderer.calls[0].quads[0];
    // The scale applies to the offset as well as the size: left is 100 + 20 and right is 100 + (10
    // + 20) * 2 = 160. Vertically, -5 and 25 are halved before the flip.
    EXPECT_FLOAT_EQ(q.tl.x, 100 + 10 * 2.0f);
    EXPECT_FLOAT_EQ(q.tr.x, 100 + 30 * 2.0f);
    EXPECT_FLOAT_EQ(q.tl.y, 480 - (-5 * 0.5f) - 200);
    EXPECT_FLOAT_EQ(q.bl.y, 480 - (25 * 0.5f) - 200);
    EXPECT_EQ(q.tl.color.r, 0x10);
    EXPECT_EQ(q.br.color.b, 0x30);
    EXPECT_EQ(q.bl.color.a, 255 - 0x80);

    // Switched off, the colour argument has no effect on alpha and the quad is opaque.
    p.setTransparent(false, 0x80102030);
    // The anchor is in the renderer's upward coordinates, where y 200 is 480 - 200 = 280. The top
    // left corner, 20 right of it and 2.5 above, ends up 20 left and 2.5 below: (80, 277.5).
    rotateParam half({100, 280}, 3.14159265f);
    renderer.calls.clear();
    p.drawFrame(100, 200, false, &half);
    const plat::Quad& r = renderer.calls[0].quads[0];
    EXPECT_EQ(r.tl.color.a, 255);
    EXPECT_NEAR(r.tl.x, 100 - 20, 1e-3); // turned half round the anchor
    EXPECT_NEAR(r.tl.y, 280 - 2.5f, 1e-3);
}

TEST_F(AnimPlayerTest, DrawActionDrawsThenAdvances) {
    AnimPlayer p(anim.get(), 0, true);
    p.drawAction(0, 0, false, nullptr);
    p.drawAction(0, 0, false, nullptr);
    EXPECT_EQ(renderer.calls.size(), 2u);
    // Both calls draw entry 0, whose duration is 2, and the advance after the second one moves to
    // entry 1. Advancing first would cut the first tick off the action.
    EXPECT_EQ(p.getSquenceIdx(), 1);
}
