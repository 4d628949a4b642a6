// HostControls_test.cpp: the controls query of the C ABI over the shipped game: the default button
// of each screen leads from the main menu into a level, and the stick, trigger and scope positions
// the library reports do what a finger there does, at the design size and at a window twice as big.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Data/G_HeroData.h"
#include "Classes/States/G_MapAndObj.h"
#include "Classes/States/ST_MainMenu.h"
#include "Classes/States/ST_Running.h"
#include "tests/scenario/GameRun.h"

namespace {

using namespace Tamsk;
using tamsk_test::GameRun;

tamsk_controls query() {
    tamsk_controls c{};
    c.version = TAMSK_CONTROLS_VERSION;
    EXPECT_EQ(tamsk_controls_query(&c), TAMSK_OK);
    return c;
}

// Presses each screen's default button whenever the library reports one, as Enter does on the
// desktop, until the level runs; the screens passed through go to *seen.
bool enterLevelByDefaults(GameRun& run, float scale, std::vector<int>* seen) {
    for (int i = 0; i < 3000 && GameRun::current() != GAME_STATE_RUNNING; ++i) {
        if (seen->empty() || seen->back() != GameRun::current())
            seen->push_back(GameRun::current());
        const tamsk_controls c = query();
        EXPECT_EQ(c.state, GameRun::current());
        if (c.flags & TAMSK_CONTROLS_DEFAULT) {
            EXPECT_GT(c.default_x, 0.0f);
            EXPECT_LT(c.default_x, 800.0f * scale);
            run.tap(c.default_x, c.default_y, 2);
        } else {
            run.step(1);
        }
    }
    seen->push_back(GameRun::current());
    return GameRun::current() == GAME_STATE_RUNNING;
}

class HostControls : public testing::TestWithParam<float> {};

TEST_P(HostControls, DefaultsLeadIntoALevelWhereTheReportedControlsSteerFireAndLowerTheScope) {
    const float scale = GetParam();
    GameRun run(static_cast<int>(800 * scale), static_cast<int>(480 * scale));
    ASSERT_TRUE(run.start());

    // Nothing is reported before the first frame has a screen, and a foreign version is refused.
    tamsk_controls wrong{};
    wrong.version = TAMSK_CONTROLS_VERSION + 1;
    EXPECT_EQ(tamsk_controls_query(&wrong), TAMSK_ERR_ARGUMENT);
    EXPECT_EQ(wrong.flags, 0);
    EXPECT_EQ(tamsk_controls_query(nullptr), TAMSK_ERR_ARGUMENT);

    std::vector<int> seen;
    const bool entered = enterLevelByDefaults(run, scale, &seen);
    std::string path;
    for (int s : seen)
        path += std::to_string(s) + " ";
    ASSERT_TRUE(entered) << "screens passed: " << path;
    for (int s :
         {GAME_STATE_LOGO, GAME_STATE_MAINMENU, GAME_STATE_SELECTLV, GAME_STATE_UI, GAME_STATE_LOADING})
        EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << "never passed state " << s;
    run.step(30);

    auto* play = static_cast<ST_Running*>(GameRun::states()->getGameState(GAME_STATE_RUNNING));
    tamsk_controls c = query();
    EXPECT_EQ(c.flags & (TAMSK_CONTROLS_LEVEL | TAMSK_CONTROLS_SCOPED | TAMSK_CONTROLS_DEFAULT),
              TAMSK_CONTROLS_LEVEL);
    EXPECT_EQ(c.flags & (TAMSK_CONTROLS_RELOAD | TAMSK_CONTROLS_ZOOM), 0) << "this game has no such touches";
    EXPECT_GE(c.button_count, 3);

    // Scoped out, a tap on the scene off the buttons raises the scope there.
    run.tap(200 * scale, 200 * scale, 4);
    ASSERT_TRUE(play->getMapLayer()->isMagnifier());
    c = query();
    ASSERT_EQ(c.flags & (TAMSK_CONTROLS_LEVEL | TAMSK_CONTROLS_SCOPED | TAMSK_CONTROLS_STICK |
                         TAMSK_CONTROLS_FIRE | TAMSK_CONTROLS_SCOPE),
              TAMSK_CONTROLS_LEVEL | TAMSK_CONTROLS_SCOPED | TAMSK_CONTROLS_STICK | TAMSK_CONTROLS_FIRE |
                  TAMSK_CONTROLS_SCOPE);
    for (int i = 0; i < c.button_count; ++i) {
        const float* b = c.buttons[i];
        EXPECT_FALSE(c.fire_x > b[0] && c.fire_x < b[0] + b[2] && c.fire_y > b[1] && c.fire_y < b[1] + b[3]);
        EXPECT_FALSE(c.stick_x > b[0] && c.stick_x < b[0] + b[2] && c.stick_y > b[1] &&
                     c.stick_y < b[1] + b[3]);
    }
    EXPECT_GT(c.stick_reach, 0.0f);

    // The stick held fully to the right moves the aim right, and only right.
    const float x0 = play->getMapLayer()->getTargetX(), y0 = play->getMapLayer()->getTargetY();
    run.touch(TAMSK_TOUCH_BEGAN, 3, c.stick_x, c.stick_y);
    run.touch(TAMSK_TOUCH_MOVED, 3, c.stick_x + c.stick_reach, c.stick_y);
    run.step(10);
    run.touch(TAMSK_TOUCH_ENDED, 3, c.stick_x + c.stick_reach, c.stick_y);
    run.step(1);
    EXPECT_GT(play->getMapLayer()->getTargetX(), x0 + 5);
    EXPECT_FLOAT_EQ(play->getMapLayer()->getTargetY(), y0);

    // A touch held at the fire point shoots.
    const int bullets = G_HeroData::getShared()->bullets;
    run.touch(TAMSK_TOUCH_BEGAN, 4, c.fire_x, c.fire_y);
    run.step(2);
    run.touch(TAMSK_TOUCH_ENDED, 4, c.fire_x, c.fire_y);
    run.step(40);
    EXPECT_LT(G_HeroData::getShared()->bullets, bullets) << "the reported fire point did not shoot";

    // A tap at the scope point lowers the scope.
    run.tap(c.scope_x, c.scope_y, 4);
    EXPECT_FALSE(play->getMapLayer()->isMagnifier());
    EXPECT_EQ(query().flags & TAMSK_CONTROLS_SCOPED, 0);

    // With the pause popup up the play takes no touches, so nothing is reported for it.
    run.key(TAMSK_KEY_BACK, 20);
    EXPECT_EQ(query().flags & TAMSK_CONTROLS_LEVEL, 0);
}

INSTANTIATE_TEST_SUITE_P(WindowScales, HostControls, testing::Values(1.0f, 2.0f));

TEST(HostControlsQuery, OutsideARunningGameReportsNothing) {
    tamsk_controls c{};
    c.version = TAMSK_CONTROLS_VERSION;
    c.flags = 99;
    EXPECT_EQ(tamsk_controls_query(&c), TAMSK_ERR_STATE);
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.version, TAMSK_CONTROLS_VERSION);
}

} // namespace
