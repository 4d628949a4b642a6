// The whole path of a frame: a state paints in design space, the state machine's scale stretches
// it over the window, and the host reads the pixels through the C ABI.
#include <gtest/gtest.h>

#include "Classes/States/C_GameStateMgr.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Rect.h"
#include "hosts/headless/lib/TestHost.h"
#include "tests/support/Pictures.h"

namespace {

// Paints a 100 x 50 picture centred on the design screen's centre and a bar along its top edge.
class PaintingState : public Tamsk::G_GameState {
public:
    ~PaintingState() override { delete image_; } // the machine keeps states to the end, unexited
    void initState() override { image_ = Tamsk::G_Image::create("card.gifppic"); }
    void exitState() override {
        delete image_;
        image_ = nullptr;
    }
    bool paintState() override {
        if (image_) image_->draw(400, 240, 18, 0);
        Tamsk::G_Rect(0, 0, 800, 10).fillRect(0x0000FF);
        Tamsk::G_ImageNum::drawImageNum(0, 7, 700, 400, 9, 1.0f);
        return true;
    }

private:
    Tamsk::G_Image* image_ = nullptr;
};

struct Bounds { int l = 1 << 30, t = 1 << 30, r = -1, b = -1; };

Bounds whereColour(const uint8_t* px, int w, int h, int stride, bool (*match)(const uint8_t*)) {
    Bounds out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (match(px + size_t(y) * stride + size_t(x) * 4)) {
                out.l = std::min(out.l, x); out.r = std::max(out.r, x + 1);
                out.t = std::min(out.t, y); out.b = std::max(out.b, y + 1);
            }
    return out;
}

} // namespace

TEST(StateScale, DesignSpaceIsStretchedOverTheWindowPerAxis) {
    struct Case { int w, h; int l, t, r, b; int barBottom; };
    // The picture spans design x 350..450, y 215..265; the bar design y 0..10.
    const Case cases[] = {
        {800, 480, 350, 215, 450, 265, 10},
        {960, 540, 420, 242, 540, 298, 11}, // 1.2 across, 1.125 down: stretched more across
        {1280, 720, 560, 323, 720, 398, 15},
    };
    for (const Case& c : cases) {
        tamsk_test::ResourceDir res;
        res.putPng("uiRes/card.gifppic", tamsk_test::Picture(100, 50, 0xFF0000FF));
        res.putPng("uiRes/num1.gifppic", tamsk_test::Picture(100, 12, 0x00FF00FF));
        headless::TestHost::Options options;
        options.width = c.w;
        options.height = c.h;
        options.resourceDir = res.dir().path();
        headless::TestHost host(options);
        host.setAllMethods(0, 0, 0);
        ASSERT_EQ(host.start(), TAMSK_OK);
        auto* mgr = Tamsk::C_GameStateMgr::getShared();
        mgr->replaceGameState(Tamsk::GAME_STATE_CG, new PaintingState());
        mgr->replaceGameState(Tamsk::GAME_STATE_LOGO, new PaintingState());
        host.step(2);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* px = tamsk_framebuffer(&w, &h, &stride);
        ASSERT_NE(px, nullptr);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        Bounds red = whereColour(px, w, h, stride, [](const uint8_t* p) { return p[0] > 128 && p[1] < 100 && p[2] < 100; });
        EXPECT_EQ(red.l, c.l) << c.w;
        EXPECT_EQ(red.t, c.t) << c.w;
        EXPECT_EQ(red.r, c.r) << c.w;
        EXPECT_EQ(red.b, c.b) << c.w;
        Bounds blue = whereColour(px, w, h, stride, [](const uint8_t* p) { return p[2] > 128 && p[0] < 100; });
        EXPECT_EQ(blue.l, 0) << c.w;
        EXPECT_EQ(blue.r, c.w) << c.w;
        EXPECT_EQ(blue.t, 0) << c.w;
        EXPECT_EQ(blue.b, c.barBottom) << c.w;
        // The digit font exists from the game layer's start: its cell shows near (700, 400).
        Bounds green = whereColour(px, w, h, stride, [](const uint8_t* p) { return p[1] > 128 && p[0] < 100; });
        EXPECT_NEAR(green.l, 700.0 * c.w / 800, 1) << c.w;
        EXPECT_NEAR(green.t, 400.0 * c.h / 480, 1) << c.w; // anchor 9: y is the top edge
        host.shutdown();
    }
}
