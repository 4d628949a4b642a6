// Composed frames compared with reference pictures in tests/draw/ref, within a small tolerance.
// To regenerate after a deliberate change of the renderer (look at the new pictures first):
//   TAMSK_UPDATE_REFS=1 build/release/tamsk_tests --gtest_filter='ReferenceFrames.*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Button.h"
#include "Classes/Tools/G_Image.h"
#include "Classes/Tools/G_ImageNum.h"
#include "Classes/Tools/G_Rect.h"
#include "plat/SoftwareRenderer.h"
#include "tests/support/Pictures.h"

using tamsk_test::Picture;

namespace {

// Packs four channels as 0xRRGGBBAA, so rgba(250, 80, 40, 255) is 0xFA5028FF. Each value is
// clamped first, because one above 255 or below 0 would spill into the neighbouring channels.
uint32_t rgba(int r, int g, int b, int a) {
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return c(r) << 24 | c(g) << 16 | c(b) << 8 | c(a);
}

// The pictures of the frames, drawn by formulas.
void writePictures(const tamsk_test::ResourceDir& res) {
    Picture sky(800, 480);
    // A vertical gradient under a checkerboard of 40-pixel cells that adds 20 to blue: 140 at (0,
    // 0), 160 at (40, 0). The cells make a shift or a wrong scale of the backdrop visible.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x)
            sky.set(x, y, rgba(30 + y / 4, 60 + y / 3, 140 + y / 6 + ((x / 40 + y / 40) & 1) * 20, 255));
    res.put("uiRes/sky.gifjpic", tamsk_test::jpegBytes(sky, 90));

    Picture panel(300, 200, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // A rounded box with a soft edge and a darker frame.
            const double dx = std::max(0.0, std::abs(x - 149.5) - 130), dy = std::max(0.0, std::abs(y - 99.5) - 80);
            // Distance outside an inner box of half-size 130 x 80, and 0 within it. The middle of
            // a side reaches 19.5 at the outermost pixel, where alpha is int(230 * 0.5 / 4) = 28;
            // the corners lie beyond 20 and are clear.
            const double d = std::sqrt(dx * dx + dy * dy);
            const int a = d < 16 ? 230 : d < 20 ? int(230 * (20 - d) / 4) : 0;
            const bool frame = d > 11;
            panel.set(x, y, frame ? rgba(90, 60, 20, a) : rgba(240, 220, 170, a));
        }
    res.putPng("uiRes/panel.gifppic", panel);

    Picture arrow(60, 30, 0); // points right; the notch shows the orientation
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool shaft = x < 40 && y >= 10 && y < 20;
            // The head narrows by integer division: at x = 40 it reaches 15 rows either side of
            // row 15, at x = 59 only row 15 is left.
            const bool head = x >= 40 && std::abs(y - 15) <= (60 - x) * 15 / 20;
            if (shaft || head) arrow.set(x, y, y < 15 ? rgba(250, 80, 40, 255) : rgba(200, 40, 20, 255));
        }
    res.putPng("uiRes/arrow.gifppic", arrow);

    Picture digits(100, 16, 0); // ten 10 x 16 cells, each digit as a bar chart of its value
    // Digit k fills the lowest k + 3 rows, 3 for 0 and 12 for 9. Columns 0 and 9 of a cell stay
    // clear, so neighbouring digits never touch.
    for (int k = 0; k < 10; ++k)
        for (int y = 0; y < 16; ++y)
            for (int x = 1; x < 9; ++x)
                if (16 - y <= k + 3) digits.set(k * 10 + x, y, rgba(255, 230 - k * 15, 60 + k * 18, 255));
    res.putPng("uiRes/num1.gifppic", digits);
    for (const char* n : {"num2", "num3", "num4", "num5", "num6", "num7"})
        res.putPng(std::string("uiRes/") + n + ".gifppic", digits);

