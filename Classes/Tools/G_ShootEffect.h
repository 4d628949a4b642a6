// G_ShootEffect.h: one impact animation played from a horizontal strip of frames.
#pragma once
#include <cstdint>

namespace Tamsk {

class G_Image;

class G_ShootEffect {
public:
    G_ShootEffect(int type, int x, int y, float scale);

    // Draws the current frame (frame index = draws so far / hold) centred on (x, y); the draw
    // after the last frame ends the effect without drawing. A missing strip ends it at once.
    void draw(G_Image* strip, int frames, int hold, bool advance);

    int getType() const { return type_; }
    bool isActionOver() const { return actionOver_; }
    int getFrameCount() const { return frameCount_; }
    float getScale() const { return scale_; }
    void setScale(float s) { scale_ = s; }
    int getX() const { return x_; }
    int getY() const { return y_; }

private:
    int16_t type_;
    int16_t frameCount_ = 0;
    int32_t x_;
    int32_t y_;
    float scale_;
    bool actionOver_ = false;
};

} // namespace Tamsk
