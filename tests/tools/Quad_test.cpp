// Quad building: corners, half-texel coordinates, the eight transforms, moving and rotating.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Tools/G_Tools.h"

using Tamsk::G_Tools;

namespace {
// The texture is filled on the first call and then shared by the tests. At 100 x 100 one texel is
// 0.01 wide, so the half-texel inset is 0.005.
plat::Texture2D& texture100() {
    static plat::Texture2D t;
    if (t.getPixelsWide() == 0) t.initWithPixels(100, 100, std::vector<uint8_t>(100 * 100 * 4, 0));
    return t;
}
struct UV { float u, v; };
void expectUV(const plat::QuadVertex& c, UV uv, const char* which, int code) {
    EXPECT_FLOAT_EQ(c.u, uv.u) << which << " code " << code;
    EXPECT_FLOAT_EQ(c.v, uv.v) << which << " code " << code;
}
} // namespace

TEST(Quad, UnchangedModuleCornersAndTexels) {
    // Module coordinates run down from the top of a 480-high screen while quad coordinates run up,
    // so y = 0 becomes 480 and the bottom edge is 480 - 20 = 460.
    plat::Quad q = G_Tools::setModule(0, 0, 10, 20, 0, 0, &texture100(), 0, nullptr, 1, 1);
    EXPECT_FLOAT_EQ(q.tl.x, 0);  EXPECT_FLOAT_EQ(q.tl.y, 480);
    EXPECT_FLOAT_EQ(q.tr.x, 10); EXPECT_FLOAT_EQ(q.tr.y, 480);
    EXPECT_FLOAT_EQ(q.bl.x, 0);  EXPECT_FLOAT_EQ(q.bl.y, 460);
    EXPECT_FLOAT_EQ(q.br.x, 10); EXPECT_FLOAT_EQ(q.br.y, 460);
    // Each edge is pulled in by half a texel: the right one is (10 - 0.5) / 100 = 0.095 and the
    // bottom one (20 - 0.5) / 100 = 0.195.
    expectUV(q.tl, {0.005f, 0.005f}, "tl", 0);
    expectUV(q.br, {0.095f, 0.195f}, "br", 0);
    // Without a tint the corners are expected at full red and full alpha.
    for (const plat::QuadVertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
        EXPECT_EQ(v->color.r, 255); EXPECT_EQ(v->color.a, 255); EXPECT_FLOAT_EQ(v->z, 0);
    }
}

TEST(Quad, EveryTransformCode) {
    // The right edge is (10 + 4 - 0.5) / 100 = 0.135 and the bottom edge (20 + 8 - 0.5) / 100 =
    // 0.275.
    const float uL = 0.105f, uR = 0.135f, vT = 0.205f, vB = 0.275f; // module 4 x 8 at (10, 20)
    const UV LT{uL, vT}, RT{uR, vT}, LB{uL, vB}, RB{uR, vB};
    struct Case { int code; UV tl, tr, bl, br; bool swapped; };
    // Each row says which texture corner lands on which screen corner. Codes 1 to 3 are quarter
    // turns counter-clockwise, 4 mirrors left to right, 5 top to bottom, and 6 and 7 flip about a
    // diagonal. 8 and -1 fall back to the unchanged picture.
    const Case cases[] = {
        {0, LT, RT, LB, RB, false}, {1, RT, RB, LT, LB, true},  {2, RB, LB, RT, LT, false},
        {3, LB, LT, RB, RT, true},  {4, RT, LT, RB, LB, false}, {5, LB, RB, LT, RT, false},
        {6, RB, RT, LB, LT, true},  {7, LT, LB, RT, RB, true},  {8, LT, RT, LB, RB, false},
        {-1, LT, RT, LB, RB, false},
    };
    for (const Case& c : cases) {
        plat::Quad q = G_Tools::setModule(0, 0, 4, 8, 10, 20, &texture100(), c.code, nullptr, 1, 1);
        expectUV(q.tl, c.tl, "tl", c.code);
        expectUV(q.tr, c.tr, "tr", c.code);
        expectUV(q.bl, c.bl, "bl", c.code);
        expectUV(q.br, c.br, "br", c.code);
        // A quarter turn or diagonal flip exchanges the sides, so the 4 x 8 module becomes 8 x 4
        // and its bottom is at 480 - 4 = 476.
        EXPECT_FLOAT_EQ(q.br.x, c.swapped ? 8 : 4) << c.code;
        EXPECT_FLOAT_EQ(q.br.y, c.swapped ? 476 : 472) << c.code;
    }
}

