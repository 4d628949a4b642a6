// Actor base: building from a record, flags, boxes (head and body, mirrored), movement, and actors
// whose records or animations are damaged.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Actors/XBox.h"
#include "tests/actors/ActorFixture.h"

using namespace Tamsk;
using tamsk_test::ActorTest;
using tamsk_test::Rec;

namespace {

// Tests the actor base without a level: build turns a record into an actor directly, and the tests
// then call its methods one at a time. The fixture loads the animations itself and owns both the
// record words and the one actor built from them. Building again replaces that actor, so a pointer
// from an earlier build must not be used afterwards. Record positions and the box sizes of the
// test animation give the expected coordinates.
class XObjectTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // No level is loaded in these tests, so the animations have to be loaded here for the
        // actors to get a player.
        hub->getAnimMgr()->loadRes(0);
    }
    // An actor built straight from a record kept by the test.
    XObject* build(const Rec& r, int type) {
        words = r.words();
        // 24 words is the longest record any of the three types needs, so the missing tail reads
        // as zeros and not past the end of the vector.
        words.resize(24, 0);
        actor.reset(XObject::createObjByDat(words.data(), type));
        return actor.get();
    }
    // Declared before the actor, so it is destroyed after it and the words stay valid for the
    // actor's whole life.
    std::vector<int16_t> words;
    std::unique_ptr<XObject> actor;
};

} // namespace

TEST_F(XObjectTest, TheActorTypePicksTheClass) {
    Rec r = tamsk_test::enemy(1, 10, 20);
    EXPECT_NE(dynamic_cast<XEnemy*>(build(r, 10)), nullptr);
    EXPECT_NE(dynamic_cast<XHostag*>(build(r, 11)), nullptr);
    EXPECT_NE(dynamic_cast<XBox*>(build(r, 12)), nullptr);
    // Neighbouring and negative type numbers give no actor at all, so callers must be ready for
    // null.
    for (int type : {101, 13, 0, -1}) EXPECT_EQ(build(r, type), nullptr) << type;
    EXPECT_EQ(XObject::createObjByDat(nullptr, 10), nullptr);
}

TEST_F(XObjectTest, BuildingTakesFlagsPositionAndAnimationFromTheRecord) {
    Rec r = tamsk_test::enemy(7, 300, 200);
    r.flags = OBJ_SPAWN | OBJ_VISIBLE | OBJ_FLIP;
    r.action = 2;
    XObject* o = build(r, 10);
    EXPECT_EQ(o->getActorType(), 10);
    EXPECT_EQ(o->getActorId(), 7);
    EXPECT_EQ(o->getAnimId(), tamsk_test::ANIM_ACTOR);
    EXPECT_EQ(o->getAction(), 2);
    // The record's flags are kept and OBJ_INIT is added, which makes the first logic tick an
    // initialising one.
    EXPECT_EQ(o->getFlags(), uint32_t(OBJ_SPAWN | OBJ_VISIBLE | OBJ_FLIP | OBJ_INIT));
    EXPECT_EQ(o->getState(), 0);
    EXPECT_FLOAT_EQ(o->getPosX(), 300);
    // The destination starts out at the actor's own position, so a new actor has nowhere to go.
    EXPECT_FLOAT_EQ(o->getDstPosition().getpy(), 200);
    ASSERT_NE(o->getPlayer(), nullptr);
    EXPECT_EQ(o->getPlayer()->getActionID(), 2);
    EXPECT_TRUE(o->getPlayer()->isImmediate());
    EXPECT_FLOAT_EQ(o->getScaleX(), 1.0f);
    EXPECT_TRUE(o->checkFlag(24)); // any of the bits
    EXPECT_FALSE(o->checkFlag(OBJ_ACTIVE | OBJ_DORMANT));

    // Building again keeps the player of the same animation.
    AnimPlayer* player = o->getPlayer();
    // An odd scale is set so that the return to 1.0 shows init_base really ran, although the
    // player stayed the same object.
    o->setScale(2, 3);
    o->init_base();
    EXPECT_EQ(o->getPlayer(), player);
    EXPECT_FLOAT_EQ(o->getScaleY(), 1.0f);
}

