// FramePacer.cpp: deadlines as base + k * tps / fps in wide integers.
#include "hosts/desktop/core/FramePacer.h"

namespace desktop {

FramePacer::FramePacer(uint64_t ticksPerSecond, int framesPerSecond, int maxLagFrames)
    : tps_(ticksPerSecond ? ticksPerSecond : 1), fps_(framesPerSecond > 0 ? framesPerSecond : 30),
      maxLag_(maxLagFrames > 0 ? maxLagFrames : 1) {}

void FramePacer::start(uint64_t now) {
    base_ = now;
    count_ = 0;
}

uint64_t FramePacer::due(uint64_t k) const {
    // Split so k * tps cannot overflow for any realistic run (k seconds and remainder frames).
    const uint64_t seconds = k / fps_, rest = k % fps_;
    return base_ + seconds * tps_ + rest * tps_ / fps_;
}

uint64_t FramePacer::frameDone(uint64_t now) {
    ++count_;
    const uint64_t deadline = due(count_);
    if (now >= deadline) {
        const uint64_t frameTicks = tps_ / fps_ ? tps_ / fps_ : 1;
        if ((now - deadline) / frameTicks >= static_cast<uint64_t>(maxLag_))
            start(now);
        return 0;
    }
    return deadline - now;
}

} // namespace desktop