TEST(Quad, ScaleMultipliesCoordinatesAndColourIsShared) {
    plat::Color4B tint{10, 20, 30, 40};
    // Position and size are both scaled, after code 3 has exchanged the sides: the right edge is
    // (5 + 20) * 2 = 50 and the bottom 480 - 10 * 2 = 460.
    plat::Quad q = G_Tools::setModule(5, 0, 10, 20, 0, 0, &texture100(), 3, &tint, 2, 2);
    EXPECT_FLOAT_EQ(q.tl.x, 10); EXPECT_FLOAT_EQ(q.tl.y, 480);
    EXPECT_FLOAT_EQ(q.br.x, 50); EXPECT_FLOAT_EQ(q.br.y, 460);
    q = G_Tools::setModule(5, 10, 10, 20, 0, 0, &texture100(), 0, &tint, 2, 2);
    EXPECT_FLOAT_EQ(q.tl.x, 10); EXPECT_FLOAT_EQ(q.tl.y, 460);
    EXPECT_EQ(q.br.color.b, 30); EXPECT_EQ(q.tl.color.a, 40);
    // In a one-pixel module both insets meet in the middle of the texel, 7.5 / 100, so left and
    // right are equal.
    plat::Quad thin = G_Tools::setModule(0, 0, 1, 1, 7, 7, &texture100(), 0, nullptr, 1, 1);
    EXPECT_FLOAT_EQ(thin.tl.u, thin.tr.u);
}

TEST(Quad, CodeThreeSwapsTheSize) {
    plat::Quad q = G_Tools::setModule(0, 0, 10, 20, 0, 0, &texture100(), 3, nullptr, 1, 1);
    EXPECT_FLOAT_EQ(q.tr.x, 20); EXPECT_FLOAT_EQ(q.tr.y, 480);
    EXPECT_FLOAT_EQ(q.bl.x, 0);  EXPECT_FLOAT_EQ(q.bl.y, 470);
    EXPECT_FLOAT_EQ(q.br.x, 20); EXPECT_FLOAT_EQ(q.br.y, 470);
    EXPECT_FLOAT_EQ(q.tl.u, 0.005f); EXPECT_FLOAT_EQ(q.tl.v, 0.195f);
}

TEST(Quad, MoveAndRotate) {
    plat::Quad q = G_Tools::setModule(0, 0, 10, 20, 0, 0, &texture100(), 0, nullptr, 1, 1);
    // The offset is in downward screen coordinates, so moving by +4 lowers y from 480 to 476.
    G_Tools::moveQuad(&q, 3, 4);
    EXPECT_FLOAT_EQ(q.tl.x, 3); EXPECT_FLOAT_EQ(q.tl.y, 476);
    EXPECT_FLOAT_EQ(q.br.x, 13); EXPECT_FLOAT_EQ(q.br.y, 456);

    plat::Quad r{};
    r.tl.x = 1; r.tl.y = 0;
    Tamsk::rotateParam quarter({0, 0}, static_cast<float>(M_PI / 2));
    G_Tools::rotateQuad(&r, &quarter);
    EXPECT_NEAR(r.tl.x, 0, 1e-6); EXPECT_NEAR(r.tl.y, -1, 1e-6); // clockwise on screen

    plat::Quad s{};
    s.tl.x = 1;
    // An angle this small has to leave the corner exactly as it was. A real rotation would give y
    // a tiny nonzero value, which the exact comparison would catch.
    Tamsk::rotateParam tiny({0, 0}, 0.0000005f);
    G_Tools::rotateQuad(&s, &tiny);
    EXPECT_EQ(s.tl.x, 1.0f); EXPECT_EQ(s.tl.y, 0.0f);
    G_Tools::rotateQuad(&s, nullptr);
    EXPECT_EQ(s.tl.x, 1.0f);

    plat::Quad t{};
    // The corner is 2 to the right of the pivot (10, 10), so half a turn puts it 2 to the left, at
    // 8.
    t.br.x = 12; t.br.y = 10;
    Tamsk::rotateParam half({10, 10}, static_cast<float>(M_PI));
    G_Tools::rotateQuad(&t, &half);
    EXPECT_NEAR(t.br.x, 8, 1e-5); EXPECT_NEAR(t.br.y, 10, 1e-5);
}
