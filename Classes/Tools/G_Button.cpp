// G_Button.cpp: touch area placement and the button looks, all drawn centred on the area.
#include "Classes/Tools/G_Button.h"

#include <cmath>

namespace Tamsk {

namespace {
// Pairs a picture with a touch rectangle of the picture's size, and each look draws around that
// rectangle's centre. The looks load the picture's one-shot scale, tint or angle just before
// drawing, so nothing carries over to the next draw. draw3 and draw5 take their motion from one
// shared call counter, so their speed follows how often they are called.
constexpr int kCentred = G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER;
}

G_Button::G_Button(const char* name, bool onePicture) : onePicture_(onePicture), image_(new G_Image(name)) {
    area_.setRect(0, 0, image_->getImgW(), image_->getImgH());
}

G_Button::~G_Button() { delete image_; }

void G_Button::setPosition(int x, int y, int anchor) {
    const int w = area_.getRectW(), h = area_.getRectH();
    // The half is an integer: a width of 101 centred on x 200 puts the left edge at 150.
    if (anchor & G_Image::ANCHOR_HCENTER) x -= w / 2;
    else if (anchor & G_Image::ANCHOR_RIGHT) x -= w;
    if (anchor & G_Image::ANCHOR_VCENTER) y -= h / 2;
    else if (anchor & G_Image::ANCHOR_BOTTOM) y -= h;
    area_.setRectXY(x, y);
}

void G_Button::draw(bool, float sx, float sy, int colour) {
    image_->setScale(sx, sy);
    image_->setTransColor(colour);
    image_->draw(area_.getRectCX(), area_.getRectCY(), kCentred, 0);
}

void G_Button::draw(bool, int dx, int dy) {
    image_->draw(area_.getRectCX() + dx, area_.getRectCY() + dy, kCentred, 0);
}

void G_Button::draw2(bool pressed, float sx, float sy, int colour) {
    if (pressed) {
        draw(pressed, sx, sy, colour);
        return;
    }
    const int cx = area_.getRectCX(), cy = area_.getRectCY();
    image_->setScale(sx, sy);
    image_->setTransColor(static_cast<int>(0x99000000u));
    image_->draw(cx + 1, cy + 1, kCentred, 0);
    // The shadow's draw has put scale and tint back to their defaults, so both must be set again
    // for the picture on top.
    image_->setScale(sx, sy);
    image_->setTransColor(colour);
    image_->draw(cx - 1, cy - 1, kCentred, 0);
}

void G_Button::draw3(bool pressed, int colour) {
    const int c = ++counter_;
    // The angle steps through -8, 0 and 8 degrees, three calls each: counts 3 to 5 give 0, 6 to 8
    // give 8. The counter also runs while pressed.
    if (pressed) image_->setScale(0.95f, 0.95f);
    else image_->setRotateAngle(((c / 3) % 3 - 1) * 8);
    image_->setTransColor(colour);
    image_->draw(area_.getRectCX(), area_.getRectCY(), kCentred, 0);
}

void G_Button::draw5(bool pressed, int colour) {
    const int c = ++counter_;
    int lift = 0;
    if (!pressed) {
        // Each call adds 10 degrees, so a bounce takes 36 calls, and f swings between -0.08 and
        // 0.08.
        const float angle = c * 3.1415927f / 18;
        const float f = static_cast<float>(std::sin(static_cast<double>(angle)) * 0.08);
        image_->setScale(1 - f, 1 + f);
        // Adding 0.08 keeps the lift from going below zero: a picture 100 high rises between 0 and
        // about 32.
        lift = static_cast<int>(2 * image_->getImgH() * (f + 0.08));
    }
    image_->setTransColor(colour);
    image_->draw(area_.getRectCX(), area_.getRectCY() - lift, kCentred, 0);
}

} // namespace Tamsk
