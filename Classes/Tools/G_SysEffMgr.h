// G_SysEffMgr.h: the screen shake (offsets the actors add to where they draw) and the full-screen
// flash of two alternating colours.
#pragma once
#include "Classes/Ctrl/G_SharedClass.h"

namespace Tamsk {

class G_SysEffMgr : public G_SharedClass {
public:
    static G_SysEffMgr* getShared();
    static void destroyShared();
    ~G_SysEffMgr() override;

    void setShake(int frames, int amplitude);
    // Colour words (0xTTRRGGBB); a colour whose transparency byte is 0xFF is not drawn.
    void setFlash(int frames, int colourOdd, int colourEven);
    void update();
    void draw();

    bool getShake() const { return shakeFrames_ > 0; }
    bool getFlash() const { return flashFrames_ > 0; }
    int getShakeX() const { return shakeX_; }
    int getShakeY() const { return shakeY_; }

private:
    G_SysEffMgr() = default;

    int shakeFrames_ = 0;
    int shakeAmplitude_ = 0;
    int shakeX_ = 0;
    int shakeY_ = 0;
    int flashFrames_ = 0;
    int flashOdd_ = 0;
    int flashEven_ = 0;

    static G_SysEffMgr* shared_;
};

} // namespace Tamsk
