// G_SysEffMgr.cpp: shake offsets by the parity of the frames left, and the flash fill.
#include "Classes/Tools/G_SysEffMgr.h"

#include "Classes/Ctrl/G_Config.h"
#include "Classes/Ctrl/G_SharedPool.h"
#include "Classes/Tools/G_Rect.h"

namespace Tamsk {

// Runs two countdowns, one for a screen shake and one for a full-screen flash, each started afresh
// by its setter and lowered by one per update. Both alternate on whether the number of frames left
// is odd or even. The shake is only an offset for others to read, whereas the flash is painted by
// draw, which changes no counter.
G_SysEffMgr* G_SysEffMgr::shared_ = nullptr;

G_SysEffMgr* G_SysEffMgr::getShared() {
    if (!shared_) {
        shared_ = new G_SysEffMgr();
        shared_->add2SharedList();
    }
    return shared_;
}

void G_SysEffMgr::destroyShared() {
    if (!shared_) return;
    G_SharedPool::getShared()->del(shared_);
    // If the pool call destroyed the manager, the destructor has already set shared_ to null and
    // this delete does nothing.
    delete shared_;
}

G_SysEffMgr::~G_SysEffMgr() {
    if (shared_ == this) shared_ = nullptr;
}

void G_SysEffMgr::setShake(int frames, int amplitude) {
    shakeFrames_ = frames;
    shakeAmplitude_ = amplitude;
    shakeX_ = shakeY_ = 0;
}

void G_SysEffMgr::setFlash(int frames, int colourOdd, int colourEven) {
    flashFrames_ = frames;
    flashOdd_ = colourOdd;
    flashEven_ = colourEven;
}

void G_SysEffMgr::update() {
    if (shakeFrames_ > 0) {
        // With 3 frames and amplitude 5, successive updates give -5, 5, -5 and then 0.
        const int offset = (shakeFrames_ & 1) ? -shakeAmplitude_ : shakeAmplitude_;
        shakeX_ = shakeY_ = offset;
        --shakeFrames_;
    } else {
        shakeX_ = shakeY_ = 0;
    }
    if (flashFrames_ > 0) --flashFrames_;
}

void G_SysEffMgr::draw() {
    if (flashFrames_ <= 0) return;
    const int colour = (flashFrames_ & 1) ? flashOdd_ : flashEven_;
    // A top byte of 0xFF means fully transparent, so the fill would show nothing. The cast to
    // unsigned keeps the shift from copying the sign bit.
    if ((static_cast<unsigned>(colour) >> 24) == 0xFFu) return;
    G_Rect(0, 0, G_Config::getScreen_W(), G_Config::getScreen_H()).fillRect(colour);
}

} // namespace Tamsk
