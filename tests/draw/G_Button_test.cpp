// Image buttons: placement and touch area, and the five looks as the quads they draw.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Tools/G_Button.h"
#include "tests/support/Pictures.h"
#include "tests/support/QuadRecorder.h"

using Tamsk::G_Button;
using tamsk_test::QuadRecorder;

namespace {

// The recorder stands in as the current renderer, so a test reads positions, sizes and colours
// from the recorded quads instead of from pixels.
class ButtonTest : public ::testing::Test {
protected:
    // The picture has to be in the resource folder before the button is made from its name. Anchor
    // 18 centres it on the point.
    void SetUp() override {
        res_.putPng("uiRes/btn.gifppic", tamsk_test::Picture(100, 40));
        plat::Renderer::setCurrent(&rec_);
        button_ = std::make_unique<G_Button>("btn.gifppic", true);
        button_->setPosition(400, 300, 18);
    }
    // The current renderer is a bare pointer to rec_, which dies with the fixture, so it is
    // cleared first.
    void TearDown() override { plat::Renderer::setCurrent(nullptr); }

    // Centre in design coordinates, size, and turn (degrees clockwise on screen) of a recorded quad.
    struct Look { float cx, cy, w, h, degrees; plat::Color4B colour; };
    // Width and height are edge lengths, so they hold for turned quads too. Quads have y going up,
    // hence 480 minus the middle (180 gives 300) and the minus sign that makes clockwise positive.
    // The colour is read from the top left corner alone.
    static Look look(const plat::Quad& q) {
        Look l;
        l.cx = (q.tl.x + q.br.x) / 2;
        l.cy = 480 - (q.tl.y + q.br.y) / 2;
        l.w = std::hypot(q.tr.x - q.tl.x, q.tr.y - q.tl.y);
        l.h = std::hypot(q.bl.x - q.tl.x, q.bl.y - q.tl.y);
        l.degrees = float(-std::atan2(q.tr.y - q.tl.y, q.tr.x - q.tl.x) * 180 / M_PI);
        l.colour = q.tl.color;
        return l;
    }
    // EXPECT_FALSE does not stop the test, so an empty record gives a blank Look rather than
    // calling back() on an empty vector.
    Look last() {
        EXPECT_FALSE(rec_.draws.empty());
        return rec_.draws.empty() ? Look{} : look(rec_.draws.back().quad);
    }

    tamsk_test::ResourceDir res_;
    QuadRecorder rec_;
    std::unique_ptr<G_Button> button_;
};

} // namespace

// The area is held by reference, so each setPosition must show through it without asking again.
// Centred, it starts at 400 - 100 / 2 = 350 and 300 - 40 / 2 = 280.
TEST_F(ButtonTest, PlacementAndTouchArea) {
    const Tamsk::G_Rect& a = button_->getTouchArea();
    EXPECT_EQ(a.getRectL(), 350); EXPECT_EQ(a.getRectT(), 280);
    EXPECT_EQ(a.getRectW(), 100); EXPECT_EQ(a.getRectH(), 40);
    // Both side edges miss: 350 is outside, 351 inside, and 350 + 100 = 450 outside again.
    EXPECT_FALSE(button_->isTouched(350, 300));
    EXPECT_TRUE(button_->isTouched(351, 300));
    EXPECT_FALSE(button_->isTouched(450, 300));
    // Anchor 36 puts the bottom right corner on the point: 400 - 100 = 300 and 300 - 40 = 260.
    button_->setPosition(400, 300, 36);
    EXPECT_EQ(a.getRectL(), 300); EXPECT_EQ(a.getRectT(), 260);
    button_->setPosition(400, 300, 9);
    EXPECT_EQ(a.getRectL(), 400); EXPECT_EQ(a.getRectT(), 300);
    EXPECT_EQ(button_->getCounter(), 0);
}

TEST_F(ButtonTest, PlainLooks) {
    button_->draw(false, 1.5f, 1.0f, 0x00FF00);
    Look l = last();
    EXPECT_FLOAT_EQ(l.cx, 400); EXPECT_FLOAT_EQ(l.cy, 300);
    EXPECT_FLOAT_EQ(l.w, 150); EXPECT_FLOAT_EQ(l.h, 40);
    EXPECT_EQ(l.colour.r, 0); EXPECT_EQ(l.colour.g, 255);
    // Here the two numbers are a shift in design units, not a scale: 400 + 5 and 300 - 3.
    button_->draw(true, 5, -3);
    l = last();
    EXPECT_FLOAT_EQ(l.cx, 405); EXPECT_FLOAT_EQ(l.cy, 297);
    EXPECT_FLOAT_EQ(l.w, 100); // the scale of the draw before does not linger
    EXPECT_EQ(l.colour.r, 255);
}

