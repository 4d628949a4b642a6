// Pictures on screen: anchors, transform codes, one-shot settings, rotation, missing pictures.
#include <gtest/gtest.h>

#include "Classes/Tools/G_Image.h"
#include "tests/draw/DrawFixture.h"
#include "tests/support/LogCapture.h"

using Tamsk::G_Image;
using tamsk_test::Picture;

namespace {

class G_ImageDraw : public tamsk_test::DrawTest {
protected:
    // A 100 x 50 picture: white, with a red 10 x 10 block in its top left corner.
    G_Image* picture() {
        if (!image_) {
            Picture pic(100, 50, 0xFFFFFFFF);
            pic.fillRect(0, 0, 10, 10, 0xFF0000FF);
            res_.putPng("uiRes/card.gifppic", pic);
            image_ = std::make_unique<G_Image>("card.gifppic");
        }
        return image_.get();
    }
    bool isRed(int x, int y) { plat::Color4B p = frame().pixel(x, y); return p.r > 200 && p.g < 60; }
    std::unique_ptr<G_Image> image_;
};

} // namespace

TEST_F(G_ImageDraw, AnchorsPlaceThePictureOnExactPixels) {
    struct Case { int anchor, transform, l, t, r, b; };
    const Case cases[] = {
        {18, 0, 350, 215, 450, 265}, {36, 0, 300, 190, 400, 240}, {9, 0, 400, 240, 500, 290},
        {0, 0, 400, 240, 500, 290},  {17, 0, 400, 215, 500, 265}, {20, 0, 300, 215, 400, 265},
        {33, 0, 400, 190, 500, 240}, {34, 0, 350, 190, 450, 240},
        {6, 0, 350, 240, 450, 290},  {48, 0, 400, 215, 500, 265}, // 2 beats 4, 16 beats 32
        {18, 1, 375, 190, 425, 290}, // a quarter turn swaps the drawn size: 50 x 100 about the point
        {18, 3, 375, 190, 425, 290},
    };
    for (const Case& c : cases) {
        frame().clear();
        picture()->draw(400, 240, c.anchor, c.transform);
        tamsk_test::PixelBounds b = drawn();
        EXPECT_EQ(b.l, c.l) << "anchor " << c.anchor << " code " << c.transform;
        EXPECT_EQ(b.t, c.t) << "anchor " << c.anchor << " code " << c.transform;
        EXPECT_EQ(b.r, c.r) << "anchor " << c.anchor << " code " << c.transform;
        EXPECT_EQ(b.b, c.b) << "anchor " << c.anchor << " code " << c.transform;
        EXPECT_EQ(b.count, (c.r - c.l) * (c.b - c.t)) << "anchor " << c.anchor;
    }
}

TEST_F(G_ImageDraw, TransformCodesOrientThePicture) {
    // Where the red corner lands for each code (picture drawn with its top left at 100, 100).
    struct Case { int code; int x, y; };
    const Case cases[] = {
        {0, 102, 102}, {4, 197, 102}, {5, 102, 147}, {2, 197, 147},
        {1, 102, 197}, // turned counter-clockwise: the top left goes to the bottom left
        {3, 147, 102}, // turned clockwise: the top left goes to the top right
    };
    for (const Case& c : cases) {
        frame().clear();
        picture()->draw(100, 100, 9, c.code);
        EXPECT_TRUE(isRed(c.x, c.y)) << "code " << c.code;
        EXPECT_FALSE(isRed(100 + 50, 100 + 25)) << "code " << c.code;
    }
}

TEST_F(G_ImageDraw, SettingsLastForOneDraw) {
    G_Image* img = picture();
    img->setScale(2, 2);
    img->draw(400, 240, 18, 0);
    tamsk_test::PixelBounds b = drawn();
    EXPECT_EQ(b.l, 300); EXPECT_EQ(b.r, 500); EXPECT_EQ(b.t, 190); EXPECT_EQ(b.b, 290);
    frame().clear();
    img->draw(400, 240, 18, 0);
    b = drawn();
    EXPECT_EQ(b.l, 350); EXPECT_EQ(b.r, 450);

    frame().clear();
    img->setTransColor(0x000000FF); // blue tint: white becomes blue
    img->draw(400, 240, 18, 0);
    EXPECT_EQ(frame().pixel(400, 240).r, 0);
    EXPECT_EQ(frame().pixel(400, 240).b, 255);
    frame().clear();
    img->draw(400, 240, 18, 0);
    EXPECT_EQ(frame().pixel(400, 240).r, 255);

    frame().clear();
    img->setRotateAngle(90);
    img->draw(400, 240, 18, 0);
    EXPECT_EQ(drawn().r - drawn().l, 50);
    frame().clear();
    img->draw(400, 240, 18, 0);
    EXPECT_EQ(drawn().r - drawn().l, 100);
}

