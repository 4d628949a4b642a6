// Letterbox_test.cpp: the game's shape kept in any window, and window positions mapped back
// through the bars to the game pixels a finger at that spot of the picture would give.
#include <gtest/gtest.h>

#include "hosts/desktop/core/Letterbox.h"

namespace {

using desktop::fitViewport;
using desktop::toGame;
using desktop::Viewport;

struct FitCase {
    int outW, outH, gameW, gameH;
    bool stretch;
    Viewport want;
};

TEST(Letterbox, FitsTheShapeCentredWithBarsOnTheLongSide) {
    const FitCase cases[] = {
        {800, 480, 800, 480, false, {0, 0, 800, 480}},      // exact: no bars
        {1600, 960, 800, 480, false, {0, 0, 1600, 960}},    // HiDPI double
        {1920, 1080, 800, 480, false, {60, 0, 1800, 1080}}, // 16:9: bars left and right
        {1280, 1024, 800, 480, false, {0, 128, 1280, 768}}, // 5:4: bars above and below
        {801, 480, 800, 480, false, {0, 0, 800, 480}},      // one spare column: a 0-wide bar each side
        {1920, 1080, 800, 480, true, {0, 0, 1920, 1080}},   // stretched
        {0, 480, 800, 480, false, {0, 0, 0, 0}},            // a window with no pixels
    };
    for (const FitCase& c : cases) {
        const Viewport v = fitViewport(c.outW, c.outH, c.gameW, c.gameH, c.stretch);
        EXPECT_EQ(v.x, c.want.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.y, c.want.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.w, c.want.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(v.h, c.want.h) << c.outW << "x" << c.outH;
    }
}

TEST(Letterbox, MapsThroughTheBarsAndRejectsPressesInThem) {
    const Viewport v = fitViewport(1920, 1080, 800, 480, false); // 60-pixel bars left and right, scale 2.25
    float x = 0, y = 0;
    EXPECT_TRUE(toGame(v, 800, 480, 60, 0, x, y));
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_TRUE(toGame(v, 800, 480, 960, 540, x, y)); // the window's centre is the game's
    EXPECT_FLOAT_EQ(x, 400);
    EXPECT_FLOAT_EQ(y, 240);
    EXPECT_TRUE(toGame(v, 800, 480, 60 + 2.25f * 615, 2.25f * 300, x, y)); // a button's centre
    EXPECT_NEAR(x, 615, 1e-3);
    EXPECT_NEAR(y, 300, 1e-3);
    // In a bar: no touch, but a drag that wanders there stays on the picture's edge.
    EXPECT_FALSE(toGame(v, 800, 480, 30, 540, x, y));
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 240);
    EXPECT_FALSE(toGame(v, 800, 480, 1900, 2000, x, y));
    EXPECT_LT(x, 800);
    EXPECT_LT(y, 480);
    EXPECT_GE(x, 799);
}

TEST(Letterbox, StretchedMapsEachAxisOnItsOwn) {
    const Viewport v = fitViewport(1600, 480, 800, 480, true);
    float x = 0, y = 0;
    EXPECT_TRUE(toGame(v, 800, 480, 800, 240, x, y));
    EXPECT_FLOAT_EQ(x, 400);
    EXPECT_FLOAT_EQ(y, 240);
}

} // namespace