TEST_F(ButtonTest, RaisedLookDrawsAShadowUnlessPressed) {
    button_->draw2(false, 1, 1, 0xFFFFFF);
    // The order matters: the shadow must be recorded first to lie under the face. This is an
    // ASSERT because the next line indexes both draws.
    ASSERT_EQ(rec_.draws.size(), 2u);
    Look shadow = look(rec_.draws[0].quad), face = look(rec_.draws[1].quad);
    EXPECT_FLOAT_EQ(shadow.cx, 401); EXPECT_FLOAT_EQ(shadow.cy, 301);
    EXPECT_EQ(shadow.colour.r, 0); EXPECT_EQ(shadow.colour.a, 102);
    EXPECT_FLOAT_EQ(face.cx, 399); EXPECT_FLOAT_EQ(face.cy, 299);
    EXPECT_EQ(face.colour.r, 255); EXPECT_EQ(face.colour.a, 255);
    rec_.draws.clear();
    button_->draw2(true, 1, 1, 0xFFFFFF);
    ASSERT_EQ(rec_.draws.size(), 1u);
    EXPECT_FLOAT_EQ(last().cx, 400);
}

TEST_F(ButtonTest, WobbleTurnsEveryThreeFrames) {
    // The turn follows c / 3 % 3, where 0, 1 and 2 give -8, 0 and 8. The count goes up before it
    // is used, so the first -8 lasts two frames, not three; c = 9 gives 3 % 3 = 0 and starts over.
    const float expect[12] = {-8, -8, 0, 0, 0, 8, 8, 8, -8, -8, -8, 0}; // c = 1 .. 12
    for (int c = 1; c <= 12; ++c) {
        button_->draw3(false, 0xFFFFFF);
        EXPECT_NEAR(last().degrees, expect[c - 1], 1e-3) << c;
        EXPECT_NEAR(last().cx, 400, 1e-3) << c;
    }
    button_->draw3(true, 0xFFFFFF);
    EXPECT_EQ(button_->getCounter(), 13); // counts on while pressed
    EXPECT_NEAR(last().degrees, 0, 1e-3);
    EXPECT_NEAR(last().w, 95, 1e-3);
}

TEST_F(ButtonTest, BounceSquashesAndLifts) {
    // A full swing takes 36 frames. These 27 reach the tallest point at c = 9 (f = 0.08) and the
    // flattest at c = 27 (f = -0.08), where the lift is back to zero.
    for (int c = 1; c <= 27; ++c) {
        button_->draw5(false, 0xFFFFFF);
        const float f = float(std::sin(double(c * 3.1415927f / 18)) * 0.08);
        Look l = last();
        EXPECT_NEAR(l.w, 100 * (1 - f), 1e-3) << c;
        EXPECT_NEAR(l.h, 40 * (1 + f), 1e-3) << c;
        const int lift = int(2 * 40 * (f + 0.08));
        // Centred on (400, 300 - lift); the anchor shift is truncated, so up to a unit lower.
        EXPECT_GE(l.cy - (300 - lift), -1e-3) << c;
        EXPECT_LT(l.cy - (300 - lift), 1) << c;
        if (c == 9) {
            EXPECT_NEAR(l.w, 92, 1e-3);
            EXPECT_NEAR(l.h, 43.2, 1e-3);
            EXPECT_EQ(lift, 12); // (int)(0.32 * 40) = 12
        }
        if (c == 27) {
            EXPECT_EQ(lift, 0);
        }
    }
    // Without the clear, last() would return the old quad if the pressed draw recorded nothing.
    rec_.draws.clear();
    button_->draw5(true, 0x808080);
    EXPECT_FLOAT_EQ(last().w, 100);
    EXPECT_FLOAT_EQ(last().cy, 300);
    EXPECT_EQ(last().colour.r, 0x80);
}

// This uses TEST, not the fixture, so it sets no recorder; the two draws at the end only have to
// return without crashing.
TEST(Button, MissingPictureGivesAnEmptyButton) {
    tamsk_test::ResourceDir res;
    G_Button b("none.gifppic", true);
    EXPECT_EQ(b.getTouchArea().getRectW(), 0);
    EXPECT_FALSE(b.isTouched(0, 0));
    b.draw2(false, 1, 1, 0xFFFFFF);
    b.draw5(false, 0xFFFFFF);
}
