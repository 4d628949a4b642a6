// Form layer transitions: zoom and slides, open and close, and an unknown transition.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/UI/UI_Form.h"

using Tamsk::UI_Form;

namespace {
// Gathers the horizontal scale after each step that reports true. The final updateForm call
// returns false and adds nothing, so the vector's size is the number of steps.
std::vector<float> runScales(UI_Form& f) {
    std::vector<float> seen;
    while (f.updateForm()) seen.push_back(f.getScaleX());
    return seen;
}
} // namespace

TEST(UI_Form, ZoomOpensInEightStepsAndClosesInSeven) {
    UI_Form f;
    f.setFormActive(UI_Form::ACTIVE_OPEN, UI_Form::UPDATE_ZOOM);
    EXPECT_FLOAT_EQ(f.getScaleX(), 0.0f);
    EXPECT_TRUE(f.isUpdating());
    // Each opening step gives s * 1.1 + 0.1: 0.1, then 0.21, then 0.331. The eighth would be
    // 1.14359, so it is cut to 1.
    const std::vector<float> open = {0.1f, 0.21f, 0.331f, 0.4641f, 0.61051f, 0.771561f, 0.9487171f, 1.0f};
    std::vector<float> got = runScales(f);
    ASSERT_EQ(got.size(), open.size());
    for (size_t i = 0; i < open.size(); ++i) EXPECT_NEAR(got[i], open[i], 1e-5) << i;
    EXPECT_TRUE(f.isActiving()); // stays open
    EXPECT_FALSE(f.isUpdating());
    EXPECT_FLOAT_EQ(f.getPosition().x, 0.0f);

    f.setFormActive(UI_Form::ACTIVE_CLOSE, UI_Form::UPDATE_ZOOM);
    // Each closing step gives s * 0.9 - 0.1: 1 becomes 0.8, then 0.62. After 0.062882 the result
    // would be negative, so it ends at 0.
    const std::vector<float> close = {0.8f, 0.62f, 0.458f, 0.3122f, 0.18098f, 0.062882f, 0.0f};
    got = runScales(f);
    ASSERT_EQ(got.size(), close.size());
    for (size_t i = 0; i < close.size(); ++i) EXPECT_NEAR(got[i], close[i], 1e-5) << i;
    EXPECT_FALSE(f.isActiving());
    // Scaled about the screen centre.
    EXPECT_FLOAT_EQ(f.getPosition().x, 400.0f);
    // With the scale at 0 the offset is half of an 800 x 480 screen; at full scale it was 0.
    EXPECT_FLOAT_EQ(f.getPosition().y, 240.0f);
}

TEST(UI_Form, SlidesStartOffScreenAndLeaveByTheSameEdge) {
    struct Case { int type; float startX, startY; std::vector<int> openPath; int closeSteps; };
    // Step lengths grow by a fixed amount: 10, 30, 50 across and 6, 18, 30 down. The ninth would
    // overshoot, as -160 + 170 = 10, so the form stops at 0.
    const Case cases[] = {
        // From below: y = -480, then += 6, 18, 30, ...
        {UI_Form::UPDATE_FROM_BELOW, 0, -480, {-474, -456, -426, -384, -330, -264, -186, -96, 0}, 9},
        {UI_Form::UPDATE_FROM_ABOVE, 0, 480, {474, 456, 426, 384, 330, 264, 186, 96, 0}, 9},
        {UI_Form::UPDATE_FROM_LEFT, -800, 0, {-790, -760, -710, -640, -550, -440, -310, -160, 0}, 9},
        {UI_Form::UPDATE_FROM_RIGHT, 800, 0, {790, 760, 710, 640, 550, 440, 310, 160, 0}, 9},
    };
    for (const Case& c : cases) {
        UI_Form f;
        f.setFormActive(UI_Form::ACTIVE_OPEN, c.type);
        EXPECT_FLOAT_EQ(f.getPosition().x, c.startX) << c.type;
        EXPECT_FLOAT_EQ(f.getPosition().y, c.startY) << c.type;
        std::vector<int> path;
        while (f.updateForm()) {
            // Relies on the below and above constants being numbered before left and right;
            // renumbering them would make this read the axis that stays at 0.
            const bool vertical = c.type <= UI_Form::UPDATE_FROM_ABOVE;
            path.push_back(static_cast<int>(vertical ? f.getPosition().y : f.getPosition().x));
        }
        EXPECT_EQ(path, c.openPath) << c.type;
        // The same form is closed from its resting place, and only the number of steps and the
        // final state are compared.
        f.setFormActive(UI_Form::ACTIVE_CLOSE, c.type);
        int steps = 0;
        while (f.updateForm()) ++steps;
        EXPECT_EQ(steps, c.closeSteps) << c.type;
        EXPECT_FALSE(f.isActiving()) << c.type;
    }
}

TEST(UI_Form, UnknownTransitionShowsTheFormAtOnce) {
    UI_Form f;
    // 7 matches no transition. The type falls back to UPDATE_NONE at full scale, so the form is
    // not left at the zero scale where a zoom begins.
    f.setFormActive(UI_Form::ACTIVE_OPEN, 7);
    EXPECT_EQ(f.getUpdateType(), UI_Form::UPDATE_NONE);
    EXPECT_FLOAT_EQ(f.getScaleX(), 1.0f);
    EXPECT_FALSE(f.updateForm());
    EXPECT_TRUE(f.isActiving());
    EXPECT_FALSE(f.isUpdating());
}