TEST_F(XObjectTest, AnActorWithoutAnimationHasNoPlayerNoBoxesAndDrawsNothing) {
    // Two ways to end up without a player: no animation number, or a valid number with action -1.
    for (int anim : {-1, 0}) {
        Rec r = tamsk_test::enemy(1, 300, 200);
        r.anim = anim;
        r.action = anim < 0 ? 0 : -1;
        XObject* o = build(r, 10);
        EXPECT_EQ(o->getPlayer(), nullptr);
        EXPECT_FALSE(o->checkPlayerFlag(APF_ACTION_END));
        EXPECT_FLOAT_EQ(o->getScaleX(), 0.0f);
        // These calls must cope with the missing player; getting through them is the point, and
        // nothing may be drawn.
        o->setAction(1);
        o->logic();
        o->paint();
        EXPECT_TRUE(o->getBox(OBJ_BOX_COL).isRectEmpty());
        // This point lies inside the body box of an enemy that has its animation, so false is due
        // to the missing player.
        EXPECT_FALSE(o->isPointInAtt(300, 190));
    }
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(XObjectTest, HeadAndBodyBoxesSitAtTheActorAndMirrorAboutIt) {
    XObject* o = build(tamsk_test::enemy(1, 300, 200), 10);
    struct Case { int action; bool flip; int left; };
    // Action 0 has the head box -10..10, action 2 the head box 0..20 (both 20 x 20, top -50).
    const Case cases[] = {{0, false, 290}, {0, true, 290}, {2, false, 300}, {2, true, 280}};
    for (const Case& c : cases) {
        o->setAction(static_cast<short>(c.action));
        // Mirroring swaps the sides about the actor's x: 0..20 becomes -20..0, so the left edge
        // moves from 300 to 280. The symmetric box of action 0 stays at 290.
        c.flip ? o->setFlag(OBJ_FLIP) : o->clearFlag(OBJ_FLIP);
        G_Rect out;
        const G_Rect head = o->getBox(OBJ_BOX_COL, &out);
        EXPECT_EQ(head.getRectL(), c.left) << c.action << c.flip;
        EXPECT_EQ(head.getRectT(), 150);
        EXPECT_EQ(head.getRectW(), 20);
        EXPECT_EQ(head.getRectH(), 20);
        EXPECT_EQ(out.getRectL(), c.left);
    }
    // The body box is scaled with the animation, about the anchor.
    o->setAction(0);
    o->clearFlag(OBJ_FLIP);
    o->setScale(0.5f, 0.5f);
    const G_Rect body = o->getBox(OBJ_BOX_ATT);
    // Unscaled, the body box runs from -20 to 20 across and from -30 to 0 down. Halved, that is
    // 290 to 310 and 185 to 200.
    EXPECT_EQ(body.getRectL(), 290);
    EXPECT_EQ(body.getRectT(), 185);
    EXPECT_EQ(body.getRectW(), 20);
    EXPECT_EQ(body.getRectH(), 15);
    EXPECT_TRUE(o->isPointInAtt(300, 190));
    EXPECT_FALSE(o->isPointInAtt(300, 200)); // the edge is outside
}

TEST_F(XObjectTest, TheRecordBoxStaysWhereTheRecordPutsIt) {
    Rec r = tamsk_test::box(1, 300, 200);
    r.box[0] = 10;
    r.box[1] = 20;
    r.box[2] = 50;
    r.box[3] = 25;
    XObject* o = build(r, 12);
    // Moved far away to show that this box, unlike the head and body boxes, does not follow the
    // actor.
    o->setPosition(900, 500);
    const G_Rect b = o->getBox(OBJ_BOX_RECORD);
    EXPECT_EQ(b.getRectL(), 10);
    EXPECT_EQ(b.getRectT(), 20);
    // The record holds two corners, not a size: 50 - 10 = 40 wide and 25 - 20 = 5 high.
    EXPECT_EQ(b.getRectW(), 40);
    EXPECT_EQ(b.getRectH(), 5);
    // Box numbers outside the known ones, on either side, give an empty box.
    EXPECT_TRUE(o->getBox(3).isRectEmpty());
    EXPECT_TRUE(o->getBox(-1).isRectEmpty());
}

TEST_F(XObjectTest, MovementStepsAtMostTheSpeedAndReportsArrivalOnTheNextCall) {
    XObject* o = build(tamsk_test::box(1, 0, 0), 12);
    o->setDstPosition(5, 0);
    EXPECT_FALSE(o->moveToDst(3));
    EXPECT_FLOAT_EQ(o->getPosX(), 3);
    // Only 2 units are left, so the step is cut short and lands exactly on 5. The call still
    // returns false; callers that wait for true need one more.
    EXPECT_FALSE(o->moveToDst(3));
    EXPECT_FLOAT_EQ(o->getPosX(), 5);
    EXPECT_FLOAT_EQ(o->getPrePosition().getpx(), 3);
    EXPECT_TRUE(o->moveToDst(3));

    o->setPosition(0, 0);
    o->setDstPosition(30, 40);
    // The distance is 50, so a step of 5 covers a tenth of each axis: 3 and 4. Speed is measured
    // along the path, not per axis.
    EXPECT_FALSE(o->moveToDst(5));
    EXPECT_NEAR(o->getPosX(), 3, 1e-4);
    EXPECT_NEAR(o->getPosY(), 4, 1e-4);

    // Vertical, upwards, and a diagonal step longer than what is left.
    o->setPosition(10, 10);
    o->setDstPosition(10, 0);
    EXPECT_FALSE(o->moveToDst(4));
    EXPECT_FLOAT_EQ(o->getPosY(), 6);
    o->setPosition(0, 0);
    o->setDstPosition(-3, 4);
    // The distance is 5 and the speed 50: the actor stops on the destination instead of flying
    // past it.
    EXPECT_FALSE(o->moveToDst(50));
    EXPECT_FLOAT_EQ(o->getPosX(), -3);
    EXPECT_FLOAT_EQ(o->getPosY(), 4);

    // Closer than 0.0001 counts as there, and snaps onto the destination.
    o->setPosition(7.00005f, 2);
    o->setDstPosition(7, 2);
    EXPECT_TRUE(o->moveToDst(1));
    EXPECT_FLOAT_EQ(o->getPosX(), 7);
}

TEST_F(XObjectTest, WakingAndRetiringFlipTheListFlags) {
    XObject* o = build(tamsk_test::enemy(1, 0, 0), 10);
    // Cleared first, so that finding it set afterwards proves that retire() sets it; the same is
    // done before wake().
    o->clearFlag(OBJ_INIT);
    o->retire();
    EXPECT_EQ(o->getFlags() & (OBJ_INIT | OBJ_DORMANT | OBJ_ACTIVE | OBJ_VISIBLE), uint32_t(OBJ_INIT | OBJ_DORMANT));
    o->clearFlag(OBJ_INIT);
    // Both directions ask for initialising again, which is why a woken actor starts from its
    // record and not from where it left off.
    o->wake();
    EXPECT_EQ(o->getFlags() & (OBJ_INIT | OBJ_DORMANT | OBJ_ACTIVE | OBJ_VISIBLE),
              uint32_t(OBJ_INIT | OBJ_ACTIVE | OBJ_VISIBLE));
}

TEST_F(XObjectTest, PaintDrawsTheFrameAtThePositionLessTheShake) {
    XObject* o = build(tamsk_test::box(1, 100, 50), 12);
    o->paint();
    ASSERT_EQ(renderer.calls.size(), 1u);
    // The first paint, without shake, gives the reference the shaken frame is compared with.
    const float x0 = renderer.calls[0].quads[0].tl.x;
    const float y0 = renderer.calls[0].quads[0].tl.y;
    G_SysEffMgr::getShared()->setShake(3, 4);
    G_SysEffMgr::getShared()->update(); // three frames left: both offsets -4
    o->paint();
    ASSERT_EQ(renderer.calls.size(), 2u);
    // Subtracting an offset of -4 moves the frame by +4 on both screen axes; the upward y of the
    // drawing space turns the second into -4.
    EXPECT_FLOAT_EQ(renderer.calls[1].quads[0].tl.x, x0 + 4);
    EXPECT_FLOAT_EQ(renderer.calls[1].quads[0].tl.y, y0 - 4); // drawing space has y up
    // Action -1 leaves nothing to show, so the number of draw calls stays at two.
    o->setAction(-1);
    o->paint();
    EXPECT_EQ(renderer.calls.size(), 2u);
}

TEST_F(XObjectTest, WordsBeyondAShortRecordReadAsZero) {
    short three[3] = {0, 9, OBJ_SPAWN};
    // The length given is 3, so only the id and the flags come from the record; every later word
    // counts as zero instead of being read past the array.
    std::unique_ptr<XObject> o(XObject::createObjByDat(three, 10, 3));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getActorId(), 9);
    EXPECT_EQ(o->getRecordWord(6), 0);
    EXPECT_EQ(o->getRecordWord(23), 0);
    EXPECT_EQ(o->getRecordWord(-1), 0);
    o->setFlag(OBJ_ACTIVE);
    // Health is zero as well, but that alone does not kill the enemy: only a hit does, so it ends
    // up standing.
    for (int i = 0; i < 5; ++i) o->logic(); // initialises from zeros and stands
    EXPECT_EQ(o->getState(), XEnemy::ST_STAND);
    // The three lengths share 15 common words; an enemy adds its 9 parameters, a hostage its 8 and
    // a box none.
    EXPECT_EQ(XObject::recordWordsNeeded(10), 24);
    EXPECT_EQ(XObject::recordWordsNeeded(11), 23);
    EXPECT_EQ(XObject::recordWordsNeeded(12), 15);
}
