// Camera: map and lock clamps, the 16-unit smooth step, centring on actors, its checks.
#include <gtest/gtest.h>

#include "Classes/Ctrl/G_Camera.h"
#include "tests/world/HubFixture.h"

using Tamsk::G_Camera;
using Tamsk::G_Rect;

namespace {
// Fixture for the camera tests. They work on the camera owned by the hub, with a view of 800 by
// 480.
class CameraTest : public tamsk_test::HubFixture {
protected:
    G_Camera& cam() { return *hub->getCamera(); }
    // Moves in the two steps the camera uses: first the wanted corner is stored, then updateCamera
    // applies the clamps and either jumps there or, when smooth is set, goes one limited step.
    void moveTo(float x, float y, bool smooth = false) {
        cam().setCamera_Next_LT(x, y);
        cam().updateCamera(smooth);
    }
};
} // namespace

TEST_F(CameraTest, ViewStaysOnTheMap) {
    EXPECT_FLOAT_EQ(cam().getCameraW(), 800);
    EXPECT_FLOAT_EQ(cam().getCameraH(), 480);
    EXPECT_FLOAT_EQ(cam().getCameraHH(), 240);
    // The furthest corner is map size less view size less 1: 1000 - 800 - 1 = 199 across and 600 -
    // 480 - 1 = 119 down. The cases go past each limit and also land exactly on it.
    loadMap(1, 1000, 600);
    struct Case { float x, y, l, t; };
    const Case cases[] = {
        {500, 0, 199, 0}, {0, 500, 0, 119}, {-30, -5, 0, 0}, {150, 100, 150, 100}, {199, 119, 199, 119},
    };
    for (const Case& c : cases) {
        moveTo(c.x, c.y);
        EXPECT_FLOAT_EQ(cam().getCameraL(), c.l) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(cam().getCameraT(), c.t) << c.x << "," << c.y;
    }
    loadMap(1, 780, 400); // smaller than the view: pinned to the corner
    moveTo(300, 50);
    EXPECT_FLOAT_EQ(cam().getCameraL(), 0);
    EXPECT_FLOAT_EQ(cam().getCameraT(), 0);

    // Without a map the size counts as zero, so the clamp pins the view to 0 as it does for a map
    // smaller than the view.
    hub->getSceneMgr()->freeRes(); // no map: as an empty one
    moveTo(300, 50);
    EXPECT_FLOAT_EQ(cam().getCameraL(), 0);
}

TEST_F(CameraTest, SmoothMovesStepSixteenUnitsAlongTheMainAxis) {
    loadMap(1, 3000, 3000);
    struct Case { float fromX, fromY, toX, toY, l, t; };
    // The longer axis is cut to 16 and the other shrinks in proportion. From (100, 100) to (50,
    // 110) the way is -50 and 10, so the step is -16 and 3.2, giving 84 and 103.2.
    const Case cases[] = {
        {0, 0, 100, 50, 16, 8},        // limited along x
        {0, 0, 30, 30, 30, 30},        // equal axes: not limited
        {100, 100, 0, 200, 0, 200},    // equal axes, large: not limited either
        {100, 100, 300, 150, 116, 104},
        {100, 100, 90, 20, 98, 84},    // limited along y, going up and left
        {100, 100, 50, 110, 84, 103.2f},
        {100, 100, 110, 105, 110, 105}, // inside one step
    };
    for (const Case& c : cases) {
        // Places the camera directly, without a step, so that each case starts from its own corner
        // and not from where the last one ended.
        cam().setCamera_LT(c.fromX, c.fromY);
        moveTo(c.toX, c.toY, true);
        EXPECT_FLOAT_EQ(cam().getCameraL(), c.l) << c.toX << "," << c.toY;
        EXPECT_FLOAT_EQ(cam().getCameraT(), c.t) << c.toX << "," << c.toY;
    }
    // The step is taken towards the clamped target.
    cam().setCamera_LT(2190, 0);
    // The limit is 3000 - 800 - 1 = 2199, just 9 units from 2190. That is less than one step, so
    // the camera arrives at once.
    moveTo(5000, 0, true);
    EXPECT_FLOAT_EQ(cam().getCameraL(), 2199);
}

