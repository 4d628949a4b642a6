// TouchMapper_test.cpp: keys, buttons and pads become touches at the positions the library
// reports (taken from the real query over the shipped game where it matters), and nothing is
// touched on screens where the control does not exist.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Data/G_HeroData.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/ST_Running.h"
#include "hosts/common/TouchMapper.h"
#include "tests/scenario/GameRun.h"

namespace {

using hostcommon::PlayInput;
using hostcommon::TouchEvent;
using hostcommon::TouchMapper;

// A hand-made report with round numbers, so expected touches can be worked out by eye. The one
// button is x, y, width, height: it covers 700 to 800 across and 0 to 80 down, and (750, 40) is
// inside it.
tamsk_controls scopedLevel() {
    tamsk_controls c{};
    c.version = TAMSK_CONTROLS_VERSION;
    c.flags = TAMSK_CONTROLS_LEVEL | TAMSK_CONTROLS_SCOPED | TAMSK_CONTROLS_STICK | TAMSK_CONTROLS_FIRE |
              TAMSK_CONTROLS_SCOPE;
    c.state = 7;
    c.stick_x = 100, c.stick_y = 380, c.stick_reach = 50;
    c.fire_x = 620, c.fire_y = 360;
    c.scope_x = 400, c.scope_y = 240;
    c.button_count = 1;
    c.buttons[0][0] = 700, c.buttons[0][1] = 0, c.buttons[0][2] = 100, c.buttons[0][3] = 80;
    return c;
}

TEST(TouchMapper, HeldDirectionsHoldTheStickDeflectedAndReleaseIt) {
    TouchMapper m;
    const tamsk_controls c = scopedLevel();
    PlayInput in;
    // Full right is the centre plus the reach, 100 + 50 = 150. The finger must land on the centre
    // first and move after, so one update returns both events in that order.
    in.stickX = 1;
    std::vector<TouchEvent> out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (TouchEvent{TAMSK_TOUCH_BEGAN, TouchMapper::STICK_ID, 100, 380}))
        << "down on the base's centre";
    EXPECT_EQ(out[1], (TouchEvent{TAMSK_TOUCH_MOVED, TouchMapper::STICK_ID, 150, 380})) << "out to the rim";
    EXPECT_TRUE(m.update(c, in, 800, 480).empty()) << "held still: no new touch";

    // Each axis is shortened by the square root of 2, giving about (135.4, 344.6). Unscaled, the
    // finger would be 70.7 from the centre, beyond the reach of 50. The y value falls because
    // screen y grows downwards.
    in.stickY = -1; // right and up together: a diagonal, still on the rim
    out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, TAMSK_TOUCH_MOVED);
    EXPECT_NEAR(out[0].x, 100 + 50 / std::sqrt(2.0f), 1e-3);
    EXPECT_NEAR(out[0].y, 380 - 50 / std::sqrt(2.0f), 1e-3);

    in.stickX = in.stickY = 0;
    out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, TAMSK_TOUCH_ENDED);
    EXPECT_FALSE(m.stickDown());
}

TEST(TouchMapper, TheTriggerIsHeldAtTheFirePointAndLetGoWhenTheScopeDrops) {
    TouchMapper m;
    tamsk_controls c = scopedLevel();
    PlayInput in;
    in.fireHeld = true;
    std::vector<TouchEvent> out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TouchEvent{TAMSK_TOUCH_BEGAN, TouchMapper::FIRE_ID, 620, 360}));
    // Only the report changes; fireHeld stays true. The mapper has to lift its own finger, at the
    // point where it went down, and must not press again while the flag is missing.
    c.flags &= ~TAMSK_CONTROLS_SCOPED;
    out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TouchEvent{TAMSK_TOUCH_ENDED, TouchMapper::FIRE_ID, 620, 360}));
    EXPECT_TRUE(m.update(c, in, 800, 480).empty()) << "no trigger without the scope";
}

TEST(TouchMapper, ScopeTogglesAreTapsAtThePointerOrTheScopePoint) {
    TouchMapper m;
    tamsk_controls c = scopedLevel();
    c.flags = TAMSK_CONTROLS_LEVEL; // scoped out
    PlayInput in;
    in.scopePressed = true;
    in.pointerKnown = true;
    in.pointerX = 250, in.pointerY = 120;
    std::vector<TouchEvent> out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TouchEvent{TAMSK_TOUCH_BEGAN, TouchMapper::TAP_ID, 250, 120}));
    // The press flag is cleared by the caller. The mapper remembers the finger it put down and
    // ends it on the next update without being asked.
    in.scopePressed = false;
    out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 1u) << "the tap's finger lifts before the next frame";
    EXPECT_EQ(out[0].phase, TAMSK_TOUCH_ENDED);

    // A pointer over a HUD button or outside the picture scopes in at the middle instead.
    in.scopePressed = true;
    // This point lies inside the button's rectangle, so tapping there would press the button. The
    // tap falls back to scope_x and scope_y.
    in.pointerX = 750, in.pointerY = 40;
    out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TouchEvent{TAMSK_TOUCH_BEGAN, TouchMapper::TAP_ID, 400, 240}));

    // Scoped in, the toggle taps where the library says the scope drops; so does the wheel down.
    c = scopedLevel();
    in = PlayInput();
    // The finger from the previous tap is still down and uses the same id, so its end has to come
    // before the new press. That is why one wheel step gives two events here.
    in.zoomSteps = -1;
    out = m.update(c, in, 800, 480);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].phase, TAMSK_TOUCH_ENDED);
    EXPECT_EQ(out[1], (TouchEvent{TAMSK_TOUCH_BEGAN, TouchMapper::TAP_ID, 400, 240}));
}