TEST_F(G_ImageDraw, FadeWithTransparencyInTheColourWord) {
    G_Image* img = picture();
    frame().setClearColor(plat::Color4B{0, 0, 0, 255});
    // Grey tint equal to its alpha fades the picture: (128, 128, 128, 128) over black.
    img->setTransColor(0x7F808080);
    img->draw(400, 240, 18, 0);
    EXPECT_NEAR(frame().pixel(400, 240).g, 128, 1);
    frame().clear();
    img->setTransColor(static_cast<int>(0xFF000000u)); // fully transparent black: nothing shows
    img->draw(400, 240, 18, 0);
    EXPECT_EQ(drawn().count, 0);
}

TEST_F(G_ImageDraw, RotationTurnsClockwiseAboutTheCentre) {
    G_Image* img = picture();
    struct Case { int degrees; int x, y; };
    // The red corner (top left of the picture) after turning about the picture's centre (400, 240).
    const Case cases[] = {
        {90, 422, 192},  // clockwise: top left goes to the top right
        {-90, 377, 287}, // stored as 270: top left goes to the bottom left
        {270, 377, 287},
        {180, 447, 262},
        {450, 422, 192}, // 450 is 90
    };
    for (const Case& c : cases) {
        frame().clear();
        img->setRotateAngle(c.degrees);
        img->draw(400, 240, 18, 0);
        EXPECT_TRUE(isRed(c.x, c.y)) << c.degrees;
        EXPECT_FALSE(isRed(352, 217)) << c.degrees;
    }
    frame().clear();
    img->setRotateAngle(30);
    img->draw(400, 240, 18, 0);
    tamsk_test::PixelBounds b = drawn();
    // A 100 x 50 box turned by 30 degrees spans 100 cos 30 + 50 sin 30 = 111.6 by 93.3.
    EXPECT_NEAR(b.r - b.l, 112, 2);
    EXPECT_NEAR(b.b - b.t, 93, 2);
}

TEST_F(G_ImageDraw, PartsOfAPictureAndPicturesSharedByName) {
    G_Image* img = picture();
    img->draw(0, 0, Tamsk::G_Rect(0, 0, 10, 10), 9, 0);
    tamsk_test::PixelBounds b = drawn();
    EXPECT_EQ(b.r, 10); EXPECT_EQ(b.b, 10);
    EXPECT_TRUE(isRed(0, 0)); EXPECT_TRUE(isRed(9, 9));
    G_Image again("card.gifppic");
    EXPECT_EQ(again.getTexture(), img->getTexture());
    EXPECT_EQ(again.getImgW(), 100);
    EXPECT_EQ(again.getImgH(), 50);
}

TEST_F(G_ImageDraw, MissingPictureLogsAndDrawsNothing) {
    tamsk_test::LogCapture log;
    G_Image broken("nothing.gifppic");
    EXPECT_TRUE(log.contains("Assert failed: load image failed"));
    EXPECT_FALSE(broken.hasPicture());
    EXPECT_EQ(broken.getImgW(), 0);
    EXPECT_EQ(broken.getImgH(), 0);
    broken.setScale(3, 3);
    broken.draw(400, 240, 18, 0);
    EXPECT_EQ(drawn().count, 0);
    EXPECT_EQ(G_Image::create("nothing.gifppic"), nullptr);
    G_Image empty;
    empty.draw(1, 2, 9, 0);
    EXPECT_EQ(drawn().count, 0);
    res_.put("uiRes/bad.gifppic", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3});
    EXPECT_EQ(G_Image::create("bad.gifppic"), nullptr);
}