    Picture button(120, 44, 0);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 120; ++x) {
            const int edge = std::min(std::min(x, 119 - x), std::min(y, 43 - y));
            if (edge >= 0) button.set(x, y, edge < 3 ? rgba(20, 80, 20, 255) : rgba(80, 200 - y * 2, 90, 255));
        }
    res.putPng("uiRes/button.gifppic", button);

    Picture mask(400, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 400; ++x) {
            // Measured from pixel centres, so the hole is symmetric about (200, 120). Alpha rises
            // over three pixels from radius 90; at 91.5 it is 127.
            const double d = std::hypot(x + 0.5 - 200, y + 0.5 - 120);
            mask.set(x, y, rgba(0, 0, 0, d < 90 ? 0 : d < 93 ? int((d - 90) / 3 * 255) : 255));
        }
    res.putPng("uiRes/scope.gifppic", mask);
}

// Draws with the state machine's scale for a window of w x h, as a frame of the game does.
class Frame {
public:
    Frame(int w, int h) {
        // The window size goes in before the scale is read back for the matrix. 960 x 540 gives
        // 1.2 across and 1.125 down.
        Tamsk::G_Config::initScreenInfo(float(w), float(h));
        plat::Renderer::setCurrent(&r_);
        r_.beginFrame(w, h);
        r_.pushMatrix();
        r_.multiply(plat::Affine::scaling(Tamsk::G_Config::getScaleX(), Tamsk::G_Config::getScaleY()));
    }
    ~Frame() {
        // Both settings outlive this object: the current renderer would otherwise point at the
        // destroyed r_, and later tests would inherit this window's scale.
        plat::Renderer::setCurrent(nullptr);
        Tamsk::G_Config::initScreenInfo(800, 480);
    }
    plat::SoftwareRenderer& renderer() { return r_; }

private:
    plat::SoftwareRenderer r_;
};

void drawMenu() {
    Tamsk::G_Image sky("sky.gifjpic"), panel("panel.gifppic"), arrow("arrow.gifppic");
    // Anchor 9 puts the picture's top left corner at the point, anchor 18 its centre. All
    // coordinates are in the 800 x 480 design space.
    sky.draw(0, 0, 9, 0);
    panel.draw(400, 230, 18, 0);
    for (int code = 0; code < 8; ++code) arrow.draw(60 + code * 95, 420, 18, code);
    // Angle, scale and colour are set on the one arrow between draws and not put back here, so the
    // order of these calls is part of the reference picture.
    arrow.setRotateAngle(30);
    arrow.draw(130, 110, 18, 0);
    arrow.setRotateAngle(-135);
    arrow.setScale(1.5f, 0.8f);
    arrow.draw(670, 110, 18, 0);
    arrow.setTransColor(0x7F808080); // faded to half
    arrow.draw(400, 330, 18, 0);
    Tamsk::G_ImageNum::drawImageNum(0, 1234567, 400, 170, 18, 1.5f);
    Tamsk::G_ImageNum::drawImageNum(0, 98.76f, 400, 200, 18, 1.0f);
    Tamsk::G_Button button("button.gifppic", true);
    button.setPosition(330, 270, 18);
    button.draw2(false, 1, 1, 0xFFFFFF);
    button.setPosition(470, 270, 18);
    button.draw2(true, 1, 1, 0xFFFFFF);
    // The primitives come after the pictures and lie on top of them; moving them changes the
    // frame.
    Tamsk::G_Rect(250, 130, 300, 200).drawRect(0xFFFF00);
    Tamsk::G_Rect(20, 20, 120, 40).fillRect(0x60FF0000);
    Tamsk::G_Rect::fillCircle(740, 250, 30, 0x2000FFFF);
    Tamsk::G_Rect::drawCircle(740, 250, 40, 0xFFFFFF);
    Tamsk::G_Rect::drawLine(20, 470, 780, 380, 0x00FF00);
    Tamsk::G_Rect::drawPoint(400, 240, 0xFF00FF);
}

