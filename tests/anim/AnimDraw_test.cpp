// A drawn frame: two modules of one sheet land where their placements put them, unmirrored and
// mirrored, and the batch grows in steps of 128 quads.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/Ctrl/AnimPlayer.h"
#include "Classes/Data/AnimData.h"
#include "Classes/Data/G_AnimMLG.h"
#include "Classes/Data/G_ConfigData.h"
#include "plat/PngFile.h"
#include "plat/SoftwareRenderer.h"
#include "plat/TextureAtlas.h"
#include "plat/TextureCache.h"
#include "tests/anim/AnimFixture.h"

using namespace Tamsk;
using namespace TamskFormats;
using tamsk_test::AnimTest;

namespace {

// Picture 32 x 16: module 0 is the red 8 x 4 block at (0, 0), module 1 the green 4 x 6 block at
// (8, 0), whose first column is yellow so that mirroring shows in the pixels; the rest is blue.
plat::Texture2D* twoColourPicture() {
    std::vector<uint8_t> px(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[(y * 32 + x) * 4];
            bool red = x < 8 && y < 4, green = x >= 8 && x < 12 && y < 6;
            p[0] = red ? 255 : 0;
            p[1] = green || (red && x == 0) ? 255 : 0;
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

    // On a window twice the design size the state machine's scale doubles every corner.
    renderer.calls.clear();
    renderer.pushMatrix();
    renderer.multiply(plat::Affine::scaling(2, 2));
    AnimPlayer p(anim.get(), 0, true);
    p.drawFrame(100, 50, false, nullptr);
    renderer.popMatrix();
    const plat::Quad& red = renderer.calls.at(0).quads.at(0);
    EXPECT_FLOAT_EQ(red.tl.x, 180);
    EXPECT_FLOAT_EQ(red.tl.y, 2 * (480 - 46));
    EXPECT_FLOAT_EQ(red.br.x, 196);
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

namespace {
bool isColour(plat::Color4B c, uint8_t r, uint8_t g, uint8_t b) { return c.r == r && c.g == g && c.b == b; }
} // namespace

// The whole road in pixels: the manager loads the scene's animation and its sheet, the sheet
// decodes its PNG picture, and the player draws the frame into the software renderer's
// framebuffer (800 x 480, rows from the top = design y).
TEST_F(AnimDrawTest, TwoModuleFrameInPixelsUnmirroredAndMirrored) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(plat::encodePng(32, 16, picture->data(), 32 * 4, png));
    put("GameRes/twocol.gifppic", png);
    SheetDesc s;
    s.modules = {{0, 0, 8, 4}, {8, 0, 4, 6}};
    s.picture = "twocol";
    putSheet(3, s);
    AnimDesc a;
    a.sheetIds = {3};
    a.moduleRefs = {{3, 0}, {3, 1}};
    a.frames = {AnimFrame{0, 0, {{0, 0, -10, -4}, {0, 1, 2, -6}}, {}}};
    a.actions = {AnimAction{0, {{0, 1, 0}}, {}}};
    putAnim(1, a);
    ConfigDesc c;
    c.animCount = 2;
    c.sheetCount = 4;
    c.sceneAnims = {{1}};
    putConfig(c);
    G_ConfigData cfg;
    C_AnimMgr mgr(&cfg);
    C_AnimMgr::setLevelMgr(&mgr);
    mgr.loadRes(0);
    ASSERT_NE(mgr.getMLG(3), nullptr);
    ASSERT_NE(mgr.getMLG(3)->getAtlas(), nullptr) << "the picture did not decode";

    plat::SoftwareRenderer fb;
    plat::Renderer::setCurrent(&fb);
    // 'r' red, 'y' the yellow marker column, 'g' green, 'k' background. The half-texel module
    // coordinates blend the marker with its red neighbour; only that one column shows it.
    struct Probe { int x, y; char colour; };
    struct Case { bool mirror; std::vector<Probe> probes; };
    const Case cases[] = {
        {false, {{90, 46, 'y'}, {90, 49, 'y'}, {91, 46, 'r'}, {97, 49, 'r'}, {89, 48, 'k'}, {98, 48, 'k'}, {93, 45, 'k'}, {93, 50, 'k'},
                 {102, 44, 'g'}, {105, 49, 'g'}, {101, 47, 'k'}, {106, 47, 'k'}, {103, 43, 'k'}, {100, 47, 'k'}}},
        {true, {{102, 46, 'r'}, {108, 49, 'r'}, {109, 46, 'y'}, {109, 49, 'y'}, {101, 48, 'k'}, {110, 48, 'k'}, {94, 44, 'g'}, {97, 49, 'g'},
                {93, 47, 'k'}, {98, 47, 'k'}, {100, 47, 'k'}, {90, 46, 'k'}}},
    };
    for (const Case& k : cases) {
        fb.setClearColor({0, 0, 0, 255});
        fb.beginFrame(800, 480);
        AnimPlayer p(1, 0, true);
        p.drawFrame(100, 50, k.mirror, nullptr);
        for (const Probe& pr : k.probes) {
            plat::Color4B px = fb.pixel(pr.x, pr.y);
            bool ok = pr.colour == 'r'   ? isColour(px, 255, 0, 0)
                      : pr.colour == 'y' ? (px.r == 255 && px.g >= 100 && px.b == 0) // blended with red

                      : pr.colour == 'g' ? isColour(px, 0, 255, 0)
                                         : isColour(px, 0, 0, 0);
            EXPECT_TRUE(ok) << "mirror " << k.mirror << " at (" << pr.x << ", " << pr.y << ") expected "
                            << pr.colour << " got " << int(px.r) << "," << int(px.g) << "," << int(px.b);
        }
        // Nothing of the blue surround of the modules is sampled anywhere.
        int blue = 0, lit = 0;
        for (int y = 30; y < 70; ++y)
            for (int x = 70; x < 130; ++x) {
                plat::Color4B px = fb.pixel(x, y);
                if (px.b) ++blue;
                if (px.r || px.g) ++lit;
            }
        EXPECT_EQ(blue, 0) << k.mirror;
        EXPECT_EQ(lit, 8 * 4 + 4 * 6) << k.mirror;
    }
    plat::Renderer::setCurrent(&renderer);
    mgr.freeRes();
    plat::TextureCache::instance().removeTextureForKey("GameRes/twocol.gifppic");
}
