// G_ShootEffect.cpp: frame choice and end of one impact animation.
#include "Classes/Tools/G_ShootEffect.h"

#include "Classes/Tools/G_Image.h"

namespace Tamsk {

// Plays one impact animation from a strip of equally wide frames, choosing the frame from the
// number of advancing draws so far, and marks itself over once the frames run out or the strip
// cannot be drawn.
G_ShootEffect::G_ShootEffect(int type, int x, int y, float scale)
    : type_(static_cast<int16_t>(type)), x_(x), y_(y), scale_(scale) {}

void G_ShootEffect::draw(G_Image* strip, int frames, int hold, bool advance) {
    if (frames > 0 && strip && strip->hasPicture() && !actionOver_) {
        // Guards the division below; a hold of zero or less acts as one draw per frame.
        if (hold <= 0) hold = 1;
        // With 4 frames and hold 3, counts 0 to 2 show frame 0 and counts 9 to 11 show frame 3;
        // count 12 gives 4, which ends the effect.
        const int f = frameCount_ / hold;
        if (f < frames) {
            const int w = strip->getImgW() / frames;
            const int h = strip->getImgH();
            strip->setScale(scale_, scale_);
            strip->draw(x_, y_, f * w, 0, w, h, G_Image::ANCHOR_HCENTER | G_Image::ANCHOR_VCENTER, 0);
            // Without advance the same frame is shown again and the animation stands still.
            if (advance) ++frameCount_;
            return;
        }
    }
    actionOver_ = true;
}

} // namespace Tamsk