TEST(TouchMapper, AbsentControlsTouchNothing) {
    TouchMapper m;
    tamsk_controls menu{};
    menu.version = TAMSK_CONTROLS_VERSION;
    menu.state = 3;
    PlayInput in;
    // Everything is pressed at once while the flags are zero, so a control that ignored its flag
    // would show up as an extra event.
    in.stickX = 1, in.fireHeld = true, in.scopePressed = true, in.confirmPressed = true,
    in.reloadPressed = true;
    in.zoomSteps = 2;
    EXPECT_TRUE(m.update(menu, in, 800, 480).empty()) << "a menu without a default button";
    EXPECT_TRUE(TouchMapper::clickFires(scopedLevel(), 300, 300));
    EXPECT_FALSE(TouchMapper::clickFires(scopedLevel(), 750, 40)) << "a click on a HUD button is a finger";
    EXPECT_FALSE(TouchMapper::clickFires(menu, 300, 300));

    // Now only the default button exists. Of all the inputs still held, confirm alone yields a
    // touch, and it lands on the reported default point.
    menu.flags = TAMSK_CONTROLS_DEFAULT;
    menu.default_x = 590, menu.default_y = 256;
    const std::vector<TouchEvent> out = m.update(menu, in, 800, 480);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (TouchEvent{TAMSK_TOUCH_BEGAN, TouchMapper::TAP_ID, 590, 256}));
}

// With the positions the real game reports: keys held through the mapper steer and fire.
TEST(TouchMapper, KeysThroughTheMapperSteerAndFireInTheShippedGame) {
    using namespace Tamsk;
    tamsk_test::GameRun run(1200, 720);
    ASSERT_TRUE(run.start());
    TouchMapper m;
    tamsk_controls c{};
    c.version = TAMSK_CONTROLS_VERSION;
    // Touches are worked out from the report of the previous frame, then the game steps, then the
    // report is refreshed for the next call. On the first call the flags are still zero, so
    // nothing is touched. A failed ASSERT in here leaves the lambda only, not the test.
    auto frame = [&](const PlayInput& in) {
        for (const TouchEvent& t : m.update(c, in, 1200, 720))
            run.touch(t.phase, t.id, t.x, t.y);
        run.step(1);
        ASSERT_EQ(tamsk_controls_query(&c), TAMSK_OK);
    };
    PlayInput enter;
    enter.confirmPressed = true;
    // Enter is pressed on every third frame, and the two empty frames between let the tap's finger
    // lift before the next press. The limit of 3000 frames makes a game that never reaches the
    // level fail instead of looping forever.
    for (int i = 0; i < 3000 && tamsk_test::GameRun::current() != GAME_STATE_RUNNING; ++i) {
        frame(i % 3 ? PlayInput() : enter);
    }
    ASSERT_EQ(tamsk_test::GameRun::current(), GAME_STATE_RUNNING) << "Enter alone did not reach a level";
    for (int i = 0; i < 30; ++i)
        frame(PlayInput());

    auto* play = static_cast<ST_Running*>(tamsk_test::GameRun::states()->getGameState(GAME_STATE_RUNNING));
    PlayInput z;
    z.scopePressed = true;
    frame(z);
    // The empty frame delivers the end of the tap, so the scope is checked after a complete press
    // and release.
    frame(PlayInput());
    ASSERT_TRUE(play->getMapLayer()->isMagnifier()) << "Z did not raise the scope";

    // Taken with the scope already up, since the stick is steered in that state. Twelve held
    // frames must move the target more than 5 to the left, and the empty frame after them lets go
    // of the stick.
    const float x0 = play->getMapLayer()->getTargetX();
    PlayInput left;
    left.stickX = -1;
    for (int i = 0; i < 12; ++i)
        frame(left);
    frame(PlayInput());
    EXPECT_LT(play->getMapLayer()->getTargetX(), x0 - 5) << "A did not steer left";

    // The count is compared only after the trigger is released and 30 more frames have run, so the
    // test holds whether the shot is spent on the press or on the release.
    const int bullets = Tamsk::G_HeroData::getShared()->bullets;
    PlayInput space;
    space.fireHeld = true;
    for (int i = 0; i < 3; ++i)
        frame(space);
    for (int i = 0; i < 30; ++i)
        frame(PlayInput());
    EXPECT_LT(Tamsk::G_HeroData::getShared()->bullets, bullets) << "Space did not fire";
}

} // namespace
