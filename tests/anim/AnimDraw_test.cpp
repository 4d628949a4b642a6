// A drawn frame: two modules of one sheet land where their placements put them, unmirrored and
// mirrored, and the batch grows in steps of 128 quads.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "plat/TextureAtlas.h"
#include "tests/anim/AnimFixture.h"

using namespace Tamsk;
using namespace TamskFormats;
using tamsk_test::AnimTest;

namespace {

// Picture 32 x 16: module 0 is the red 8 x 4 block at (0, 0), module 1 the green 4 x 6 block at
// (8, 0); the rest is blue.
plat::Texture2D* twoColourPicture() {
    std::vector<uint8_t> px(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[(y * 32 + x) * 4];
            bool red = x < 8 && y < 4, green = x >= 8 && x < 12 && y < 6;
            p[0] = red ? 255 : 0;
            p[1] = green ? 255 : 0;
            p[2] = red || green ? 0 : 255;
            p[3] = 255;
        }
    plat::Texture2D* t = new plat::Texture2D();
    t->initWithPixels(32, 16, std::move(px));
    return t;
}

class AnimDrawTest : public AnimTest {
public:
    void SetUp() override {
        AnimTest::SetUp();
        picture = twoColourPicture();
        SheetDesc s;
        s.modules = {{0, 0, 8, 4}, {8, 0, 4, 6}};
        sheet.initWithFile(put("GameRes/0.omd", writeModuleSheet(s)).c_str(), picture);
        table[0] = &sheet;
        Animation::setAniMLGs(table, 1);
        AnimDesc a;
        a.sheetIds = {0};
        a.moduleRefs = {{0, 0}, {0, 1}};
        a.frames = {AnimFrame{0, 0, {{0, 0, -10, -4}, {0, 1, 2, -6}}, {}}};
        a.actions = {AnimAction{0, {{0, 1, 0}}, {}}};
        anim = std::make_unique<Animation>(AnimData::loadData(put("GameRes/0.gifac", writeAnimation(a)).c_str()));
    }
    void TearDown() override {
        picture->release();
        AnimTest::TearDown();
    }

    plat::Texture2D* picture = nullptr;
    G_AnimMLG sheet;
    G_AnimMLG* table[1] = {nullptr};
    std::unique_ptr<Animation> anim;
};

// Design-space box of a recorded quad (drawing space has y up from the bottom of the 480 screen).
struct Box { float left, top, right, bottom; };
Box designBox(const plat::Quad& q) { return Box{q.tl.x, 480 - q.tl.y, q.br.x, 480 - q.br.y}; }

} // namespace

TEST_F(AnimDrawTest, TwoModuleFrameLandsWhereItsPlacementsSay) {
    struct Case { bool mirror; Box red, green; float redLeftU; };
    // Anchor (100, 50). Mirrored, dx becomes -dx - width: 10 - 8 = 2 and -2 - 4 = -6.
    const Case cases[] = {
        {false, {90, 46, 98, 50}, {102, 44, 106, 50}, 0.5f / 32},
        {true, {102, 46, 110, 50}, {94, 44, 98, 50}, 7.5f / 32},
    };
    for (const Case& c : cases) {
        renderer.calls.clear();
        AnimPlayer p(anim.get(), 0, true);
        p.drawFrame(100, 50, c.mirror, nullptr);
        ASSERT_EQ(renderer.calls.size(), 1u);
        ASSERT_EQ(renderer.calls[0].texture, picture);
        ASSERT_EQ(renderer.calls[0].quads.size(), 2u);
        Box red = designBox(renderer.calls[0].quads[0]), green = designBox(renderer.calls[0].quads[1]);
        EXPECT_FLOAT_EQ(red.left, c.red.left) << c.mirror;
        EXPECT_FLOAT_EQ(red.top, c.red.top) << c.mirror;
        EXPECT_FLOAT_EQ(red.right, c.red.right) << c.mirror;
        EXPECT_FLOAT_EQ(red.bottom, c.red.bottom) << c.mirror;
        EXPECT_FLOAT_EQ(green.left, c.green.left) << c.mirror;
        EXPECT_FLOAT_EQ(green.top, c.green.top) << c.mirror;
        EXPECT_FLOAT_EQ(green.right, c.green.right) << c.mirror;
        EXPECT_FLOAT_EQ(green.bottom, c.green.bottom) << c.mirror;
        // The red module's texels; mirrored, its left edge shows the module's last column.
        EXPECT_FLOAT_EQ(renderer.calls[0].quads[0].tl.u, c.redLeftU) << c.mirror;
        EXPECT_FLOAT_EQ(renderer.calls[0].quads[1].tl.v, 0.5f / 16) << c.mirror;
    }
}

TEST_F(AnimDrawTest, BatchGrowsBy128AndIsReusedAfterClearing) {
    for (int i = 0; i < 128; ++i) sheet.drawModule(0, 0, 0, 0, 0, 0, 1, 1, nullptr, nullptr);
    EXPECT_EQ(sheet.getCapacityMultiplier(), 1);
    EXPECT_EQ(sheet.getAtlas()->getCapacity(), 128);
    sheet.drawModule(1, 0, 0, 0, 0, 0, 1, 1, nullptr, nullptr); // the 129th quad
    EXPECT_EQ(sheet.getCapacityMultiplier(), 2);
    EXPECT_EQ(sheet.getAtlas()->getCapacity(), 256);
    EXPECT_EQ(sheet.getLastQuadIndex(), 128);
    EXPECT_EQ(sheet.getAtlas()->getTotalQuads(), 129);
    for (int i = 0; i < 128; ++i) sheet.drawModule(0, 0, 0, 0, 0, 0, 1, 1, nullptr, nullptr);
    EXPECT_EQ(sheet.getCapacityMultiplier(), 3); // the 257th
    EXPECT_EQ(sheet.getAtlas()->getCapacity(), 384);

    sheet.removeAtlas();
    EXPECT_EQ(sheet.getLastQuadIndex(), -1);
    EXPECT_EQ(sheet.getAtlas()->getTotalQuads(), 0);
    sheet.drawModule(1, 7, 0, 0, 0, 0, 1, 1, nullptr, nullptr);
    EXPECT_EQ(sheet.getLastQuadIndex(), 0);
    EXPECT_FLOAT_EQ(sheet.getAtlas()->getQuads()[0].tl.x, 7);
    EXPECT_EQ(sheet.getAtlas()->getCapacity(), 384); // never shrinks
    EXPECT_EQ(sheet.getCapacityMultiplier(), 3);
    sheet.drawAtlas();
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].quads.size(), 1u);
}

// A ".xy" offset past the nine bits: (300, -400) draws the module 300 right of and 400 above the
// anchor.
TEST_F(AnimDrawTest, WidenedOffsetsDrawBeyondTheNineBitRange) {
    anim->getAnimationData()->replaceSpritesPosition(
        put("GameRes/0.xy", writeSpritePositions({{300, -400}, {0, 0}})).c_str());
    AnimPlayer p(anim.get(), 0, true);
    p.drawFrame(100, 450, false, nullptr);
    Box red = designBox(renderer.calls.at(0).quads.at(0));
    EXPECT_FLOAT_EQ(red.left, 400);
    EXPECT_FLOAT_EQ(red.top, 50);
}