TEST_F(CameraTest, LockAreaHoldsTheViewBeforeTheMapClamp) {
    loadMap(1, 3000, 600);
    cam().setCamera_LT(100, 0);
    // Left, top, width and height, so the right edge is 300 + 1200 = 1500. The view spans 100 to
    // 900 and 0 to 480, and the union with it gives left 100, right 1500 and bottom 480.
    const G_Rect box(300, 0, 1200, 100);
    cam().setLockCamera(true, &box);
    EXPECT_TRUE(cam().isLocked());
    EXPECT_EQ(cam().getLockArea().getRectL(), 100); // united with the view
    EXPECT_EQ(cam().getLockArea().getRectR(), 1500);
    EXPECT_EQ(cam().getLockArea().getRectB(), 480);
    moveTo(50, 0);
    EXPECT_FLOAT_EQ(cam().getCameraL(), 100);
    // The lock limit is 1500 - 800 = 700, without the extra 1 that the map limit takes off. The
    // map alone would have allowed 1000.
    moveTo(1000, 0);
    EXPECT_FLOAT_EQ(cam().getCameraL(), 700);
    // The arguments are changed in place. Only the left is pulled into the area; the top stays 33
    // although the area is no higher than the view.
    float l = 20, t = 33;
    cam().updateCameraByLockArea(l, t);
    EXPECT_FLOAT_EQ(l, 100);
    EXPECT_FLOAT_EQ(t, 33);

    // Unlocking also empties the stored area, so a later move to 50 is no longer held at 100.
    cam().setLockCamera(false, nullptr);
    EXPECT_FALSE(cam().isLocked());
    EXPECT_TRUE(cam().getLockArea().isRectEmpty());
    moveTo(50, 0);
    EXPECT_FLOAT_EQ(cam().getCameraL(), 50);

    cam().setLockCamera(true, nullptr);
    EXPECT_TRUE(log.contains("Assert failed: lockBox 为空"));
    EXPECT_FALSE(cam().isLocked());
}

TEST_F(CameraTest, CentresOnAnActorOrTheFollowedOne) {
    // Half the view width is taken off the actor's x: 500 - 400 = 100.
    const Tamsk::G_Point2D actor(500, 300);
    cam().setCamera_ByObj(&actor);
    EXPECT_FLOAT_EQ(cam().getNextL(), 100);
    EXPECT_FLOAT_EQ(cam().getNextT(), 20);

    // The follow position is used when setCamera_ByObj gets no object. Here 400 + 120 = 520 is 40
    // more than the view height, and 40 becomes the top.
    const Tamsk::G_Point2D low(500, 400);  // 400 + 120 > 480
    cam().setFollowPos(&low);
    cam().setCamera_ByObj(nullptr);
    EXPECT_FLOAT_EQ(cam().getNextT(), 40);
    const Tamsk::G_Point2D high(500, 100);
    cam().setFollowPos(&high);
    cam().setCamera_ByObj(nullptr);
    EXPECT_FLOAT_EQ(cam().getNextT(), 0);

    // With nothing to follow, the assert is logged and the code carries on as if the target were
    // at (0, 0): 0 - 400 and 0 - 240. The stored target is not clamped at this point; that is left
    // to updateCamera.
    cam().setFollowPos(nullptr);
    cam().setCamera_ByObj(nullptr);
    EXPECT_TRUE(log.contains("Assert failed: 无法找到跟随对象"));
    EXPECT_FLOAT_EQ(cam().getNextL(), -400);
    EXPECT_FLOAT_EQ(cam().getNextT(), -240);

    // Setting the corner directly also resets the next target, so the offset below starts from
    // (10, 20) and gives 15 and 15.
    cam().setCamera_LT(10, 20);
    cam().addCamera_Next(5, -5);
    EXPECT_FLOAT_EQ(cam().getNextL(), 15);
    EXPECT_FLOAT_EQ(cam().getNextT(), 15);
    G_Rect view;
    cam().getCameraBox(&view);
    // The box follows the current corner, 10 + 800 = 810. The pending target of 15 has no effect
    // on it until updateCamera runs.
    EXPECT_EQ(view.getRectR(), 810);
    cam().getCameraBox(nullptr);
    EXPECT_TRUE(log.contains("Assert failed: box不存在"));
}
