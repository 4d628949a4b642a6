// Rectangles at their edges: derived values, hit tests, intersection, union, scaling, reports.
#include <gtest/gtest.h>

#include "Classes/Tools/G_Point3D.h"
#include "Classes/Tools/G_Rect.h"
#include "tests/support/LogCapture.h"

using Tamsk::G_Rect;
using tamsk_test::LogCapture;

namespace {
// Compares the stored position and size only; right, bottom and centre have their own checks. A
// failure is reported at a line in here, so look at the values to find the caller.
void expectRect(const G_Rect& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.getRectL(), x); EXPECT_EQ(r.getRectT(), y);
    EXPECT_EQ(r.getRectW(), w); EXPECT_EQ(r.getRectH(), h);
}
} // namespace

TEST(G_Rect, DerivedValuesAndSetters) {
    G_Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.getRectR(), 40); EXPECT_EQ(r.getRectB(), 60);
    EXPECT_EQ(r.getRectCX(), 25); EXPECT_EQ(r.getRectCY(), 40);
    int ltrb[4];
    r.getRectLTRB(ltrb);
    EXPECT_EQ(ltrb[2], 40); EXPECT_EQ(ltrb[3], 60);

    G_Rect c(0, 0, 5, 5);
    // Half the size is taken with integer division: 100 - 5 / 2 = 98. Reading the centre back adds
    // the same 2 and returns 100.
    c.setRectCXCY(100, 100);
    expectRect(c, 98, 98, 5, 5);
    EXPECT_EQ(c.getRectCX(), 100);

    G_Rect s(5, 5, 5, 5);
    // With false the values are divided, 5 / 2.0 = 2.5, cut to 2. With true they are multiplied: 2
    // * 1.5 = 3 and 2 * 3.0 = 6.
    s.updateRectByScale(2.0f, 2.0f, false);
    expectRect(s, 2, 2, 2, 2);
    s.updateRectByScale(1.5f, 3.0f, true);
    expectRect(s, 3, 6, 3, 6);

    G_Rect m(0, 0, 1, 1);
    // Fractions are dropped towards zero, so -1.5 moves by -1 and not by -2.
    m.addRectXY(-1.5f, 2.7f);
    expectRect(m, -1, 2, 1, 1);
    // The change itself is cut before it is added: -0.9 becomes 0 and the height stays 1. Cutting
    // the sum, 0.1, would give 0 instead.
    m.addRectWH(2.9f, -0.9f);
    expectRect(m, -1, 2, 3, 1);

    G_Rect copy(&r);
    expectRect(copy, 10, 20, 30, 40);
}

TEST(G_Rect, PointTestsExcludeEveryEdge) {
    G_Rect r(10, 20, 30, 40);
    EXPECT_FALSE(r.isPointInRect(10, 30));
    EXPECT_FALSE(r.isPointInRect(40, 30));
    EXPECT_FALSE(r.isPointInRect(20, 20));
    EXPECT_FALSE(r.isPointInRect(20, 60));
    EXPECT_TRUE(r.isPointInRect(11, 21));
    EXPECT_TRUE(r.isPointInRect(39, 59));

    G_Rect tall(0, 0, 10, 20); // r = 5 around (5, 10)
    // The circles include their rim, unlike the rectangle's edges: 5 * 5 <= 25 passes, while x =
    // 11 gives 36 and fails.
    EXPECT_TRUE(tall.isPointInnerCircle(10, 10));
    EXPECT_FALSE(tall.isPointInnerCircle(11, 10));
    EXPECT_TRUE(tall.isPointOuterCircle(10, 20));  // 25 + 100 <= 25 + 100
    EXPECT_FALSE(tall.isPointOuterCircle(11, 20));
}

TEST(G_Rect, IntersectionAndUnion) {
    // Rectangles that only share the line x = 10 do not intersect. The overlapping one reaches
    // from 9 to 10 on both axes, which leaves a single unit.
    G_Rect a(0, 0, 10, 10), touching(10, 0, 10, 10), overlap(9, 9, 10, 10);
    EXPECT_FALSE(a.isIntersectWithRect(touching));
    EXPECT_TRUE(a.isIntersectWithRect(&overlap));
    expectRect(a.getIntersectWithRect(overlap), 9, 9, 1, 1);
    expectRect(a.getIntersectWithRect(touching), 0, 0, 0, 0);

    // A zero width makes the rectangle empty, so the intersection is all zeros even though its
    // position lies inside a.
    G_Rect inside(2, 2, 0, 5);
    EXPECT_TRUE(inside.isRectEmpty());
    expectRect(a.getIntersectWithRect(&inside), 0, 0, 0, 0);

    G_Rect u(0, 0, 10, 10);
    G_Rect far(20, 20, 0, 0);
    u.unionWithRect(far); // an empty rectangle still takes part with its position
    expectRect(u, 0, 0, 20, 20);
    // The left edge moves to -5 while the right stays at 20, so the width grows to 25; the top and
    // the height are unaffected.
    G_Rect neg(-5, 3, 2, 2);
    u.unionWithRect(&neg);
    expectRect(u, -5, 0, 25, 20);
}

TEST(G_Rect, NullAndNegativeArgumentsAreReportedNotFatal) {
    LogCapture log;
    G_Rect fromNull(static_cast<const G_Rect*>(nullptr));
    expectRect(fromNull, 0, 0, 0, 0);
    EXPECT_TRUE(log.contains("Assert failed: 目标矩形不存在"));

    G_Rect r(1, 2, 3, 4);
    // A null source leaves the old values in place.
    r.setRect(static_cast<const G_Rect*>(nullptr));
    expectRect(r, 1, 2, 3, 4);
    EXPECT_FALSE(r.isIntersectWithRect(static_cast<const G_Rect*>(nullptr)));
    r.unionWithRect(static_cast<const G_Rect*>(nullptr));
    expectRect(r, 1, 2, 3, 4);
    expectRect(r.getIntersectWithRect(static_cast<const G_Rect*>(nullptr)), 0, 0, 0, 0);
    r.getRectXYWH(nullptr);
    r.getRectLTRB(nullptr);
    EXPECT_EQ(log.count("Assert failed: box 为空"), 2);

    // Cleared so that the next check cannot be met by a message from the calls above.
    log.clear();
    G_Rect n(0, 0, -5, 3);
    EXPECT_TRUE(log.contains("Assert failed: 矩形的宽和高不能小于0"));
    // A negative width is reported but still stored as given, and it does not count as empty.
    EXPECT_FALSE(n.isRectEmpty());
    EXPECT_EQ(n.getRectW(), -5);
    log.clear();
    G_Rect k(0, 0, 2, 2);
    k.addRectWH(-3, 0);
    EXPECT_EQ(k.getRectW(), -1);
    EXPECT_TRUE(log.contains("矩形的宽和高不能小于0"));
}

TEST(G_Point, TwoAndThreeDimensions) {
    Tamsk::G_Point3D p;
    EXPECT_EQ(p.getpx(), 0); EXPECT_EQ(p.getpz(), 0);
    p.setPoint3D(1, 2, 3);
    p.addPoint3D(1, 1, 1);
    p.addpx(0.5f);
    EXPECT_FLOAT_EQ(p.getpx(), 2.5f); EXPECT_FLOAT_EQ(p.getpy(), 3); EXPECT_FLOAT_EQ(p.getpz(), 4);
    Tamsk::G_Point2D q(7, 8);
    // A three-dimensional point is accepted here, and its x and y are taken.
    q.setPoint2D(p);
    EXPECT_FLOAT_EQ(q.getpy(), 3);
}
