// G_Image.cpp: one picture, one quad batch of one quad, rebuilt and drawn at every draw.
#include "Classes/Tools/G_Image.h"

#include <string>

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Tools/G_Log.h"
#include "Classes/Tools/G_Tools.h"
#include "plat/TextureCache.h"

namespace Tamsk {

namespace {
// Loads a picture into an atlas with room for one quad, and each draw fills that quad and submits
// it at once. The quad is built at the origin, turned there if an angle is set, and then moved to
// the anchored position. Scale, tint and angle last for one draw. An image without a picture
// reports size 0 and draws nothing.
std::string uiPath(const char* name) { return std::string("uiRes/") + (name ? name : ""); }
} // namespace

G_Image::G_Image(const char* name) {
    if (!initImage(uiPath(name).c_str())) G_ASSERT(false, "load image failed");
}

G_Image::~G_Image() {
    if (atlas_) atlas_->release();
}

G_Image* G_Image::create(const char* name) {
    G_Image* image = new G_Image();
    if (!image->initImage(uiPath(name).c_str())) {
        delete image;
        return nullptr;
    }
    return image;
}

bool G_Image::initImage(const char* path) {
    if (atlas_) {
        atlas_->release();
        // Cleared at once, because a failed load returns early and the destructor would otherwise
        // release the old atlas a second time.
        atlas_ = nullptr;
    }
    if (!path) return false;
    plat::Texture2D* texture = plat::TextureCache::instance().addImage(path);
    if (!texture) return false;
    atlas_ = plat::TextureAtlas::createWithTexture(texture, 1);
    if (!atlas_) return false;
    resetSettings();
    return true;
}

void G_Image::resetSettings() {
    scaleX_ = 1.0f;
    scaleY_ = 1.0f;
    rotation_ = 0;
    tint_ = 0xFFFFFF;
}

void G_Image::setRotateAngle(int degrees) {
    // The remainder keeps the sign of its operand, so -8 stays -8 here and is stored as 352.
    int d = degrees % 360;
    rotation_ = d < 0 ? d + 360 : d;
}

int G_Image::getImgW() const { return atlas_ ? atlas_->getTexture()->getPixelsWide() : 0; }
int G_Image::getImgH() const { return atlas_ ? atlas_->getTexture()->getPixelsHigh() : 0; }

void G_Image::draw(int x, int y, int anchor, int transform) {
    draw(x, y, 0, 0, getImgW(), getImgH(), anchor, transform);
}

void G_Image::draw(int x, int y, G_Rect r, int anchor, int transform) {
    draw(x, y, r.getRectL(), r.getRectT(), r.getRectW(), r.getRectH(), anchor, transform);
}

void G_Image::draw(int x, int y, int tx, int ty, int w, int h, int anchor, int transform) {
    if (!atlas_) return;
    // These codes turn the part on its side, so the anchor must use the swapped size: a 40 by 20
    // part centred with code 1 moves left by 10, not 20.
    const bool swapped = transform == 1 || transform == 3 || transform == 6 || transform == 7;
    const int dw = swapped ? h : w;
    const int dh = swapped ? w : h;
    if (anchor & ANCHOR_HCENTER) x -= static_cast<int>(dw * scaleX_ / 2);
    else if (anchor & ANCHOR_RIGHT) x -= static_cast<int>(dw * scaleX_);
    if (anchor & ANCHOR_VCENTER) y -= static_cast<int>(dh * scaleY_ / 2);
    else if (anchor & ANCHOR_BOTTOM) y -= static_cast<int>(dh * scaleY_);

    const plat::Color4B colour = G_Tools::makeColor4B(tint_);
    plat::Quad quad = G_Tools::setModule(0, 0, static_cast<float>(w), static_cast<float>(h), static_cast<float>(tx),
                                         static_cast<float>(ty), atlas_->getTexture(), transform, &colour, scaleX_,
                                         scaleY_);
    if (rotation_ != 0) {
        const float angle = rotation_ * 6.2831855f / 360;
        // About the centre of the unturned part, also for the codes that swap width and height.
        const rotateParam about(plat::Vec2{w * scaleX_ / 2, G_Config::getScreen_H() - h * scaleY_ / 2}, angle);
        // Turning has to come before moveQuad, since the pivot is the centre of a quad still at
        // the origin. Its y is counted down from the screen height: with 480 and a part 40 high at
        // scale 1 it is 460.
        G_Tools::rotateQuad(&quad, &about);
    }
    G_Tools::moveQuad(&quad, x, y);
    // The last draw's quad is removed first, so slot 0 holds just the new one.
    atlas_->removeAllQuads();
    atlas_->updateQuad(quad, 0);
    atlas_->drawQuads();
    resetSettings();
}

} // namespace Tamsk
