// Rectangle drawing: outlines, fills, points, lines and circles land on design pixels.
#include <gtest/gtest.h>

#include "Classes/Tools/G_Rect.h"
#include "tests/draw/DrawFixture.h"

using Tamsk::G_Rect;

namespace {
// The empty subclass gives these tests their own suite name while DrawTest supplies the 800 x 480
// frame.
class RectDraw : public tamsk_test::DrawTest {};
} // namespace

TEST_F(RectDraw, FillCoversTheRectangleAndBlendsItsTransparency) {
    // The top byte of the colour is transparency, not alpha: 0x00 is solid and 0xFF invisible. The
    // right and bottom bounds are one past the last pixel, 10 + 30 = 40.
    G_Rect(10, 20, 30, 40).fillRect(0x00FF0000);
    tamsk_test::PixelBounds b = drawn();
    EXPECT_EQ(b.l, 10); EXPECT_EQ(b.t, 20); EXPECT_EQ(b.r, 40); EXPECT_EQ(b.b, 60);
    EXPECT_EQ(b.count, 30 * 40);
    EXPECT_EQ(frame().pixel(10, 20).r, 255);
    frame().clear();
    G_Rect(0, 0, 5, 5).fillRect(static_cast<int>(0x80FFFFFFu)); // transparency 128: alpha 127
    EXPECT_NEAR(frame().pixel(2, 2).g, 127, 1);
    frame().clear();
    G_Rect(0, 0, 5, 5).fillRect(static_cast<int>(0xFF00FF00u)); // invisible
    EXPECT_EQ(drawn().count, 0);
}

TEST_F(RectDraw, OutlinePointAndLines) {
    G_Rect(10, 20, 30, 40).drawRect(0x0000FF);
    tamsk_test::PixelBounds b = drawn();
    // An outline includes its far edge, x = 10 + 30 = 40, so it reaches one pixel further than a
    // fill of the same rectangle.
    EXPECT_EQ(b.l, 10); EXPECT_EQ(b.t, 20); EXPECT_EQ(b.r, 41); EXPECT_EQ(b.b, 61);
    // Two rows of 31 and two columns of 41 - 2 = 39 make 140, with each corner counted once.
    EXPECT_EQ(b.count, 2 * 31 + 2 * 39);
    EXPECT_EQ(frame().pixel(25, 40).b, 0); // hollow

    frame().clear();
    G_Rect::drawPoint(7, 9, 0x123456);
    EXPECT_EQ(drawn().count, 1);
    EXPECT_EQ(frame().pixel(7, 9).r, 0x12);
    EXPECT_EQ(frame().pixel(7, 9).b, 0x56);

    frame().clear();
    G_Rect::drawLine(100, 50, 100, 60, 0xFFFFFF);
    b = drawn();
    // Both ends are drawn, so y from 50 to 60 is 11 pixels.
    EXPECT_EQ(b.l, 100); EXPECT_EQ(b.r, 101); EXPECT_EQ(b.t, 50); EXPECT_EQ(b.b, 61);
    // This depends on the white line just before; a draw in another colour put between them would
    // change the result.
    G_Rect::drawLine(0, 0, 9, 0); // keeps the colour set by the call before
    EXPECT_EQ(frame().pixel(9, 0).r, 255);
}

TEST_F(RectDraw, CirclesOutlineAndFill) {
    // A zero or negative radius draws nothing.
    G_Rect::drawCircle(100, 100, 0, 0xFFFFFF);
    G_Rect::fillCircle(100, 100, -3, 0xFFFFFF);
    EXPECT_EQ(drawn().count, 0);

    G_Rect::drawCircle(100, 100, 20, 0xFFFFFF);
    tamsk_test::PixelBounds b = drawn();
    // The span is 100 - 20 to 100 + 20 with both ends included, 41 pixels.
    EXPECT_EQ(b.l, 80); EXPECT_EQ(b.r, 121); EXPECT_EQ(b.t, 80); EXPECT_EQ(b.b, 121);
    EXPECT_EQ(frame().pixel(100, 100).r, 0);

    frame().clear();
    G_Rect::fillCircle(200, 200, 20, 0x00FF00);
    b = drawn();
    EXPECT_EQ(b.l, 180); EXPECT_EQ(b.r, 221); EXPECT_EQ(b.t, 180); EXPECT_EQ(b.b, 221);
    // Solid: every pixel well inside the radius is set, none well outside.
    for (int y = 170; y < 231; ++y)
        for (int x = 170; x < 231; ++x) {
            // Squared distances avoid a root. Pixels from 18 to 22 units out are left unchecked,
            // since the exact rim depends on rounding: 17 away (289 < 324) must be set, 23 away
            // (529 > 484) must be clear, and 20 away is not tested.
            const int d2 = (x - 200) * (x - 200) + (y - 200) * (y - 200);
            if (d2 < 18 * 18) {
                EXPECT_EQ(frame().pixel(x, y).g, 255) << x << "," << y;
            } else if (d2 > 22 * 22) {
                EXPECT_EQ(frame().pixel(x, y).g, 0) << x << "," << y;
            }
        }
}