void drawScope() {
    Tamsk::G_Image sky("sky.gifjpic"), scope("scope.gifppic"), arrow("arrow.gifppic");
    sky.setScale(2, 2);
    // Doubled, the sky spans x -300..1300 and y -200..760, which still covers the whole design
    // screen.
    sky.draw(-300, -200, 9, 0); // zoomed in behind the scope
    for (int i = 0; i < 12; ++i) {
        arrow.setScale(1 + i * 0.1f, 1 + i * 0.1f);
        // Twelve arrows in four columns and three rows, growing from 1.0 to 2.1 times. Codes 0 to
        // 3 come round again at the larger sizes.
        arrow.draw(250 + (i % 4) * 90, 170 + (i / 4) * 60, 18, i % 8);
    }
    scope.setScale(2, 2);
    // Doubled, the 400 x 240 mask fits the design screen exactly and its hole has radius 180,
    // which is why the cross hairs run 220..580 and 60..420.
    scope.draw(400, 240, 18, 0);
    Tamsk::G_Rect::drawLine(400, 60, 400, 420, 0xFF2020);
    Tamsk::G_Rect::drawLine(220, 240, 580, 240, 0xFF2020);
    Tamsk::G_Rect::drawCircle(400, 240, 20, 0x80FF2020);
}

void compareWithReference(const plat::SoftwareRenderer& r, const std::string& name) {
    const std::string path = std::string(TAMSK_SOURCE_DIR) + "/tests/draw/ref/" + name;
    const char* update = std::getenv("TAMSK_UPDATE_REFS");
    // Only a value starting with 1 rewrites the references. The early return means that such a run
    // compares nothing.
    if (update && update[0] == '1') {
        ASSERT_TRUE(r.writePng(path)) << path;
        return;
    }
    Picture ref = tamsk_test::readPng(path);
    // The sizes must match before the loop, which walks the frame's size but indexes the
    // reference's bytes.
    ASSERT_EQ(ref.w, r.width()) << "missing or resized reference " << path;
    ASSERT_EQ(ref.h, r.height()) << path;
    // Small differences (another libjpeg's rounding) are fine; a shape moved by a pixel is not.
    int off = 0, worst = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const plat::Color4B p = r.pixel(x, y);
            const uint8_t* q = &ref.rgba[(size_t(y) * ref.w + x) * 4];
            const int d = std::max({std::abs(p.r - q[0]), std::abs(p.g - q[1]), std::abs(p.b - q[2]), std::abs(p.a - q[3])});
            worst = std::max(worst, d);
            // A pixel counts once its worst channel is off by more than 4. At most one pixel in
            // 2000 may be: 192 at 800 x 480, 460 at 1280 x 720.
            if (d > 4) ++off;
        }
    EXPECT_LE(off, r.width() * r.height() / 2000) << name << ": " << off << " pixels differ, worst by " << worst;
    if (off > r.width() * r.height() / 2000) {
        const std::string actual = std::string(TAMSK_BINARY_DIR) + "/actual-" + name;
        r.writePng(actual);
        ADD_FAILURE() << "this run's frame: " << actual;
    }
}

class ReferenceFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // The pictures have to be on disk before the number fonts are initialised.
        writePictures(res_);
        Tamsk::G_ImageNum::initImageNum();
    }
    void TearDown() override { Tamsk::G_ImageNum::releaseImageNum(); }
    tamsk_test::ResourceDir res_;
};

} // namespace

TEST_F(ReferenceFrames, MenuAtDesignSize) {
    Frame f(800, 480);
    drawMenu();
    compareWithReference(f.renderer(), "menu-800x480.png");
}

TEST_F(ReferenceFrames, MenuStretchedToAWiderWindow) {
    Frame f(960, 540);
    drawMenu();
    compareWithReference(f.renderer(), "menu-960x540.png");
}

TEST_F(ReferenceFrames, ScopeAt1280x720) {
    // The scale is 1.6 across and 1.5 down, so this frame is stretched unevenly too.
    Frame f(1280, 720);
    drawScope();
    compareWithReference(f.renderer(), "scope-1280x720.png");
}
